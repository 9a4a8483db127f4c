/*
 * Tests the frame-buffer binding stack and StandardFrameBuffer on a live GL context. Pushes and
 * pops must leave both the read and draw bindings on the top buffer, or on the window when the
 * stack is empty. Building or resizing a buffer must not disturb a binding in use, and read-back
 * must return unpadded bytes bottom row first. Resize, unload and load must recreate attachments
 * only when needed. Setup and teardown empty the static stack and bind the window, so no test
 * inherits another's binding.
 */
#include "render/FrameBufferInterface.h"
#include "render/StandardFrameBuffer.h"

#include "GlContext.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {
class FrameBufferTest : public ::testing::Test {
protected:
	void SetUp() override {
		GlContext::ensure(256, 256);
		FrameBufferInterface::fboStack.clear();
		glBindFramebuffer(GL_FRAMEBUFFER, 0);
	}
	void TearDown() override {
		FrameBufferInterface::fboStack.clear();
		glBindFramebuffer(GL_FRAMEBUFFER, 0);
	}

	LogCapture log;
};

// Read and draw bindings are queried separately, so a bind that set only one of them would show up
// as a mismatch.
struct Bound {
	GLint read, draw;
};

Bound bound() {
	// -1 is never a binding, so a query that wrote nothing stands out.
	Bound b{-1, -1};
	glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &b.read);
	glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &b.draw);
	return b;
}

// An id of 0 is the window's default frame buffer.
void expectBound(GLuint id) {
	const Bound b = bound();
	EXPECT_EQ(b.read, static_cast<GLint>(id));
	EXPECT_EQ(b.draw, static_cast<GLint>(id));
}

// Fills rows [y0, y1) of the bound frame buffer (y up) with one colour.
void clearRows(int width, int y0, int y1, float r, float g, float b) {
	glEnable(GL_SCISSOR_TEST);
	// The scissor limits glClear to the chosen rows: y0 0 and y1 32 on a 64-wide buffer clear a
	// 64×32 strip.
	glScissor(0, y0, width, y1 - y0);
	glClearColor(r, g, b, 1);
	glClear(GL_COLOR_BUFFER_BIT);
	glDisable(GL_SCISSOR_TEST);
}

using Pixels = std::unique_ptr<unsigned char, decltype(&std::free)>;
}

TEST_F(FrameBufferTest, StackNestsAndEmptyStackMeansTheWindow) {
	StandardFrameBuffer a(false);
	StandardFrameBuffer b(false);
	EXPECT_TRUE(FrameBufferInterface::fboStack.empty()) << "construction pushes and pops its own binding";
	expectBound(0);

	a.bindFrameBuffer();
	expectBound(a.frameBufferId);
	EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
	b.bindFrameBuffer();
	expectBound(b.frameBufferId);
	EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));

	// Building (and resizing) a frame buffer in the middle of a pass keeps the pass's binding.
	{
		StandardFrameBuffer inner(false);
		expectBound(b.frameBufferId);
		inner.resize(32, 32);
		expectBound(b.frameBufferId);
	}
	// Building and resizing the inner buffer left the stack at the two entries pushed before it.
	EXPECT_EQ(FrameBufferInterface::fboStack.size(), 2u);

	FrameBufferInterface::popFBO();
	expectBound(a.frameBufferId);
	FrameBufferInterface::popFBO();
	expectBound(0);
	EXPECT_TRUE(FrameBufferInterface::fboStack.empty());
	// Popping an empty stack keeps the window bound and logs no warning.
	FrameBufferInterface::popFBO();
	expectBound(0);
	EXPECT_TRUE(FrameBufferInterface::fboStack.empty());
	EXPECT_TRUE(log.messages(Log::Level::WARN).empty());
}

TEST_F(FrameBufferTest, StandardFrameBufferHasTheWindowSizeAndItsTwoChannels) {
	StandardFrameBuffer fb(true);
	// Built without a size, it takes the fixture's 256×256 window size; channel 0 is a colour
	// texture and channel 1 a render buffer.
	EXPECT_EQ(fb.width, 256u);
	EXPECT_EQ(fb.height, 256u);
	EXPECT_TRUE(fb.loaded);
	EXPECT_TRUE(fb.autoRelease);
	ASSERT_EQ(fb.channels.size(), 2u);
	EXPECT_TRUE(glIsTexture(fb.channels[0].id));
	EXPECT_TRUE(glIsRenderbuffer(fb.channels[1].id));
	glBindTexture(GL_TEXTURE_2D, fb.channels[0].id);
	GLint redBits = 0;
	GLint type = 0;
	glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_RED_SIZE, &redBits);
	glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_RED_TYPE, &type);
	EXPECT_EQ(redBits, 8);
	EXPECT_EQ(type, GL_UNSIGNED_NORMALIZED) << "8-bit unsigned colour, read back as the bytes drawn";
}

TEST_F(FrameBufferTest, PixelDataComesBottomRowFirstInRgbaBytes) {
	StandardFrameBuffer fb(false);
	fb.resize(64, 64);
	fb.bindFrameBuffer();
	glViewport(0, 0, 64, 64);
	clearRows(64, 0, 32, 0, 0, 1);   // bottom half blue
	clearRows(64, 32, 64, 1, 0, 0);  // top half red
	FrameBufferInterface::popFBO();

	Pixels pixels(fb.getPixelData(0), &std::free);
	ASSERT_NE(pixels, nullptr);
	const unsigned char* p = pixels.get();
	// Row r starts at byte r*64*4. Row 31's blue byte is at 31*256+2, and row 32, the first row of
	// the top half, starts with red.
	const size_t lastRow = 63 * 64 * 4;
	EXPECT_EQ(std::vector<unsigned char>(p, p + 4), (std::vector<unsigned char>{0, 0, 255, 255}));
	EXPECT_EQ(std::vector<unsigned char>(p + lastRow + 63 * 4, p + 64 * 64 * 4),
			  (std::vector<unsigned char>{255, 0, 0, 255}));
	EXPECT_EQ(p[31 * 64 * 4 + 2], 255);
	EXPECT_EQ(p[32 * 64 * 4], 255);
}

TEST_F(FrameBufferTest, ThreeByteRowsOfOddWidthReadBackUnpadded) {
	// 5 pixels x 3 bytes = 15-byte rows: a 4-byte pack alignment would skew and overrun them.
	FrameBufferInterface fb({{FrameBufferChannel::TEXTURE, GL_RGB, 3, GL_COLOR_ATTACHMENT0, GL_UNSIGNED_BYTE, GL_RGB}},
							5, 3, false);
	fb.bindFrameBuffer();
	glViewport(0, 0, 5, 3);
	clearRows(5, 0, 1, 1, 0, 0);
	clearRows(5, 1, 2, 0, 1, 0);
	clearRows(5, 2, 3, 0, 0, 1);
	FrameBufferInterface::popFBO();

	Pixels pixels(fb.getPixelData(0), &std::free);
	std::vector<unsigned char> expected;
	for (int row = 0; row < 3; ++row) {
		for (int x = 0; x < 5; ++x) {
			// Row 0 is red, row 1 green and row 2 blue, so byte k of each pixel is 255 only when k
			// equals the row.
			for (int k = 0; k < 3; ++k) expected.push_back(k == row ? 255 : 0);
		}
	}
	EXPECT_EQ(std::vector<unsigned char>(pixels.get(), pixels.get() + 45), expected);
	GLint pack = 0;
	glGetIntegerv(GL_PACK_ALIGNMENT, &pack);
	EXPECT_EQ(pack, 4) << "the caller's alignment is left as found";
}

TEST_F(FrameBufferTest, ReadBackRefusesRenderBuffersAndThrowsPastTheChannels) {
	StandardFrameBuffer fb(false);
	// Channel 1 is a render buffer, so nothing is read back and a warning is logged; index 2 is
	// past the two channels and throws out_of_range.
	EXPECT_EQ(fb.getPixelData(1), nullptr);
	EXPECT_TRUE(log.contains(Log::Level::WARN, "Frame buffer channel 1 is not a texture; nothing read back"));
	EXPECT_THROW(fb.getPixelData(2), std::out_of_range);
}

TEST_F(FrameBufferTest, ResizeRecreatesOnlyForANewSize) {
	StandardFrameBuffer fb(false);
	fb.resize(64, 64);
	const GLuint fbo = fb.frameBufferId;
	const GLuint colour = fb.channels[0].id;
	const GLuint depth = fb.channels[1].id;
	// Resizing to the same size keeps the frame buffer and both attachment names.
	fb.resize(64, 64);
	EXPECT_EQ(fb.frameBufferId, fbo);
	EXPECT_EQ(fb.channels[0].id, colour);
	EXPECT_EQ(fb.channels[1].id, depth);

	fb.resize(40, 24);
	GLint w = 0;
	GLint h = 0;
	glBindTexture(GL_TEXTURE_2D, fb.channels[0].id);
	glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
	glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
	EXPECT_EQ(w, 40);
	EXPECT_EQ(h, 24);
	glBindRenderbuffer(GL_RENDERBUFFER, fb.channels[1].id);
	glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &w);
	EXPECT_EQ(w, 40);
}

// A change of one side alone is a new size too: an element whose height alone changes would
// otherwise draw into the old buffer.
TEST_F(FrameBufferTest, ResizeOfOneSideRecreatesTheAttachments) {
	StandardFrameBuffer fb(false);
	fb.resize(64, 64);
	const struct {
		unsigned w, h;
	} sizes[] = {{64, 32}, {48, 32}};
	for (const auto& s : sizes) {
		fb.resize(s.w, s.h);
		EXPECT_EQ(fb.width, s.w);
		EXPECT_EQ(fb.height, s.h);
		GLint w = 0;
		GLint h = 0;
		glBindTexture(GL_TEXTURE_2D, fb.channels[0].id);
		glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
		glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
		EXPECT_EQ(w, static_cast<GLint>(s.w)) << s.w << "x" << s.h;
		EXPECT_EQ(h, static_cast<GLint>(s.h)) << s.w << "x" << s.h;
		glBindRenderbuffer(GL_RENDERBUFFER, fb.channels[1].id);
		glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &w);
		glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &h);
		EXPECT_EQ(w, static_cast<GLint>(s.w)) << s.w << "x" << s.h;
		EXPECT_EQ(h, static_cast<GLint>(s.h)) << s.w << "x" << s.h;
	}
}

TEST_F(FrameBufferTest, UnloadDeletesEveryAttachmentAndLoadRecreatesThem) {
	StandardFrameBuffer fb(false);
	const GLuint colour = fb.channels[0].id;
	const GLuint depth = fb.channels[1].id;
	fb.load();  // already loaded: the same objects, none orphaned
	EXPECT_EQ(fb.channels[0].id, colour);
	EXPECT_EQ(fb.channels[1].id, depth);
	fb.unload();
	EXPECT_FALSE(fb.loaded);
	EXPECT_EQ(fb.frameBufferId, 0u);
	EXPECT_EQ(fb.channels[0].id, 0u);
	// After unload the old names no longer name GL objects.
	EXPECT_FALSE(glIsTexture(colour));
	EXPECT_FALSE(glIsRenderbuffer(depth));
	fb.load();
	EXPECT_TRUE(fb.loaded);
	EXPECT_TRUE(glIsFramebuffer(fb.frameBufferId));
	EXPECT_TRUE(glIsTexture(fb.channels[0].id));
}

TEST_F(FrameBufferTest, AnIncompleteFrameBufferWarnsWhenMade) {
	// With no attachments the buffer is incomplete: one warning is logged and the window binding
	// is restored.
	FrameBufferInterface noAttachments({}, 4, 4, false);
	ASSERT_EQ(log.messages(Log::Level::WARN).size(), 1u);
	EXPECT_NE(log.messages(Log::Level::WARN)[0].find("incomplete"), std::string::npos);
	expectBound(0);
}
