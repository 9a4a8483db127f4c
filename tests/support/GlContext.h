#pragma once

struct GLFWwindow;

// One visible GLFW window with GLFW's default (compatibility) context and GLEW started,
// made once per test process and kept until exit. For tests that need GL but not the engine.
class GlContext {
public:
	static GLFWwindow* ensure(int width = 256, int height = 256);
};
