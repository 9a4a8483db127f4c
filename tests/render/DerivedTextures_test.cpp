/*
 * Tests textures built from other sources on a live GL context. These are textures filled from
 * memory, copies of a frame buffer's colour channel, rectangles cut from a loaded image,
 * nine-sliced images that find their slice lines from guide pixels, and samplers that wrap a
 * texture. Each test builds its input in memory or writes a PNG by relative path, then loads the
 * texture. It reads the GL texture back with glGetTexImage and compares the bytes. Before each
 * test the fixture makes sure a 256×256 context exists and empties the shared frame-buffer stack.
 */
#include "render/FBOTexture.h"
#include "render/FrameBufferInterface.h"
#include "render/Patch.h"
#include "render/ProgrammaticTexture.h"
#include "render/StandardFrameBuffer.h"
#include "render/TextureSampler.h"
#include "render/Texture_NineSliced.h"

#include "GlContext.h"
#include "LogCapture.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {
using Bytes = std::vector<unsigned char>;

class DerivedTextureTest : public ::testing::Test {
protected:
	void SetUp() override {
		GlContext::ensure(256, 256);
		// fboStack is static and shared by every test, so clearing it stops one test's pushes from
		// changing what popFBO restores in the next.
		FrameBufferInterface::fboStack.clear();
	}

	TempDir dir;
	// Collects log messages so a test can check that no warning or error was emitted.
	LogCapture log;
};

// Texture pixel buffers come from malloc here because the tests release texture data with
// std::free; an empty vector would make this malloc(0).
unsigned char* mallocCopy(const Bytes& bytes) {
	auto* copy = static_cast<unsigned char*>(std::malloc(bytes.size()));
	std::memcpy(copy, bytes.data(), bytes.size());
	return copy;
}

// Reads mip level 0 as unsigned bytes in the given format. bytes must equal width × height ×
// channels of the texture, or glGetTexImage writes past the vector. Pack alignment 1 keeps rows of
// odd byte length unpadded; a 3×1 RGB texture is 9 bytes. Afterwards alignment goes back to the GL
// default of 4, and the texture is left bound.
Bytes readBack(GLuint textureId, int bytes, GLenum format) {
	Bytes result(static_cast<size_t>(bytes));
	glBindTexture(GL_TEXTURE_2D, textureId);
	glPixelStorei(GL_PACK_ALIGNMENT, 1);
	glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, result.data());
	glPixelStorei(GL_PACK_ALIGNMENT, 4);
	return result;
}

// Copies the CPU-side pixels, so data must be non-null whenever numBytes is non-zero.
Bytes bytesOf(const Texture& t) {
	return Bytes(t.data, t.data + t.numBytes);
}

// An RGBA image with guides on row 0 and column 0 (alpha 255) and every other pixel
// carrying its own coordinates: (x, y, 7, 100).
struct GuideImage {
	int w, h;
	Bytes pixels;

	// Coordinates are stored in single bytes, so sides above 256 would wrap; the tests stay at 10
	// or below. Alpha 100 marks a pixel that is not a guide.
	GuideImage(int width, int height) : w(width), h(height), pixels(static_cast<size_t>(width * height * 4)) {
		for (int y = 0; y < h; ++y) {
			for (int x = 0; x < w; ++x) {
				unsigned char* p = at(x, y);
				p[0] = static_cast<unsigned char>(x);
				p[1] = static_cast<unsigned char>(y);
				p[2] = 7;
				p[3] = 100;
			}
		}
	}
	// Row-major and tightly packed at 4 bytes a pixel: in a 6-wide image, (2, 1) starts at byte
	// (1*6+2)*4 = 32.
	unsigned char* at(int x, int y) { return &pixels[static_cast<size_t>((y * w + x) * 4)]; }
	// Marks columns [from, to) of row 0 as guides by raising only their alpha to 255; guideRows
	// does the same down column 0.
	void guideColumns(int from, int to) {
		for (int x = from; x < to; ++x) at(x, 0)[3] = 255;
	}
	void guideRows(int from, int to) {
		for (int y = from; y < to; ++y) at(0, y)[3] = 255;
	}
	// Row stride is w*4 because the pixels have no padding.
	void save(const std::string& path) const { stbi_write_png(path.c_str(), w, h, 4, pixels.data(), w * 4); }
};

// What a patch over columns [x1, x2) and rows [y1, y2) of a GuideImage must hold.
Bytes expectedPatch(int x1, int x2, int y1, int y2) {
	Bytes result;
	for (int y = y1; y < y2; ++y) {
		for (int x = x1; x < x2; ++x) {
			result.insert(result.end(), {static_cast<unsigned char>(x), static_cast<unsigned char>(y), 7, 100});
		}
	}
	return result;
}

// Records its own destruction through a flag, so a test can tell whether a sampler deleted it.
// NodeResource is initialised here although Watched derives only from Texture, which the language
// allows only for a virtual base.
struct Watched : Texture {
	bool* deleted;
	Watched(bool autoRelease, bool* flag) : NodeResource(autoRelease), Texture("", true, autoRelease, false), deleted(flag) {}
	// Writes into the test's local flag, so the object must be destroyed before that flag goes out
	// of scope.
	~Watched() override { *deleted = true; }
};
}

TEST_F(DerivedTextureTest, ProgrammaticTextureUploadsWhatItIsGivenAndTakesNewPixels) {
	ProgrammaticTexture t(false);
	// The test expects autoRelease to be true and src empty even though false is passed.
	EXPECT_TRUE(t.autoRelease);
	EXPECT_TRUE(t.src.empty());
	// These fields must agree: 3 pixels × 3 channels = 9 bytes, the count readBack uses.
	t.width = 3;
	t.height = 1;
	t.channels = 3;
	t.numPixels = 3;
	t.numBytes = 9;
	t.data = mallocCopy({1, 2, 3, 4, 5, 6, 7, 8, 9});
	t.load();
	EXPECT_EQ(readBack(t.textureId, 9, GL_RGB), (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9}));
	EXPECT_NE(t.data, nullptr) << "its pixels are kept";

	// Changing the kept pixels in place and re-sending them keeps the GL texture.
	const GLuint id = t.textureId;
	t.data[4] = 50;
	// Re-sends the kept buffer into the existing texture object, which is why textureId stays the
	// same.
	t.bufferDataNoAlloc();
	EXPECT_EQ(t.textureId, id);
	EXPECT_EQ(readBack(t.textureId, 9, GL_RGB), (Bytes{1, 2, 3, 4, 50, 6, 7, 8, 9}));

	std::free(t.data);
	// The old buffer is freed first; setImageData takes the new malloc'd block and uploads it,
	// leaving the texture loaded.
	t.setImageData(mallocCopy({9, 8, 7, 6, 5, 4, 3, 2, 1}));
	EXPECT_TRUE(t.loaded);
	EXPECT_EQ(readBack(t.textureId, 9, GL_RGB), (Bytes{9, 8, 7, 6, 5, 4, 3, 2, 1}));
	EXPECT_TRUE(log.messages(Log::Level::WARN).empty()) << "no file is ever decoded";
}

TEST_F(DerivedTextureTest, FboTextureCopiesTheColourChannelBottomRowFirstAndRefreshes) {
	StandardFrameBuffer fb(false);
	fb.resize(4, 2);
	// Clears the bottom row to bottomBlue and the top row to topRed with scissor rectangles. It
	// then pops the binding pushed by bindFrameBuffer so the window is bound again.
	auto paint = [&](float topRed, float bottomBlue) {
		fb.bindFrameBuffer();
		glViewport(0, 0, 4, 2);
		glEnable(GL_SCISSOR_TEST);
		glScissor(0, 0, 4, 1);
		glClearColor(0, 0, bottomBlue, 1);
		glClear(GL_COLOR_BUFFER_BIT);
		glScissor(0, 1, 4, 1);
		glClearColor(topRed, 0, 0, 1);
		glClear(GL_COLOR_BUFFER_BIT);
		glDisable(GL_SCISSOR_TEST);
		FrameBufferInterface::popFBO();
	};
	paint(1, 1);
	// The copy is taken at construction, so the buffer must be painted first.
	FBOTexture t(&fb);
	EXPECT_TRUE(t.loaded);
	EXPECT_EQ(t.width, 4);
	EXPECT_EQ(t.height, 2);
	EXPECT_EQ(t.channels, 4);
	EXPECT_EQ(t.numBytes, 32);
	Bytes expected;
	// GL rows run bottom-up: bytes 0–15 are the blue bottom row and 16–31 the red top row, 4
	// pixels × 4 bytes = 32 = numBytes.
	for (int i = 0; i < 4; ++i) expected.insert(expected.end(), {0, 0, 255, 255});
	for (int i = 0; i < 4; ++i) expected.insert(expected.end(), {255, 0, 0, 255});
	EXPECT_EQ(bytesOf(t), expected);
	EXPECT_EQ(readBack(t.textureId, 32, GL_RGBA), expected);

	paint(0, 0);
	// refresh re-reads the repainted buffer. With both rows black, every pixel on the CPU side and
	// on the GPU side becomes (0, 0, 0, 255).
	t.refresh();
	Bytes black;
	for (int i = 0; i < 8; ++i) black.insert(black.end(), {0, 0, 0, 255});
	EXPECT_EQ(bytesOf(t), black);
	EXPECT_EQ(readBack(t.textureId, 32, GL_RGBA), black);
}

TEST_F(DerivedTextureTest, PatchCopiesItsRectangleAndLeavesTheSourceAsItWas) {
	GuideImage image(6, 5);
	image.save("src.png");
	// The source keeps its pixels in one pass and drops them in the other, to show the patch gets
	// its bytes either way.
	for (bool keep : {true, false}) {
		SCOPED_TRACE(keep ? "source keeps its pixels" : "source drops its pixels");
		Texture source("src.png", keep, false, false);
		source.load();
		Patch patch(&source);
		// Half-open ranges: columns 2..4 and rows 1..2 give a 3×2 patch, 24 RGBA bytes.
		patch.x1 = 2;
		patch.x2 = 5;
		patch.y1 = 1;
		patch.y2 = 3;
		patch.load();
		EXPECT_EQ(patch.width, 3);
		EXPECT_EQ(patch.height, 2);
		EXPECT_EQ(patch.data, nullptr) << "the copy is dropped after upload";
		EXPECT_EQ(readBack(patch.textureId, 24, GL_RGBA), expectedPatch(2, 5, 1, 3));
		// Loading the patch must not change whether the source keeps its data: data is null
		// exactly when keep is false.
		EXPECT_EQ(source.data == nullptr, !keep);
		if (keep) {
			EXPECT_EQ(bytesOf(source), image.pixels);
		}
	}
}

TEST_F(DerivedTextureTest, NineSlicedTenByTenExample) {
	GuideImage image(10, 10);
	// Guides on columns 4–5 and rows 3–6 become half-open slice bounds x 4..6 and y 3..7.
	image.guideColumns(4, 6);
	image.guideRows(3, 7);
	image.save("nine.png");
	Texture_NineSliced t("nine.png", false, false);
	t.load();
	EXPECT_EQ(t.sliceX1, 4);
	EXPECT_EQ(t.sliceX2, 6);
	EXPECT_EQ(t.sliceY1, 3);
	EXPECT_EQ(t.sliceY2, 7);
	EXPECT_NE(t.data, nullptr) << "the whole image stays in memory";

	struct Rect {
		int x1, x2, y1, y2;
	};
	// Patches go row by row from the top-left. The first column and row start at 1, skipping guide
	// column 0 and guide row 0, and the last ones end at the image edge, 10.
	const Rect rects[9] = {{1, 4, 1, 3}, {4, 6, 1, 3}, {6, 10, 1, 3},  {1, 4, 3, 7},   {4, 6, 3, 7},
						   {6, 10, 3, 7}, {1, 4, 7, 10}, {4, 6, 7, 10}, {6, 10, 7, 10}};
	for (int i = 0; i < 9; ++i) {
		SCOPED_TRACE("patch " + std::to_string(i));
		const Patch* p = t.patches[static_cast<size_t>(i)];
		const Rect& r = rects[i];
		EXPECT_EQ(p->width, r.x2 - r.x1);
		EXPECT_EQ(p->height, r.y2 - r.y1);
		ASSERT_TRUE(p->loaded);
		EXPECT_EQ(readBack(p->textureId, p->numBytes, GL_RGBA), expectedPatch(r.x1, r.x2, r.y1, r.y2));
	}

	// Already loaded: no rescan.
	t.sliceX1 = 99;
	// sliceX1 was set to 99 first, so if it survives the call, load returned early on an already
	// loaded texture.
	t.load();
	EXPECT_EQ(t.sliceX1, 99);

	// Unload takes the patches with it; loading again rescans.
	t.unload();
	// Unloading the parent also unloads its patches and zeroes textureId; the next load scans the
	// guides again, so sliceX1 is back to 4.
	EXPECT_FALSE(t.patches[4]->loaded);
	EXPECT_EQ(t.textureId, 0u);
	t.load();
	EXPECT_EQ(t.sliceX1, 4);
	EXPECT_TRUE(t.patches[4]->loaded);
}

TEST_F(DerivedTextureTest, GuideRunsStartingAtTwoAreRecordedFromThree) {
	struct Case {
		int w, h, colFrom, colTo, rowFrom, rowTo;
		int x1, x2, y1, y2;
	};
	// With w 8: columns 5..7 end at 7 = w-1, and with no guides both axes span 2..7.
	const Case cases[] = {
		{10, 8, 2, 5, 2, 4, 3, 5, 3, 4},  // both runs start at index 2
		{8, 8, 5, 8, 3, 4, 5, 7, 3, 4},   // a run reaching the edge ends at W - 1
		{8, 8, 0, 0, 0, 0, 2, 7, 2, 7},   // no guides at all
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " columns " + std::to_string(c.colFrom));
		GuideImage image(c.w, c.h);
		image.guideColumns(c.colFrom, c.colTo);
		image.guideRows(c.rowFrom, c.rowTo);
		image.save("guides.png");
		Texture_NineSliced t("guides.png", false, false);
		t.load();
		EXPECT_EQ(t.sliceX1, c.x1);
		EXPECT_EQ(t.sliceX2, c.x2);
		EXPECT_EQ(t.sliceY1, c.y1);
		EXPECT_EQ(t.sliceY2, c.y2);
	}
}

TEST_F(DerivedTextureTest, RgbNineSliceUsesTheBlueByteAsGuide) {
	// A 3-channel image with no alpha. The expected slices show that the blue byte at (3,0) counts
	// as a guide and the red-only pixel at (4,0) does not, giving x 3..4 and y 4..5.
	Bytes rgb(8 * 8 * 3, 0);
	auto set = [&](int x, int y, unsigned char r, unsigned char b) {
		rgb[static_cast<size_t>((y * 8 + x) * 3)] = r;
		rgb[static_cast<size_t>((y * 8 + x) * 3 + 2)] = b;
	};
	set(3, 0, 0, 255);  // blue: a guide
	set(4, 0, 255, 0);  // red only: not a guide
	set(0, 4, 0, 255);
	stbi_write_png("rgb.png", 8, 8, 3, rgb.data(), 8 * 3);
	Texture_NineSliced t("rgb.png", false, false);
	t.load();
	EXPECT_EQ(t.sliceX1, 3);
	EXPECT_EQ(t.sliceX2, 4);
	EXPECT_EQ(t.sliceY1, 4);
	EXPECT_EQ(t.sliceY2, 5);
	// Patches keep the source's 3 channels.
	EXPECT_EQ(t.patches[4]->channels, 3);
}

TEST_F(DerivedTextureTest, TinyNineSlicedImagesStayInsideTheirPixels) {
	// Run under the sanitizers, these would show any read past the image.
	struct Case {
		int size;
		bool cornerPatch;  // patch 0 is the single pixel at (1, 1)
	};
	// No guides at all. In a 3×3 image the middle row and column of patches are empty, leaving the
	// four corners. A 2×2 image leaves only patch 0, and a 1×1 image has no pixel outside the
	// guide row and column.
	for (const Case& c : {Case{1, false}, Case{2, true}, Case{3, true}}) {
		SCOPED_TRACE(std::to_string(c.size) + "x" + std::to_string(c.size));
		GuideImage image(c.size, c.size);
		image.save("tiny.png");
		Texture_NineSliced t("tiny.png", false, false);
		t.load();
		EXPECT_EQ(t.sliceX1, 2);
		EXPECT_EQ(t.sliceY2, 2);
		EXPECT_EQ(t.patches[0]->loaded, c.cornerPatch);
		if (c.cornerPatch) {
			EXPECT_EQ(readBack(t.patches[0]->textureId, 4, GL_RGBA), expectedPatch(1, 2, 1, 2));
		}
		for (int i : {1, 3, 4}) EXPECT_FALSE(t.patches[static_cast<size_t>(i)]->loaded) << "empty patch " << i;
		int loadedPatches = 0;
		for (const Patch* p : t.patches) {
			if (p->loaded) {
				++loadedPatches;
				EXPECT_GT(p->width * p->height, 0);
			}
		}
		EXPECT_EQ(loadedPatches, c.size == 3 ? 4 : (c.size == 2 ? 1 : 0));
	}

	// A missing file, or a picture with a side of 0, becomes a one-pixel placeholder: no patch,
	// and no guide read outside the pixels.
	std::ofstream("wide.pgm", std::ios::binary) << "P5\n8 0\n255\n";
	std::ofstream("tall.pgm", std::ios::binary) << "P5\n0 8\n255\n";
	for (const char* src : {"no-such.png", "wide.pgm", "tall.pgm"}) {
		Texture_NineSliced placeholder(src, false, false);
		placeholder.load();
		EXPECT_EQ(placeholder.width * placeholder.height, 1) << src;
		for (const Patch* p : placeholder.patches) EXPECT_FALSE(p->loaded) << src;
	}
}

TEST_F(DerivedTextureTest, SamplerForwardsLoadingAndReleasesItsTexture) {
	bool autoDeleted = false;
	bool keptDeleted = false;
	// One texture auto-releases and one does not; the flags show which of them the samplers
	// delete.
	auto* autoTexture = new Watched(true, &autoDeleted);
	auto* keptTexture = new Watched(false, &keptDeleted);
	// Gives the auto-releasing texture one RGBA pixel for the sampler's load to upload.
	autoTexture->width = autoTexture->height = 1;
	autoTexture->channels = 4;
	autoTexture->data = mallocCopy({1, 2, 3, 4});

	auto* sampler = new TextureSampler(autoTexture, 0.25f, 0.5f, 8, 16);
	auto* keeper = new TextureSampler(keptTexture, 0, 0, 1, 1);
	// The sampler takes one reference on its texture when constructed.
	EXPECT_EQ(autoTexture->referenceCount, 1);
	sampler->load();
	EXPECT_TRUE(sampler->loaded);
	EXPECT_TRUE(autoTexture->loaded);
	sampler->unload();
	EXPECT_FALSE(autoTexture->loaded);

	delete sampler;
	// Deleting the sampler drops its reference, and the auto-releasing texture is deleted with it.
	EXPECT_TRUE(autoDeleted);
	delete keeper;
	EXPECT_FALSE(keptDeleted);
	// The other texture's count falls to 0 but it survives, so the test deletes it itself.
	EXPECT_EQ(keptTexture->referenceCount, 0);
	delete keptTexture;
}
