/*
 * Loads Texture objects from image files written with stb under a live GL context, then checks
 * what reached the GL by reading it back with glGetTexImage or glReadPixels. The first constructor
 * flag decides whether decoded pixels stay in data after upload, and the last whether mipmaps are
 * built. load decodes, checks and uploads, while saveImageData writes the kept pixels as TGA under
 * data/images. Missing, undecodable or oversized sources are expected to end as a 1 x 1
 * placeholder with one warning, whereas an out-of-range channel count at upload throws.
 */
#include "render/Texture.h"

#include "GlContext.h"
#include "LogCapture.h"
#include "TempDir.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {
using Bytes = std::vector<unsigned char>;

class TextureTest : public ::testing::Test {
protected:
	// saveImageData places every file name under data/images, so the folder is made before each
	// test.
	void SetUp() override {
		GlContext::ensure();
		std::filesystem::create_directories("data/images");
	}

	TempDir dir;
	LogCapture log;
};

// Rows are packed with a stride of w * c bytes; a failed ASSERT here only returns from this
// helper, not from the calling test.
void writePng(const std::string& path, int w, int h, int c, const Bytes& pixels) {
	ASSERT_TRUE(stbi_write_png(path.c_str(), w, h, c, pixels.data(), w * c));
}

// Every byte different, so a skewed or shuffled upload cannot match by luck.
Bytes pattern(int w, int h, int c) {
	Bytes bytes(static_cast<size_t>(w * h * c));
	// Byte i is 17 + 7i modulo 256, e.g. 17, 24, 31; since 7 and 256 share no factor, values
	// repeat only after 256 bytes, and the largest pattern used is 7 x 3 x 4 = 84 bytes.
	for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(17 + i * 7);
	return bytes;
}

// The buffer holds four bytes per texel whatever the channel count, because the read asks GL to
// convert to RGBA, and such rows never need pack padding. The texture stays bound afterwards.
Bytes readBackRgba(const Texture& t) {
	Bytes rgba(static_cast<size_t>(t.width * t.height * 4));
	glBindTexture(GL_TEXTURE_2D, t.textureId);
	glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
	return rgba;
}

Bytes decode(const std::string& path, int& w, int& h, int& c) {
	unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &c, 0);
	if (pixels == nullptr) return {};
	Bytes result(pixels, pixels + w * h * c);
	stbi_image_free(pixels);
	return result;
}

Bytes fileBytes(const std::string& path) {
	std::ifstream in(path, std::ios::binary);
	return Bytes(std::istreambuf_iterator<char>(in), {});
}
}

// The first flag is false, so decoded pixels are dropped after upload and data must be null. The
// quad puts texture row t = 0 at the window's top, so the first PNG row has to be uploaded as row
// 0 for red and green to show above blue and yellow.
TEST_F(TextureTest, NearestFilteredTwoByTwoShowsItsTexelsUpright) {
	const Bytes texels = {255, 0, 0, 255, 0, 255, 0, 255,   // top row: red, green
						  0, 0, 255, 255, 255, 255, 0, 255};  // bottom row: blue, yellow
	writePng("quad.png", 2, 2, 4, texels);
	Texture t("quad.png", false, false, false);
	t.load();
	ASSERT_NE(t.textureId, 0u);
	EXPECT_EQ(t.data, nullptr);

	int fbW = 0;
	int fbH = 0;
	glfwGetFramebufferSize(GlContext::ensure(), &fbW, &fbH);
	glViewport(0, 0, fbW, fbH);
	glClearColor(0, 0, 0, 1);
	glClear(GL_COLOR_BUFFER_BIT);
	glEnable(GL_TEXTURE_2D);
	glBindTexture(GL_TEXTURE_2D, t.textureId);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
	glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
	// First image row at the top of the window.
	glBegin(GL_QUADS);
	glTexCoord2f(0, 0); glVertex2f(-1, 1);
	glTexCoord2f(1, 0); glVertex2f(1, 1);
	glTexCoord2f(1, 1); glVertex2f(1, -1);
	glTexCoord2f(0, 1); glVertex2f(-1, -1);
	glEnd();
	glDisable(GL_TEXTURE_2D);

	struct Probe {
		int x, y;  // window pixels, y up
		unsigned char r, g, b;
	};
	// Read-back y counts from the bottom, so fbH * 3 / 4 falls in the top half; the last two
	// probes sit on either side of the centre column, where GL_NEAREST must switch from texel 0 to
	// texel 1 with no blend.
	const Probe probes[] = {{fbW / 4, fbH * 3 / 4, 255, 0, 0},
							{fbW * 3 / 4, fbH * 3 / 4, 0, 255, 0},
							{fbW / 4, fbH / 4, 0, 0, 255},
							{fbW * 3 / 4, fbH / 4, 255, 255, 0},
							{fbW / 2 - 1, fbH / 2, 255, 0, 0},  // hard edge: no blending across texels
							{fbW / 2, fbH / 2, 0, 255, 0}};
	for (const Probe& p : probes) {
		unsigned char px[4] = {};
		glReadPixels(p.x, p.y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
		EXPECT_EQ(px[0], p.r) << "at " << p.x << "," << p.y;
		EXPECT_EQ(px[1], p.g) << "at " << p.x << "," << p.y;
		EXPECT_EQ(px[2], p.b) << "at " << p.x << "," << p.y;
	}
}

// Rows of w * c bytes are often not a multiple of 4, e.g. 3 x 3 = 9 bytes for three channels at
// width 3; read with GL's default unpack alignment of 4, each row would start late, which the
// byte-exact comparison would show.
TEST_F(TextureTest, OneToFourChannelsAtOddWidthsUploadUnskewed) {
	for (int c = 1; c <= 4; ++c) {
		for (int w : {1, 3, 5, 7}) {
			SCOPED_TRACE("channels " + std::to_string(c) + ", width " + std::to_string(w));
			const int h = 3;
			const Bytes source = pattern(w, h, c);
			writePng("odd.png", w, h, c, source);
			Texture t("odd.png", true, false, false);
			t.load();
			ASSERT_EQ(t.channels, c);
			ASSERT_EQ(t.numBytes, w * h * c);
			EXPECT_EQ(Bytes(t.data, t.data + t.numBytes), source);

			// Read back as RGBA: missing channels come back as 0 (colour) and 255 (alpha),
			// which also shows the format chosen for the channel count.
			const Bytes rgba = readBackRgba(t);
			Bytes expected;
			for (int p = 0; p < w * h; ++p) {
				for (int k = 0; k < 4; ++k) {
					// Channel k below c comes from source byte p * c + k; e.g. with c = 2 and p =
					// 1 the texel reads back as source bytes 2 and 3, then 0 and 255. A luminance
					// format would copy the first value into green and blue instead, so this tells
					// the formats apart.
					expected.push_back(k < c ? source[static_cast<size_t>(p * c + k)] : (k == 3 ? 255 : 0));
				}
			}
			EXPECT_EQ(rgba, expected);
		}
	}
	GLint unpack = 0;
	glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
	EXPECT_EQ(unpack, 4) << "the upload leaves the caller's alignment as it found it";
}

// Flip reverses the row order written to the file, so the decoded image starts with row 1; each
// pass overwrites the same file and is judged on its own.
TEST_F(TextureTest, TgaRoundTripKeepsOrReversesRowsPerCall) {
	const Bytes rows = {1, 2, 3, 4, 5, 6, 7, 8,   // row 0
						9, 10, 11, 12, 13, 14, 15, 16};  // row 1
	writePng("rows.png", 2, 2, 4, rows);
	Texture t("rows.png", true, false, false);
	t.load();
	const Bytes flipped = {9, 10, 11, 12, 13, 14, 15, 16, 1, 2, 3, 4, 5, 6, 7, 8};

	for (bool flip : {false, true}) {
		SCOPED_TRACE(flip ? "flip" : "no flip");
		t.saveImageData("rows.tga", flip);
		EXPECT_TRUE(log.contains(Log::Level::INFO, "Texture \"data/images/rows.tga\" saved"));
		const Bytes file = fileBytes("data/images/rows.tga");
		ASSERT_GE(file.size(), 18u + 16u);
		EXPECT_EQ(file[2], 2) << "uncompressed true-colour";
		int w = 0, h = 0, c = 0;
		Bytes back = decode("data/images/rows.tga", w, h, c);
		ASSERT_EQ(w, 2);
		ASSERT_EQ(h, 2);
		ASSERT_EQ(c, 4);
		EXPECT_EQ(back, flip ? flipped : rows);
	}

	// stb's process-wide switches are back to their defaults for other writers.
	EXPECT_EQ(stbi_write_tga_with_rle, 1);
	// If saving left stb's process-wide flip-on-write switch on, this PNG would read back with its
	// rows swapped.
	writePng("after.png", 2, 2, 4, rows);
	int w = 0, h = 0, c = 0;
	EXPECT_EQ(decode("after.png", w, h, c), rows);
}

TEST_F(TextureTest, GreyImagesSaveAsGreyTga) {
	for (int c : {1, 2}) {
		writePng("grey.png", 3, 1, c, pattern(3, 1, c));
		Texture t("grey.png", true, false, false);
		t.load();
		t.saveImageData("grey.tga", false);
		const Bytes file = fileBytes("data/images/grey.tga");
		ASSERT_GE(file.size(), 18u);
		EXPECT_EQ(file[2], 3) << c << " channels";
		EXPECT_EQ(file[16], 8 * c) << c << " channels";
	}
}

// The name is relative to data/images, so ../screenshots leads to data/screenshots. The second
// pass deletes data/images first and the file must still arrive, so the path is resolved as text
// rather than through the folder, and the logged path has no .. left in it.
TEST_F(TextureTest, SaveNamesLeadOutOfTheImagesFolderEvenWhenItIsMissing) {
	std::filesystem::create_directories("data/screenshots");
	writePng("s.png", 1, 1, 3, pattern(1, 1, 3));
	Texture t("s.png", true, false, false);
	t.load();
	for (const bool imagesFolder : {true, false}) {
		SCOPED_TRACE(imagesFolder ? "with data/images" : "without data/images");
		if (!imagesFolder) std::filesystem::remove_all("data/images");
		std::filesystem::remove("data/screenshots/shot.tga");
		log.clear();
		t.saveImageData("../screenshots/shot.tga", true);
		EXPECT_TRUE(std::filesystem::exists("data/screenshots/shot.tga"));
		EXPECT_EQ(log.messages(Log::Level::INFO), std::vector<std::string>{"Texture \"data/screenshots/shot.tga\" saved"});
	}
	std::filesystem::create_directories("data/images");
}

TEST_F(TextureTest, SavingWithoutPixelsOrWhereNoFileCanBeMadeIsReported) {
	Texture empty("", true, false, false);
	empty.saveImageData("nothing.tga", false);
	EXPECT_TRUE(log.contains(Log::Level::WARN, "Texture \"data/images/nothing.tga\" not saved: no pixel data"));
	EXPECT_FALSE(std::filesystem::exists("data/images/nothing.tga"));

	writePng("p.png", 1, 1, 4, pattern(1, 1, 4));
	Texture t("p.png", true, false, false);
	t.load();
	t.saveImageData("missing-folder/p.tga", false);
	EXPECT_TRUE(log.contains(Log::Level::ERROR, "Texture \"data/images/missing-folder/p.tga\" not saved"));
	EXPECT_FALSE(std::filesystem::exists("data/images/missing-folder/p.tga"));

	// The writer knows 1 to 4 channels; for others it would write a header alone and succeed.
	for (const int channels : {0, 5}) {
		t.channels = channels;
		log.clear();
		t.saveImageData("odd.tga", false);
		EXPECT_FALSE(std::filesystem::exists("data/images/odd.tga")) << channels;
		EXPECT_EQ(log.messages(Log::Level::WARN),
				  std::vector<std::string>{"Texture \"data/images/odd.tga\" not saved: " + std::to_string(channels) + " channels"});
		EXPECT_TRUE(log.messages(Log::Level::INFO).empty());
	}
	t.channels = 4;
}

// A texture kind of a game's own that saves elsewhere, overriding with the engine's signature.
class SavedElsewhere : public Texture {
public:
	// NodeResource is named here because it is a virtual base: only the most derived class's
	// initialiser for it runs, and Texture's is skipped.
	SavedElsewhere() : NodeResource(false), Texture("", true, false, false) {}
	void saveImageData(const std::string& fileName, bool flip) override { calls.push_back(fileName + (flip ? " flipped" : "")); }
	std::vector<std::string> calls;
};

// Both calls go through a Texture reference and still reach the override; an empty log means none
// of the engine's saving or logging ran.
TEST_F(TextureTest, SubclassesReplaceSavingWithoutAResult) {
	SavedElsewhere own;
	Texture& texture = own;
	texture.saveImageData("a.tga", true);
	texture.saveImageData("b.tga", false);
	EXPECT_EQ(own.calls, (std::vector<std::string>{"a.tga flipped", "b.tga"}));
	EXPECT_TRUE(log.entries().empty()) << "the engine's own saving did not run";
}

TEST_F(TextureTest, MissingOrUndecodableImageBecomesAVisiblePlaceholder) {
	std::ofstream("garbage.png") << "this is not an image";
	for (const char* src : {"no-such-file.png", "garbage.png"}) {
		SCOPED_TRACE(src);
		log.clear();
		Texture t(src, false, false, false);
		t.load();
		EXPECT_TRUE(t.loaded);
		ASSERT_NE(t.textureId, 0u);
		EXPECT_EQ(t.width, 1);
		EXPECT_EQ(t.height, 1);
		ASSERT_EQ(log.messages(Log::Level::WARN).size(), 1u);
		EXPECT_NE(log.messages(Log::Level::WARN)[0].find(src), std::string::npos);
		EXPECT_EQ(readBackRgba(t), (Bytes{255, 0, 255, 255}));
	}
}

// An uncompressed 24-bit TGA header claiming a size, and a few pixels of the many it claims.
std::string tgaClaiming(int width, int height) {
	// Width and height are stored low byte first, so they must stay below 65536. The 30 trailing
	// bytes are ten 3-byte pixels, far fewer than any size claimed here, so refusal has to come
	// from the header alone.
	const unsigned char header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0,
		static_cast<unsigned char>(width & 255), static_cast<unsigned char>(width >> 8),
		static_cast<unsigned char>(height & 255), static_cast<unsigned char>(height >> 8), 24, 0};
	return std::string(reinterpret_cast<const char*>(header), sizeof header) + std::string(30, '\x7f');
}

TEST_F(TextureTest, ImagesWithoutPixelsOrTooLargeAreRefusedBeforeDecoding) {
	GLint glMaximum = 0;
	glGetIntegerv(GL_MAX_TEXTURE_SIZE, &glMaximum);
	// The tall case needs a height above the GL limit. It also exceeds the pixel budget, 7633 x
	// 20996 being about 160 million pixels, yet the expected message names the side limit, so
	// sides are checked first. The budget case, 4097 x 4096 = 16781312 pixels, is one row over
	// 4096 x 4096 = 16777216 and expects the budget message, which relies on the GL taking at
	// least 4097 a side.
	ASSERT_LT(glMaximum, 20996);
	const struct {
		const char* src;
		std::string bytes;
		std::string problem;
	} cases[] = {
		// The decoder gives pixels for a side of 0; the texture must not take them.
		{"wide.pgm", "P5\n8 0\n255\n", "has no pixels (8 x 0)"},
		{"tall.pgm", "P5\n0 8\n255\n", "has no pixels (0 x 8)"},
		// 480 MB from 48 bytes, and taller than any texture the GL can hold.
		{"tall.tga", tgaClaiming(7633, 20996),
		 "is too large (7633 x 20996; the GL takes at most " + std::to_string(glMaximum) + " a side)"},
		{"budget.tga", tgaClaiming(4097, 4096), "is too large (4097 x 4096; at most 16777216 pixels)"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.src);
		std::ofstream(c.src, std::ios::binary) << c.bytes;
		log.clear();
		Texture t(c.src, true, false, false);
		t.load();
		EXPECT_EQ(t.width, 1);
		EXPECT_EQ(t.height, 1);
		EXPECT_EQ(readBackRgba(t), (Bytes{255, 0, 255, 255}));
		EXPECT_EQ(log.messages(Log::Level::WARN),
				  std::vector<std::string>{"Texture \"" + std::string(c.src) + "\" " + c.problem + "; using a placeholder"});
	}
}

TEST_F(TextureTest, KeptPixelsReuploadWithoutTheFileDroppedOnesDecodeAgain) {
	const Bytes pixels = pattern(3, 2, 3);
	writePng("kept.png", 3, 2, 3, pixels);
	writePng("dropped.png", 3, 2, 3, pixels);
	Texture kept("kept.png", true, false, false);
	Texture dropped("dropped.png", false, false, false);
	kept.load();
	dropped.load();
	EXPECT_NE(kept.data, nullptr);
	EXPECT_EQ(dropped.data, nullptr);

	const GLuint firstId = kept.textureId;
	kept.load();  // already loaded: nothing is decoded or created again
	EXPECT_EQ(kept.textureId, firstId);

	kept.loadImageData();  // replaces the kept pixels; the sanitizer pass reports an orphaned buffer
	EXPECT_EQ(Bytes(kept.data, kept.data + kept.numBytes), pixels);

	std::filesystem::remove("kept.png");
	std::filesystem::remove("dropped.png");
	kept.unload();
	dropped.unload();
	EXPECT_EQ(kept.textureId, 0u);
	EXPECT_TRUE(log.contains(Log::Level::INFO, "Unloading texture: kept.png"));
	// kept re-uploads its 3 x 2 pixels from data without the deleted file; dropped must decode
	// again, finds nothing and becomes the 1 x 1 placeholder, giving the only warning.
	kept.load();
	dropped.load();
	EXPECT_EQ(log.messages(Log::Level::WARN).size(), 1u) << "only the dropped texture went back to its file";
	EXPECT_EQ(dropped.width, 1);
	EXPECT_EQ(kept.width, 3);
	Bytes rgba = readBackRgba(kept);
	EXPECT_EQ(rgba[0], pixels[0]);
	// Texel 5, the last of six, blue channel: the RGBA read-back has stride 4, giving index 22,
	// while the 3-channel source has stride 3, giving index 17.
	EXPECT_EQ(rgba[4 * 5 + 2], pixels[3 * 5 + 2]);
}

// Size and pixels are set by hand, so the channel count is the only value out of range; it is
// reported by throwing a C string, and if load returns instead ADD_FAILURE marks the case.
TEST_F(TextureTest, ChannelCountOutsideOneToFourThrows) {
	for (int c : {0, 5}) {
		Texture t("", true, false, false);
		t.width = 1;
		t.height = 1;
		t.channels = c;
		t.data = static_cast<unsigned char*>(std::calloc(8, 1));
		try {
			t.load();
			ADD_FAILURE() << "no exception for " << c << " channels";
		} catch (const char* message) {
			EXPECT_STREQ(message, "Invalid number of image channels");
		}
	}
}

// A 4 x 4 texture has levels 4, 2 and 1 texels wide; level 2 reports width 1 only when mipmaps
// were built, and 0 when that level was never defined. The name is the source prefixed by Texture.
TEST_F(TextureTest, MipmapsAreBuiltOnlyWhenAsked) {
	writePng("m.png", 4, 4, 4, pattern(4, 4, 4));
	for (bool mipmaps : {false, true}) {
		Texture t("m.png", false, false, mipmaps);
		t.load();
		glBindTexture(GL_TEXTURE_2D, t.textureId);
		GLint level2Width = 0;
		glGetTexLevelParameteriv(GL_TEXTURE_2D, 2, GL_TEXTURE_WIDTH, &level2Width);
		EXPECT_EQ(level2Width, mipmaps ? 1 : 0);
		EXPECT_EQ(t.name, "Texture m.png");
	}
}
