/*
 * Reads typed values from content JSON without letting jsoncpp's conversions throw. Each getter
 * returns the fallback when the key is absent or null, and warns with the caller's context before
 * returning the fallback when the value has the wrong kind. parse wraps jsoncpp's reader with
 * comments allowed, and turns its exceptions into an error string and a false result.
 */
#include "content/JsonFields.h"

#include "core/Log.h"

#include <memory>

namespace quen {
namespace json {
namespace {
bool present(const Json::Value& object, const char* key) {
	// A member holding null counts as absent and yields the fallback with no warning; a value that
	// is not an object has no members at all.
	return object.isObject() && object.isMember(key) && !object[key].isNull();
}

void wrongType(const char* key, const char* expected, const std::string& context) {
	Log::warn("\"" + std::string(key) + "\" of " + context + " is not " + expected + "; using the default.");
}
}

bool parse(const std::string& text, Json::Value& root, std::string& errors) {
	Json::CharReaderBuilder builder;
	// Content files may carry comments, which the strict default reader refuses.
	builder["allowComments"] = true;
	std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
	try {
		return reader->parse(text.data(), text.data() + text.size(), &root, &errors);
	} catch (const Json::Exception& e) {
		// The reader throws instead of reporting for input nested too deeply.
		errors = e.what();
		// root is reset to null so a partly built value never reaches the caller.
		root = Json::Value();
		return false;
	}
}

std::string getString(const Json::Value& object, const char* key, const std::string& fallback, const std::string& context) {
	if (!present(object, key)) return fallback;
	const Json::Value& value = object[key];
	if (!value.isString()) {
		wrongType(key, "a string", context);
		return fallback;
	}
	return value.asString();
}

std::string getText(const Json::Value& object, const char* key, const std::string& fallback, const std::string& context) {
	if (!present(object, key)) return fallback;
	std::string text;
	if (!scalarText(object[key], text)) {
		wrongType(key, "text", context);
		return fallback;
	}
	return text;
}

bool getBool(const Json::Value& object, const char* key, bool fallback, const std::string& context) {
	if (!present(object, key)) return fallback;
	const Json::Value& value = object[key];
	if (!value.isBool()) {
		wrongType(key, "a boolean", context);
		return fallback;
	}
	return value.asBool();
}

float getFloat(const Json::Value& object, const char* key, float fallback, const std::string& context) {
	if (!present(object, key)) return fallback;
	const Json::Value& value = object[key];
	// Integers and reals both pass; a large double loses precision when narrowed to float.
	if (!value.isNumeric()) {
		wrongType(key, "a number", context);
		return fallback;
	}
	return value.asFloat();
}

bool scalarText(const Json::Value& value, std::string& text) {
	// Null, arrays and objects are refused; accepted kinds go through asString, so true gives
	// "true".
	if (!value.isString() && !value.isNumeric() && !value.isBool()) return false;
	text = value.asString();
	return true;
}
}
}
