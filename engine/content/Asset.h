#pragma once

#include "core/NodeContent.h"
#include "core/NodeLoadable.h"

#include <json/json.h>

#include <functional>
#include <map>
#include <string>

class Scenario;

// One content item of a scenario, built from one JSON object through the type registry.
class Asset : public virtual NodeContent, public virtual NodeLoadable {
public:
	using Factory = std::function<Asset*(Json::Value, Scenario*)>;

	Scenario* scenario;
	std::string id;
	std::string type;

	static bool builtinTypesRegistered;

	Asset(Scenario* scenario, Json::Value definition);
	~Asset() override = 0;

	// A function-local static, so no static-initialisation order can find it unbuilt.
	static std::map<std::string, Factory>& typeRegistry();
	static bool registerType(std::string type, Factory factory);
	static Asset* create(Json::Value definition, Scenario* scenario);
	static bool registerBuiltinTypes();
};
