#include "core/Step.h"

#include "core/Configuration.h"

#include <GLFW/glfw3.h>

namespace quen {
Step step;
double deltaTimeCorrection = 1.0;

void stepTiming(double now, double fps) {
	const double target = 1.0 / fps;
	double dt = now - step.lastTimeStamp;
	double correction = dt / target;
	// A long step is cut to one frame; a short one keeps its real length.
	if (correction > 1.0) {
		correction = 1.0;
		dt = target;
	}
	deltaTimeCorrection = correction;
	step.reverse = dt < 0.0;
	step.cycles += 1;
	step.targetFrameDuration = target;
	step.time = now;
	step.deltaTime = dt;
	step.deltaTimeCorrection = correction;
	step.lastTimeStamp = now;
}

void stepTiming() {
	stepTiming(glfwGetTime(), config.fps);
}
}
