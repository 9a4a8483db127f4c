/*
 * Declares an asset wrapping one sound, owned and deleted by it, either streaming or whole-file as
 * its definition says.
 */
#pragma once

#include "content/Asset.h"

class OpenAL_Sound;

class AssetAudio : public Asset {
public:
	OpenAL_Sound* sound = nullptr;

	AssetAudio(Scenario* scenario, Json::Value definition);
	~AssetAudio() override;

	static AssetAudio* create(Json::Value definition, Scenario* scenario);

	void load() override;
	void unload() override;
};
