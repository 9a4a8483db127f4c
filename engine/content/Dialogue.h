#pragma once

#include "core/NodeContent.h"

#include <json/json.h>

#include <string>
#include <vector>

class Scenario;
class Condition;
namespace quen {
class Event;
}

// One speaker's lines, with the events it triggers and the conditions it needs.
class Dialogue : public NodeContent {
public:
	std::string speaker;
	std::vector<std::string> text;
	int currentText = -1;
	std::vector<quen::Event*> triggers;
	std::vector<Condition*> conditions;
	Scenario* scenario;

	Dialogue(Scenario* scenario, Json::Value definition);
	~Dialogue() override;

private:
	void readText(const Json::Value& lines);
};
