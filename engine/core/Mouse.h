#pragma once

#include "core/NodeUpdatable.h"

#include <map>

// Process-wide mouse state, fed by the window's callbacks. Button numbers are GLFW's
// (0 left, 1 right, 2 middle); positions count y upward from the window's bottom edge.
class Mouse : public NodeUpdatable {
public:
	// Position reports are taken only while set (the window has input focus).
	bool active = true;
	std::map<int, int> buttonsDown;
	std::map<int, int> buttonsJustPressed;
	std::map<int, int> buttonsJustReleased;
	double rawX = 0.0;
	double rawY = 0.0;
	double wheelDelta = 0.0;
	// The position kept inside the window: 0 to width, 0 to height.
	double clampedX = 0.0;
	double clampedY = 0.0;

	// The singleton, made on the first call.
	static Mouse* getInstance();
	// Puts the singleton back to the state it was made with (tests start here).
	static void reset();
	// Deletes the singleton; the next getInstance makes a new one (engine shut-down).
	static void destroyInstance();

	bool leftJustPressed() const;
	bool leftJustReleased() const;
	void mouseDownListener(int button);
	void mouseUpListener(int button);
	void mousePositionListener(double x, double y);
	// Puts the pointer at a window position, raw and clamped alike, in either cursor mode and
	// whether or not reports are taken: later reports move it on from there.
	void placeAt(double x, double y);
	// Forgets the one-step sets and the wheel delta; held buttons and positions stay.
	void update(Step* step) override;

private:
	Mouse() = default;
	void restart();
	static Mouse* instance;
};
