/*
 * Maps each asset type name to a factory and builds assets from JSON objects by their "type"
 * member. The six built-in kinds are registered during static initialisation. Each asset reads its
 * "id" and "type" in the base constructor; a missing member takes a placeholder, and the context
 * text goes to the JSON helper.
 */
#include "content/Asset.h"

#include "content/AssetAudio.h"
#include "content/AssetConversation.h"
#include "content/AssetFont.h"
#include "content/AssetMesh.h"
#include "content/AssetTexture.h"
#include "content/AssetTextureSampler.h"
#include "content/JsonFields.h"
#include "core/Log.h"

// Registered from this unit: whoever links Asset::create links the built-in kinds too.
bool Asset::builtinTypesRegistered = Asset::registerBuiltinTypes();

Asset::Asset(Scenario* owner, Json::Value definition) : scenario(owner) {
	id = quen::json::getString(definition, "id", "NO_ID", "an asset");
	type = quen::json::getString(definition, "type", "NO_TYPE", "asset \"" + id + "\"");
}

Asset::~Asset() = default;

std::map<std::string, Asset::Factory>& Asset::typeRegistry() {
	static std::map<std::string, Factory> registry;
	return registry;
}

bool Asset::registerType(std::string type, Factory factory) {
	// emplace keeps the first factory under a name; a second registration only logs and returns
	// false.
	if (!typeRegistry().emplace(type, std::move(factory)).second) {
		Log::error("Asset type registration failed; type \"" + type + "\" already registered.");
		return false;
	}
	return true;
}

Asset* Asset::create(Json::Value definition, Scenario* scenario) {
	// A missing type reads as "NO_TYPE", which is not a built-in name, so it ends in the error
	// below and a null result.
	const std::string type = quen::json::getString(definition, "type", "NO_TYPE", "an asset");
	auto found = typeRegistry().find(type);
	if (found == typeRegistry().end()) {
		Log::error("Asset type \"" + type + "\" is unregistered; asset not allocated.");
		return nullptr;
	}
	return found->second(definition, scenario);
}

bool Asset::registerBuiltinTypes() {
	// && stops at the first failed registration, leaving the kinds after it unregistered.
	return registerType("texture", AssetTexture::create) &&
		   registerType("textureSampler", AssetTextureSampler::create) &&
		   registerType("audio", AssetAudio::create) &&
		   registerType("font", AssetFont::create) &&
		   registerType("conversation", AssetConversation::create) &&
		   registerType("mesh", AssetMesh::create);
}
