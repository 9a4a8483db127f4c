/*
 * Declares the texture asset, which owns its Texture and forwards load and unload to it.
 */
#pragma once

#include "content/Asset.h"

class Texture;

class AssetTexture : public Asset {
public:
	Texture* texture = nullptr;

	AssetTexture(Scenario* scenario, Json::Value definition);
	~AssetTexture() override;

	static AssetTexture* create(Json::Value definition, Scenario* scenario);

	void load() override;
	void unload() override;
};
