#pragma once

#include "core/NodeContent.h"

#include <json/json.h>

#include <string>
#include <vector>

class Scenario;
class Dialogue;
class Option;

// Scripted dialogue read from a scenario: entries and the options that lead on.
class Conversation : public NodeContent {
public:
	int currentDialogue = -1;
	Scenario* scenario;
	std::vector<Option*> options;
	std::string id;
	std::vector<Dialogue*> dialogue;

	Conversation(Scenario* scenario, Json::Value definition);
	~Conversation() override;
};
