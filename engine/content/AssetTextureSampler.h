#pragma once

#include "content/Asset.h"

class TextureSampler;

class AssetTextureSampler : public Asset {
public:
	// Null when the definition file did not parse.
	TextureSampler* sampler = nullptr;

	AssetTextureSampler(Scenario* scenario, Json::Value definition);
	~AssetTextureSampler() override;

	static AssetTextureSampler* create(Json::Value definition, Scenario* scenario);
	// The image named by a definition file: its folder, "/", then the file's "t".
	static std::string imagePath(const std::string& definitionPath, const std::string& t);

	void load() override;
	void unload() override;
};
