#pragma once

#include "core/NodeContent.h"

#include <json/json.h>

#include <string>

// A choice that leads to the conversation with the id `convoId`.
class Option : public NodeContent {
public:
	std::string label;
	std::string convoId;

	explicit Option(Json::Value definition);
};
