/*
 * Builds a Font from an asset definition. It takes a path under assets/fonts, with a fallback
 * font, a size parsed from text such as "12px", and an anti-aliasing flag. load and unload pass
 * through to the font.
 */
#include "content/AssetFont.h"

#include "content/JsonFields.h"
#include "core/Log.h"
#include "render/Font.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace {
constexpr float DEFAULT_SIZE = 5.0f;
constexpr int UNIT_PERCENT = 0;
constexpr int UNIT_POINTS = 1;
constexpr int UNIT_PIXELS = 2;

std::string dropLast(const std::string& text, std::size_t count) {
	// A count longer than the text keeps the whole text.
	return count > text.size() ? text : text.substr(0, text.size() - count);
}
}

AssetFont::AssetFont(Scenario* owner, Json::Value definition) : Asset(owner, definition) {
	const std::string context = "font \"" + id + "\"";
	const std::string src = quen::json::getString(definition, "src", "NO_FONT", context);
	std::string path = "assets/fonts/" + src;
	if (src == "NO_FONT") {
		Log::warn("Loaded font without a src: Open Sans substitution in effect.");
		path = "assets/engine basics/OpenSans-Regular.ttf";
	}
	const Size size = parseSize(quen::json::getString(definition, "size", "5%", context));
	font = new Font(path, size.size, false, size.unit);
	font->antiAliased = quen::json::getBool(definition, "antiAliased", false, context);
}

AssetFont::~AssetFont() {
	delete font;
}

AssetFont* AssetFont::create(Json::Value definition, Scenario* scenario) {
	return new AssetFont(scenario, definition);
}

AssetFont::Size AssetFont::parseSize(std::string text) {
	std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
	Size result{DEFAULT_SIZE, UNIT_POINTS};
	std::string number;
	// "px" is found anywhere in the text, not only at its end, and the same holds for '%'.
	if (text.find("px") != std::string::npos) {
		result.unit = UNIT_PIXELS;
		number = dropLast(text, 2);
	} else if (text.find('%') != std::string::npos) {
		result.unit = UNIT_PERCENT;
		number = dropLast(text, 1);
	} else {
		// Any other text is taken as points and loses its last two characters: "14pt" gives 14
		// points, while "14" leaves nothing to parse and falls back.
		number = dropLast(text, 2);
	}
	try {
		// stof reads a leading number and ignores what follows, so "12.5px" gives 12.5; it throws
		// when there is no number or it is out of range.
		result.size = std::stof(number);
	} catch (const std::exception&) {
		Log::warn("Font size \"" + text + "\" has no number; using 5%.");
		// The fallback is 5 percent, not the points unit set as the default above.
		return {DEFAULT_SIZE, UNIT_PERCENT};
	}
	return result;
}

void AssetFont::load() {
	if (loaded) return;
	font->load();
	Asset::load();
}

void AssetFont::unload() {
	if (!loaded) return;
	font->unload();
	Asset::unload();
}
