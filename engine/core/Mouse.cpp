#include "core/Mouse.h"

#include "core/EngineState.h"

#include <GLFW/glfw3.h>

Mouse* Mouse::instance = nullptr;

namespace {
double clamp(double v, double max) {
	if (v < 0.0) return 0.0;
	if (v > max) return max;
	return v;
}
}

Mouse* Mouse::getInstance() {
	if (instance == nullptr) instance = new Mouse();
	return instance;
}

void Mouse::reset() {
	if (instance != nullptr) instance->restart();
}

void Mouse::destroyInstance() {
	delete instance;
	instance = nullptr;
}

void Mouse::restart() {
	active = true;
	buttonsDown.clear();
	buttonsJustPressed.clear();
	buttonsJustReleased.clear();
	rawX = rawY = wheelDelta = clampedX = clampedY = 0.0;
}

bool Mouse::leftJustPressed() const {
	return buttonsJustPressed.count(0) != 0;
}

bool Mouse::leftJustReleased() const {
	return buttonsJustReleased.count(0) != 0;
}

void Mouse::mouseDownListener(int button) {
	buttonsJustPressed[button] = button;
	buttonsDown[button] = button;
}

// A press earlier in the same poll stays just pressed: a tap quicker than a step still counts.
void Mouse::mouseUpListener(int button) {
	buttonsJustReleased[button] = button;
	buttonsDown.erase(button);
}

void Mouse::mousePositionListener(double x, double y) {
	if (!active) return;
	int width = 0;
	int height = 0;
	// Without a window there is no area to keep the cursor in; GLFW must not be given null.
	if (quen::window != nullptr) glfwGetWindowSize(quen::window, &width, &height);
	const double w = static_cast<unsigned>(width);
	const double h = static_cast<unsigned>(height);
	if (quen::cursorMode == GLFW_CURSOR_DISABLED) {
		// A captured cursor reports unbounded positions: follow its movement, stop at the edges.
		clampedX = clamp(clampedX + x - rawX, w);
		clampedY = clamp(clampedY + y - rawY, h);
	} else {
		clampedX = clamp(x, w);
		clampedY = clamp(y, h);
	}
	rawX = x;
	rawY = y;
}

void Mouse::update(Step* step) {
	buttonsJustPressed.clear();
	buttonsJustReleased.clear();
	wheelDelta = 0.0;
}
