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

struct Area {
	double width;
	double height;
};

Area windowArea() {
	int width = 0;
	int height = 0;
	// Without a window there is no area to keep the cursor in; GLFW must not be given null.
	if (quen::window != nullptr) glfwGetWindowSize(quen::window, &width, &height);
	return {static_cast<double>(width), static_cast<double>(height)};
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
	if (quen::cursorMode != GLFW_CURSOR_DISABLED) {
		placeAt(x, y);
		return;
	}
	// A captured cursor reports unbounded positions: follow its movement, stop at the edges.
	const Area area = windowArea();
	clampedX = clamp(clampedX + x - rawX, area.width);
	clampedY = clamp(clampedY + y - rawY, area.height);
	rawX = x;
	rawY = y;
}

void Mouse::placeAt(double x, double y) {
	const Area area = windowArea();
	clampedX = clamp(x, area.width);
	clampedY = clamp(y, area.height);
	rawX = x;
	rawY = y;
}

void Mouse::update(Step* step) {
	buttonsJustPressed.clear();
	buttonsJustReleased.clear();
	wheelDelta = 0.0;
}
