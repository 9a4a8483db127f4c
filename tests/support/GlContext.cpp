/*
 * Creates one GLFW window with a GL context the first time it is asked. Every later call makes
 * that same window current again and returns it. Any failed setup step prints a reason and exits
 * the process.
 */
#include "GlContext.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <cstdio>
#include <cstdlib>

GLFWwindow* GlContext::ensure(int width, int height) {
	static GLFWwindow* window = nullptr;
	// Later calls ignore width and height.
	if (window != nullptr) {
		glfwMakeContextCurrent(window);
		return window;
	}
	if (!glfwInit()) {
		const char* reason = nullptr;
		glfwGetError(&reason);
		std::fprintf(stderr, "GlContext: glfwInit failed: %s (is DISPLAY set? run under xvfb-run)\n",
			reason != nullptr ? reason : "no reason given");
		std::exit(1);
	}
	window = glfwCreateWindow(width, height, "vantor test", nullptr, nullptr);
	if (window == nullptr) {
		std::fprintf(stderr, "GlContext: no window could be created\n");
		std::exit(1);
	}
	glfwMakeContextCurrent(window);
	glewExperimental = GL_TRUE;
	if (glewInit() != GLEW_OK) {
		std::fprintf(stderr, "GlContext: glewInit failed\n");
		std::exit(1);
	}
	// Clears any pending error so the first check a test makes sees only its own errors.
	glGetError();  // GLEW may leave an error behind
	return window;
}
