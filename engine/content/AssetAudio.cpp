/*
 * Builds an asset's sound from JSON: a streaming or whole-file sound at a path under assets/audio,
 * with a fallback file when "src" is missing. load and unload are forwarded to the sound once
 * each.
 */
#include "content/AssetAudio.h"

#include "content/JsonFields.h"
#include "audio/OpenAL_SoundSimple.h"
#include "audio/OpenAL_SoundStream.h"
#include "core/Log.h"

AssetAudio::AssetAudio(Scenario* owner, Json::Value definition) : Asset(owner, definition) {
	const std::string context = "audio \"" + id + "\"";
	const std::string src = quen::json::getString(definition, "src", "NO_AUDIO", context);
	std::string path = "assets/audio/" + src;
	if (src == "NO_AUDIO") {
		Log::warn("Loaded audio without a src: SCENE substitution in effect.");
		path = "assets/engine basics/SCENE.ogg";
	}
	const bool stream = quen::json::getBool(definition, "stream", false, context);
	const bool positional = quen::json::getBool(definition, "positional", false, context);
	const std::string category = quen::json::getString(definition, "category", "other", context);
	if (stream) {
		// Streams use chunks of 4410 samples in a queue of 4; neither value is read from JSON.
		sound = new OpenAL_SoundStream(path.c_str(), positional, false, 4410, 4, category);
	} else {
		sound = new OpenAL_SoundSimple(path.c_str(), positional, false, category);
	}
}

AssetAudio::~AssetAudio() {
	// The asset owns its sound.
	delete sound;
}

AssetAudio* AssetAudio::create(Json::Value definition, Scenario* scenario) {
	return new AssetAudio(scenario, definition);
}

void AssetAudio::load() {
	// The flag keeps the sound from being loaded twice; Asset::load runs after the sound's own
	// load.
	if (loaded) return;
	sound->load();
	Asset::load();
}

void AssetAudio::unload() {
	if (!loaded) return;
	sound->unload();
	Asset::unload();
}
