/*
 * Builds one texture from an asset definition, nine-sliced or plain, under assets/textures with a
 * fallback image. Mipmaps are on unless "generateMipmaps" is false, and load and unload pass to
 * the texture.
 */
#include "content/AssetTexture.h"

#include "content/JsonFields.h"
#include "core/Log.h"
#include "render/Texture.h"
#include "render/Texture_NineSliced.h"

AssetTexture::AssetTexture(Scenario* owner, Json::Value definition) : Asset(owner, definition) {
	const std::string context = "texture \"" + id + "\"";
	const std::string src = quen::json::getString(definition, "src", "NO_TEXTURE", context);
	std::string path = "assets/textures/" + src;
	if (src == "NO_TEXTURE") {
		Log::warn("Loaded texture without a src: Dorit substitution in effect.");
		path = "assets/engine basics/img_dorit.jpg";
	}
	const bool mipmaps = quen::json::getBool(definition, "generateMipmaps", true, context);
	if (quen::json::getBool(definition, "nineSliced", false, context)) {
		// The two kinds take different flag lists; mipmaps is the last argument of each.
		texture = new Texture_NineSliced(path, false, mipmaps);
	} else {
		texture = new Texture(path, true, false, mipmaps);
	}
}

AssetTexture::~AssetTexture() {
	delete texture;
}

AssetTexture* AssetTexture::create(Json::Value definition, Scenario* scenario) {
	return new AssetTexture(scenario, definition);
}

void AssetTexture::load() {
	if (loaded) return;
	texture->load();
	Asset::load();
}

void AssetTexture::unload() {
	if (!loaded) return;
	texture->unload();
	Asset::unload();
}
