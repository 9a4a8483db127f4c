#pragma once

#include "core/Joystick.h"

class Keyboard;

// A joystick played on the keyboard: keys act as the buttons (the button numbers are
// their key codes) and key pairs push the axes to -1 or +1.
class JoystickVirtual : public Joystick {
public:
	Keyboard* keyboard;
	int leftStickDownKey;
	int leftStickUpKey;
	int leftStickLeftKey;
	int leftStickRightKey;
	int rightStickDownKey;
	int rightStickUpKey;
	int rightStickLeftKey;
	int rightStickRightKey;
	int axis3NegativeKey;
	int axis3PositiveKey;

	JoystickVirtual();

	// Writes the key slots over the device layout; button slots 5, 6 and 10 keep theirs.
	void setKeyLayout();
	// Reads the keyboard instead of polling a device; `lastAxes` stays empty.
	void update(Step* step) override;

private:
	void pushAxis(int slot, int negativeKey, int positiveKey);
};
