/*
 * Checks that RenderSurface draws a texture over the whole 256 x 256 window through a pass-through
 * shader, using a 64 x 64 frame buffer painted red on top and blue below. The tests cover
 * rebuilding after unload, mipmaps being built only for a mipmap minifying filter, the GL state a
 * render leaves behind, and the shader reference counts the surface takes and gives back. Each
 * test starts with an empty FBO stack and the window bound, so renders land on the window where
 * glReadPixels reads them.
 */
#include "render/RenderSurface.h"

#include "render/FrameBufferInterface.h"
#include "render/Shader.h"
#include "render/StandardFrameBuffer.h"

#include "GlContext.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {
const char* const VERTEX = R"(#version 150
in vec3 aVertexPosition;
in vec2 aVertexUVs;
out vec2 fragUV;
void main() {
	fragUV = aVertexUVs;
	gl_Position = vec4(aVertexPosition, 1.0);
}
)";

const char* const FRAGMENT = R"(#version 150
in vec2 fragUV;
uniform sampler2D image;
out vec4 outColor;
void main() {
	outColor = texture(image, fragUV);
}
)";

// Comes back with no reference count of its own, so the RenderSurface that receives it takes the
// counts; see the last test.
Shader* screenShader() {
	auto* shader = new Shader();
	shader->setSource(VERTEX, FRAGMENT);
	return shader;
}

constexpr int WINDOW = 256;

class RenderSurfaceTest : public ::testing::Test {
protected:
	void SetUp() override {
		GlContext::ensure(WINDOW, WINDOW);
		// An FBO left on the shared stack by an earlier test would otherwise be taken as the
		// current target.
		FrameBufferInterface::fboStack.clear();
		glBindFramebuffer(GL_FRAMEBUFFER, 0);
	}

	// A 64 x 64 frame buffer, top half red and bottom half blue.
	std::unique_ptr<StandardFrameBuffer> paintedFrameBuffer() {
		auto fb = std::make_unique<StandardFrameBuffer>(false);
		fb->resize(64, 64);
		fb->bindFrameBuffer();
		// The window's viewport is 256 x 256, so without this the clears would cover only part of
		// the window, not of the 64 x 64 buffer.
		glViewport(0, 0, 64, 64);
		glEnable(GL_SCISSOR_TEST);
		// GL counts rows from the bottom, so rows 32..63 are the top half; rows 0..31 get blue
		// next.
		glScissor(0, 32, 64, 32);
		glClearColor(1, 0, 0, 1);
		glClear(GL_COLOR_BUFFER_BIT);
		glScissor(0, 0, 64, 32);
		glClearColor(0, 0, 1, 1);
		glClear(GL_COLOR_BUFFER_BIT);
		glDisable(GL_SCISSOR_TEST);
		// Pops the buffer's entry off FrameBufferInterface's stack so the test's later drawing
		// goes to the window.
		FrameBufferInterface::popFBO();
		return fb;
	}

	void clearWindow() {
		glViewport(0, 0, WINDOW, WINDOW);
		// Green is neither red nor blue, so any pixel the surface fails to cover fails both colour
		// checks.
		glClearColor(0, 1, 0, 1);
		glClear(GL_COLOR_BUFFER_BIT);
	}

	LogCapture log;
};

void expectPixel(int x, int y, unsigned char r, unsigned char g, unsigned char b) {
	unsigned char px[4] = {};
	glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
	EXPECT_EQ(px[0], r) << "at " << x << "," << y;
	EXPECT_EQ(px[1], g) << "at " << x << "," << y;
	EXPECT_EQ(px[2], b) << "at " << x << "," << y;
}

// Rows 255 and 128 must be red and rows 127 and 0 blue, so the halves must meet at row WINDOW / 2
// exactly, with nearest filtering, at the left, middle and right columns.
void expectTopRedBottomBlue() {
	for (int x : {0, WINDOW / 2, WINDOW - 1}) {
		expectPixel(x, WINDOW - 1, 255, 0, 0);
		expectPixel(x, WINDOW / 2, 255, 0, 0);
		expectPixel(x, WINDOW / 2 - 1, 0, 0, 255);
		expectPixel(x, 0, 0, 0, 255);
	}
}

// For a 64-wide texture, level 1 is 32 wide once mipmaps exist and reads 0 when they don't.
GLint mipmapLevel1Width(GLuint texture) {
	GLint width = 0;
	glBindTexture(GL_TEXTURE_2D, texture);
	glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &width);
	return width;
}
}

TEST_F(RenderSurfaceTest, FrameBufferShownScaledOverTheWholeWindowTopAtTheTop) {
	auto fb = paintedFrameBuffer();
	RenderSurface surface(screenShader());
	ASSERT_TRUE(surface.loaded);
	EXPECT_TRUE(surface.shader->loaded);
	EXPECT_EQ(surface.polygonalDrawMode, static_cast<GLenum>(GL_QUADS));
	// Nearest filtering with clamping keeps the pixels next to the seam pure red or pure blue
	// instead of a blend.
	surface.magFilter = GL_NEAREST;
	surface.minFilter = GL_NEAREST;
	surface.wrapMode = GL_CLAMP_TO_BORDER;
	clearWindow();
	surface.render(fb->channels[0].id);
	expectTopRedBottomBlue();

	// Unloading takes the shader along; the next render builds everything again.
	surface.unload();
	// The surface's unload also unloads the shader it holds.
	EXPECT_FALSE(surface.shader->loaded);
	EXPECT_EQ(surface.vaoId, 0u);
	clearWindow();
	surface.render(fb->channels[0].id);
	EXPECT_TRUE(surface.loaded);
	expectTopRedBottomBlue();
	EXPECT_TRUE(log.messages(Log::Level::WARN).empty());
}

TEST_F(RenderSurfaceTest, MipmapsAreRebuiltOnlyForAMipmapFilter) {
	RenderSurface surface(screenShader());
	auto plain = paintedFrameBuffer();
	auto mipmapped = paintedFrameBuffer();
	surface.minFilter = GL_NEAREST;
	surface.render(plain->channels[0].id);
	// With GL_NEAREST no mipmaps are built, so level 1 stays empty.
	EXPECT_EQ(mipmapLevel1Width(plain->channels[0].id), 0);
	surface.minFilter = GL_LINEAR_MIPMAP_LINEAR;
	surface.render(mipmapped->channels[0].id);
	EXPECT_EQ(mipmapLevel1Width(mipmapped->channels[0].id), 32);
}

TEST_F(RenderSurfaceTest, RenderLeavesBlendingOnAndDepthTestingAsFound) {
	auto fb = paintedFrameBuffer();
	RenderSurface surface(screenShader());
	// All four combinations: blending is always on afterwards, depth testing is whatever it was
	// before, and no vertex array stays bound.
	for (bool blend : {false, true}) {
		for (bool depth : {false, true}) {
			SCOPED_TRACE(std::string("blend ") + (blend ? "on" : "off") + ", depth " + (depth ? "on" : "off"));
			blend ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
			depth ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
			surface.render(fb->channels[0].id);
			EXPECT_TRUE(glIsEnabled(GL_BLEND));
			EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST) == GL_TRUE, depth);
			GLint vao = -1;
			glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
			EXPECT_EQ(vao, 0);
		}
	}
	// Restores the defaults so later tests don't inherit this state.
	glDisable(GL_BLEND);
	glDisable(GL_DEPTH_TEST);
}

TEST_F(RenderSurfaceTest, DestructionReleasesOnlyTheCountsTheSurfaceTook) {
	Shader* shader = screenShader();
	shader->incrementReferenceCount();  // another holder
	auto* surface = new RenderSurface(shader);
	// 3 = the other holder's 1 plus the 2 the surface takes.
	EXPECT_EQ(shader->referenceCount, 3);
	delete surface;
	ASSERT_NE(std::find(Shader::allShaders.begin(), Shader::allShaders.end(), shader), Shader::allShaders.end())
		<< "the other holder's shader was freed under it";
	// Deleting the surface gives back exactly its 2, leaving 1 and the shader still in allShaders.
	EXPECT_EQ(shader->referenceCount, 1);
	// The last count going away removes the shader from allShaders.
	shader->decrementAndDelete();
	EXPECT_EQ(std::find(Shader::allShaders.begin(), Shader::allShaders.end(), shader), Shader::allShaders.end());
}
