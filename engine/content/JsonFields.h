#pragma once

#include <json/json.h>

#include <string>

// Type-checked reads of content JSON. A member of the wrong type warns, naming the
// context, and yields the default; jsoncpp's own conversions never get a wrong type.
namespace quen {
namespace json {
bool parse(const std::string& text, Json::Value& root, std::string& errors);
std::string getString(const Json::Value& object, const char* key, const std::string& fallback, const std::string& context);
// A string, or a number or boolean as its text (5 gives "5"); other kinds warn.
std::string getText(const Json::Value& object, const char* key, const std::string& fallback, const std::string& context);
bool getBool(const Json::Value& object, const char* key, bool fallback, const std::string& context);
float getFloat(const Json::Value& object, const char* key, float fallback, const std::string& context);
// Scalars (strings, numbers, booleans) as text, the way a line of dialogue is read.
bool scalarText(const Json::Value& value, std::string& text);
}
}
