#pragma once

#include "core/Node.h"

#include <map>
#include <string>

namespace Json {
class Value;
}

namespace quen {

class EventManager;

// A tagged message with named arguments. Listeners are chosen by the tag, compared exactly.
class Event : public Node {
public:
	std::map<std::string, std::string> stringData;
	std::map<std::string, float> floatData;
	std::map<std::string, int> intData;
	std::string tag;
	// The manager whose queue holds the event, and the one calling listeners with it now.
	EventManager* queuedBy = nullptr;
	EventManager* handledBy = nullptr;

	explicit Event(const char* tag);
	explicit Event(std::string tag);
	// From a definition {"type": tag, "args": {name: {"type": kind, "value": v}}}. Parts that
	// cannot be read as their kind are reported through the log and left out.
	explicit Event(Json::Value definition);

	void setStringData(std::string key, std::string value);
	void setFloatData(std::string key, float value);
	void setIntData(std::string key, int value);

private:
	void readArgument(const std::string& name, const Json::Value& argument);
};

}
