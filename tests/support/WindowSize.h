#pragma once

struct GLFWwindow;

// Resizing a window for a test. Under a window manager the X server applies the new size
// later, so it is waited for; a full-screen window never takes it.
class WindowSize {
public:
	// True once the window reports the size; false if it still does not after a few seconds.
	static bool set(GLFWwindow* window, int width, int height);
};
