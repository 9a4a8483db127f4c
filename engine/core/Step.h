#pragma once

#include "core/Node.h"

#include <cstdint>

// Timing record handed to every update; one process-wide instance, refreshed once per loop step.
class Step : public Node {
public:
	double targetFrameDuration = 0.0;
	double time = 0.0;
	double deltaTimeCorrection = 0.0;
	double lastTimeStamp = 0.0;
	double deltaTime = 0.0;
	std::uint64_t cycles = 0;
	bool reverse = false;
};

namespace quen {
extern Step step;
// The last step's correction, kept apart for code that has no Step at hand.
extern double deltaTimeCorrection;

// Refreshes `step` from the GLFW clock and the fps setting.
void stepTiming();
// The same with the clock reading and the fps given, so the arithmetic can be driven exactly.
void stepTiming(double now, double fps);
}
