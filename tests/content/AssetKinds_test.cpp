#include "ContentFixture.h"
#include "LogCapture.h"
#include "content/AssetAudio.h"
#include "content/AssetFont.h"
#include "content/AssetMesh.h"
#include "content/AssetTexture.h"
#include "content/AssetTextureSampler.h"
#include "audio/OpenAL_Source.h"
#include "audio/OpenAL_SoundStream.h"
#include "content/Scenario.h"
#include "render/Font.h"
#include "render/Texture.h"
#include "render/TextureSampler.h"
#include "render/Texture_NineSliced.h"
#include "render/TriMesh.h"

#include <gtest/gtest.h>

TEST(AssetFont, SizeTable) {
	struct Case {
		const char* text;
		float size;
		int unit;
	};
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
	writeFile("assets/textures/ui/button.png.def", R"({"t": "button.png", "u": 1, "v": 2, "w": 3, "h": 4})");
	writeFile("assets/textures/only-t.def", R"({"t": "../engine basics/img_dorit.jpg"})");
	writeFile("assets/textures/broken.def", "{ not json");
	copyFile("assets/engine basics/img_dorit.jpg", "assets/textures/ui/button.png");
	copyFile("assets/engine basics/SCENE.ogg", "assets/audio/loop.ogg");
	writeScenario(R"({"assets": [
		{"id": "plain", "type": "texture", "src": "NO_TEXTURE"},
		{"id": "nine", "type": "texture", "src": "ui/button.png", "nineSliced": true},
		{"id": "nomips", "type": "texture", "src": "ui/button.png", "generateMipmaps": false},
		{"id": "button", "type": "textureSampler", "src": "ui/button.png.def"},
		{"id": "onlyT", "type": "textureSampler", "src": "only-t.def"},
		{"id": "broken", "type": "textureSampler", "src": "broken.def"},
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
	EXPECT_TRUE(log.contains(Log::Level::WARN, "Loaded texture without a src: Dorit substitution in effect."));

	auto* nine = dynamic_cast<AssetTexture*>(scenario.getAsset("texture", "nine"));
	ASSERT_NE(nine, nullptr);
	EXPECT_NE(dynamic_cast<Texture_NineSliced*>(nine->texture), nullptr);
	EXPECT_TRUE(nine->texture->useMipmaps);
	EXPECT_FALSE(dynamic_cast<AssetTexture*>(scenario.getAsset("texture", "nomips"))->texture->useMipmaps);

	auto* button = dynamic_cast<AssetTextureSampler*>(scenario.getAsset("textureSampler", "button"));
	ASSERT_NE(button, nullptr);
	ASSERT_NE(button->sampler, nullptr);
	EXPECT_EQ(button->sampler->texture->src, "assets/textures/ui/button.png");
	EXPECT_FLOAT_EQ(button->sampler->u, 1.0f);
	EXPECT_FLOAT_EQ(button->sampler->h, 4.0f);
	auto* onlyT = dynamic_cast<AssetTextureSampler*>(scenario.getAsset("textureSampler", "onlyT"));
	ASSERT_NE(onlyT->sampler, nullptr);
	EXPECT_FLOAT_EQ(onlyT->sampler->w, 256.0f);
	EXPECT_FLOAT_EQ(onlyT->sampler->v, 0.0f);
	auto* broken = dynamic_cast<AssetTextureSampler*>(scenario.getAsset("textureSampler", "broken"));
	EXPECT_EQ(broken->sampler, nullptr);
	broken->load();  // no sampler: nothing to load, and no crash
	broken->unload();

	auto* music = dynamic_cast<AssetAudio*>(scenario.getAsset("audio", "music"));
	auto* stream = dynamic_cast<OpenAL_SoundStream*>(music->sound);
	ASSERT_NE(stream, nullptr);
	EXPECT_EQ(stream->category, "music");
	EXPECT_TRUE(stream->source->positional);
	EXPECT_EQ(stream->bufferCount, 4);
	EXPECT_EQ(stream->samplesPerBuffer, 4410);
	auto* beep = dynamic_cast<AssetAudio*>(scenario.getAsset("audio", "beep"));
	EXPECT_EQ(dynamic_cast<OpenAL_SoundStream*>(beep->sound), nullptr);
	EXPECT_EQ(beep->sound->category, "other");
	EXPECT_FALSE(beep->sound->source->positional);

	auto* big = dynamic_cast<AssetFont*>(scenario.getAsset("font", "big"));
	EXPECT_FLOAT_EQ(big->font->size, 12.0f);
	EXPECT_EQ(big->font->unit, 2);
	EXPECT_TRUE(big->font->antiAliased);

	auto* cube = dynamic_cast<AssetMesh*>(scenario.getAsset("mesh", "cube"));
	ASSERT_EQ(cube->meshes.size(), 1u);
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
	ASSERT_NE(id, 0u);
	scenario.load();
	texture->load();
	EXPECT_EQ(texture->texture->textureId, id);
	EXPECT_TRUE(texture->loaded);
	scenario.unload();
	EXPECT_FALSE(texture->texture->loaded);
	scenario.unload();
}
