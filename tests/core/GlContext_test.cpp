/*
 * Checks that a working GL context exists: a red clear reads back as a red pixel, and the shading
 * language version is at least 1.5.
 */
#include "GlContext.h"
#include <GL/glew.h>
#include <gtest/gtest.h>
TEST(GlContext, ClearsAndReadsBack) {
	GlContext::ensure();
	glClearColor(1, 0, 0, 1);
	glClear(GL_COLOR_BUFFER_BIT);
	unsigned char px[4] = {};
	glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
	EXPECT_EQ(px[0], 255);
	EXPECT_EQ(px[1], 0);
	const char* v = reinterpret_cast<const char*>(glGetString(GL_SHADING_LANGUAGE_VERSION));
	ASSERT_NE(v, nullptr);
	EXPECT_GE(std::stod(v), 1.5);
	printf("GL %s / GLSL %s / %s\n", glGetString(GL_VERSION), v, glGetString(GL_RENDERER));
}
