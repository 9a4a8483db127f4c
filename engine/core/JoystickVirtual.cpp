/*
 * Drives the Joystick sets and axes from the Keyboard singleton. setKeyLayout stores key codes in
 * the button slots and an identity axis table. update turns the keys held this step into button
 * events and axis values, and a key counts as held while it is just pressed, so a tap within one
 * poll counts.
 */
#include "core/JoystickVirtual.h"

#include "core/Keyboard.h"

#include <GLFW/glfw3.h>

namespace {

// Button slots in the order the keyboard is read.
const int BUTTON_ORDER[] = {7, 8, 2, 1, 3, 4, 9, 11, 13, 12, 14, 15};

}

JoystickVirtual::JoystickVirtual() : Joystick(0.25f), keyboard(Keyboard::getInstance()) {
	name = "Virtual Joystick";
	setKeyLayout();
}

void JoystickVirtual::setKeyLayout() {
	const struct {
		int slot;
		int key;
	} buttons[] = {
		{1, GLFW_KEY_KP_2}, {2, GLFW_KEY_KP_8}, {3, GLFW_KEY_KP_4}, {4, GLFW_KEY_KP_6}, {7, GLFW_KEY_Q},
		{8, GLFW_KEY_E}, {9, GLFW_KEY_SPACE}, {11, GLFW_KEY_ESCAPE}, {12, GLFW_KEY_S}, {13, GLFW_KEY_W},
		{14, GLFW_KEY_A}, {15, GLFW_KEY_D},
	};
	for (const auto& b : buttons) buttonIndex[b.slot - 1] = b.key;
	for (int i = 0; i < AXIS_SLOTS; ++i) axisIndex[i] = i;

	leftStickDownKey = GLFW_KEY_S;
	leftStickUpKey = GLFW_KEY_W;
	leftStickLeftKey = GLFW_KEY_A;
	leftStickRightKey = GLFW_KEY_D;
	rightStickDownKey = GLFW_KEY_K;
	rightStickUpKey = GLFW_KEY_I;
	rightStickLeftKey = GLFW_KEY_J;
	rightStickRightKey = GLFW_KEY_L;
	axis3NegativeKey = GLFW_KEY_Z;
	axis3PositiveKey = GLFW_KEY_C;
}

void JoystickVirtual::pushAxis(int slot, int negativeKey, int positiveKey) {
	// With the identity axis table, slot n writes axes[n - 1]. Holding W alone gives slot 2 the
	// value -1; holding both keys of a pair gives 0.
	float& value = axes[axisIndex[slot - 1]];
	value = 0.0f;
	if (keyboard->keyDown(negativeKey)) value -= 1.0f;
	if (keyboard->keyDown(positiveKey)) value += 1.0f;
}

void JoystickVirtual::update(Step* step) {
	pushAxis(2, leftStickUpKey, leftStickDownKey);
	pushAxis(1, leftStickLeftKey, leftStickRightKey);
	pushAxis(4, rightStickUpKey, rightStickDownKey);
	pushAxis(5, rightStickLeftKey, rightStickRightKey);
	pushAxis(3, axis3NegativeKey, axis3PositiveKey);
	// These are the same twelve slots setKeyLayout fills; slots 5, 6 and 10 are never read here.
	for (int slot : BUTTON_ORDER) {
		const int key = buttonIndex[slot - 1];
		if (keyboard->keyDown(key)) {
			buttonDownListener(key);
		} else {
			buttonUpListener(key);
		}
	}
}
