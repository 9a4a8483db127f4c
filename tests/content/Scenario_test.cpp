/*
 * Exercises the asset type registry, scenario parsing, and the static getters with their fallback
 * to defaults. A test type "tracked" is registered while statics are initialised, before any test
 * runs, and it counts its live instances so that freed duplicates can be observed. Each test
 * writes a scenario file through the fixture, constructs a Scenario from it and inspects the log
 * through LogCapture. The default assets are static and shared by all scenarios, so the order of
 * Scenario creation and deleteDefaultAssets affects which scenario owns them.
 */
#include "ContentFixture.h"
#include "LogCapture.h"
#include "content/Asset.h"
#include "content/AssetAudio.h"
#include "content/AssetFont.h"
#include "content/AssetMesh.h"
#include "content/AssetTexture.h"
#include "content/AssetTextureSampler.h"
#include "audio/OpenAL_Buffer.h"
#include "audio/OpenAL_Sound.h"
#include "audio/OpenAL_Source.h"
#include "render/Font.h"
#include "render/Texture.h"
#include "render/TextureSampler.h"
#include "content/ResourceManager.h"
#include "content/Scenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {
// Counts its own deletions, so displaced assets can be seen freed; keeps its definition's "n"
// to tell duplicates apart.
struct TrackedAsset : Asset {
	static int alive;
	int n;
	// A definition without "n" gets 0 from asInt.
	TrackedAsset(Scenario* s, Json::Value d) : Asset(s, d), n(d["n"].asInt()) { ++alive; }
	~TrackedAsset() override { --alive; }
};
int TrackedAsset::alive = 0;

// Initialising a namespace-scope constant runs the registration before main. The result is kept so
// the first test can check that the registration succeeded.
const bool trackedRegistered = Asset::registerType("tracked", [](Json::Value d, Scenario* s) -> Asset* {
	return new TrackedAsset(s, d);
});
}

class ScenarioTest : public ContentFixture {};

TEST_F(ScenarioTest, RegistryRefusesDuplicatesAndUnknownTypes) {
	LogCapture log;
	ASSERT_TRUE(trackedRegistered);
	EXPECT_FALSE(Asset::registerType("texture", nullptr));
	EXPECT_TRUE(log.contains(Log::Level::ERROR, "Asset type registration failed; type \"texture\" already registered."));
	// A refused registration with a null factory must leave the existing "texture" factory in
	// place.
	EXPECT_TRUE(static_cast<bool>(Asset::typeRegistry()["texture"]));  // the built-in factory stays
	EXPECT_FALSE(Asset::registerBuiltinTypes());
	// Both refused registrations leave the registry size unchanged, and "tracked" is among the
	// seven entries.
	EXPECT_EQ(Asset::typeRegistry().size(), 7u);

	Json::Value untyped(Json::objectValue);
	EXPECT_EQ(Asset::create(untyped, nullptr), nullptr);
	EXPECT_TRUE(log.contains(Log::Level::ERROR, "Asset type \"NO_TYPE\" is unregistered; asset not allocated."));
	Json::Value capital(Json::objectValue);
	capital["type"] = "Audio";
	// Type names are matched exactly, so "Audio" with a capital letter is refused.
	EXPECT_EQ(Asset::create(capital, nullptr), nullptr);
	EXPECT_TRUE(log.contains(Log::Level::ERROR, "Asset type \"Audio\" is unregistered; asset not allocated."));
}

TEST_F(ScenarioTest, LaterDuplicateWinsAndTheDisplacedOneIsFreed) {
	// Two definitions use id "a"; the second displaces the first. The entry without an id is kept
	// under NO_ID. The mesh "a" lives under its own type. The last three entries are not objects
	// with a string id and type, so they produce the three "skipped" warnings.
	writeScenario(R"({"assets": [
		{"id": "a", "type": "tracked", "n": 1},
		{"id": "a", "type": "tracked", "n": 2},
		{"type": "tracked"},
		{"id": "a", "type": "mesh"},
		"not an object",
		{"id": 7, "type": "tracked"},
		{"id": "b", "type": ["tracked"]}
	]})");
	LogCapture log;
	{
		Scenario scenario("assets/scenario.json");
		// Two are alive while the scenario still exists, so the displaced n=1 asset was freed
		// during parsing, not at destruction.
		EXPECT_EQ(TrackedAsset::alive, 2);
		ASSERT_EQ(scenario.assets["tracked"].size(), 2u);
		const auto* kept = dynamic_cast<TrackedAsset*>(scenario.getAsset("tracked", "a"));
		ASSERT_NE(kept, nullptr);
		EXPECT_EQ(kept->n, 2);
		EXPECT_NE(scenario.getAsset("tracked", "NO_ID"), nullptr);
		EXPECT_NE(scenario.getAsset("mesh", "a"), nullptr);  // same id under another type is kept
		const std::string skipped = "An asset of scenario \"assets/scenario.json\" is not an object with a string id and type; skipped.";
		const std::vector<std::string> warnings = log.messages(Log::Level::WARN);
		EXPECT_EQ(std::count(warnings.begin(), warnings.end(), skipped), 3);
	}
	// Leaving the scope frees both remaining tracked assets.
	EXPECT_EQ(TrackedAsset::alive, 0);
}

TEST_F(ScenarioTest, ShapesWithoutAssets) {
	LogCapture log;
	writeScenario(R"({"title": "nothing here"})");
	Scenario none("assets/scenario.json");
	EXPECT_TRUE(none.assets.empty());
	EXPECT_EQ(none.getAsset("texture", "x"), nullptr);
	EXPECT_TRUE(log.contains(Log::Level::WARN, "No asset of type \"texture\" found."));

	writeScenario("[1, 2]");
	Scenario array("assets/scenario.json");
	EXPECT_TRUE(array.assets.empty());
	ASSERT_EQ(log.messages(Log::Level::ERROR).size(), 1u);
	// rfind with position 0 returns 0 only when the message starts with the prefix.
	EXPECT_EQ(log.messages(Log::Level::ERROR)[0].rfind("JSON parse failed: ", 0), 0u);

	// The JSON reader throws on deep nesting instead of reporting it.
	log.clear();
	// 3000 nested arrays exceed the reader's stack limit. The Scenario must catch the resulting
	// exception and log exactly one error.
	writeScenario(std::string(3000, '[') + std::string(3000, ']'));
	Scenario deep("assets/scenario.json");
	EXPECT_TRUE(deep.assets.empty());
	EXPECT_EQ(log.messages(Log::Level::ERROR),
			  std::vector<std::string>{"JSON parse failed: Exceeded stackLimit in readValue()."});
}

TEST_F(ScenarioTest, GettersFallBackToTheDefaultsWithTheirWarnings) {
	writeScenario(R"({"assets": [
		{"id": "p1", "type": "texture", "src": "../engine basics/img_dorit.jpg"},
		{"id": "music", "type": "audio", "src": "../engine basics/SCENE.ogg"}
	]})");
	LogCapture log;
	Scenario scenario("assets/scenario.json");
	// Constructing a Scenario does not make it the main one. The static getters look only at
	// mainScenario, so until it is assigned they fall back to the default.
	ASSERT_EQ(Scenario::mainScenario, nullptr);
	EXPECT_EQ(Scenario::getTexture("p1"), Scenario::defaultTexture);
	EXPECT_TRUE(log.contains(Log::Level::WARN, "No main scenario; Texture \"p1\" not found."));
	Scenario::mainScenario = &scenario;
	log.clear();

	AssetTexture* found = Scenario::getTexture("p1");
	EXPECT_EQ(found, scenario.getAsset("texture", "p1"));
	EXPECT_TRUE(log.entries().empty());

	EXPECT_EQ(Scenario::getTexture("missing"), Scenario::defaultTexture);
	// A missing id produces two warnings in order: first getAsset's, then the getter's.
	EXPECT_EQ(log.messages(Log::Level::WARN),
			  (std::vector<std::string>{"No asset with the id \"missing\" found for type \"texture\".",
										"Texture \"missing\" not found."}));
	log.clear();
	EXPECT_EQ(Scenario::getTexture("music"), Scenario::defaultTexture);  // the id exists, but as audio
	EXPECT_EQ(log.messages(Log::Level::WARN).size(), 2u);
	log.clear();
	// This scenario has no font type at all, so getAsset reports the missing type instead of the
	// missing id.
	EXPECT_EQ(Scenario::getFont("music"), Scenario::defaultFont);
	EXPECT_EQ(log.messages(Log::Level::WARN),
			  (std::vector<std::string>{"No asset of type \"font\" found.", "Font \"music\" not found."}));
	// getAudio finds the real asset because its type matches.
	EXPECT_NE(Scenario::getAudio("music"), Scenario::defaultAudio);
}

TEST_F(ScenarioTest, DefaultsAreMadeOnceAndCanBeMadeAgainAfterDeletion) {
	writeScenario(R"({"assets": []})");
	// The DEFAULTs reach "assets/engine basics" through the kinds' own folders and "..",
	// which must work even where those folders do not exist.
	for (const char* folder : {"assets/textures", "assets/audio", "assets/fonts", "assets/meshes"}) {
		std::filesystem::remove_all(folder);
	}
	LogCapture log;
	Scenario first("assets/scenario.json");
	// The first Scenario creates the five defaults: texture, sampler, audio, font and mesh.
	ASSERT_EQ(Scenario::defaultAssets.size(), 5u);
	Scenario::defaultTexture->load();
	EXPECT_EQ(Scenario::defaultTexture->texture->width, 256);
	EXPECT_GT(Scenario::defaultAudio->sound->source->buffer->sampleCount, 0);
	EXPECT_NE(Scenario::defaultFont->font->face, nullptr);
	EXPECT_EQ(Scenario::defaultMesh->meshes.size(), 2u);
	ASSERT_NE(Scenario::defaultTextureSampler->sampler, nullptr);
	EXPECT_EQ(Scenario::defaultTextureSampler->sampler->texture->width, 256);
	// The only warning allowed is the one for a machine without an audio device.
	EXPECT_TRUE(log.messages(Log::Level::WARN).empty() || log.messages(Log::Level::WARN) ==
		std::vector<std::string>{"No audio device: sounds stay silent"});
	AssetTexture* texture = Scenario::defaultTexture;
	// A second Scenario reuses the existing defaults: the pointer is the same and they still
	// belong to the first scenario.
	Scenario second("assets/scenario.json");
	EXPECT_EQ(Scenario::defaultAssets.size(), 5u);
	EXPECT_EQ(Scenario::defaultTexture, texture);
	EXPECT_EQ(Scenario::defaultTexture->scenario, &first);

	Scenario::deleteDefaultAssets();
	EXPECT_TRUE(Scenario::defaultAssets.empty());
	EXPECT_EQ(Scenario::defaultTexture, nullptr);
	EXPECT_EQ(Scenario::defaultTextureSampler, nullptr);
	EXPECT_EQ(Scenario::defaultAudio, nullptr);
	EXPECT_EQ(Scenario::defaultFont, nullptr);
	EXPECT_EQ(Scenario::defaultMesh, nullptr);
	// After deleteDefaultAssets, the next Scenario builds a fresh set of defaults that belongs to
	// it.
	Scenario third("assets/scenario.json");
	EXPECT_EQ(Scenario::defaultAssets.size(), 5u);
	EXPECT_EQ(Scenario::defaultTexture->scenario, &third);
}

TEST_F(ScenarioTest, DeletedMainScenarioIsForgotten) {
	writeScenario(R"({"assets": []})");
	auto* scenario = new Scenario("assets/scenario.json");
	Scenario::mainScenario = scenario;
	ResourceManager::resources.push_back(scenario);
	ResourceManager::deleteResources();
	EXPECT_TRUE(ResourceManager::resources.empty());
	EXPECT_EQ(Scenario::mainScenario, nullptr);
	// With both lists empty, the call must simply return.
	ResourceManager::deleteResources();  // empty lists: nothing to do
}
