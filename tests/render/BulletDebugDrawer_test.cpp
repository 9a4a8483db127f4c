/*
 * Tests the physics debug drawer by rendering into a 256-pixel square window and reading pixels
 * back. The fixture puts the drawer on an empty world and adds a scripted action whose debugDraw
 * hook calls the drawer's primitives. Each render call is expected to run the world's debug
 * drawing, so the script's lines, spheres, triangles and contact points reach the screen.
 * Assertions compare read-back pixels with the grey clear colour and with pure red or blue. The
 * fixture's projection maps one world unit to one pixel unless a test replaces it, so world
 * coordinates double as pixel coordinates.
 */
#include "GlContext.h"

#include "physics/BulletWorld.h"
#include "core/MatrixStack.h"
#include "core/RenderOptions.h"
#include "render/BulletDebugDrawer.h"
#include "render/ComponentShaderBase.h"
#include "render/ShaderComponentMVP.h"
#include "render/ShaderComponentTexture.h"

#include <GL/glew.h>
#include <btBulletDynamicsCommon.h>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>

namespace {

using Pixel = std::array<int, 4>;
// SIZE is both the window edge and the range of rows that coveredRows scans.
const int SIZE = 256;
// This is the 0.5 clear colour of renderFrame as read back in bytes, so any pixel still equal to
// it was left untouched.
const Pixel GREY = {128, 128, 128, 255};
const Pixel RED = {255, 0, 0, 255};
const Pixel BLUE = {0, 0, 255, 255};

// Lets a test hand the drawer primitives from inside the world's own debug drawing.
struct ScriptedDrawing : btActionInterface {
	// When no script is set, debugDraw adds nothing, so only bodies in the world get drawn.
	std::function<void(btIDebugDraw*)> script;
	// The action exists only for its debugDraw hook, so stepping the world through it moves
	// nothing.
	void updateAction(btCollisionWorld*, btScalar) override {}
	void debugDraw(btIDebugDraw* drawer) override {
		if (script) script(drawer);
	}
};

// The pixel is read as RGBA bytes in GL window coordinates with the origin at the bottom left,
// which matches world y under the fixture's projection.
Pixel pixel(int x, int y) {
	unsigned char px[4];
	glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
	return {px[0], px[1], px[2], px[3]};
}

// The lowest and highest row of column x that differ from the clear colour, or {-1, -1}.
std::array<int, 2> coveredRows(int x) {
	// If no pixel in the column differs from grey, both entries stay -1. A line covering rows 20
	// through 60 gives {20, 60}.
	std::array<int, 2> rows = {-1, -1};
	for (int y = 0; y < SIZE; ++y) {
		if (pixel(x, y) == GREY) continue;
		if (rows[0] < 0) rows[0] = y;
		rows[1] = y;
	}
	return rows;
}

// A drawer over a world with nothing in it but the scripted drawing; one world unit is one
// pixel, the origin at the bottom left of the window.
class DebugDrawing : public ::testing::Test {
protected:
	BulletWorld world{0, 0, 0};
	std::unique_ptr<BulletDebugDrawer> drawer;
	ScriptedDrawing scripted;
	MatrixStack matrixStack;
	RenderOptions renderOptions;

	// The context must exist before the drawer, which builds and loads its shader when
	// constructed. The ortho range and viewport of 256 make one unit one pixel, and a depth range
	// of -100..100 keeps a sphere at z = 10 visible. Depth test and blending are off, so each draw
	// simply overwrites.
	void SetUp() override {
		GlContext::ensure(SIZE, SIZE);
		drawer.reset(new BulletDebugDrawer(world.world));
		world.world->setDebugDrawer(drawer.get());
		world.world->addAction(&scripted);
		drawer->setDebugMode(btIDebugDraw::DBG_DrawWireframe);
		matrixStack.setProjectionMatrix(glm::ortho(0.0f, float(SIZE), 0.0f, float(SIZE), -100.0f, 100.0f));
		glViewport(0, 0, SIZE, SIZE);
		glDisable(GL_DEPTH_TEST);
		glDisable(GL_BLEND);
		glLineWidth(1.0f);
	}

	// Members are destroyed in reverse order, so the action and drawer die before the world;
	// detaching them first leaves the world no pointers to them.
	void TearDown() override {
		world.world->removeAction(&scripted);
		world.world->setDebugDrawer(nullptr);
	}

	// A clear depth of 1 lets fragments pass a depth test a test may have enabled. The ASSERT
	// fails the test on any GL error raised by render.
	void renderFrame() {
		glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
		glClearDepth(1.0);
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
		drawer->render(&matrixStack, &renderOptions);
		ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
	}
};

}

TEST_F(DebugDrawing, DrawerMakesAndLoadsItsOwnShader) {
	// The texture component's threshold of -1 gives a fragment source with no discard line. A
	// reference count of 1 means the drawer is the shader's only holder.
	ComponentShaderBase* shader = drawer->shader;
	EXPECT_EQ(shader->name, "Bullet Debug Drawer shader");
	ASSERT_EQ(shader->components.size(), 2u);
	EXPECT_NE(dynamic_cast<ShaderComponentMVP*>(shader->components[0]), nullptr);
	ShaderComponentTexture* texture = dynamic_cast<ShaderComponentTexture*>(shader->components[1]);
	ASSERT_NE(texture, nullptr);
	EXPECT_EQ(texture->alphaDiscardThreshold, -1.0f);
	EXPECT_TRUE(shader->loaded);
	EXPECT_EQ(glIsProgram(shader->programId), GL_TRUE);
	EXPECT_EQ(shader->referenceCount, 1);
	EXPECT_EQ(drawer->world, world.world);

	// A freshly built drawer starts in debug mode 0, and any mode value is stored as given.
	BulletDebugDrawer second(world.world);
	EXPECT_EQ(second.getDebugMode(), 0);
	second.setDebugMode(0x4001);
	EXPECT_EQ(second.getDebugMode(), 0x4001);

	// Unloading frees the program; loading builds it again and drawing works as before.
	drawer->unload();
	EXPECT_FALSE(drawer->loaded);
	EXPECT_FALSE(shader->loaded);
	drawer->load();
	EXPECT_TRUE(drawer->loaded);
	EXPECT_EQ(glIsProgram(shader->programId), GL_TRUE);
	// The line runs along y = 100 from x = 10 to 200, so pixel (100, 100) turns red only if the
	// reloaded program draws.
	scripted.script = [](btIDebugDraw* d) { d->drawLine(btVector3(10, 100, 0), btVector3(200, 100, 0), btVector3(1, 0, 0)); };
	renderFrame();
	EXPECT_EQ(pixel(100, 100), RED);

	// The drawer holds the one count: the shader goes with it.
	drawer.reset();
	// Dropping the last count removes the shader from the global list as well.
	EXPECT_EQ(std::count(Shader::allShaders.begin(), Shader::allShaders.end(), shader), 0);
}

TEST_F(DebugDrawing, LinesAreWideAndCarryTheirColours) {
	scripted.script = [](btIDebugDraw* d) {
		d->drawLine(btVector3(10, 100, 0), btVector3(200, 100, 0), btVector3(1, 0, 0));
		d->drawLine(btVector3(10, 30, 0), btVector3(210, 30, 0), btVector3(1, 0, 0), btVector3(0, 0, 1));
	};
	renderFrame();
	// One-coloured line, 2.5 pixels wide.
	for (int x : {20, 100, 190}) EXPECT_EQ(pixel(x, 100), RED) << x;
	// This counts red rows across the line at column 150. Either 2 or 3 is accepted because a
	// 2.5-pixel-wide line rasterises to one or the other.
	int redRows = 0;
	for (int y = 90; y < 110; ++y) redRows += pixel(150, y) == RED;
	EXPECT_GE(redRows, 2);
	EXPECT_LE(redRows, 3);
	// Two colours: red at the start, blue at the end, a blend between.
	const Pixel start = pixel(12, 30), middle = pixel(110, 30), end = pixel(208, 30);
	EXPECT_GT(start[0], 240);
	EXPECT_LT(start[2], 15);
	EXPECT_LT(end[0], 15);
	EXPECT_GT(end[2], 240);
	EXPECT_NEAR(middle[0], 128, 8);
	EXPECT_NEAR(middle[2], 128, 8);

	// The matrix stack's model matrix places what is drawn.
	matrixStack.setModelMatrix(glm::translate(glm::mat4(1.0f), glm::vec3(0, 50, 0)));
	// A model translation of 50 in y moves the line from row 100 to row 150 and leaves row 100
	// grey.
	renderFrame();
	EXPECT_EQ(pixel(100, 150), RED);
	EXPECT_EQ(pixel(100, 100), GREY);
}

// Each case expects grey when the mode is 0. Otherwise it expects red even with the depth test on
// and every depth failing, so the drawer must draw without the test. Line width and the depth-test
// flag must come back exactly as the case set them. The drawer's matrixStack and renderOptions
// pointers are cleared again, while renderOptions keeps the drawer's shader.
TEST_F(DebugDrawing, RenderRestoresLineWidthAndDepthTest) {
	struct Case {
		int mode;
		float lineWidth;
		bool depthTest;
	};
	scripted.script = [](btIDebugDraw* d) { d->drawLine(btVector3(10, 100, 0), btVector3(200, 100, 0), btVector3(1, 0, 0)); };
	for (Case c : {Case{0, 1.0f, true}, Case{0, 4.0f, false}, Case{1, 1.0f, true}, Case{0x4001, 4.0f, false}}) {
		SCOPED_TRACE(c.mode);
		drawer->setDebugMode(c.mode);
		glLineWidth(c.lineWidth);
		if (c.depthTest) glEnable(GL_DEPTH_TEST);
		if (!c.depthTest) glDisable(GL_DEPTH_TEST);
		// A far depth of 0 fails every fragment while the depth test is on.
		glDepthFunc(GL_LESS);
		glClearDepth(0.0);
		glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
		drawer->render(&matrixStack, &renderOptions);

		EXPECT_EQ(pixel(100, 100), c.mode == 0 ? GREY : RED);
		GLfloat width = 0;
		glGetFloatv(GL_LINE_WIDTH, &width);
		EXPECT_EQ(width, c.lineWidth);
		EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST) == GL_TRUE, c.depthTest);
		EXPECT_EQ(renderOptions.shader, drawer->shader);
		EXPECT_EQ(drawer->matrixStack, nullptr);
		EXPECT_EQ(drawer->renderOptions, nullptr);
	}
	// The GL context is shared across tests, so the state this test changed is put back to what
	// the other tests expect.
	glDisable(GL_DEPTH_TEST);
	glClearDepth(1.0);

	// A hidden drawer leaves everything alone.
	drawer->setVisible(false);
	// Program 0 is bound first, so reading it back afterwards shows that the hidden render bound
	// nothing.
	glUseProgram(0);
	RenderOptions untouched;
	glClear(GL_COLOR_BUFFER_BIT);
	drawer->render(&matrixStack, &untouched);
	EXPECT_EQ(pixel(100, 100), GREY);
	EXPECT_EQ(untouched.shader, nullptr);
	GLint program = -1;
	glGetIntegerv(GL_CURRENT_PROGRAM, &program);
	EXPECT_EQ(program, 0);
}

TEST_F(DebugDrawing, SpheresSitAtTheirPoint) {
	scripted.script = [](btIDebugDraw* d) {
		// The radius is 20, so row 165 (15 below the centre) is inside the sphere and row 205 (25
		// above) is outside.
		d->drawSphere(btVector3(60, 180, 0), 20, btVector3(0, 0, 1));
		// The radius is 30, so row 80 (20 above) is covered and row 95 (35 above) is not; z = 10
		// sits inside the projection's depth range.
		d->drawSphere(btVector3(180, 60, 10), 30, btVector3(1, 0, 0));
	};
	renderFrame();
	EXPECT_EQ(pixel(60, 180), BLUE);
	EXPECT_EQ(pixel(60, 165), BLUE);
	EXPECT_EQ(pixel(60, 205), GREY);
	EXPECT_EQ(pixel(180, 60), RED);
	EXPECT_EQ(pixel(180, 80), RED);
	EXPECT_EQ(pixel(180, 95), GREY);
	EXPECT_EQ(pixel(20, 20), GREY);  // nothing at the origin
}

TEST_F(DebugDrawing, TrianglesAreFilledWithColourAndAlpha) {
	GLfloat normal[4] = {-1, -1, -1, -1};
	// The normal is read inside the script, while the drawer is issuing triangles. The second
	// triangle winds counter-clockwise in the xy plane, giving a normal of +z.
	scripted.script = [&normal](btIDebugDraw* d) {
		d->drawTriangle(btVector3(20, 20, 0), btVector3(120, 20, 0), btVector3(20, 120, 0), btVector3(1, 0, 0), 0.5f);
		d->drawTriangle(btVector3(150, 150, 0), btVector3(230, 150, 0), btVector3(150, 230, 0), btVector3(0, 0, 1), 1.0f);
		glGetFloatv(GL_CURRENT_NORMAL, normal);
		EXPECT_NEAR(normal[2], 1.0f, 1e-6f);
		// A triangle without area keeps a zero normal, not one divided by zero.
		d->drawTriangle(btVector3(0, 0, 0), btVector3(10, 10, 0), btVector3(20, 20, 0), btVector3(1, 1, 1), 1.0f);
		glGetFloatv(GL_CURRENT_NORMAL, normal);
	};
	// Blending is enabled only around this frame and disabled again at once because GL state is
	// shared with the other tests.
	glEnable(GL_BLEND);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
	renderFrame();
	glDisable(GL_BLEND);
	// With alpha 0.5 over grey 128, red gives 0.5·255 + 0.5·128 ≈ 191 and green and blue give
	// 0.5·128 = 64.
	const Pixel half = pixel(40, 40);
	EXPECT_NEAR(half[0], 191, 2);
	EXPECT_NEAR(half[1], 64, 2);
	EXPECT_NEAR(half[2], 64, 2);
	EXPECT_EQ(pixel(170, 170), BLUE);
	// 100 + 100 = 200 lies past the first hypotenuse (x + y = 140) and short of the second
	// triangle, which starts at 150.
	EXPECT_EQ(pixel(100, 100), GREY);  // beyond both hypotenuses
	EXPECT_EQ(normal[0], 0.0f);
	EXPECT_EQ(normal[1], 0.0f);
	EXPECT_EQ(normal[2], 0.0f);
}

TEST_F(DebugDrawing, ContactPointsDrawTheirNormalAsGiven) {
	// Twenty pixels to the unit: a normal of length 2 reaches 40 pixels.
	matrixStack.setProjectionMatrix(glm::ortho(0.0f, SIZE / 20.0f, 0.0f, SIZE / 20.0f, -100.0f, 100.0f));
	scripted.script = [](btIDebugDraw* d) {
		d->drawContactPoint(btVector3(5, 1, 0), btVector3(0, 2, 0), 7.0f, 3, btVector3(0, 0, 1));
	};
	renderFrame();
	const std::array<int, 2> rows = coveredRows(100);
	EXPECT_NEAR(rows[0], 20, 1);
	EXPECT_NEAR(rows[1], 60, 1);
	EXPECT_EQ(pixel(100, 40), BLUE);
}

TEST_F(DebugDrawing, WorldBodiesShowAsWireframeOnlyWhenAsked) {
	// The half extents are 40, so the box centred at (128, 128) has its edges at 88 and 168 on
	// both axes.
	btBoxShape box(btVector3(40, 40, 40));
	// The body is static with mass 0. It and its shape are locals, so the body is removed from the
	// world before they go out of scope.
	btRigidBody body(0, nullptr, &box);
	btTransform pose;
	pose.setIdentity();
	pose.setOrigin(btVector3(128, 128, 0));
	body.setWorldTransform(pose);
	world.world->addRigidBody(&body);

	drawer->setDebugMode(0);
	renderFrame();
	EXPECT_EQ(pixel(88, 128), GREY);

	drawer->setDebugMode(0x4001);
	renderFrame();
	EXPECT_NE(pixel(88, 128), GREY);  // the left edge
	EXPECT_NE(pixel(128, 168), GREY);  // the top edge
	EXPECT_EQ(pixel(128, 128), GREY);  // wireframe: the inside stays clear
	EXPECT_EQ(pixel(60, 128), GREY);
	world.world->removeRigidBody(&body);
}

TEST_F(DebugDrawing, WarningsGoToStandardOutputAndTextIsNotDrawn) {
	// The warning is written to standard output as given, followed by a newline.
	testing::internal::CaptureStdout();
	drawer->reportErrorWarning("solver gave up");
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "solver gave up\n");

	scripted.script = [](btIDebugDraw* d) { d->draw3dText(btVector3(40, 70, 0), "label"); };
	renderFrame();
	// Columns around the text position must have no covered row at all, so draw3dText draws
	// nothing.
	for (int x : {30, 40, 60}) EXPECT_EQ(coveredRows(x)[0], -1) << x;
}
