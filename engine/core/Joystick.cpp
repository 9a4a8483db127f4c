/*
 * Tracks one GLFW controller. update polls its button and axis arrays, and the report methods turn
 * them into the down, just-pressed and just-released sets and the axis maps. connect picks a slot
 * table by the device's name and copies it into buttonIndex and axisIndex.
 */
#include "core/Joystick.h"

#include "core/Log.h"

#include <GLFW/glfw3.h>

#include <algorithm>

namespace {

const int DEFAULT_BUTTONS[Joystick::BUTTON_SLOTS] = {0, 3, 2, 1, 8, 9, 4, 5, 6, -1, 7, 11, 10, 12, 13};
const int DEFAULT_AXES[Joystick::AXIS_SLOTS] = {0, 1, 2, 3, 4};
const int PLAYSTATION_BUTTONS[Joystick::BUTTON_SLOTS] = {-1, -1, 3, 0, 4, 6, -1, -1, -1, 1, 7, 5, -1, -1, -1};
const int PLAYSTATION_AXES[Joystick::AXIS_SLOTS] = {-1, -1, -1, -1, -1};

}

Joystick::Joystick(float deadZone) : deadZone(deadZone) {
	// Every slot starts at -1, so with no device present no role maps to a button or axis.
	std::fill(buttonIndex, buttonIndex + BUTTON_SLOTS, -1);
	std::fill(axisIndex, axisIndex + AXIS_SLOTS, -1);
	if (glfwJoystickPresent(joystickId) != GLFW_TRUE) return;
	const char* deviceName = glfwGetJoystickName(joystickId);
	connect(deviceName != nullptr ? deviceName : "");
}

void Joystick::buttonDownListener(int button) {
	buttonsJustReleased.erase(button);
	// For a button held over two reports, the first report adds it to both sets. The second finds
	// it already down and takes it out of just-pressed, so a press is new for one report only.
	if (buttonsDown.count(button) == 0) {
		buttonsJustPressed[button] = button;
	} else {
		buttonsJustPressed.erase(button);
	}
	buttonsDown[button] = button;
}

void Joystick::buttonUpListener(int button) {
	buttonsJustReleased.erase(button);
	// A release of a button that is not held only clears the earlier just-released mark, so that
	// mark also lasts one report.
	if (buttonsDown.count(button) == 0) return;
	buttonsDown.erase(button);
	buttonsJustPressed.erase(button);
	buttonsJustReleased[button] = button;
}

void Joystick::dropButton(int button) {
	buttonsDown.erase(button);
	buttonsJustPressed.erase(button);
	buttonsJustReleased.erase(button);
}

void Joystick::setDefaultLayout() {
	std::copy(DEFAULT_BUTTONS, DEFAULT_BUTTONS + BUTTON_SLOTS, buttonIndex);
	std::copy(DEFAULT_AXES, DEFAULT_AXES + AXIS_SLOTS, axisIndex);
}

void Joystick::setPlayStationLayout() {
	std::copy(PLAYSTATION_BUTTONS, PLAYSTATION_BUTTONS + BUTTON_SLOTS, buttonIndex);
	std::copy(PLAYSTATION_AXES, PLAYSTATION_AXES + AXIS_SLOTS, axisIndex);
}

void Joystick::connect(const std::string& deviceName) {
	name = deviceName;
	if (name == "Wireless Controller" || name == "PLAYSTATION(R)3 Controller") {
		setPlayStationLayout();
	} else {
		setDefaultLayout();
	}
	Log::info("Controller connected to slot " + std::to_string(joystickId) + ": " + name);
}

void Joystick::takeButtonReport(const unsigned char* buttons, int buttonCount) {
	for (int i = 0; i < buttonCount; ++i) {
		if (buttons[i] == GLFW_PRESS) {
			buttonDownListener(i);
		} else if (buttons[i] == GLFW_RELEASE) {
			buttonUpListener(i);
		} else {
			dropButton(i);
		}
	}
}

void Joystick::takeAxisReport(const float* axisValues, int axisCount) {
	lastAxes = axes;
	axes.clear();
	// Clearing first means an axis missing from this report is gone, not kept at its old value.
	for (int i = 0; i < axisCount; ++i) axes[i] = axisValues[i];
}

// Each array is used before the next query, which may free it when the device has gone.
void Joystick::update(Step* step) {
	int buttonCount = 0;
	const unsigned char* buttons = glfwGetJoystickButtons(joystickId, &buttonCount);
	// With no array the count is zero and no listener runs, so buttons held when the device went
	// stay in buttonsDown.
	takeButtonReport(buttons, buttons != nullptr ? buttonCount : 0);
	int axisCount = 0;
	const float* axisValues = glfwGetJoystickAxes(joystickId, &axisCount);
	takeAxisReport(axisValues, axisValues != nullptr ? axisCount : 0);
}
