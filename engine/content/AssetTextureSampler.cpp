/*
 * Reads a small JSON definition file named by "src" and builds a sampler over the region u, v, w,
 * h of the image it names, taken relative to the definition's folder. A definition that cannot be
 * parsed leaves sampler null, and load and unload then only reach the base. The sampler is already
 * loaded once in the constructor.
 */
#include "content/AssetTextureSampler.h"

#include "content/JsonFields.h"
#include "core/FileUtils.h"
#include "core/Log.h"
#include "render/Texture.h"
#include "render/TextureSampler.h"

AssetTextureSampler::AssetTextureSampler(Scenario* owner, Json::Value definition) : Asset(owner, definition) {
	const std::string src = quen::json::getString(definition, "src", "NO_TEXTURE", "texture sampler \"" + id + "\"");
	std::string path = "assets/textures/" + src;
	if (src == "NO_TEXTURE") {
		Log::warn("Could not parse texture sampler definition, using dorit default");
		path = "assets/engine basics/img_dorit.jpg.def";
	}
	Json::Value def;
	std::string errors;
	// Anything but a JSON object is rejected, and the asset is then left without a sampler.
	if (!quen::json::parse(readFile(path), def, errors) || !def.isObject()) {
		Log::warn("Texture sampler definition \"" + path + "\" could not be parsed; the asset has no sampler.");
		return;
	}
	const std::string context = "texture sampler definition \"" + path + "\"";
	const float u = quen::json::getFloat(def, "u", 0.0f, context);
	const float v = quen::json::getFloat(def, "v", 0.0f, context);
	// Without w and h the region is 256 by 256, from u and v.
	const float w = quen::json::getFloat(def, "w", 256.0f, context);
	const float h = quen::json::getFloat(def, "h", 256.0f, context);
	const std::string t = quen::json::getString(def, "t", "assets/engine basics/img_dorit.jpg", context);
	sampler = new TextureSampler(new Texture(imagePath(path, t), true, true, true), u, v, w, h);
	// Loaded here, so the sampler is ready before the asset's own load.
	sampler->load();
}

AssetTextureSampler::~AssetTextureSampler() {
	delete sampler;
}

AssetTextureSampler* AssetTextureSampler::create(Json::Value definition, Scenario* scenario) {
	return new AssetTextureSampler(scenario, definition);
}

std::string AssetTextureSampler::imagePath(const std::string& definitionPath, const std::string& t) {
	const std::size_t slash = definitionPath.find_last_of("/\\");
	// Example: "assets/textures/ui/a.def" with t "a.png" gives "assets/textures/ui/a.png"; a path
	// with no slash is used whole as the folder, so "a.def" gives "a.def/a.png".
	const std::string folder = slash == std::string::npos ? definitionPath : definitionPath.substr(0, slash);
	return folder + "/" + t;
}

void AssetTextureSampler::load() {
	if (loaded) return;
	if (sampler != nullptr) sampler->load();
	Asset::load();
}

void AssetTextureSampler::unload() {
	if (!loaded) return;
	if (sampler != nullptr) sampler->unload();
	Asset::unload();
}
