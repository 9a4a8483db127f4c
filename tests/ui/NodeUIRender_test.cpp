#include "FrameReadback.h"
#include "GlContext.h"
#include "LogCapture.h"

#include "physics/BulletWorld.h"
#include "ui/NodeUI.h"
#include "ui/Plane.h"
#include "core/MatrixStack.h"
#include "core/RenderOptions.h"
#include "core/Step.h"
#include "core/Transform.h"
#include "render/FBOTexture.h"
#include "render/FrameBufferInterface.h"
#include "render/MeshEntity.h"
#include "render/MeshInterface.h"
#include "render/OrthographicCamera.h"
#include "render/StandardFrameBuffer.h"

#include <GL/glew.h>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <vector>

namespace {

constexpr int SIZE = 256;
using Pixel = std::array<int, 3>;
const Pixel BLACK{0, 0, 0}, RED{255, 0, 0}, GREEN{0, 255, 0}, BLUE{0, 0, 255};

// Interface elements under a root transform, drawn with a projection that maps units to window pixels.
class NodeUIRenderTest : public ::testing::Test {
protected:
	void SetUp() override {
		GlContext::ensure(SIZE, SIZE);
		FrameBufferInterface::fboStack.clear();
		glBindFramebuffer(GL_FRAMEBUFFER, 0);
		glDisable(GL_DEPTH_TEST);
		glEnable(GL_BLEND);
		glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
	}
	void TearDown() override {
		delete root;
		glDisable(GL_DEPTH_TEST);
	}
	static void TearDownTestSuite() { NodeUI::releaseSharedObjects(); }

	NodeUI* box(float x, float y, float w, float h, Pixel colour, NodeUI* parent = nullptr) {
		NodeUI* e = new NodeUI(&world);
		e->setPixelWidth(w);
		e->setPixelHeight(h);
		e->setBackgroundColor(colour[0] / 255.0f, colour[1] / 255.0f, colour[2] / 255.0f, 1.0f);
		if (parent == nullptr) {
			root->addChild(e, true);
		} else {
			parent->addChild(e, false);
		}
		e->translatePhysical(glm::vec3(x, y, 0), false);
		return e;
	}

	void drawFrame() {
		root->update(&step);
		glViewport(0, 0, SIZE, SIZE);
		glClearColor(0, 0, 0, 1);
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
		MatrixStack matrixStack;
		matrixStack.setProjectionMatrix(glm::ortho(0.0f, float(SIZE), 0.0f, float(SIZE), -1.0f, 1.0f));
		options.viewPortWidth = SIZE;
		options.viewPortHeight = SIZE;
		root->render(&matrixStack, &options);
		frame.read(SIZE, SIZE);
	}

	Pixel at(int x, int y) const { return frame.rgb(x, y); }

	LogCapture log;
	BulletWorld world{0.0f, -9.8f, 0.0f};
	Transform* root = new Transform();
	Step step;
	RenderOptions options;
	FrameReadback frame;
};

TEST_F(NodeUIRenderTest, BackgroundsCoverThePaddedBoxParentsFirst) {
	NodeUI* panel = box(20, 30, 100, 50, RED);
	panel->marginLeft.pixels = 4;
	panel->setPadding(5);
	panel->setPixelWidth(100);  // again, now that margin and paddings are part of it
	panel->setPixelHeight(50);
	NodeUI* inner = box(10, 10, 40, 20, GREEN, panel);
	NodeUI* clear = box(60, 10, 20, 20, BLUE, panel);
	clear->setBackgroundColor(0, 0, 1, 0);
	drawFrame();
	EXPECT_TRUE(near(at(19, 32), BLACK));   // left of the margin corner
	EXPECT_TRUE(near(at(22, 32), BLACK));   // inside the margin, outside the background
	EXPECT_TRUE(near(at(25, 32), RED));
	EXPECT_TRUE(near(at(119, 78), RED));  // 100 wide in all, the margin included
	EXPECT_TRUE(near(at(121, 78), BLACK));
	EXPECT_TRUE(near(at(60, 81), BLACK));
	EXPECT_TRUE(near(at(24 + 5 + 10 + 1, 30 + 5 + 10 + 1), GREEN));
	EXPECT_TRUE(near(at(24 + 5 + 10 + 38, 30 + 5 + 10 + 18), GREEN));
	EXPECT_TRUE(near(at(24 + 5 + 10 + 41, 30 + 5 + 10 + 1), RED));
	EXPECT_TRUE(near(at(24 + 5 + 60 + 5, 30 + 5 + 10 + 5), RED));  // alpha 0 shows what is behind
	EXPECT_FALSE(inner->textureDirty);

	inner->setVisible(false);
	EXPECT_TRUE(inner->textureDirty);
	drawFrame();
	EXPECT_TRUE(near(at(24 + 5 + 10 + 1, 30 + 5 + 10 + 1), RED));
	EXPECT_FALSE(inner->textureDirty);
}

TEST_F(NodeUIRenderTest, TextureModeShowsTheBoxUprightAndRedrawsOnlyWhenDirty) {
	NodeUI* panel = box(100, 100, 60, 40, RED);
	box(0, 0, 10, 10, GREEN, panel);
	panel->renderMode = 1;
	glEnable(GL_DEPTH_TEST);
	drawFrame();
	EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
	glDisable(GL_DEPTH_TEST);
	ASSERT_NE(panel->renderedTexture, nullptr);
	EXPECT_EQ(panel->textureCam->name, "NodeUI texture cam");
	EXPECT_EQ(panel->frameBuffer->name, "NodeUI texture framebuffer");
	EXPECT_EQ(panel->frameBuffer->width, 60u);
	EXPECT_EQ(panel->frameBuffer->height, 40u);
	EXPECT_EQ(panel->renderedTexture->width, 60);
	EXPECT_TRUE(FrameBufferInterface::fboStack.empty());
	EXPECT_EQ(options.viewPortWidth, SIZE);
	GLint viewport[4];
	glGetIntegerv(GL_VIEWPORT, viewport);
	EXPECT_EQ(viewport[2], SIZE);
	EXPECT_TRUE(near(at(102, 102), GREEN));  // the child sits at the bottom left
	EXPECT_TRUE(near(at(102, 137), RED));
	EXPECT_TRUE(near(at(157, 137), RED));
	EXPECT_TRUE(near(at(161, 120), BLACK));
	EXPECT_TRUE(near(at(120, 141), BLACK));
	EXPECT_FALSE(panel->textureDirty);

	// A clean element shows its last texture, even if its fields changed behind its back.
	FBOTexture* texture = panel->renderedTexture;
	panel->bgTint[2] = 0;
	drawFrame();
	EXPECT_TRUE(near(at(150, 130), RED));

	// A dirty one draws again into the same texture while its size stays.
	panel->setBackgroundColor(0, 0, 1, 1);
	drawFrame();
	EXPECT_EQ(panel->renderedTexture, texture);
	EXPECT_TRUE(near(at(150, 130), BLUE));
	EXPECT_TRUE(near(at(102, 102), GREEN));

	// A new size makes a new texture of that size.
	panel->setPixelWidth(80);
	panel->invalidateLayout();
	drawFrame();
	EXPECT_EQ(panel->renderedTexture->width, 80);
	EXPECT_EQ(panel->frameBuffer->width, 80u);
	EXPECT_EQ(panel->textureCam->right, 80.0f);
	EXPECT_EQ(panel->texturedPlane->mesh->textures.size(), 1u);
	EXPECT_TRUE(near(at(177, 137), BLUE));
	EXPECT_TRUE(near(at(182, 137), BLACK));
}

TEST_F(NodeUIRenderTest, UnloadDropsTheTextureObjectsAndTheNextRenderMakesThemAgain) {
	NodeUI* panel = box(10, 10, 30, 30, GREEN);
	panel->renderMode = 1;
	drawFrame();
	ASSERT_NE(panel->renderedTexture, nullptr);
	panel->load();
	root->unload();
	EXPECT_EQ(panel->textureCam, nullptr);
	EXPECT_EQ(panel->frameBuffer, nullptr);
	EXPECT_EQ(panel->texturedPlane, nullptr);
	EXPECT_EQ(panel->renderedTexture, nullptr);
	EXPECT_TRUE(panel->textureDirty);
	root->load();
	drawFrame();
	EXPECT_NE(panel->textureCam, nullptr);
	EXPECT_NE(panel->frameBuffer, nullptr);
	EXPECT_NE(panel->texturedPlane, nullptr);
	EXPECT_NE(panel->renderedTexture, nullptr);
	EXPECT_TRUE(near(at(25, 25), GREEN));
}

// A plane made for a box too small to render is freed with the element (no leak under LSan).
TEST_F(NodeUIRenderTest, TooSmallTextureBoxDrawsNothingAndLeaksNothing) {
	NodeUI* panel = box(10, 10, 0.5f, 30, GREEN);
	panel->renderMode = 1;
	drawFrame();
	EXPECT_NE(panel->texturedPlane, nullptr);
	EXPECT_EQ(panel->textureCam, nullptr);
	EXPECT_EQ(panel->renderedTexture, nullptr);
	EXPECT_TRUE(near(at(10, 20), BLACK));
}

// An element drawn through a texture shows its whole tree, texture-drawn children included. The
// outer one is wider than tall, so a pass that mixed up the two would show.
TEST_F(NodeUIRenderTest, NestedElementsDrawInEveryRenderModeCombination) {
	const int modes[][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};  // outer, inner
	for (const auto& m : modes) {
		SCOPED_TRACE(testing::Message() << "outer " << m[0] << ", inner " << m[1]);
		delete root;
		root = new Transform();
		NodeUI* outer = box(20, 20, 200, 120, BLUE);
		NodeUI* inner = box(10, 10, 50, 50, RED, outer);
		outer->renderMode = m[0];
		inner->renderMode = m[1];
		drawFrame();
		EXPECT_TRUE(near(at(31, 31), RED));
		EXPECT_TRUE(near(at(79, 79), RED));
		EXPECT_TRUE(near(at(81, 81), BLUE));
		EXPECT_TRUE(near(at(25, 25), BLUE));
		EXPECT_TRUE(near(at(218, 138), BLUE));
		EXPECT_TRUE(near(at(222, 138), BLACK));
		EXPECT_TRUE(near(at(218, 142), BLACK));
		EXPECT_EQ(options.viewPortWidth, SIZE);
		GLint viewport[4];
		glGetIntegerv(GL_VIEWPORT, viewport);
		EXPECT_EQ(viewport[2], SIZE);
		EXPECT_TRUE(FrameBufferInterface::fboStack.empty());
		// A change inside redraws every texture on its way up.
		inner->setBackgroundColor(0, 1, 0, 1);
		drawFrame();
		EXPECT_TRUE(near(at(31, 31), GREEN));
		EXPECT_TRUE(near(at(81, 81), BLUE));
	}
}

// A change deep inside reaches a texture-mode ancestor through its update; a hidden subtree does not.
TEST_F(NodeUIRenderTest, ADirtyDescendantRedrawsTheTexture) {
	NodeUI* panel = box(100, 100, 60, 40, RED);
	NodeUI* middle = box(0, 0, 30, 30, BLUE, panel);
	NodeUI* leaf = box(0, 0, 10, 10, GREEN, middle);
	panel->renderMode = 1;
	drawFrame();
	EXPECT_TRUE(near(at(102, 102), GREEN));
	leaf->setBackgroundColor(1, 1, 1, 1);
	drawFrame();
	EXPECT_TRUE(near(at(102, 102), (Pixel{255, 255, 255})));

	middle->setVisible(false);
	drawFrame();
	EXPECT_TRUE(near(at(102, 102), RED));
	leaf->setBackgroundColor(0, 1, 0, 1);
	drawFrame();
	EXPECT_FALSE(panel->textureDirty);
	EXPECT_TRUE(near(at(102, 102), RED));
}

}
