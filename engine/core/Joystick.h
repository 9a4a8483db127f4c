#pragma once

#include "core/NodeUpdatable.h"

#include <map>
#include <string>

// One game controller, read through GLFW once per update. The slot tables name which
// device button or axis plays each logical role (slot n is element n - 1; -1 = none).
// The sets are maps from a button number to itself.
class Joystick : public NodeUpdatable {
public:
	static const int BUTTON_SLOTS = 15;
	static const int AXIS_SLOTS = 5;

	int buttonIndex[BUTTON_SLOTS];
	int axisIndex[AXIS_SLOTS];
	// Kept for readers of the axes; the joystick applies none.
	float deadZone;
	int joystickId = 0;
	std::string name = "No controller found";
	std::map<int, int> buttonsDown;
	std::map<int, int> buttonsJustPressed;
	std::map<int, int> buttonsJustReleased;
	std::map<int, float> axes;
	std::map<int, float> lastAxes;

	// Takes the name and layout of the device present at `joystickId`; without one every slot is -1.
	explicit Joystick(float deadZone);

	void buttonDownListener(int button);
	void buttonUpListener(int button);
	void dropButton(int button);
	void setDefaultLayout();
	void setPlayStationLayout();
	// Binds to a device of this name: chooses its layout and logs the connection.
	void connect(const std::string& deviceName);
	// One poll's button states: 1 pressed, 0 released, anything else dropped.
	void takeButtonReport(const unsigned char* buttons, int buttonCount);
	// One poll's axis values, kept as they come; the previous ones move to `lastAxes`.
	void takeAxisReport(const float* axisValues, int axisCount);
	// Polls the device; an absent one reports nothing.
	void update(Step* step) override;
};
