#pragma once

#include "core/NodeUpdatable.h"

#include <map>

// Process-wide keyboard state, fed by the window's key callback. Key codes are GLFW's.
// The sets are maps from a code to itself.
class Keyboard : public NodeUpdatable {
public:
	std::map<int, int> keysDown;
	std::map<int, int> keysJustPressed;
	std::map<int, int> keysJustReleased;
	bool shift = false;
	bool control = false;
	bool alt = false;
	bool super = false;

	// The singleton, made on the first call.
	static Keyboard* getInstance();
	// Empties the singleton's sets and clears its modifiers, as if just made (tests start here).
	static void reset();
	// Deletes the singleton; the next getInstance makes a new one (engine shut-down).
	static void destroyInstance();

	bool keyJustDown(int key) const;
	bool keyDown(int key) const;
	void keyDownListener(int key);
	void keyUpListener(int key);
	// Forgets the one-step sets; held keys and modifiers stay.
	void update(Step* step) override;

private:
	Keyboard() = default;
	void restart();
	static Keyboard* instance;
};
