/*
 * Builds events either from a tag or from a JSON definition, sorting each argument into string,
 * float or int data by its declared kind. Every jsoncpp conversion is tested before it is made, so
 * malformed parts are logged and left out instead of throwing. The setters overwrite any earlier
 * value stored under the same key.
 */
#include "core/Event.h"

#include "core/Log.h"

#include <json/json.h>

#include <cctype>

namespace quen {

namespace {

std::string upperCase(std::string text) {
	// Casting through unsigned char keeps toupper defined for bytes above 127.
	for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
	return text;
}

// A JSON integer that fits an int; jsoncpp's isInt alone also accepts reals such as 2.0.
bool isWholeInt(const Json::Value& value) {
	// A real such as 2.0 passes isInt but has realValue type, so it is refused here and stored as
	// a float.
	return (value.type() == Json::intValue || value.type() == Json::uintValue) && value.isInt();
}

void reportUnreadable(const std::string& what) {
	Log::error("Event " + what + " cannot be read; it is left out.");
}

}

Event::Event(const char* eventTag) : tag(eventTag) {}

Event::Event(std::string eventTag) : tag(std::move(eventTag)) {}

Event::Event(Json::Value definition) {
	// Every conversion is checked first: the JSON library throws on the ones it cannot make.
	if (!definition.isObject() && !definition.isNull()) {
		reportUnreadable("definition");
		// A non-object definition leaves the tag empty and the event without arguments.
		return;
	}
	const Json::Value type = definition["type"];
	// Numbers and booleans convert to text, so {"type": 5} gives the tag "5", and a missing type
	// gives an empty tag.
	if (type.isConvertibleTo(Json::stringValue)) {
		tag = type.asString();
	} else {
		reportUnreadable("type");
	}
	const Json::Value args = definition["args"];
	if (!args.isObject() && !args.isNull()) {
		reportUnreadable("args");
		return;
	}
	for (const std::string& name : args.getMemberNames()) readArgument(name, args[name]);
}

void Event::readArgument(const std::string& name, const Json::Value& argument) {
	const std::string what = "argument \"" + name + "\"";
	if (!argument.isObject() && !argument.isNull()) return reportUnreadable(what);
	// Kinds match case-insensitively, so "float" and "Float" both count; a missing type selects
	// the inference branch.
	const Json::Value kindValue = argument.get("type", "NO_TYPE");
	if (!kindValue.isConvertibleTo(Json::stringValue)) return reportUnreadable(what + " type");
	const std::string kind = upperCase(kindValue.asString());
	const Json::Value value = argument["value"];
	if (kind == "FLOAT" || kind == "DOUBLE") {
		// A missing value is null, which converts, so the argument is stored as 0.
		if (!value.isConvertibleTo(Json::realValue)) return reportUnreadable(what);
		floatData[name] = static_cast<float>(value.asDouble());
	} else if (kind == "INT") {
		if (!value.isConvertibleTo(Json::intValue)) return reportUnreadable(what);
		intData[name] = value.asInt();
	} else if (kind == "STRING") {
		if (!value.isConvertibleTo(Json::stringValue)) return reportUnreadable(what);
		stringData[name] = value.asString();
	} else if (kind == "NO_TYPE") {
		// The kind is inferred: 3 goes to intData, 3.5 to floatData and "x" to stringData, while
		// true or null are dropped without a log.
		if (isWholeInt(value)) {
			intData[name] = value.asInt();
		} else if (value.isNumeric()) {
			floatData[name] = static_cast<float>(value.asDouble());
		} else if (value.isString()) {
			stringData[name] = value.asString();
		}
	} else {
		// An unknown kind is logged and that argument is dropped.
		Log::error("Invalid argument type");
	}
}

void Event::setStringData(std::string key, std::string value) {
	stringData[std::move(key)] = std::move(value);
}

void Event::setFloatData(std::string key, float value) {
	floatData[std::move(key)] = value;
}

void Event::setIntData(std::string key, int value) {
	intData[std::move(key)] = value;
}

}
