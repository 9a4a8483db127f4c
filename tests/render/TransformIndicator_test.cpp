/*
 * Checks the axis indicator that Transform keeps in two static pointers, one shader and one line
 * mesh shared by all transforms. Creation waits for a GL context and later transforms reuse the
 * pair; TransformIndicator::release clears both pointers and drops the engine's counts, after
 * which the next Transform makes a fresh pair. The drawing tests render a scene through an
 * orthographic camera and read pixels back to see where the coloured axes land.
 */
#include "FrameReadback.h"
#include "GlContext.h"

#include "core/MatrixStack.h"
#include "core/Quen.h"
#include "core/RenderOptions.h"
#include "core/Scene.h"
#include "core/Transform.h"
#include "render/ComponentShaderBase.h"
#include "render/MeshInterface.h"
#include "render/OrthographicCamera.h"
#include "render/TransformIndicator.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

// Window and camera both span 256 units, so one world unit is one pixel and probe coordinates are
// world positions.
constexpr int SIZE = 256;

// Runs first (tests run in file order): before any GL context exists, transforms make nothing.
TEST(TransformIndicatorLifecycle, NothingIsMadeWithoutAContext) {
	Transform early;
	EXPECT_EQ(Transform::transformIndicatorShader, nullptr);
	EXPECT_EQ(Transform::transformIndicatorMesh, nullptr);
}

TEST(TransformIndicatorLifecycle, MadeAtTheFirstTransformWithAContextAndReleasedAtShutDown) {
	GlContext::ensure(SIZE, SIZE);
	Transform first;
	ComponentShaderBase* shader = Transform::transformIndicatorShader;
	MeshInterface* mesh = Transform::transformIndicatorMesh;
	ASSERT_NE(shader, nullptr);
	ASSERT_NE(mesh, nullptr);
	EXPECT_EQ(shader->name, "Transform Indicator Shader");
	EXPECT_EQ(shader->referenceCount, 1);
	EXPECT_TRUE(shader->loaded);
	EXPECT_EQ(mesh->name, "Transform Indicator");
	EXPECT_EQ(mesh->referenceCount, 1);
	EXPECT_EQ(mesh->polygonalDrawMode, static_cast<GLenum>(GL_LINES));
	ASSERT_EQ(mesh->vertices.size(), 6u);
	EXPECT_EQ(mesh->indices, (std::vector<GLuint>{0, 1, 2, 3, 4, 5}));
	// Vertices come in pairs per axis, origin then tip: the tip lies one unit along its axis and
	// takes that axis's colour, x red, y green and z blue, while the sums only check each origin
	// totals zero in position and one in colour.
	for (int axis = 0; axis < 3; ++axis) {
		const Vertex& origin = mesh->vertices[axis * 2];
		const Vertex& tip = mesh->vertices[axis * 2 + 1];
		const float along[3] = {tip.x, tip.y, tip.z};
		const float colour[3] = {tip.red, tip.green, tip.blue};
		for (int c = 0; c < 3; ++c) {
			EXPECT_FLOAT_EQ(along[c], c == axis ? 1.0f : 0.0f);
			EXPECT_FLOAT_EQ(colour[c], c == axis ? 1.0f : 0.0f);
		}
		EXPECT_FLOAT_EQ(origin.x + origin.y + origin.z, 0.0f);
		EXPECT_FLOAT_EQ(origin.red + origin.green + origin.blue, 1.0f);
	}

	Transform second;  // made once, not per transform
	EXPECT_EQ(Transform::transformIndicatorShader, shader);

	// The extra count keeps the shader alive through release, so its drop from 2 to 1 shows
	// release gave up exactly the engine's reference.
	shader->incrementReferenceCount();  // watch the engine's reference go
	TransformIndicator::release();
	EXPECT_EQ(shader->referenceCount, 1);
	EXPECT_EQ(Transform::transformIndicatorShader, nullptr);
	EXPECT_EQ(Transform::transformIndicatorMesh, nullptr);
	shader->decrementAndDelete();

	// Re-armed: the next transform makes a fresh pair.
	Transform third;
	EXPECT_NE(Transform::transformIndicatorShader, nullptr);
	EXPECT_NE(Transform::transformIndicatorMesh, nullptr);
}

using Pixel = std::array<int, 3>;

class TransformIndicatorTest : public ::testing::Test {
protected:
	void SetUp() override {
		GlContext::ensure(SIZE, SIZE);
		scene = new Scene(nullptr);
		camera = new OrthographicCamera(0, SIZE, 0, SIZE, -10, 10);
		scene->childTransform->addChild(camera, false);
		scene->cameras.push_back(camera);
		scene->activeCamera = camera;
		// Axes 40 long from (64, 64); a nested one at (144, 144) with half the scale.
		outer = new Transform();
		// Worked through: the x tip sits at 64 + 40 = 104; inner's (2, 2) is in outer's units, 64
		// + 2 x 40 = 144, and its axes are 40 x 0.5 = 20 long.
		outer->translate(64, 64, 0, false);
		outer->scale(40, 40, 40);
		scene->childTransform->addChild(outer, false);
		inner = new Transform();
		inner->translate(2, 2, 0, false);
		inner->scale(0.5f, 0.5f, 0.5f);
		outer->addChild(inner, false);
	}
	void TearDown() override {
		quen::debugDrawing = false;
		delete scene;
	}

	// The line width set before the frame is read again afterwards, so callers can check that
	// rendering put it back.
	float drawFrame(float lineWidthBefore) {
		glLineWidth(lineWidthBefore);
		glViewport(0, 0, SIZE, SIZE);
		glClearColor(0, 0, 0, 1);
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
		MatrixStack matrixStack;
		RenderOptions options;
		options.viewPortWidth = SIZE;
		options.viewPortHeight = SIZE;
		scene->render(&matrixStack, &options);
		frame.read(SIZE, SIZE);
		GLfloat after = 0;
		glGetFloatv(GL_LINE_WIDTH, &after);
		return after;
	}

	Pixel at(int x, int y) const { return frame.rgb(x, y); }

	Scene* scene = nullptr;
	OrthographicCamera* camera = nullptr;
	Transform* outer = nullptr;
	Transform* inner = nullptr;
	FrameReadback frame;
};

TEST_F(TransformIndicatorTest, AxesShowAtEachOriginScaledWithTheirTransform) {
	TransformIndicator::release();  // so the first debug draw has to make them
	quen::debugDrawing = true;
	EXPECT_FLOAT_EQ(drawFrame(2.0f), 2.0f);  // the width is put back
	EXPECT_NE(Transform::transformIndicatorMesh, nullptr);
	const Pixel red{255, 0, 0}, green{0, 255, 0}, black{0, 0, 0};
	// Coloured probes lie inside a line's span, black ones past a tip or beside a line; lit at 62
	// and 65 but dark at 68 means lines are thicker than one pixel yet stop short of 68.
	struct Probe {
		int x, y;
		Pixel expected;
	} probes[] = {
		{84, 64, red},     {100, 64, red},   {64, 84, green},  {64, 100, green},
		{84, 62, red},     {84, 65, red},    {62, 84, green}, {65, 84, green},  // wider than one pixel
		{84, 68, black},   {68, 84, black},   {84, 84, black},  {110, 64, black}, {64, 110, black},
		{154, 144, red},   {144, 154, green},  // the nested transform: origin (144, 144), length 20
		{170, 144, black}, {144, 170, black},
	};
	for (const Probe& p : probes) EXPECT_EQ(at(p.x, p.y), p.expected) << p.x << "," << p.y;
}

TEST_F(TransformIndicatorTest, NothingIsDrawnWithDebugDrawingOff) {
	quen::debugDrawing = false;
	EXPECT_FLOAT_EQ(drawFrame(3.0f), 3.0f);
	EXPECT_EQ(frame.litPixels(), 0);
}

}  // namespace
