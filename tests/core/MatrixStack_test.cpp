/*
 * Exercises the matrix stack's cached projection-view-model product, its push and pop nesting, and
 * the defaults of the render options. The product is rebuilt only when the dirty flags are set.
 * The setters and pop set them, but a direct field write does not, so code that writes fields must
 * mark them itself. Popping past the bottom of the stack ends the process.
 */
#include "core/MatrixStack.h"
#include "core/RenderOptions.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

namespace {
const glm::mat4 I(1.0f);
const glm::mat4 P = glm::perspective(1.0f, 1.5f, 0.1f, 100.0f);
const glm::mat4 V = glm::lookAt(glm::vec3(1, 2, 3), glm::vec3(0), glm::vec3(0, 1, 0));
const glm::mat4 M = glm::scale(glm::translate(I, glm::vec3(4, 5, 6)), glm::vec3(2));
}

TEST(MatrixStack, ProductIsRecomputedOnlyWhenMarked) {
	MatrixStack stack;
	EXPECT_EQ(stack.getMVP(), I);

	stack.projectionMatrix = P;  // a plain write marks nothing
	EXPECT_EQ(stack.getMVP(), I);
	// Marking both cached products makes the next read rebuild from the written projection, so the
	// result is P times an identity view times an identity model, which is just P.
	stack.vpDirty = true;
	stack.mvpDirty = true;
	EXPECT_EQ(stack.getMVP(), P);
}

TEST(MatrixStack, SettersKeepTheProductsRight) {
	MatrixStack stack;
	stack.setProjectionMatrix(P);
	stack.setViewMatrix(V);
	stack.setModelMatrix(M);
	EXPECT_EQ(stack.getMVP(), P * V * M);

	const glm::mat4 V2 = glm::lookAt(glm::vec3(-3, 0, 1), glm::vec3(0), glm::vec3(0, 1, 0));
	stack.setViewMatrix(V2);
	EXPECT_EQ(stack.getMVP(), P * V2 * M);
	stack.setModelMatrix(I);
	EXPECT_EQ(stack.getMVP(), P * V2);
	stack.setProjectionMatrix(I);
	EXPECT_EQ(stack.getMVP(), V2);
}

TEST(MatrixStack, PushApplyPopNests) {
	MatrixStack stack;
	const glm::mat4 A = glm::translate(I, glm::vec3(1, 0, 0));
	const glm::mat4 B = glm::rotate(I, 0.5f, glm::vec3(0, 0, 1));
	stack.pushMatrix();
	stack.applyMatrix(A);
	EXPECT_EQ(stack.getMVP(), A);
	stack.pushMatrix();
	stack.applyMatrix(B);
	EXPECT_EQ(stack.currentModelMatrix, A * B);  // applied on the right: parent before child
	stack.popMatrix();
	EXPECT_EQ(stack.getMVP(), A);
	stack.popMatrix();
	EXPECT_EQ(stack.getMVP(), I);  // pop marks the product, so it is recomputed
	EXPECT_TRUE(stack.modelMatrixStack.empty());
}

TEST(MatrixStackDeathTest, PoppingAnEmptyStackStops) {
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	MatrixStack stack;
	stack.pushMatrix();
	stack.popMatrix();
	// One push and one pop leave the stack empty, so the second pop has nothing to restore and
	// must exit with failure and this message.
	EXPECT_EXIT(stack.popMatrix(), testing::ExitedWithCode(EXIT_FAILURE), "Cannot pop the matrix stack");
}

TEST(RenderOptions, StartsWithBothSwitchesOnAndNoShader) {
	// The default viewport is a 1 by 1 box at the origin, and the default clear colour is opaque
	// black.
	RenderOptions options(nullptr, nullptr, nullptr);
	EXPECT_TRUE(options.blendEnabled);
	EXPECT_TRUE(options.depthEnabled);
	EXPECT_EQ(options.viewPortX, 0);
	EXPECT_EQ(options.viewPortY, 0);
	EXPECT_EQ(options.viewPortWidth, 1);
	EXPECT_EQ(options.viewPortHeight, 1);
	EXPECT_EQ(std::vector<float>(options.clearColour, options.clearColour + 4), (std::vector<float>{0, 0, 0, 1}));
	EXPECT_EQ(options.shader, nullptr);
	EXPECT_EQ(options.overrideShader, nullptr);
	EXPECT_EQ(options.lights, nullptr);
	EXPECT_EQ(options.vao, 0u);
	EXPECT_EQ(options.program, 0u);
}
