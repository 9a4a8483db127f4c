/*
 * Reads a scenario JSON file into assets keyed by type and then id, and serves lookups that fall
 * back to process-wide DEFAULT assets. The first scenario built parses inline definitions into
 * those DEFAULTs; later ones reuse them until deleteDefaultAssets frees them and clears the
 * pointers. The static getters search only mainScenario, so until it is set they return only
 * DEFAULTs. Each scenario owns its assets, its variables event and its event manager, and frees
 * them when destroyed.
 */
#include "content/Scenario.h"

#include "content/AssetAudio.h"
#include "content/AssetFont.h"
#include "content/AssetMesh.h"
#include "content/AssetTexture.h"
#include "content/AssetTextureSampler.h"
#include "content/JsonFields.h"
#include "core/Event.h"
#include "core/EventManager.h"
#include "core/FileUtils.h"
#include "core/Log.h"

Scenario* Scenario::mainScenario = nullptr;
std::vector<Asset*> Scenario::defaultAssets;
AssetTexture* Scenario::defaultTexture = nullptr;
AssetTextureSampler* Scenario::defaultTextureSampler = nullptr;
AssetAudio* Scenario::defaultAudio = nullptr;
AssetFont* Scenario::defaultFont = nullptr;
AssetMesh* Scenario::defaultMesh = nullptr;

namespace {
template <typename Kind>
void makeDefault(Kind*& slot, const char* definition, Scenario* scenario) {
	// Only an empty slot is filled, so each DEFAULT is made once, or again after
	// deleteDefaultAssets.
	if (slot != nullptr) return;
	Json::Value value;
	std::string errors;
	quen::json::parse(definition, value, errors);
	slot = Kind::create(value, scenario);
	// Registering the default here puts it in the list that load, unload and deleteDefaultAssets
	// walk.
	Scenario::defaultAssets.push_back(slot);
}
}

Scenario::Scenario(std::string path)
	: NodeResource(false), variables(new quen::Event("__VARIABLES__")), eventManager(new quen::EventManager()),
	  src(std::move(path)) {
	makeDefaultAssets();
	readAssets();
}

Scenario::~Scenario() {
	for (auto& byType : assets) {
		// Each asset is freed once: addAsset deletes any asset it displaces, so no pointer sits in
		// the map twice.
		for (auto& byId : byType.second) delete byId.second;
	}
	assets.clear();
	delete variables;
	delete eventManager;
	// A deleted main scenario must not stay reachable through the getters.
	if (mainScenario == this) mainScenario = nullptr;
}

void Scenario::makeDefaultAssets() {
	makeDefault(defaultTexture, "{\"id\":\"DEFAULT\",\"type\": \"texture\",\"src\": \"../engine basics/img_dorit.jpg\"}", this);
	makeDefault(defaultTextureSampler,
				"{\"id\":\"DEFAULT\",\"type\": \"textureSampler\",\"src\": \"../engine basics/img_dorit.jpg.def\"}", this);
	makeDefault(defaultAudio, "{\"id\":\"DEFAULT\",\"type\": \"audio\",\"src\": \"../engine basics/SCENE.ogg\"}", this);
	makeDefault(defaultFont, "{\"id\":\"DEFAULT\",\"type\": \"font\",\"src\": \"../engine basics/OpenSans-Regular.ttf\"}",
				this);
	makeDefault(defaultMesh, "{\"id\":\"DEFAULT\",\"type\": \"mesh\",\"src\": \"../engine basics/Vantor2_logo.obj\"}", this);
}

void Scenario::readAssets() {
	std::string errors;
	// A file that cannot be read gives empty text, which the parse rejects; a valid document whose
	// top level is not an object fails as well, with a message supplied below because the parser
	// reports none.
	if (!quen::json::parse(readFile(src), root, errors) || !root.isObject()) {
		if (errors.empty()) errors = "the top level is not an object\n";
		Log::error("JSON parse failed: " + errors);
		// root is left null so that nothing later reads a partial or non-object document.
		root = Json::Value();
		return;
	}
	const Json::Value& list = root["assets"];
	// A scenario without "assets" is valid and simply holds none.
	if (list.isNull()) return;
	if (!list.isArray()) {
		Log::warn("\"assets\" of scenario \"" + src + "\" is not an array; no assets read.");
		return;
	}
	// Entries are added in file order, which decides which of two duplicates wins.
	for (Json::ArrayIndex i = 0; i < list.size(); ++i) addAsset(list[i]);
}

void Scenario::addAsset(const Json::Value& definition) {
	// id and type may be absent but, if present, must be strings; {"id": 3} is skipped with a
	// warning.
	const bool wellFormed = definition.isObject() && (!definition.isMember("id") || definition["id"].isString()) &&
							(!definition.isMember("type") || definition["type"].isString());
	if (!wellFormed) {
		Log::warn("An asset of scenario \"" + src + "\" is not an object with a string id and type; skipped.");
		return;
	}
	Asset* asset = Asset::create(definition, this);
	// Asset::create may refuse a definition, and then nothing is stored.
	if (asset == nullptr) return;
	// operator[] creates a null slot for a new type and id, and deleting null does nothing.
	Asset*& slot = assets[asset->type][asset->id];
	// A later definition of the same type and id wins; the one it displaces is freed.
	delete slot;
	slot = asset;
}

Asset* Scenario::getAsset(std::string type, std::string id) {
	auto byType = assets.find(type);
	if (byType == assets.end()) {
		Log::warn("No asset of type \"" + type + "\" found.");
		return nullptr;
	}
	auto byId = byType->second.find(id);
	if (byId == byType->second.end()) {
		Log::warn("No asset with the id \"" + id + "\" found for type \"" + type + "\".");
		return nullptr;
	}
	return byId->second;
}

template <typename Kind>
Kind* Scenario::getOfKind(const std::string& type, const std::string& id, const char* label, Kind* fallback) {
	if (mainScenario == nullptr) {
		Log::warn(std::string("No main scenario; ") + label + " \"" + id + "\" not found.");
		return fallback;
	}
	// dynamic_cast gives null both when no asset is found and when the stored asset is not a Kind,
	// so either case falls back to the DEFAULT.
	if (Kind* found = dynamic_cast<Kind*>(mainScenario->getAsset(type, id))) return found;
	Log::warn(std::string(label) + " \"" + id + "\" not found.");
	return fallback;
}

AssetTexture* Scenario::getTexture(std::string id) {
	return getOfKind<AssetTexture>("texture", id, "Texture", defaultTexture);
}

AssetAudio* Scenario::getAudio(std::string id) {
	return getOfKind<AssetAudio>("audio", id, "Audio", defaultAudio);
}

AssetFont* Scenario::getFont(std::string id) {
	return getOfKind<AssetFont>("font", id, "Font", defaultFont);
}

void Scenario::load() {
	// The loaded guard makes a repeated call do nothing; the base load comes last, after every
	// asset.
	if (loaded) return;
	for (auto& byType : assets) {
		for (auto& byId : byType.second) byId.second->load();
	}
	NodeResource::load();
}

void Scenario::unload() {
	if (!loaded) return;
	for (auto& byType : assets) {
		for (auto& byId : byType.second) byId.second->unload();
	}
	NodeResource::unload();
}

void Scenario::deleteDefaultAssets() {
	// DEFAULTs are freed newest first, the reverse of their creation order.
	while (!defaultAssets.empty()) {
		delete defaultAssets.back();
		defaultAssets.pop_back();
	}
	// Null the statics too, so a later scenario makes new DEFAULTs instead of reaching freed ones.
	defaultTexture = nullptr;
	defaultTextureSampler = nullptr;
	defaultAudio = nullptr;
	defaultFont = nullptr;
	defaultMesh = nullptr;
}
