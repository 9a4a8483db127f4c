/*
 * Tests how a Scenario turns its JSON asset list into typed payloads. First come table tests of
 * two static parsers: font size text and the image path of a texture sampler. The fixture tests
 * then write scenario and definition files under assets/, construct a Scenario, fetch each asset
 * by type and id, and downcast it to read the payload fields. LogCapture checks the warnings for
 * missing or mistyped keys. Further tests cover repeated load and unload, backslash-separated
 * content paths, and folders or FIFOs named as files.
 */
#include "ContentFixture.h"
#include "LogCapture.h"
#include "content/AssetAudio.h"
#include "content/AssetFont.h"
#include "content/AssetMesh.h"
#include "content/AssetTexture.h"
#include "content/AssetTextureSampler.h"
#include "audio/OpenAL_Buffer.h"
#include "audio/OpenAL_Source.h"
#include "audio/OpenAL_SoundStream.h"
#include "content/Scenario.h"
#include "render/Font.h"
#include "render/Texture.h"
#include "render/TextureSampler.h"
#include "render/Texture_NineSliced.h"
#include "render/TriMesh.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

TEST(AssetFont, SizeTable) {
	struct Case {
		const char* text;
		float size;
		int unit;
	};
	// The unit codes in the table are 0 for "%", 2 for "px" in any letter case, and 1 for "pt" and
	// for a bare number such as "7". A leading space is accepted.
	const Case cases[] = {
		{"5%", 5.0f, 0}, {"12PX", 12.0f, 2}, {"10px", 10.0f, 2}, {"14pt", 14.0f, 1},
		{"7.5%", 7.5f, 0}, {"7", 7.0f, 1},  // too short to drop a unit: read whole
		{" 9px", 9.0f, 2},
	};
	for (const Case& c : cases) {
		const AssetFont::Size size = AssetFont::parseSize(c.text);
		EXPECT_FLOAT_EQ(size.size, c.size) << c.text;
		EXPECT_EQ(size.unit, c.unit) << c.text;
	}
}

TEST(AssetFont, SizeWithoutNumberWarnsAndTakesTheDefault) {
	LogCapture log;
	// None of these texts leaves a number to read, so each gives the default of 5 in unit 0 and
	// logs one warning, three in all.
	for (const char* text : {"12", "%5", "px"}) {
		const AssetFont::Size size = AssetFont::parseSize(text);
		EXPECT_FLOAT_EQ(size.size, 5.0f) << text;
		EXPECT_EQ(size.unit, 0) << text;
	}
	EXPECT_EQ(log.messages(Log::Level::WARN).size(), 3u);
}

TEST(AssetTextureSampler, ImagePathTable) {
	struct Case {
		const char* definition;
		const char* t;
		const char* image;
	};
	// The image path is the definition's folder with t appended unchanged: "assets/" and spaces
	// are kept and nothing is resolved. Backslashes in the definition path become '/', and a
	// definition with no separator is used whole as the folder, giving "plain.def/c.png".
	const Case cases[] = {
		{"assets/textures/ui/button.png.def", "button.png", "assets/textures/ui/button.png"},
		{"assets/textures/ui/button.png.def", "assets/engine basics/img_dorit.jpg",
		 "assets/textures/ui/assets/engine basics/img_dorit.jpg"},
		{"a\\b.def", "c.png", "a/c.png"},
		{"plain.def", "c.png", "plain.def/c.png"},
	};
	for (const Case& c : cases) EXPECT_EQ(AssetTextureSampler::imagePath(c.definition, c.t), c.image);
}

class AssetKinds : public ContentFixture {};

TEST_F(AssetKinds, KindsBuildTheirPayloadsFromTheirKeys) {
	// These four definitions cover all five keys, only t, text that is not JSON, and a number
	// written as a string.
	writeFile("assets/textures/ui/button.png.def", R"({"t": "button.png", "u": 1, "v": 2, "w": 3, "h": 4})");
	writeFile("assets/textures/only-t.def", R"({"t": "../engine basics/img_dorit.jpg"})");
	writeFile("assets/textures/broken.def", "{ not json");
	writeFile("assets/textures/text-w.def", R"({"t": "../engine basics/img_dorit.jpg", "w": "64", "h": 8})");
	// A real image is copied under the name the button definition points at, so its sampler gets
	// an actual texture.
	copyFile("assets/engine basics/img_dorit.jpg", "assets/textures/ui/button.png");
	copyFile("assets/engine basics/SCENE.ogg", "assets/audio/loop.ogg");
	writeScenario(R"({"assets": [
		{"id": "plain", "type": "texture", "src": "NO_TEXTURE"},
		{"id": "nine", "type": "texture", "src": "ui/button.png", "nineSliced": true},
		{"id": "nomips", "type": "texture", "src": "ui/button.png", "generateMipmaps": false},
		{"id": "button", "type": "textureSampler", "src": "ui/button.png.def"},
		{"id": "onlyT", "type": "textureSampler", "src": "only-t.def"},
		{"id": "broken", "type": "textureSampler", "src": "broken.def"},
		{"id": "textW", "type": "textureSampler", "src": "text-w.def"},
		{"id": "music", "type": "audio", "src": "loop.ogg", "stream": true, "positional": true, "category": "music"},
		{"id": "beep", "type": "audio", "src": "loop.ogg"},
		{"id": "big", "type": "font", "src": "../engine basics/OpenSans-Regular.ttf", "size": "12PX", "antiAliased": true},
		{"id": "cube", "type": "mesh"}
	]})");
	LogCapture log;
	Scenario scenario("assets/scenario.json");

	auto* plain = dynamic_cast<AssetTexture*>(scenario.getAsset("texture", "plain"));
	ASSERT_NE(plain, nullptr);
	EXPECT_EQ(plain->texture->src, "assets/engine basics/img_dorit.jpg");
	// A src of NO_TEXTURE falls back to the engine's picture and logs the substitution warning.
	EXPECT_TRUE(log.contains(Log::Level::WARN, "Loaded texture without a src: Dorit substitution in effect."));

	auto* nine = dynamic_cast<AssetTexture*>(scenario.getAsset("texture", "nine"));
	ASSERT_NE(nine, nullptr);
	// nineSliced selects Texture_NineSliced. Mipmaps are on unless generateMipmaps is false.
	EXPECT_NE(dynamic_cast<Texture_NineSliced*>(nine->texture), nullptr);
	EXPECT_TRUE(nine->texture->useMipmaps);
	EXPECT_FALSE(dynamic_cast<AssetTexture*>(scenario.getAsset("texture", "nomips"))->texture->useMipmaps);

	auto* button = dynamic_cast<AssetTextureSampler*>(scenario.getAsset("textureSampler", "button"));
	ASSERT_NE(button, nullptr);
	ASSERT_NE(button->sampler, nullptr);
	// The t of "button.png" is joined to the definition's folder, assets/textures/ui/.
	EXPECT_EQ(button->sampler->texture->src, "assets/textures/ui/button.png");
	EXPECT_FLOAT_EQ(button->sampler->u, 1.0f);
	EXPECT_FLOAT_EQ(button->sampler->h, 4.0f);
	auto* onlyT = dynamic_cast<AssetTextureSampler*>(scenario.getAsset("textureSampler", "onlyT"));
	ASSERT_NE(onlyT->sampler, nullptr);
	// With only t given, w falls back to 256 and v to 0.
	EXPECT_FLOAT_EQ(onlyT->sampler->w, 256.0f);
	EXPECT_FLOAT_EQ(onlyT->sampler->v, 0.0f);
	auto* broken = dynamic_cast<AssetTextureSampler*>(scenario.getAsset("textureSampler", "broken"));
	// Text that is not JSON leaves the asset without a sampler rather than failing the whole
	// scenario.
	EXPECT_EQ(broken->sampler, nullptr);
	broken->load();  // no sampler: nothing to load, and no crash
	broken->unload();
	// A number written as text is a wrong type like any other: the default, and a word about it.
	auto* textW = dynamic_cast<AssetTextureSampler*>(scenario.getAsset("textureSampler", "textW"));
	ASSERT_NE(textW->sampler, nullptr);
	EXPECT_FLOAT_EQ(textW->sampler->w, 256.0f);
	EXPECT_FLOAT_EQ(textW->sampler->h, 8.0f);
	EXPECT_TRUE(log.contains(Log::Level::WARN, "\"w\" of texture sampler definition \"assets/textures/text-w.def\" is not "
											   "a number; using the default."));

	auto* music = dynamic_cast<AssetAudio*>(scenario.getAsset("audio", "music"));
	auto* stream = dynamic_cast<OpenAL_SoundStream*>(music->sound);
	ASSERT_NE(stream, nullptr);
	EXPECT_EQ(stream->category, "music");
	EXPECT_TRUE(stream->source->positional);
	// A streamed audio asset gets a ring of 4 buffers of 4410 samples each. Without "stream" the
	// sound is not an OpenAL_SoundStream, its category defaults to "other" and it is not
	// positional.
	EXPECT_EQ(stream->bufferCount, 4);
	EXPECT_EQ(stream->samplesPerBuffer, 4410);
	auto* beep = dynamic_cast<AssetAudio*>(scenario.getAsset("audio", "beep"));
	EXPECT_EQ(dynamic_cast<OpenAL_SoundStream*>(beep->sound), nullptr);
	EXPECT_EQ(beep->sound->category, "other");
	EXPECT_FALSE(beep->sound->source->positional);

	auto* big = dynamic_cast<AssetFont*>(scenario.getAsset("font", "big"));
	// "12PX" reaches the font as size 12 in unit 2, matching the parseSize table.
	EXPECT_FLOAT_EQ(big->font->size, 12.0f);
	EXPECT_EQ(big->font->unit, 2);
	EXPECT_TRUE(big->font->antiAliased);

	auto* cube = dynamic_cast<AssetMesh*>(scenario.getAsset("mesh", "cube"));
	ASSERT_EQ(cube->meshes.size(), 1u);
	// A mesh with no src becomes a single cube of 36 vertices, 12 triangles of 3, and logs a
	// warning.
	EXPECT_EQ(cube->meshes[0]->vertices.size(), 36u);
	EXPECT_TRUE(log.contains(Log::Level::WARN, "Loaded mesh without a src: Cube substitution in effect."));
}

TEST_F(AssetKinds, LoadingTwiceLoadsThePayloadOnce) {
	writeScenario(R"({"assets": [{"id": "t", "type": "texture"}, {"id": "m", "type": "mesh"}]})");
	LogCapture log;
	Scenario scenario("assets/scenario.json");
	auto* texture = dynamic_cast<AssetTexture*>(scenario.getAsset("texture", "t"));
	scenario.load();
	const unsigned id = texture->texture->textureId;
	// A nonzero texture id shows that the first load created the texture; the later loads must
	// keep that same id.
	ASSERT_NE(id, 0u);
	scenario.load();
	texture->load();
	EXPECT_EQ(texture->texture->textureId, id);
	EXPECT_TRUE(texture->loaded);
	// After unload the payload reports not loaded, and a second unload must be harmless.
	scenario.unload();
	EXPECT_FALSE(texture->texture->loaded);
	scenario.unload();
}

// Content written on Windows names its files with backslashes; they are separators when files
// are opened, and the stored texts stay as written.
TEST_F(AssetKinds, BackslashesInContentPathsAreSeparators) {
	copyFile("assets/engine basics/img_dorit.jpg", "assets/textures/sub/pic.jpg");
	writeFile("assets/textures/sub/pic.def", R"({"t": "..\\sub\\pic.jpg", "w": 8})");
	copyFile("assets/engine basics/SCENE.ogg", "assets/audio/sub/beep.ogg");
	writeFile("assets/meshes/sub/tri.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
	writeFile("assets/sub/scenario.json", R"({"assets": [
		{"id": "pic", "type": "texture", "src": "sub\\pic.jpg"},
		{"id": "nine", "type": "texture", "src": "sub\\pic.jpg", "nineSliced": true},
		{"id": "def", "type": "textureSampler", "src": "sub\\pic.def"},
		{"id": "beep", "type": "audio", "src": "sub\\beep.ogg"},
		{"id": "font", "type": "font", "src": "..\\engine basics\\OpenSans-Regular.ttf"},
		{"id": "tri", "type": "mesh", "src": "sub\\tri.obj"}
	]})");
	LogCapture log;
	// The scenario path itself uses backslashes; an empty asset list would mean it was never
	// opened.
	Scenario scenario("assets\\sub\\scenario.json");
	ASSERT_EQ(scenario.assets.size(), 5u) << "the scenario itself was not read";
	scenario.load();
	// gtest evaluates the streamed text only when the check fails, and then at least one warning
	// exists, so [0] is valid.
	EXPECT_TRUE(log.messages(Log::Level::WARN).empty()) << log.messages(Log::Level::WARN)[0];
	EXPECT_TRUE(log.messages(Log::Level::ERROR).empty());

	const int width = 256;  // the engine's picture, not the one-pixel placeholder
	for (const char* id : {"pic", "nine"}) {
		const Texture* texture = dynamic_cast<AssetTexture*>(scenario.getAsset("texture", id))->texture;
		EXPECT_EQ(texture->width, width) << id;
		// The stored src keeps the backslash as written in the scenario; only the folder prefix
		// uses '/'.
		EXPECT_EQ(texture->src, "assets/textures/sub\\pic.jpg");
	}
	const TextureSampler* sampler = dynamic_cast<AssetTextureSampler*>(scenario.getAsset("textureSampler", "def"))->sampler;
	ASSERT_NE(sampler, nullptr);
	EXPECT_FLOAT_EQ(sampler->w, 8.0f);
	EXPECT_EQ(sampler->texture->width, width);
	// A positive sample count shows the backslashed audio path was opened and decoded.
	EXPECT_GT(dynamic_cast<AssetAudio*>(scenario.getAsset("audio", "beep"))->sound->source->buffer->sampleCount, 0);
	EXPECT_NE(dynamic_cast<AssetFont*>(scenario.getAsset("font", "font"))->font->face, nullptr);
	EXPECT_EQ(dynamic_cast<AssetMesh*>(scenario.getAsset("mesh", "tri"))->meshes.size(), 1u);
}

// A content path naming a folder or a FIFO reads like a missing file: the same messages, and no
// wait for a writer that never comes.
TEST_F(AssetKinds, FoldersAndFifosReadLikeMissingFiles) {
	// Each asset type is paired with the folder under assets/ where its src is looked up; texture
	// and textureSampler share "textures".
	const struct {
		const char* type;
		const char* folder;
	} kinds[] = {
		{"texture", "textures"}, {"textureSampler", "textures"}, {"audio", "audio"}, {"font", "fonts"}, {"mesh", "meshes"},
	};
	// The messages logged for a path, with the path itself replaced, so three paths compare.
	const auto messagesFor = [](const std::function<void()>& read, const std::string& name) {
		LogCapture log;
		read();
		std::vector<std::string> messages;
		for (const LogCapture::Entry& entry : log.entries()) {
			// INFO entries are ignored; every other entry keeps its numeric level in front, so a
			// change of level counts as a difference.
			if (entry.level == Log::Level::INFO) continue;
			std::string text = entry.message;
			// The search restarts from the front after each replacement. It ends because "NAME"
			// contains none of the lowercase names used here.
			for (size_t at = text.find(name); at != std::string::npos; at = text.find(name)) text.replace(at, name.size(), "NAME");
			messages.push_back(std::to_string(static_cast<int>(entry.level)) + " " + text);
		}
		return messages;
	};
	for (const auto& kind : kinds) {
		SCOPED_TRACE(kind.type);
		const std::string folder = std::string("assets/") + kind.folder + "/";
		std::filesystem::create_directories(folder + "a-folder");
		// Opening a FIFO for reading blocks until a writer appears, so this case also checks that
		// the read returns at all.
		ASSERT_EQ(mkfifo((folder + "a-fifo").c_str(), 0600), 0);
		std::vector<std::string> missing;
		for (const char* name : {"not-there", "a-folder", "a-fifo"}) {
			writeScenario(std::string(R"({"assets": [{"id": "x", "type": ")") + kind.type + R"(", "src": ")" + name + "\"}]}");
			const std::vector<std::string> messages = messagesFor(
				[] {
					Scenario scenario("assets/scenario.json");
					scenario.load();
				},
				name);
			// "not-there" comes first and sets the baseline, which must not be empty for the
			// comparison to mean anything.
			if (missing.empty()) {
				missing = messages;
				ASSERT_FALSE(missing.empty());
			} else {
				EXPECT_EQ(messages, missing) << name;
			}
		}
		// The FIFO is removed before the next kind because texture and textureSampler share a
		// folder, and a second mkfifo on the same path would fail.
		std::filesystem::remove(folder + "a-fifo");
	}
	// The scenario file itself.
	std::filesystem::create_directories("assets/a-folder");
	ASSERT_EQ(mkfifo("assets/a-fifo", 0600), 0);
	const std::vector<std::string> missing = messagesFor([] { Scenario("assets/not-there"); }, "not-there");
	// The first message for a missing scenario file is pinned exactly, with the path replaced by
	// NAME.
	EXPECT_EQ(missing.at(0), "2 File \"assets/NAME\" could not be opened for reading.");
	EXPECT_EQ(messagesFor([] { Scenario("assets/a-folder"); }, "a-folder"), missing);
	EXPECT_EQ(messagesFor([] { Scenario("assets/a-fifo"); }, "a-fifo"), missing);
	std::filesystem::remove("assets/a-fifo");
}
