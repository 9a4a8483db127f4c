/*
 * Tests how Joystick turns per-update button and axis reports into held, just-pressed and
 * just-released sets and current and last axes. It also covers the state kept while no device is
 * present and the layout chosen from a device name. JoystickVirtual is tested as well: it reads
 * the keyboard singleton and turns held keys into button entries and key pairs into axis values of
 * -1, 0 or 1. SetUp skips every test when a real controller is present, and holdKeys sets up the
 * keyboard state the virtual joystick reads on its next update.
 */
#include "LogCapture.h"

#include "core/Joystick.h"
#include "core/JoystickVirtual.h"
#include "core/Keyboard.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Expected slot arrays: all -1 when no layout is taken, and the button slots for the default and
// PlayStation layouts.
const int NO_SLOTS[Joystick::BUTTON_SLOTS] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
const int DEFAULT_BUTTONS[Joystick::BUTTON_SLOTS] = {0, 3, 2, 1, 8, 9, 4, 5, 6, -1, 7, 11, 10, 12, 13};
const int PLAYSTATION_BUTTONS[Joystick::BUTTON_SLOTS] = {-1, -1, 3, 0, 4, 6, -1, -1, -1, 1, 7, 5, -1, -1, -1};

// Copies the fixed-size index arrays into vectors so that gtest can compare and print them.
std::vector<int> buttonSlots(const Joystick& joystick) {
	return std::vector<int>(joystick.buttonIndex, joystick.buttonIndex + Joystick::BUTTON_SLOTS);
}

std::vector<int> axisSlots(const Joystick& joystick) {
	return std::vector<int>(joystick.axisIndex, joystick.axisIndex + Joystick::AXIS_SLOTS);
}

std::vector<int> list(const int* values, int count) {
	return std::vector<int>(values, values + count);
}

class Joysticks : public ::testing::Test {
protected:
	// GLFW must be initialized for glfwJoystickPresent to be asked in SetUp.
	static void SetUpTestSuite() { ASSERT_EQ(glfwInit(), GLFW_TRUE); }
	static void TearDownTestSuite() { glfwTerminate(); }

	void SetUp() override {
		if (glfwJoystickPresent(0) == GLFW_TRUE) GTEST_SKIP() << "a real controller is connected";
		Keyboard::reset();
	}

	// Holds exactly the given keys, as the window's key callback would leave them.
	void holdKeys(std::vector<int> keys) {
		Keyboard* keyboard = Keyboard::getInstance();
		// A copy is iterated, because keyUpListener changes keysDown.
		const std::map<int, int> held = keyboard->keysDown;
		for (const auto& k : held) keyboard->keyUpListener(k.first);
		// One update clears the just-released state of the keys let go above, so only the given
		// keys remain as fresh presses.
		keyboard->update(nullptr);
		for (int key : keys) keyboard->keyDownListener(key);
	}
};

}

TEST_F(Joysticks, ButtonReportsKeepHeldJustPressedAndJustReleased) {
	// One report per update: 'P' pressed, 'R' released, 'X' any other state (dropped).
	struct Case {
		const char* reports;
		bool held;
		bool justPressed;
		bool justReleased;
	};
	const Case cases[] = {
		{"P", true, true, false},
		{"PP", true, false, false},
		{"PPP", true, false, false},
		{"PPPR", false, false, true},
		{"PPPRR", false, false, false},
		{"R", false, false, false},  // never held: nothing to release
		{"PRP", true, true, false},
		{"PX", false, false, false},
		{"PRX", false, false, false},
		{"PXP", true, true, false},
	};
	const int button = 3;
	for (const Case& c : cases) {
		SCOPED_TRACE(c.reports);
		Joystick joystick(0.1f);
		for (const char* r = c.reports; *r != '\0'; ++r) {
			unsigned char states[5] = {0, 0, 0, 0, 0};
			states[button] = *r == 'P' ? GLFW_PRESS : *r == 'R' ? GLFW_RELEASE : 2;
			joystick.takeButtonReport(states, 5);
		}
		EXPECT_EQ(joystick.buttonsDown.count(button) == 1, c.held);
		EXPECT_EQ(joystick.buttonsJustPressed.count(button) == 1, c.justPressed);
		EXPECT_EQ(joystick.buttonsJustReleased.count(button) == 1, c.justReleased);
		// The other buttons were reported released all along.
		EXPECT_EQ(joystick.buttonsDown.size() + joystick.buttonsJustPressed.size() + joystick.buttonsJustReleased.size(),
				  static_cast<size_t>(c.held + c.justPressed + c.justReleased));
	}
}

TEST_F(Joysticks, AxesAreKeptAsReportedAndTheLastReportIsRemembered) {
	Joystick joystick(0.25f);
	const float first[3] = {0.1f, -0.9f, 1.0f};
	const float second[2] = {-0.2f, 0.05f};
	joystick.takeAxisReport(first, 3);
	// Axis values are kept exactly as reported; the dead zone is not applied.
	EXPECT_EQ(joystick.axes, (std::map<int, float>{{0, 0.1f}, {1, -0.9f}, {2, 1.0f}}));  // no dead zone
	EXPECT_TRUE(joystick.lastAxes.empty());
	joystick.takeAxisReport(second, 2);
	// Each report replaces the axes outright: axis 2 from the first report is gone after the
	// two-axis report.
	EXPECT_EQ(joystick.axes, (std::map<int, float>{{0, -0.2f}, {1, 0.05f}}));
	EXPECT_EQ(joystick.lastAxes, (std::map<int, float>{{0, 0.1f}, {1, -0.9f}, {2, 1.0f}}));
	EXPECT_EQ(joystick.deadZone, 0.25f);
}

TEST_F(Joysticks, WithoutDeviceNoLayoutIsTakenAndUpdatesReportNothing) {
	LogCapture log;
	Joystick joystick(0.1f);
	EXPECT_EQ(joystick.name, "No controller found");
	EXPECT_EQ(joystick.joystickId, 0);
	EXPECT_EQ(buttonSlots(joystick), list(NO_SLOTS, Joystick::BUTTON_SLOTS));
	EXPECT_EQ(axisSlots(joystick), list(NO_SLOTS, Joystick::AXIS_SLOTS));
	EXPECT_TRUE(log.entries().empty());

	// A held button and an axis value are set by hand to see what an update without a device
	// keeps.
	joystick.buttonDownListener(2);
	joystick.axes[0] = 0.5f;
	joystick.update(nullptr);
	// An absent device reports no button, so what was held stays held; its axes are gone.
	EXPECT_EQ(joystick.buttonsDown.count(2), 1u);
	EXPECT_EQ(joystick.lastAxes, (std::map<int, float>{{0, 0.5f}}));
	EXPECT_TRUE(joystick.axes.empty());
}

TEST_F(Joysticks, DeviceNameChoosesTheLayout) {
	struct Case {
		const char* name;
		bool playStation;
	};
	const Case cases[] = {
		{"Wireless Controller", true},
		{"PLAYSTATION(R)3 Controller", true},
		{"Wireless Controller 2", false},
		{"wireless controller", false},
		{"Microsoft PC-joystick driver", false},
		{"", false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		LogCapture log;
		Joystick joystick(0.1f);
		// Only the exact names "Wireless Controller" and "PLAYSTATION(R)3 Controller" choose the
		// PlayStation layout. A changed case or an added suffix gives the default layout, and so
		// does an empty name.
		joystick.connect(c.name);
		EXPECT_EQ(joystick.name, c.name);
		EXPECT_EQ(buttonSlots(joystick), list(c.playStation ? PLAYSTATION_BUTTONS : DEFAULT_BUTTONS, Joystick::BUTTON_SLOTS));
		// The PlayStation layout leaves every axis slot at -1; the default layout maps slots 0 to
		// 4 to axes 0 to 4.
		const std::vector<int> axes = c.playStation ? std::vector<int>{-1, -1, -1, -1, -1} : std::vector<int>{0, 1, 2, 3, 4};
		EXPECT_EQ(axisSlots(joystick), axes);
		EXPECT_EQ(log.messages(Log::Level::INFO), std::vector<std::string>{std::string("Controller connected to slot 0: ") + c.name});
	}
}

TEST_F(Joysticks, VirtualJoystickTakesTheKeyLayout) {
	JoystickVirtual joy;
	EXPECT_EQ(joy.name, "Virtual Joystick");
	EXPECT_EQ(joy.deadZone, 0.25f);
	// Shares the keyboard singleton rather than owning a keyboard of its own.
	EXPECT_EQ(joy.keyboard, Keyboard::getInstance());
	// Without a device, slots 5, 6 and 10 keep the -1 the base left.
	EXPECT_EQ(buttonSlots(joy), (std::vector<int>{322, 328, 324, 326, -1, -1, 81, 69, 32, -1, 256, 83, 87, 65, 68}));
	EXPECT_EQ(axisSlots(joy), (std::vector<int>{0, 1, 2, 3, 4}));
	EXPECT_EQ((std::vector<int>{joy.leftStickDownKey, joy.leftStickUpKey, joy.leftStickLeftKey, joy.leftStickRightKey,
								joy.rightStickDownKey, joy.rightStickUpKey, joy.rightStickLeftKey, joy.rightStickRightKey,
								joy.axis3NegativeKey, joy.axis3PositiveKey}),
			  (std::vector<int>{83, 87, 65, 68, 75, 73, 74, 76, 90, 67}));

	// Over a device's layout the key layout keeps that device's slots 5, 6 and 10.
	joy.setPlayStationLayout();
	joy.setKeyLayout();
	EXPECT_EQ(buttonSlots(joy), (std::vector<int>{322, 328, 324, 326, 4, 6, 81, 69, 32, 1, 256, 83, 87, 65, 68}));
}

TEST_F(Joysticks, VirtualAxesFollowKeyPairs) {
	struct Case {
		std::vector<int> keys;
		std::map<int, float> axes;
	};
	const Case cases[] = {
		{{}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
		{{GLFW_KEY_W}, {{0, 0}, {1, -1}, {2, 0}, {3, 0}, {4, 0}}},
		{{GLFW_KEY_S}, {{0, 0}, {1, 1}, {2, 0}, {3, 0}, {4, 0}}},
		{{GLFW_KEY_W, GLFW_KEY_S}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
		{{GLFW_KEY_A, GLFW_KEY_I, GLFW_KEY_J, GLFW_KEY_Z}, {{0, -1}, {1, 0}, {2, -1}, {3, -1}, {4, -1}}},
		{{GLFW_KEY_D, GLFW_KEY_K, GLFW_KEY_L, GLFW_KEY_C}, {{0, 1}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}},
	};
	JoystickVirtual joy;
	for (const Case& c : cases) {
		// The keys must be held before joy.update, which reads them from the keyboard.
		holdKeys(c.keys);
		joy.update(nullptr);
		EXPECT_EQ(joy.axes, c.axes);
		// A virtual joystick does not fill lastAxes, unlike a device Joystick.
		EXPECT_TRUE(joy.lastAxes.empty());
	}
}

TEST_F(Joysticks, VirtualButtonsAreTheHeldKeys) {
	JoystickVirtual joy;
	holdKeys({GLFW_KEY_Q, GLFW_KEY_W, GLFW_KEY_K, GLFW_KEY_KP_2});
	joy.update(nullptr);
	// K moves an axis but plays no button.
	EXPECT_EQ(joy.buttonsDown, (std::map<int, int>{{81, 81}, {87, 87}, {322, 322}}));
	EXPECT_EQ(joy.buttonsJustPressed, joy.buttonsDown);

	// Updating the keyboard between joystick updates ends the keys' just-pressed state. The held
	// buttons remain, but none is reported as just pressed.
	Keyboard::getInstance()->update(nullptr);
	joy.update(nullptr);
	EXPECT_EQ(joy.buttonsDown.size(), 3u);
	EXPECT_TRUE(joy.buttonsJustPressed.empty());

	Keyboard::getInstance()->keyUpListener(GLFW_KEY_Q);
	joy.update(nullptr);
	EXPECT_EQ(joy.buttonsDown, (std::map<int, int>{{87, 87}, {322, 322}}));
	EXPECT_EQ(joy.buttonsJustReleased, (std::map<int, int>{{81, 81}}));
	// A release is reported for one update only.
	joy.update(nullptr);
	EXPECT_TRUE(joy.buttonsJustReleased.empty());
}
