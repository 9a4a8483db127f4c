/*
 * Checks that every file path the shipped content refers to exists with its exact letter case. It
 * does this by matching directory listings component by component instead of asking the file
 * system, which may ignore case. The checks cover the defaults' fixed paths, the picture named by
 * the sampler definition, and every "src" in each JSON scenario under assets, prefixed with the
 * folder for its type.
 */
#include "content/AssetTextureSampler.h"
#include "content/JsonFields.h"
#include "core/FileUtils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace fs = std::filesystem;

namespace {
const fs::path root = VANTOR_SOURCE_DIR;

// Exists with this exact letter case in every component, as on a case-sensitive disk
// and unlike on a case-insensitive one.
bool existsWithExactCase(const fs::path& relative) {
	fs::path at = root;
	// Each component must appear in its parent's listing, and directory_iterator never lists "."
	// or "..". A ".." component, such as those in the defaults below, can therefore match only
	// after normalisation has removed it.
	for (const fs::path& part : fs::path(normalisedPath(relative.string()))) {
		bool found = false;
		if (fs::is_directory(at)) {
			for (const auto& entry : fs::directory_iterator(at)) found = found || entry.path().filename() == part;
		}
		// A missing component, or a parent that is not a directory, returns false at once.
		if (!found) return false;
		at /= part;
	}
	return true;
}

// Maps each asset type to the folder its src is relative to. Types not listed here are skipped
// below.
const std::map<std::string, std::string> folders = {
	{"texture", "assets/textures/"}, {"textureSampler", "assets/textures/"}, {"audio", "assets/audio/"},
	{"font", "assets/fonts/"}, {"mesh", "assets/meshes/"}};
}

TEST(ShippedContent, EverySrcNamesAnExistingFileWithItsExactCase) {
	const std::vector<std::string> defaults = {
		"assets/textures/../engine basics/img_dorit.jpg", "assets/textures/../engine basics/img_dorit.jpg.def",
		"assets/audio/../engine basics/SCENE.ogg", "assets/fonts/../engine basics/OpenSans-Regular.ttf",
		"assets/meshes/../engine basics/Vantor2_logo.obj", "assets/engine basics/splash-engine.png",
		"assets/engine basics/Vantor 2.ogg", "assets/engine basics/splash-tollencrew.png",
		"assets/engine basics/Tollen Crew.ogg"};
	for (const std::string& path : defaults) EXPECT_TRUE(existsWithExactCase(path)) << path;
	// A sampler definition names its picture relative to its own folder.
	const std::string definition = "assets/engine basics/img_dorit.jpg.def";
	Json::Value sampler;
	std::string errors;
	ASSERT_TRUE(quen::json::parse(readFile((root / definition).string()), sampler, errors)) << errors;
	// The picture path is built by AssetTextureSampler::imagePath from the definition's path and
	// its "t" value.
	EXPECT_TRUE(existsWithExactCase(AssetTextureSampler::imagePath(definition, sampler["t"].asString())));

	int scenarios = 0;
	for (const auto& entry : fs::recursive_directory_iterator(root / "assets")) {
		if (entry.path().extension() != ".json") continue;
		Json::Value document;
		std::string errors;
		ASSERT_TRUE(quen::json::parse(readFile(entry.path().string()), document, errors)) << entry.path() << errors;
		// Every JSON file must still parse, but only objects with an "assets" array count as
		// scenarios.
		if (!document.isObject() || !document["assets"].isArray()) continue;
		++scenarios;
		for (const Json::Value& asset : document["assets"]) {
			const auto folder = folders.find(asset["type"].asString());
			if (folder == folders.end() || !asset.isMember("src")) continue;
			const std::string path = folder->second + asset["src"].asString();
			EXPECT_TRUE(existsWithExactCase(path)) << entry.path() << ": " << path;
		}
	}
	// Records the number of scenarios in the test report, so a run that checked none can be
	// spotted.
	RecordProperty("scenarios", scenarios);
}
