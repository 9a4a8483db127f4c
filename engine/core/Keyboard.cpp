/*
 * Holds one Keyboard for the process, made on first use by getInstance. The key callback feeds the
 * listeners, and update, once per step, drops the one-step sets.
 */
#include "core/Keyboard.h"

Keyboard* Keyboard::instance = nullptr;

Keyboard* Keyboard::getInstance() {
	if (instance == nullptr) instance = new Keyboard();
	return instance;
}

void Keyboard::reset() {
	// Does nothing when no instance exists yet; it never creates one.
	if (instance != nullptr) instance->restart();
}

void Keyboard::destroyInstance() {
	delete instance;
	instance = nullptr;
}

void Keyboard::restart() {
	keysDown.clear();
	keysJustPressed.clear();
	keysJustReleased.clear();
	shift = control = alt = super = false;
}

bool Keyboard::keyJustDown(int key) const {
	return keysJustPressed.count(key) != 0;
}

bool Keyboard::keyDown(int key) const {
	return keysJustPressed.count(key) != 0 || keysDown.count(key) != 0;
}

void Keyboard::keyDownListener(int key) {
	keysJustPressed[key] = key;
	keysDown[key] = key;
}

// A press earlier in the same poll stays just pressed: a tap quicker than a step still counts.
void Keyboard::keyUpListener(int key) {
	keysJustReleased[key] = key;
	keysDown.erase(key);
}

void Keyboard::update(Step* step) {
	keysJustPressed.clear();
	keysJustReleased.clear();
}
