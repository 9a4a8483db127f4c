#pragma once

#include <vector>

// The arithmetic of window sizing and placement, kept free of GLFW so it can be checked
// without a display.
namespace quen {

struct ModeSize {
	int width;
	int height;
};

struct WindowPosition {
	int x;
	int y;
};

// Size asked for by the settings when they give none: 90 percent of the mode, truncated.
// A dimension of 0 or less counts as not given; a given one is kept.
ModeSize measuredResolution(int width, int height, ModeSize mode);

// Full-screen mode for a requested size: the first mode with the smallest signed
// (requested sum - mode sum), so in effect the largest mode wins. An empty list keeps the request.
ModeSize chooseFullscreenMode(int width, int height, const std::vector<ModeSize>& modes);

// The longest window side drawn whole: Mesa's GL offers no larger viewport or renderbuffer, and
// a screenshot of 16384 x 16384 still fits its int byte count. X truncates a side past 65535, and
// windows far past this on both sides fail in X or in the GL's presentation (a raw X error or a
// crash) far from the setting that asked for them.
constexpr int LARGEST_WINDOW_SIDE = 16384;

// A window size that can be made and drawn: each side at most LARGEST_WINDOW_SIDE.
ModeSize fittedWindowSize(ModeSize requested);

// Top-left corner that centres a window of the given size on a monitor at monitorX, monitorY.
WindowPosition centredPosition(int width, int height, ModeSize mode, int monitorX, int monitorY);

// Index of the monitor to use: the setting, kept inside 0 .. count - 1 (count must be at least 1).
int clampMonitorIndex(int setting, int count);

}
