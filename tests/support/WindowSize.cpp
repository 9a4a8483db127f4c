#include "WindowSize.h"

#include <GLFW/glfw3.h>

#include <chrono>

namespace {
bool hasSize(GLFWwindow* window, int width, int height) {
	int w = 0, h = 0;
	glfwGetWindowSize(window, &w, &h);
	return w == width && h == height;
}
}

bool WindowSize::set(GLFWwindow* window, int width, int height) {
	glfwSetWindowSize(window, width, height);
	// A steady clock, not GLFW's: tests move GLFW's time to drive the loop.
	const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
	while (!hasSize(window, width, height)) {
		if (std::chrono::steady_clock::now() >= deadline) return false;
		glfwWaitEventsTimeout(0.02);
	}
	return true;
}
