/*
 * Integer arithmetic for window size, full-screen mode choice, centring and monitor choice, all on
 * GLFW-free values.
 */
#include "core/WindowPlacement.h"

#include <algorithm>
#include <climits>

namespace quen {

ModeSize measuredResolution(int width, int height, ModeSize mode) {
	ModeSize result{width, height};
	// With a 1920-wide mode and a width of 0, the request becomes 1728.
	if (width <= 0) result.width = static_cast<int>(mode.width * 0.9);
	if (height <= 0) result.height = static_cast<int>(mode.height * 0.9);
	return result;
}

ModeSize chooseFullscreenMode(int width, int height, const std::vector<ModeSize>& modes) {
	ModeSize chosen{width, height};
	long long best = INT_MAX;
	for (const ModeSize& mode : modes) {
		// A larger mode gives a negative d: a 1280x720 request against 1920x1080 and 1280x720
		// gives -1000 and 0.
		const long long d = (static_cast<long long>(width) + height) - (static_cast<long long>(mode.width) + mode.height);
		if (d < best) {
			best = d;
			chosen = mode;
		}
	}
	return chosen;
}

ModeSize fittedWindowSize(ModeSize requested) {
	return {std::min(requested.width, LARGEST_WINDOW_SIDE), std::min(requested.height, LARGEST_WINDOW_SIDE)};
}

WindowPosition centredPosition(int width, int height, ModeSize mode, int monitorX, int monitorY) {
	// A window larger than the mode gets a negative offset.
	return {(mode.width - width) / 2 + monitorX, (mode.height - height) / 2 + monitorY};
}

int clampMonitorIndex(int setting, int count) {
	return std::clamp(setting, 0, count - 1);
}

}
