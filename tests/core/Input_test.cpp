#include "GlContext.h"
#include "core/EngineState.h"
#include "core/Keyboard.h"
#include "core/Mouse.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One poll's reports and the updates between them: 'D' down, 'U' up, '|' update.
struct ListenerCase {
	const char* ops;
	bool held;  // in the held set
	bool justPressed;
	bool justReleased;
};

// Keys and buttons follow the same rules.
const ListenerCase LISTENER_CASES[] = {
	{"D", true, true, false},
	{"D|", true, false, false},
	{"D|D", true, true, false},
	{"DD", true, true, false},
	{"DU", false, true, true},  // pressed and released in one poll: both, for that step only
	{"DU|", false, false, false},
	{"DUD", true, true, true},
	{"U", false, false, true},  // released without a press
	{"D|U", false, false, true},
	{"D|U|", false, false, false},
	{"D||", true, false, false},
	{"UD", true, true, true},  // a release stays reported when a press follows it
};

class Input : public ::testing::Test {
protected:
	void SetUp() override {
		Keyboard::reset();
		Mouse::reset();
	}
};

}

TEST_F(Input, KeyboardListenersFollowPressHoldRelease) {
	const int key = GLFW_KEY_A;
	for (const ListenerCase& c : LISTENER_CASES) {
		SCOPED_TRACE(c.ops);
		Keyboard::reset();
		Keyboard* keyboard = Keyboard::getInstance();
		for (const char* op = c.ops; *op != '\0'; ++op) {
			if (*op == 'D') keyboard->keyDownListener(key);
			if (*op == 'U') keyboard->keyUpListener(key);
			if (*op == '|') keyboard->update(nullptr);
		}
		EXPECT_EQ(keyboard->keysDown.count(key) == 1, c.held);
		EXPECT_EQ(keyboard->keyJustDown(key), c.justPressed);
		EXPECT_EQ(keyboard->keysJustReleased.count(key) == 1, c.justReleased);
		EXPECT_EQ(keyboard->keyDown(key), c.held || c.justPressed);
		EXPECT_FALSE(keyboard->keyDown(GLFW_KEY_B));
	}
}

TEST_F(Input, MouseListenersFollowPressHoldRelease) {
	for (const ListenerCase& c : LISTENER_CASES) {
		SCOPED_TRACE(c.ops);
		Mouse::reset();
		Mouse* mouse = Mouse::getInstance();
		for (const char* op = c.ops; *op != '\0'; ++op) {
			if (*op == 'D') mouse->mouseDownListener(GLFW_MOUSE_BUTTON_LEFT);
			if (*op == 'U') mouse->mouseUpListener(GLFW_MOUSE_BUTTON_LEFT);
			if (*op == '|') mouse->update(nullptr);
		}
		EXPECT_EQ(mouse->buttonsDown.count(GLFW_MOUSE_BUTTON_LEFT) == 1, c.held);
		EXPECT_EQ(mouse->leftJustPressed(), c.justPressed);
		EXPECT_EQ(mouse->leftJustReleased(), c.justReleased);
	}
	// Only the left button answers the left-button queries.
	Mouse::reset();
	Mouse::getInstance()->mouseDownListener(GLFW_MOUSE_BUTTON_RIGHT);
	Mouse::getInstance()->mouseUpListener(GLFW_MOUSE_BUTTON_MIDDLE);
	EXPECT_FALSE(Mouse::getInstance()->leftJustPressed());
	EXPECT_FALSE(Mouse::getInstance()->leftJustReleased());
}

TEST_F(Input, UpdateClearsOneStepStateOnly) {
	Keyboard* keyboard = Keyboard::getInstance();
	keyboard->keyDownListener(GLFW_KEY_LEFT_SHIFT);
	keyboard->shift = keyboard->control = keyboard->alt = keyboard->super = true;
	keyboard->update(nullptr);
	EXPECT_TRUE(keyboard->keyDown(GLFW_KEY_LEFT_SHIFT));
	EXPECT_TRUE(keyboard->shift && keyboard->control && keyboard->alt && keyboard->super);

	Mouse* mouse = Mouse::getInstance();
	mouse->mouseDownListener(GLFW_MOUSE_BUTTON_RIGHT);
	mouse->wheelDelta = 2.0;
	mouse->rawX = mouse->clampedX = 12.0;
	mouse->update(nullptr);
	EXPECT_EQ(mouse->wheelDelta, 0.0);
	EXPECT_EQ(mouse->buttonsDown.count(GLFW_MOUSE_BUTTON_RIGHT), 1u);
	EXPECT_TRUE(mouse->buttonsJustPressed.empty());
	EXPECT_EQ(mouse->rawX, 12.0);
	EXPECT_EQ(mouse->clampedX, 12.0);
}

TEST_F(Input, ResetAndDestroyGiveAFreshStart) {
	Keyboard* keyboard = Keyboard::getInstance();
	EXPECT_EQ(Keyboard::getInstance(), keyboard);
	keyboard->keyDownListener(1);
	keyboard->keyUpListener(2);
	keyboard->keyDownListener(3);
	keyboard->super = true;
	Keyboard::reset();
	EXPECT_TRUE(keyboard->keysDown.empty() && keyboard->keysJustPressed.empty() && keyboard->keysJustReleased.empty());
	EXPECT_FALSE(keyboard->super);

	Mouse* mouse = Mouse::getInstance();
	mouse->active = false;
	mouse->mouseDownListener(0);
	mouse->mouseUpListener(1);
	mouse->mouseDownListener(2);
	mouse->rawX = mouse->rawY = mouse->clampedX = mouse->clampedY = mouse->wheelDelta = 5.0;
	Mouse::reset();
	EXPECT_TRUE(mouse->active);
	EXPECT_TRUE(mouse->buttonsDown.empty() && mouse->buttonsJustPressed.empty() && mouse->buttonsJustReleased.empty());
	EXPECT_EQ(mouse->rawX + mouse->rawY + mouse->clampedX + mouse->clampedY + mouse->wheelDelta, 0.0);

	Keyboard::getInstance()->keyDownListener(4);
	Mouse::getInstance()->mouseDownListener(4);
	Keyboard::destroyInstance();
	Mouse::destroyInstance();
	EXPECT_TRUE(Keyboard::getInstance()->keysDown.empty());
	EXPECT_TRUE(Mouse::getInstance()->buttonsDown.empty());
}

TEST_F(Input, CursorPositionIsClampedToTheWindow) {
	quen::window = GlContext::ensure(640, 480);
	int w = 0;
	int h = 0;
	glfwGetWindowSize(quen::window, &w, &h);
	ASSERT_EQ(w, 640);
	ASSERT_EQ(h, 480);

	struct Report {
		double x, y;
		double clampedX, clampedY;
	};
	struct Case {
		int cursorMode;
		std::vector<Report> reports;  // in order, from a fresh mouse
	};
	const Case cases[] = {
		{GLFW_CURSOR_NORMAL, {{-5, 700, 0, 480}, {100, 200, 100, 200}, {641, -1, 640, 0}, {640, 480, 640, 480}}},
		// Captured: the clamped position moves by the change of the raw one and stops at the edges,
		// and the first report moves it by the whole reported position.
		{GLFW_CURSOR_DISABLED,
		 {{100, 50, 100, 50}, {90, 60, 90, 60}, {1000, 60, 640, 60}, {990, -600, 630, 0}, {1000, -590, 640, 10}}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.cursorMode);
		quen::cursorMode = c.cursorMode;
		Mouse::reset();
		Mouse* mouse = Mouse::getInstance();
		for (const Report& r : c.reports) {
			SCOPED_TRACE(std::to_string(r.x) + ", " + std::to_string(r.y));
			mouse->mousePositionListener(r.x, r.y);
			EXPECT_EQ(mouse->rawX, r.x);
			EXPECT_EQ(mouse->rawY, r.y);
			EXPECT_EQ(mouse->clampedX, r.clampedX);
			EXPECT_EQ(mouse->clampedY, r.clampedY);
		}
	}

	// Without input focus cursor reports change nothing, button reports still count.
	quen::cursorMode = GLFW_CURSOR_NORMAL;
	Mouse::reset();
	Mouse* mouse = Mouse::getInstance();
	mouse->mousePositionListener(10, 20);
	mouse->active = false;
	mouse->mousePositionListener(30, 40);
	mouse->mouseDownListener(GLFW_MOUSE_BUTTON_LEFT);
	EXPECT_EQ(mouse->rawX, 10);
	EXPECT_EQ(mouse->rawY, 20);
	EXPECT_EQ(mouse->clampedX, 10);
	EXPECT_EQ(mouse->clampedY, 20);
	EXPECT_TRUE(mouse->leftJustPressed());

	// No window yet: nothing to stay inside, and GLFW is not asked about a null window.
	quen::window = nullptr;
	Mouse::reset();
	Mouse::getInstance()->mousePositionListener(30, 40);
	EXPECT_EQ(Mouse::getInstance()->rawX, 30);
	EXPECT_EQ(Mouse::getInstance()->clampedX, 0);
	EXPECT_EQ(Mouse::getInstance()->clampedY, 0);
	quen::cursorMode = GLFW_CURSOR_DISABLED;
}

// A placement sets raw and clamped alike, kept inside the window, even while reports are not
// taken; a captured cursor's next report moves the pointer on from it.
TEST_F(Input, PlacingThePointerKeepsItInsideAndCapturedReportsGoOnFromIt) {
	quen::window = GlContext::ensure(640, 480);
	quen::cursorMode = GLFW_CURSOR_DISABLED;
	Mouse* mouse = Mouse::getInstance();
	mouse->mousePositionListener(300, 200);
	mouse->active = false;
	mouse->placeAt(700, -20);
	EXPECT_EQ(mouse->rawX, 700);
	EXPECT_EQ(mouse->rawY, -20);
	EXPECT_EQ(mouse->clampedX, 640);
	EXPECT_EQ(mouse->clampedY, 0);
	mouse->active = true;
	mouse->mousePositionListener(690, -10);
	EXPECT_EQ(mouse->clampedX, 630);
	EXPECT_EQ(mouse->clampedY, 10);
	quen::window = nullptr;
}
