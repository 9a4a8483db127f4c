#pragma once

#include "core/NodeContent.h"

#include <json/json.h>

class Scenario;
namespace quen {
class Event;
}

// An event whose tag names a predicate of the scenario's condition implementations.
class Condition : public NodeContent {
public:
	quen::Event* event;
	Scenario* scenario;

	Condition(Scenario* scenario, Json::Value definition);
	~Condition() override;

	virtual bool evaluate();
};
