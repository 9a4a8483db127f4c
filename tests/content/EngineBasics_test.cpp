// The engine's own default content: every file the default assets and the splash scenes open
// exists under its exact name and is readable by the library that will read it.

#include <ft2build.h>
#include FT_FREETYPE_H
#include <json/json.h>
#include <sndfile.h>
#include <stb/stb_image.h>
#include <tiny_obj_loader.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Checks the engine's default content directly with the libraries that read it, with no engine
// code involved. It lists a fixed folder under the source tree, decodes pictures with stb_image,
// parses the sampler definition with JsonCpp, reads sounds with libsndfile, opens the font with
// FreeType and loads the mesh with tinyobjloader. pathOf and decode are the only shared helpers.
// Each test opens its files afresh, so the tests need no particular order. VANTOR_SOURCE_DIR must
// be defined by the build for BASICS to resolve.
const std::filesystem::path BASICS = std::filesystem::path(VANTOR_SOURCE_DIR) / "assets" / "engine basics";

std::string pathOf(const std::string& name) {
	return (BASICS / name).string();
}

struct Picture {
	int width = 0, height = 0, channels = 0;
	std::vector<unsigned char> pixels;
};

// Passing 0 as the last argument decodes with the channel count the file itself stores, so
// channels comes back as 3 for the JPEG and 4 for the PNGs. If stbi_load returns null, the Picture
// stays 0 by 0 with no pixels, and the callers' size checks then fail.
Picture decode(const std::string& name) {
	Picture p;
	unsigned char* data = stbi_load(pathOf(name).c_str(), &p.width, &p.height, &p.channels, 0);
	if (data) {
		// Copies width × height × channels bytes into owned storage so the stb buffer can be freed
		// at once. For a 1024 × 512 × 4 splash that is 2,097,152 bytes. The size_t cast keeps the
		// product out of int arithmetic.
		p.pixels.assign(data, data + static_cast<size_t>(p.width) * p.height * p.channels);
		stbi_image_free(data);
	}
	return p;
}

} // namespace

TEST(EngineBasics, EveryFileExistsWithItsExactName) {
	// Compare listed names rather than asking the file system, which may ignore letter case.
	std::set<std::string> present;
	for (const auto& entry : std::filesystem::directory_iterator(BASICS)) present.insert(entry.path().filename().string());
	const char* expected[] = {"img_dorit.jpg", "img_dorit.jpg.def", "SCENE.ogg", "OpenSans-Regular.ttf",
		"Vantor2_logo.obj", "splash-engine.png", "Vantor 2.ogg", "splash-tollencrew.png", "Tollen Crew.ogg",
		"OpenSans-COPYRIGHT.txt", "OpenSans-LICENSE-Apache-2.0.txt"};
	// The count is 1 only when the exact name was listed, so a file whose name differs only in
	// letter case gives 0, and the message names it.
	for (const char* name : expected) EXPECT_EQ(present.count(name), 1u) << name;
}

TEST(EngineBasics, PicturesDecode) {
	const struct {
		const char* name;
		int width, height, channels;
	} cases[] = {
		{"img_dorit.jpg", 256, 256, 3},
		{"splash-engine.png", 1024, 512, 4},
		{"splash-tollencrew.png", 1024, 512, 4},
	};
	for (const auto& c : cases) {
		const Picture p = decode(c.name);
		EXPECT_EQ(p.width, c.width) << c.name;
		EXPECT_EQ(p.height, c.height) << c.name;
		EXPECT_EQ(p.channels, c.channels) << c.name;
	}
}

TEST(EngineBasics, SplashPicturesHaveClearEdges) {
	// The splashes scroll their picture inside its quad with clamped or repeated wrapping, so the
	// border pixels are what shows around it: they must be fully transparent black.
	for (const char* name : {"splash-engine.png", "splash-tollencrew.png"}) {
		const Picture p = decode(name);
		// ASSERT ends the test for a picture without alpha, because the loop below indexes four
		// bytes per pixel.
		ASSERT_EQ(p.channels, 4) << name;
		unsigned visible = 0, opaque = 0;
		for (int y = 0; y < p.height; ++y) {
			for (int x = 0; x < p.width; ++x) {
				// Pixels are stored row by row as RGBA, so pixel (x, y) starts at byte (y × width
				// + x) × 4. For example, (3, 2) in a 1024-wide picture starts at byte 8204.
				const unsigned char* px = &p.pixels[(static_cast<size_t>(y) * p.width + x) * 4];
				const bool edge = x == 0 || y == 0 || x == p.width - 1 || y == p.height - 1;
				// All four channels are summed, so visible stays 0 only if every border pixel is
				// exactly 0,0,0,0. A transparent pixel with any colour still counts.
				if (edge) visible += px[0] + px[1] + px[2] + px[3];
				// Counted over the whole picture, edges included, to show that a clear border does
				// not come from an empty image.
				opaque += px[3] == 255;
			}
		}
		EXPECT_EQ(visible, 0u) << name;
		EXPECT_GT(opaque, 10000u) << name << ": the picture should actually show something";
	}
}

TEST(EngineBasics, SamplerDefinitionNamesItsImageAndFitsIt) {
	std::ifstream in(pathOf("img_dorit.jpg.def"));
	Json::Value def;
	std::string errors;
	// On malformed JSON, parseFromStream returns false and fills errors, which is printed on
	// failure. A file that cannot be opened gives an empty stream, which also fails here.
	ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &def, &errors)) << errors;
	ASSERT_TRUE(def.isObject());
	for (const char* key : {"u", "v", "w", "h"}) ASSERT_TRUE(def[key].isNumeric()) << key;
	ASSERT_TRUE(def["t"].isString());
	// "t" is relative to the definition's own folder.
	const Picture image = decode(def["t"].asString());
	ASSERT_GT(image.width, 0) << def["t"].asString();
	EXPECT_GE(def["u"].asFloat(), 0.0f);
	EXPECT_GE(def["v"].asFloat(), 0.0f);
	// The rectangle from u to u+w and from v to v+h must lie inside the picture. In a 256-wide
	// image, u = 128 allows w up to 128.
	EXPECT_LE(def["u"].asFloat() + def["w"].asFloat(), static_cast<float>(image.width));
	EXPECT_LE(def["v"].asFloat() + def["h"].asFloat(), static_cast<float>(image.height));
	EXPECT_GT(def["w"].asFloat(), 0.0f);
	EXPECT_GT(def["h"].asFloat(), 0.0f);
}

TEST(EngineBasics, SoundsDecodeAndFitTheirSplash) {
	const struct {
		const char* name;
		int channels;
		double maxSeconds;  // a jingle ends before its splash does
	} cases[] = {
		{"SCENE.ogg", 1, 5.0},  // mono, so it can also play positionally
		{"Vantor 2.ogg", 2, 10.0},
		{"Tollen Crew.ogg", 2, 4.0},
	};
	for (const auto& c : cases) {
		SF_INFO info{};
		SNDFILE* file = sf_open(pathOf(c.name).c_str(), SFM_READ, &info);
		ASSERT_NE(file, nullptr) << c.name << ": " << sf_strerror(nullptr);
		// The buffer holds every frame interleaved, so it needs frames × channels shorts. Reading
		// everything in one call lets read be compared with frames, which catches a file that
		// stops decoding early.
		std::vector<short> samples(static_cast<size_t>(info.frames) * info.channels);
		const sf_count_t read = sf_readf_short(file, samples.data(), info.frames);
		sf_close(file);
		EXPECT_EQ(read, info.frames) << c.name;
		// SF_FORMAT_TYPEMASK keeps only the container bits, so the codec subtype does not affect
		// the check.
		EXPECT_EQ(info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_OGG) << c.name;
		EXPECT_EQ(info.channels, c.channels) << c.name;
		// For example, 132,300 frames at 44,100 Hz give 3.0 seconds, which passes for a 4.0-second
		// limit.
		const double seconds = static_cast<double>(info.frames) / info.samplerate;
		EXPECT_GT(seconds, 1.0) << c.name;
		EXPECT_LE(seconds, c.maxSeconds) << c.name;
		int peak = 0;
		// The int cast makes abs work on int, so −32768 becomes 32768. Requiring peak < 32767 then
		// rejects any sample at full scale in either direction.
		for (short s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
		EXPECT_GT(peak, 8000) << c.name << ": audible";
		EXPECT_LT(peak, 32767) << c.name << ": not clipped";
	}
}

TEST(EngineBasics, FontOpens) {
	FT_Library library = nullptr;
	ASSERT_EQ(FT_Init_FreeType(&library), 0);
	FT_Face face = nullptr;
	ASSERT_EQ(FT_New_Face(library, pathOf("OpenSans-Regular.ttf").c_str(), 0, &face), 0);
	EXPECT_STREQ(face->family_name, "Open Sans");
	EXPECT_STREQ(face->style_name, "Regular");
	EXPECT_GT(face->num_glyphs, 100);
	FT_Done_Face(face);
	FT_Done_FreeType(library);
}

TEST(EngineBasics, LogoMeshReadsAsTwoShapes) {
	tinyobj::attrib_t attrib;
	std::vector<tinyobj::shape_t> shapes;
	std::vector<tinyobj::material_t> materials;
	std::string warn, err;
	ASSERT_TRUE(tinyobj::LoadObj(&attrib, &shapes, &materials, &warn, &err, pathOf("Vantor2_logo.obj").c_str()));
	EXPECT_EQ(err, "");
	EXPECT_EQ(warn, "");
	ASSERT_EQ(shapes.size(), 2u);
	// tinyobj stores attributes flat: three floats per position and per normal, and two per
	// texture coordinate.
	const size_t positions = attrib.vertices.size() / 3, normals = attrib.normals.size() / 3, uvs = attrib.texcoords.size() / 2;
	for (const tinyobj::shape_t& shape : shapes) {
		ASSERT_FALSE(shape.mesh.indices.empty()) << shape.name;
		// LoadObj triangulates by default, so each shape's index count must be a multiple of
		// three.
		EXPECT_EQ(shape.mesh.indices.size() % 3, 0u) << shape.name;
		for (const tinyobj::index_t& i : shape.mesh.indices) {
			// tinyobj uses −1 for an attribute a corner leaves out, so these checks require every
			// corner to reference a position, a normal and a texture coordinate, all within range.
			ASSERT_GE(i.vertex_index, 0);
			ASSERT_LT(static_cast<size_t>(i.vertex_index), positions);
			ASSERT_GE(i.normal_index, 0) << shape.name << ": every corner has a normal";
			ASSERT_LT(static_cast<size_t>(i.normal_index), normals);
			ASSERT_GE(i.texcoord_index, 0) << shape.name << ": every corner has a texture coordinate";
			ASSERT_LT(static_cast<size_t>(i.texcoord_index), uvs);
		}
	}
	for (size_t n = 0; n < normals; ++n) {
		const float* v = &attrib.normals[n * 3];
		// The squared length must be within 1e-3 of 1, which means every normal in the file is
		// unit length.
		EXPECT_NEAR(v[0] * v[0] + v[1] * v[1] + v[2] * v[2], 1.0f, 1e-3f) << "normal " << n;
	}
}
