/*
 * Drives a scene's rendering, camera cycling and loading in a real GL context. A probe child
 * records how often it is drawn and the stack's projection and current model matrix at that
 * moment. The fixture gives every test an 800 by 600 viewport, one light, and a projection of
 * twice the identity, so a test can tell whether the scene replaced it. Rendering must use the
 * active camera's projection for the viewport, leave the stack as it found it, set the options'
 * lights and the GL depth and blend state, and do nothing when the scene is invisible.
 */
#include "GlContext.h"
#include "LogCapture.h"
#include "core/Light.h"
#include "core/MatrixStack.h"
#include "core/NodeChild.h"
#include "core/NodeRenderable.h"
#include "core/RenderOptions.h"
#include "core/Scene.h"
#include "core/Transform.h"
#include "render/OrthographicCamera.h"
#include "render/PerspectiveCamera.h"

#include <GL/glew.h>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <memory>

namespace {
// A drawable that notes the matrices it is drawn with.
struct Probe : NodeRenderable, NodeChild {
	int renders = 0;
	// These start as zero matrices, so a recorded identity proves the probe was really drawn.
	glm::mat4 projection{0.0f};
	glm::mat4 model{0.0f};
	void render(MatrixStack* stack, RenderOptions*) override {
		++renders;
		projection = stack->projectionMatrix;
		model = stack->currentModelMatrix;
	}
};

class SceneTest : public testing::Test {
protected:
	void SetUp() override {
		GlContext::ensure();
		scene.childTransform->addChild(probe, false);
		scene.lights = {&light};
		options.viewPortWidth = 800;
		options.viewPortHeight = 600;
		// No camera would produce this projection, so the no-camera test can see that the previous
		// matrices were kept.
		stack.projectionMatrix = glm::mat4(2.0f);
	}

	Scene scene{nullptr};
	Probe* probe = new Probe;
	Light light;
	MatrixStack stack;
	RenderOptions options;
	LogCapture log;
};
}

TEST_F(SceneTest, CycleCamera) {
	auto a = std::make_unique<OrthographicCamera>(0, 1, 0, 1, -1, 1);
	auto b = std::make_unique<OrthographicCamera>(0, 1, 0, 1, -1, 1);
	auto c = std::make_unique<OrthographicCamera>(0, 1, 0, 1, -1, 1);
	auto stranger = std::make_unique<OrthographicCamera>(0, 1, 0, 1, -1, 1);
	// Empty list: the active camera stays, whatever it is.
	scene.activeCamera = a.get();
	EXPECT_EQ(scene.cycleCamera(), a.get());
	scene.activeCamera = nullptr;
	EXPECT_EQ(scene.cycleCamera(), nullptr);

	scene.cameras = {a.get(), b.get(), c.get()};
	scene.activeCamera = a.get();
	EXPECT_EQ(scene.cycleCamera(), b.get());
	EXPECT_EQ(scene.cycleCamera(), c.get());
	EXPECT_EQ(scene.cycleCamera(), a.get());
	// A camera that is not in the list has no next entry, so it is returned unchanged; a list with
	// one camera cycles back to that camera.
	scene.activeCamera = stranger.get();
	EXPECT_EQ(scene.cycleCamera(), stranger.get());
	scene.activeCamera = nullptr;
	EXPECT_EQ(scene.cycleCamera(), nullptr);
	scene.cameras = {a.get()};
	scene.activeCamera = a.get();
	EXPECT_EQ(scene.cycleCamera(), a.get());
}

TEST_F(SceneTest, RendersWithTheActiveCameraAndViewport) {
	PerspectiveCamera* camera = new PerspectiveCamera;
	scene.childTransform->addChild(camera, true);
	scene.cameras = {camera};
	scene.activeCamera = camera;
	camera->update(nullptr);
	// Recorded so the test can check that rendering pushes and pops in balance.
	const size_t depth = stack.modelMatrixStack.size();
	stack.currentModelMatrix = glm::translate(glm::mat4(1.0f), glm::vec3(5, 0, 0));
	scene.render(&stack, &options);
	EXPECT_EQ(probe->renders, 1);
	EXPECT_EQ(probe->projection, camera->getProjectionMatrix(800, 600));
	EXPECT_NE(probe->projection, camera->getProjectionMatrix(600, 600));
	// The probe sees identity even though the stack held a translation of 5 along x, so the scene
	// draws its tree from an identity model matrix.
	EXPECT_EQ(probe->model, glm::mat4(1.0f));
	// The stack is left as it was found, with the camera's matrices in place.
	EXPECT_EQ(stack.modelMatrixStack.size(), depth);
	EXPECT_EQ(stack.currentModelMatrix, glm::translate(glm::mat4(1.0f), glm::vec3(5, 0, 0)));
	EXPECT_EQ(stack.viewMatrix, camera->getViewMatrix());
	EXPECT_EQ(options.lights, &scene.lights);
	// A new light reports changed in the invisible-scene test but not after a drawn frame, so
	// drawing the scene clears the flag.
	EXPECT_FALSE(light.changed);
	EXPECT_TRUE(log.messages(Log::Level::WARN).empty());
}

TEST_F(SceneTest, WithoutCameraWarnsAndDrawsWithThePreviousMatrices) {
	scene.render(&stack, &options);
	EXPECT_TRUE(log.contains(Log::Level::WARN, "No active camera; scene cannot be rendered."));
	EXPECT_EQ(probe->renders, 1);
	EXPECT_EQ(probe->projection, glm::mat4(2.0f));
	EXPECT_FALSE(light.changed);
}

TEST_F(SceneTest, InvisibleSceneTouchesNothing) {
	glEnable(GL_DEPTH_TEST);
	glEnable(GL_ALPHA_TEST);
	options.depthEnabled = false;
	options.blendEnabled = false;
	scene.setVisible(false);
	scene.render(&stack, &options);
	EXPECT_EQ(probe->renders, 0);
	// An invisible scene must leave depth and alpha testing on, even though the options ask for
	// both to be off.
	EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
	EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
	EXPECT_TRUE(light.changed);
	EXPECT_EQ(options.lights, nullptr);
	EXPECT_TRUE(log.entries().empty());
}

TEST_F(SceneTest, DepthAndBlendState) {
	struct Case {
		bool depth, blend, blendBefore;
		bool depthAfter, alphaAfter, blendAfter;
	};
	// The first three fields of each row are the requested depth, the requested blend and the
	// blend state before; the last three are the expected depth test, alpha test and blend state
	// after. With depth off, the scene turns alpha testing off too.
	const Case cases[] = {
		{true, true, false, true, true, true},
		{false, false, true, false, false, true},  // blending keeps its state
		{false, false, false, false, false, false},
	};
	for (const Case& c : cases) {
		glDisable(GL_DEPTH_TEST);
		glEnable(GL_ALPHA_TEST);
		c.blendBefore ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
		// This is a function the scene would not choose, so reading back less-or-equal afterwards
		// proves the scene set it.
		glDepthFunc(GL_ALWAYS);
		options.depthEnabled = c.depth;
		options.blendEnabled = c.blend;
		scene.render(&stack, &options);
		EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST) == GL_TRUE, c.depthAfter);
		EXPECT_EQ(glIsEnabled(GL_ALPHA_TEST) == GL_TRUE, c.alphaAfter);
		EXPECT_EQ(glIsEnabled(GL_BLEND) == GL_TRUE, c.blendAfter);
		if (c.depth) {
			GLint func = 0;
			glGetIntegerv(GL_DEPTH_FUNC, &func);
			EXPECT_EQ(func, GL_LEQUAL);
		}
		if (c.blend) {
			GLint source = 0, destination = 0, equation = 0;
			glGetIntegerv(GL_BLEND_SRC_RGB, &source);
			glGetIntegerv(GL_BLEND_DST_RGB, &destination);
			glGetIntegerv(GL_BLEND_EQUATION_RGB, &equation);
			EXPECT_EQ(source, GL_SRC_ALPHA);
			EXPECT_EQ(destination, GL_ONE_MINUS_SRC_ALPHA);
			EXPECT_EQ(equation, GL_FUNC_ADD);
		}
	}
	EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SceneTest, LoadAndUnloadFollowTheTree) {
	scene.load();
	EXPECT_TRUE(scene.loaded);
	EXPECT_TRUE(scene.childTransform->loaded);
	scene.unload();
	EXPECT_FALSE(scene.loaded);
	EXPECT_FALSE(scene.childTransform->loaded);
}
