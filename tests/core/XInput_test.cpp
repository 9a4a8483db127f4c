#include "EngineStart.h"
#include "LogCapture.h"
#include "core/Keyboard.h"
#include "core/Mouse.h"
#include "core/Quen.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

// After the test framework: X's macros (None, Bool) clash with its names.
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {
// Polls GLFW until the condition holds; waits on events, never on a clock.
bool pollUntil(const std::function<bool()>& condition) {
	for (int i = 0; i < 40 && !condition(); ++i) glfwWaitEventsTimeout(0.05);
	return condition();
}

// The window sits at (64, 51) on the 1280 x 1024 screen.
void pointerTo(Display* display, int x, int y) {
	XTestFakeMotionEvent(display, -1, 64 + x, 51 + y, CurrentTime);
}

void click(Display* display, unsigned button) {
	XTestFakeButtonEvent(display, button, True, CurrentTime);
	XTestFakeButtonEvent(display, button, False, CurrentTime);
}
}

// Real X events, sent to the server through XTest, come back through the engine's own callbacks.
TEST(XInput, KeysAndMouseReachKeyboardAndMouse) {
	LogCapture log;
	EngineStart::ensure();
	EngineStart::showCursor();
	Display* display = glfwGetX11Display();
	ASSERT_NE(display, nullptr);
	int eventBase = 0, errorBase = 0, major = 0, minor = 0;
	ASSERT_TRUE(XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor));
	Keyboard* keyboard = Keyboard::getInstance();
	Mouse* mouse = Mouse::getInstance();

	// Taking the focus from the server's default passes through a loss of focus, so input comes
	// back only with the click that follows, and that click is swallowed. Events arrive in the
	// order they were sent, so once the key press is seen the click has been dealt with.
	const KeyCode space = XKeysymToKeycode(display, XK_space);
	glfwFocusWindow(quen::window);
	pointerTo(display, 10, 10);
	click(display, 1);
	XTestFakeKeyEvent(display, space, True, CurrentTime);
	XFlush(display);
	ASSERT_TRUE(pollUntil([&] { return keyboard->keyJustDown(GLFW_KEY_SPACE); }));
	std::ostringstream focusLost;
	focusLost << static_cast<const void*>(quen::window) << " focused: 0";
	EXPECT_TRUE(log.contains(Log::Level::INFO, focusLost.str()));
	EXPECT_TRUE(quen::focused);
	EXPECT_FALSE(mouse->leftJustPressed());
	EXPECT_FALSE(mouse->leftJustReleased());
	EXPECT_TRUE(keyboard->keyDown(GLFW_KEY_SPACE));
	keyboard->update(nullptr);  // the step ends with space held

	XTestFakeKeyEvent(display, space, False, CurrentTime);
	XFlush(display);
	EXPECT_TRUE(pollUntil([&] { return keyboard->keysJustReleased.count(GLFW_KEY_SPACE) == 1; }));
	EXPECT_FALSE(keyboard->keyDown(GLFW_KEY_SPACE));

	// (200, 100) from the top-left is 821 up from the bottom of the 921 pixel high window.
	pointerTo(display, 200, 100);
	XFlush(display);
	EXPECT_TRUE(pollUntil([&] { return mouse->rawX == 200.0 && mouse->rawY == 821.0; }))
		<< mouse->rawX << ", " << mouse->rawY;
	EXPECT_DOUBLE_EQ(mouse->clampedX, 200.0);
	EXPECT_DOUBLE_EQ(mouse->clampedY, 821.0);

	XTestFakeButtonEvent(display, 1, True, CurrentTime);
	XFlush(display);
	EXPECT_TRUE(pollUntil([&] { return mouse->leftJustPressed(); }));
	XTestFakeButtonEvent(display, 1, False, CurrentTime);
	XFlush(display);
	EXPECT_TRUE(pollUntil([&] { return mouse->leftJustReleased(); }));
	EXPECT_TRUE(mouse->buttonsDown.empty());

	// Wheel up is button 4 in X.
	click(display, 4);
	XFlush(display);
	EXPECT_TRUE(pollUntil([&] { return mouse->wheelDelta == 1.0; }));
}
