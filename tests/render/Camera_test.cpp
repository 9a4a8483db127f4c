/*
 * Tests the perspective and orthographic cameras and the keyboard-and-mouse camera controller
 * inside a GL context. The tests check world position, look direction, view and projection
 * matrices, conversion between world and screen, smoothing of turns per step, and movement and
 * turning from input. Cameras are attached under a Transform root with addChild(camera, true), and
 * the returned holder transform is what the controller moves. Each update(&step) recomputes the
 * camera's derived vectors. Keyboard, Mouse and the global deltaTimeCorrection are shared state,
 * so SetUp resets them before every test.
 */
#include "GlContext.h"
#include "LogCapture.h"
#include "core/Keyboard.h"
#include "core/Mouse.h"
#include "core/Step.h"
#include "core/Transform.h"
#include "render/CameraController.h"
#include "render/MousePerspectiveCamera.h"
#include "render/OrthographicCamera.h"
#include "render/PerspectiveCamera.h"

#include <GLFW/glfw3.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <cmath>

namespace {
// Each component must lie within 1e-4 of the expected value; the label names the vector on
// failure.
void expectVec(const glm::vec3& actual, const glm::vec3& expected, const char* what) {
	EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
	EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
	EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

class Cameras : public testing::Test {
protected:
	void SetUp() override {
		GlContext::ensure();
		Keyboard::reset();
		Mouse::reset();
		// A correction of 1 applies each step's full share; the turning test varies it.
		quen::deltaTimeCorrection = 1.0;
	}
	Step step;
};
}

// A camera placed at (2, 3, 4) with no rotation looks along +X, so its look-at spot is one unit
// further in x.
TEST_F(Cameras, PerspectiveLooksAlongXFromItsPlaceInTheGraph) {
	Transform root;
	PerspectiveCamera* camera = new PerspectiveCamera;
	root.addChild(camera, true)->translate(2, 3, 4, false);
	camera->update(&step);
	expectVec(camera->worldPosition, {2, 3, 4}, "position");
	expectVec(camera->lookAtSpot, {3, 3, 4}, "look-at");
	expectVec(camera->upVectorRotated, {0, 1, 0}, "up");
	// The view puts the look-at point straight ahead, one unit down -Z.
	const glm::vec4 ahead = camera->getViewMatrix() * glm::vec4(3, 3, 4, 1);
	expectVec(glm::vec3(ahead), {0, 0, -1}, "ahead in view space");

	// The entries match a 60° vertical field of view (tan 30°), aspect 800 / 600, near 1 and far
	// 100. For example p[2][2] = -(100 + 1) / (100 - 1) and p[3][2] = -2·100·1 / 99.
	const glm::mat4 p = camera->getProjectionMatrix(800, 600);
	const float t = std::tan(glm::radians(30.0f));
	EXPECT_NEAR(p[0][0], 1.0f / (800.0f / 600.0f * t), 1e-5f);
	EXPECT_NEAR(p[1][1], 1.0f / t, 1e-5f);
	EXPECT_NEAR(p[2][2], -101.0f / 99.0f, 1e-5f);
	EXPECT_EQ(p[2][3], -1.0f);
	EXPECT_NEAR(p[3][2], -200.0f / 99.0f, 1e-5f);
	EXPECT_EQ(p[3][3], 0.0f);
}

TEST_F(Cameras, OrthographicFieldMapsCornersToTheEdges) {
	OrthographicCamera camera(0, 64, 0, 64, -10, 10);
	// Made valid by its constructor: looking along +Z with right along -X.
	expectVec(camera.forwardVectorRotated, {0, 0, 1}, "forward");
	expectVec(camera.rightVectorRotated, {-1, 0, 0}, "right");
	expectVec(camera.upVectorRotated, {0, 1, 0}, "up");
	const glm::mat4 m = camera.getProjectionMatrix(1, 1) * camera.getViewMatrix();
	struct Case {
		glm::vec3 world;
		glm::vec2 clip;
	};
	// (32, 32, 5) maps to the clip centre; its z of 5 lies within -10..10 and does not shift x or
	// y.
	const Case cases[] = {{{0, 0, 0}, {-1, -1}}, {{64, 64, 0}, {1, 1}}, {{64, 0, 0}, {1, -1}}, {{32, 32, 5}, {0, 0}}};
	for (const Case& c : cases) {
		const glm::vec4 clip = m * glm::vec4(c.world, 1);
		EXPECT_NEAR(clip.x, c.clip.x, 1e-5f);
		EXPECT_NEAR(clip.y, c.clip.y, 1e-5f);
	}
	// Width and height do not matter to an orthographic projection.
	EXPECT_EQ(camera.getProjectionMatrix(1, 1), camera.getProjectionMatrix(640, 480));
}

TEST_F(Cameras, WorldToScreenAndBack) {
	OrthographicCamera ortho(0, 64, 0, 64, -10, 10);
	// Results are in pixels. 32 / 64 of 100 gives 50, and (16, 48) on a 200 × 100 screen gives 16
	// / 64·200 = 50 and 48 / 64·100 = 75.
	expectVec(ortho.worldToScreen({32, 32, 0}, 100, 100), {50, 50, 0}, "centre");
	expectVec(ortho.worldToScreen({16, 48, 0}, 200, 100), {50, 75, 0}, "quarter");

	// Out-of-range inputs are clamped to 0..1 first.
	expectVec(ortho.screenToWorld({-3, 0.5f, 2}, 100, 100), ortho.screenToWorld({0, 0.5f, 1}, 100, 100), "clamped");
	// Screen inputs are 0..1 fractions, so 0.25·64 = 16 and 0.75·64 = 48.
	const glm::vec3 back = ortho.screenToWorld({0.25f, 0.75f, 0.5f}, 100, 100);
	EXPECT_NEAR(back.x, 16, 1e-4f);
	EXPECT_NEAR(back.y, 48, 1e-4f);

	// z is clip-space z, not divided by w: visible with perspective.
	Transform root;
	PerspectiveCamera* perspective = new PerspectiveCamera;
	root.addChild(perspective, true);
	perspective->update(&step);
	// A point 10 units ahead has w = 10. Its undivided z therefore exceeds 1, while x stays at the
	// screen centre of 50.
	const glm::vec3 screen = perspective->worldToScreen({10, 0, 0}, 100, 100);
	const glm::vec4 clip = perspective->getProjectionMatrix(100, 100) * perspective->getViewMatrix() * glm::vec4(10, 0, 0, 1);
	EXPECT_NEAR(clip.w, 10.0f, 1e-4f);
	EXPECT_NEAR(screen.z, clip.z, 1e-4f);
	EXPECT_GT(screen.z, 1.0f);
	EXPECT_NEAR(screen.x, 50.0f, 1e-3f);
}

TEST_F(Cameras, PerspectiveTurnsAShareOfTheWayPerStep) {
	struct Case {
		float interpolation;
		double correction;
		float degreesTurned;
	};
	// With a target yaw of 90, interpolation 0.15 turns 0.15·90 = 13.5° at correction 1 and half
	// that at 0.5, and 0 turns nothing. Interpolation 1 reaches the full 90° even at correction
	// 0.5.
	const Case cases[] = {{0.15f, 1.0, 13.5f}, {0.15f, 0.5, 6.75f}, {0.0f, 1.0, 0.0f}, {1.0f, 0.5, 90.0f}};
	for (const Case& c : cases) {
		Transform root;
		PerspectiveCamera* camera = new PerspectiveCamera;
		root.addChild(camera, true);
		camera->interpolation = c.interpolation;
		camera->yaw = 90;
		quen::deltaTimeCorrection = c.correction;
		camera->update(&step);
		EXPECT_NEAR(glm::degrees(glm::angle(camera->childTransform->orientation)), c.degreesTurned, 1e-3f)
			<< c.interpolation << " at " << c.correction;
	}
	// A positive yaw turns the forward axis from +X toward -Z.
	Transform root;
	PerspectiveCamera* camera = new PerspectiveCamera;
	root.addChild(camera, true);
	camera->interpolation = 1;
	camera->yaw = 90;
	camera->update(&step);
	expectVec(camera->forwardVectorRotated, {0, 0, -1}, "turned forward");
}

TEST_F(Cameras, ControllerMovesTheParentWithHeldArrows) {
	Transform root;
	MousePerspectiveCamera* camera = new MousePerspectiveCamera;
	Transform* holder = root.addChild(camera, true);
	camera->interpolation = 1;
	Keyboard* keyboard = Keyboard::getInstance();
	keyboard->keyDownListener(GLFW_KEY_UP);
	// UP becomes held here, while RIGHT is only pressed just before the update. The expected
	// result shows both moved the holder by one unit at the default speed.
	keyboard->update(nullptr);  // held, not just pressed
	keyboard->keyDownListener(GLFW_KEY_RIGHT);
	camera->update(&step);
	expectVec(holder->translationVector, {1, 0, 1}, "forward + right");
	keyboard->update(nullptr);
	keyboard->keyUpListener(GLFW_KEY_UP);
	keyboard->keyUpListener(GLFW_KEY_RIGHT);
	keyboard->keyDownListener(GLFW_KEY_DOWN);
	keyboard->keyDownListener(GLFW_KEY_LEFT);
	// Halving the speed turns the reverse keys into a step of 0.5 back and 0.5 left, taking (1, 0,
	// 1) to (0.5, 0, 0.5).
	camera->controller->movementSpeed = 0.5f;
	camera->update(&step);
	expectVec(holder->translationVector, {0.5f, 0, 0.5f}, "back and left at half speed");
}

TEST_F(Cameras, ControllerTurnsWithTheMouse) {
	Transform root;
	MousePerspectiveCamera* camera = new MousePerspectiveCamera;
	root.addChild(camera, true);
	Mouse* mouse = Mouse::getInstance();
	struct Case {
		double dx, dy;
		float yaw, pitch;
	};
	// Each row moves the mouse from where the last left it; angles accumulate.
	const Case cases[] = {{10, 0, -0.5f, 0}, {0, 4, -0.5f, 0.2f}, {-20, -4, 0.5f, 0}, {0, 0, 0.5f, 0}};
	for (const Case& c : cases) {
		mouse->rawX += c.dx;
		mouse->rawY += c.dy;
		camera->update(&step);
		EXPECT_NEAR(camera->yaw, c.yaw, 1e-5f) << c.dx << ", " << c.dy;
		EXPECT_NEAR(camera->pitch, c.pitch, 1e-5f) << c.dx << ", " << c.dy;
	}
	// With the mouse part off, movement is neither used nor remembered.
	camera->controller->mouseEnabled = false;
	mouse->rawX += 100;
	camera->update(&step);
	EXPECT_NEAR(camera->yaw, 0.5f, 1e-5f);
	// lastMouseX keeps the position from before the 100-pixel move.
	EXPECT_DOUBLE_EQ(camera->controller->lastMouseX, mouse->rawX - 100);
}

TEST_F(Cameras, ControllerWithoutParentOrCameraDoesNothing) {
	LogCapture log;
	PerspectiveCamera camera;
	CameraController controller(&camera);
	Keyboard::getInstance()->keyDownListener(GLFW_KEY_UP);
	Mouse::getInstance()->rawX += 10;
	// With no parent, the controller logs a warning instead of moving anything, yet it still
	// applies the 10-pixel turn to the camera.
	controller.update(&step);
	EXPECT_TRUE(log.contains(Log::Level::WARN, "The list of parents was empty - Return nullptr"));
	EXPECT_NEAR(camera.yaw, -0.5f, 1e-5f);  // turning needs no parent

	CameraController idle(nullptr);
	Mouse::getInstance()->rawX += 10;
	idle.update(&step);
	// A controller without a camera leaves lastMouseX at the position from before the move.
	EXPECT_DOUBLE_EQ(idle.lastMouseX, Mouse::getInstance()->rawX - 10);
}
