/*
 * Declares the scenario, a loadable resource holding one JSON file's assets in a two-level map
 * from type to id, together with its own variables event and event manager. Static members hold
 * the main scenario that the lookup getters search and the shared DEFAULT assets those getters
 * return when a lookup fails.
 */
#pragma once

#include "core/NodeContent.h"
#include "core/NodeResource.h"

#include <json/json.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

class Asset;
class AssetTexture;
class AssetTextureSampler;
class AssetAudio;
class AssetFont;
class AssetMesh;
namespace quen {
class Event;
class EventManager;
}

// One JSON file of assets by type and id. The DEFAULT assets, made by the first scenario,
// stand in for missing textures, sounds and fonts.
class Scenario : public virtual NodeContent, public virtual NodeResource {
public:
	// Starts null; the scenario's own code neither sets nor frees it.
	std::map<std::string, std::function<bool(quen::Event*)>>* conditionImplementations = nullptr;
	quen::Event* variables;
	quen::EventManager* eventManager;
	std::string src;
	Json::Value root;
	// The outer key is the asset type and the inner key the id; every Asset* here is owned by the
	// scenario.
	std::map<std::string, std::map<std::string, Asset*>> assets;

	// The scenario searched by the static getters; its destructor resets this to null.
	static Scenario* mainScenario;
	// Every DEFAULT made, in creation order, owned here until deleteDefaultAssets.
	static std::vector<Asset*> defaultAssets;
	static AssetTexture* defaultTexture;
	static AssetTextureSampler* defaultTextureSampler;
	static AssetAudio* defaultAudio;
	static AssetFont* defaultFont;
	static AssetMesh* defaultMesh;

	explicit Scenario(std::string src);
	~Scenario() override;

	Asset* getAsset(std::string type, std::string id);
	static AssetTexture* getTexture(std::string id);
	static AssetAudio* getAudio(std::string id);
	static AssetFont* getFont(std::string id);

	void load() override;
	void unload() override;

	static void deleteDefaultAssets();

private:
	void makeDefaultAssets();
	void readAssets();
	void addAsset(const Json::Value& definition);
	template <typename Kind>
	static Kind* getOfKind(const std::string& type, const std::string& id, const char* label, Kind* fallback);
};
