#include "core/Keyboard.h"
#include "core/Log.h"
#include "core/Mouse.h"
#include "core/Quen.h"

#include <GLFW/glfw3.h>

#include <cstdio>
#include <sstream>
#include <vector>

namespace quen {

namespace {
// The button whose press gave input back; its release is swallowed with it.
int swallowedRelease = -1;
// The window's cursor mode when the pointer was last put at its cursor.
int placedCursorMode = GLFW_CURSOR_DISABLED;
// Whether the cursor entered the window since then. An enter report says where the pointer was
// when the window appeared under it: a new window is moved or has its cursor centred after that,
// and no report of either comes.
bool enteredSincePlaced = false;

template <typename Map>
std::vector<int> heldCodes(const Map& held) {
	std::vector<int> codes;
	for (const auto& entry : held) codes.push_back(entry.first);
	return codes;
}
}

void keyCallback(GLFWwindow*, int key, int, int action, int mods) {
	Keyboard* keyboard = Keyboard::getInstance();
	keyboard->shift = (mods & GLFW_MOD_SHIFT) != 0;
	keyboard->control = (mods & GLFW_MOD_CONTROL) != 0;
	keyboard->alt = (mods & GLFW_MOD_ALT) != 0;
	keyboard->super = (mods & GLFW_MOD_SUPER) != 0;
	if (action == GLFW_PRESS) {
		keyboard->keyDownListener(key);
	} else if (action == GLFW_RELEASE) {
		keyboard->keyUpListener(key);
	}
}

void mouseButtonCallback(GLFWwindow*, int button, int action, int) {
	Mouse* mouse = Mouse::getInstance();
	if (action == GLFW_PRESS) {
		mouse->mouseDownListener(button);
	} else if (action == GLFW_RELEASE) {
		if (button == swallowedRelease) {
			swallowedRelease = -1;
			return;
		}
		mouse->mouseUpListener(button);
	}
}

void cursorPositionCallback(GLFWwindow* target, double x, double y) {
	int width = 0, height = 0;
	glfwGetWindowSize(target, &width, &height);
	Mouse::getInstance()->mousePositionListener(x, height - y);
}

void cursorEnterCallback(GLFWwindow*, int entered) {
	if (entered == GLFW_TRUE) enteredSincePlaced = true;
}

void scrollCallback(GLFWwindow*, double, double yoffset) {
	Mouse::getInstance()->wheelDelta = yoffset;
}

void windowFocusCallback(GLFWwindow* target, int hasFocus) {
	std::ostringstream message;
	message << static_cast<const void*>(target) << " focused: " << hasFocus;
	Log::info(message.str());
	if (hasFocus == GLFW_TRUE) {
		// Input comes back only with a click inside the window; a window that never lost
		// input keeps its ordinary button callback.
		if (!focused) glfwSetMouseButtonCallback(target, recaptureCallback);
		return;
	}
	focused = false;
	glfwSetInputMode(target, GLFW_CURSOR, GLFW_CURSOR_NORMAL);
	removeInputCallbacks(target);
	// GLFW releases held keys only after this callback, when nothing listens any more.
	releaseHeldInput();
	Mouse::getInstance()->active = false;
}

void recaptureCallback(GLFWwindow* target, int button, int action, int) {
	int width = 0, height = 0;
	glfwGetWindowSize(target, &width, &height);
	double x = 0, y = 0;
	glfwGetCursorPos(target, &x, &y);
	if (x < 0 || x > width || y < 0 || y > height) return;
	focused = true;
	glfwSetInputMode(target, GLFW_CURSOR, cursorMode);
	installInputCallbacks(target);
	swallowedRelease = action == GLFW_PRESS ? button : -1;
	Mouse::getInstance()->active = true;
	// Read after the mode switch: a captured cursor's reports go on from the position GLFW holds now.
	placePointerAtCursor(target);
}

// Several messages can come in one poll.
void errorCallback(int, const char* description) {
	std::fprintf(stderr, "%s\n", description);
}

void installInputCallbacks(GLFWwindow* target) {
	glfwSetKeyCallback(target, keyCallback);
	glfwSetMouseButtonCallback(target, mouseButtonCallback);
	glfwSetCursorPosCallback(target, cursorPositionCallback);
	glfwSetCursorEnterCallback(target, cursorEnterCallback);
	glfwSetScrollCallback(target, scrollCallback);
}

void removeInputCallbacks(GLFWwindow* target) {
	glfwSetKeyCallback(target, nullptr);
	glfwSetMouseButtonCallback(target, nullptr);
	glfwSetCursorPosCallback(target, nullptr);
	glfwSetCursorEnterCallback(target, nullptr);
	glfwSetScrollCallback(target, nullptr);
}

void placePointerAtCursor(GLFWwindow* target) {
	int width = 0, height = 0;
	glfwGetWindowSize(target, &width, &height);
	double x = 0, y = 0;
	glfwGetCursorPos(target, &x, &y);
	Mouse::getInstance()->placeAt(x, height - y);
	placedCursorMode = glfwGetInputMode(target, GLFW_CURSOR);
	enteredSincePlaced = false;
}

void followCursorAfterPoll(GLFWwindow* target) {
	// Leaving the captured mode puts the system's cursor back where capture found it, and no
	// report of that comes.
	if (enteredSincePlaced || glfwGetInputMode(target, GLFW_CURSOR) != placedCursorMode) {
		placePointerAtCursor(target);
	}
}

void releaseHeldInput() {
	Keyboard* keyboard = Keyboard::getInstance();
	for (int key : heldCodes(keyboard->keysDown)) keyboard->keyUpListener(key);
	Mouse* mouse = Mouse::getInstance();
	for (int button : heldCodes(mouse->buttonsDown)) mouse->mouseUpListener(button);
	swallowedRelease = -1;
}

}
