#pragma once

#include "content/Asset.h"

class Font;

class AssetFont : public Asset {
public:
	Font* font = nullptr;

	AssetFont(Scenario* scenario, Json::Value definition);
	~AssetFont() override;

	static AssetFont* create(Json::Value definition, Scenario* scenario);

	struct Size {
		float size;
		int unit;  // 0 percent, 1 points, 2 pixels
	};
	// "12px", "5%", "14pt": the unit from its text, the number before it.
	static Size parseSize(std::string text);

	void load() override;
	void unload() override;
};
