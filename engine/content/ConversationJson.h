#pragma once

#include <json/json.h>

#include <string>
#include <vector>

// The object elements of an array member; a member or element of another type warns and is skipped.
std::vector<Json::Value> conversationObjects(const Json::Value& definition, const char* key, const std::string& context);
