#include "core/Configuration.h"
#include "core/Step.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

namespace {
void resetStep() {
	quen::step = Step();
	quen::deltaTimeCorrection = 1.0;
}
}

// Times are exact binary fractions of the target 1/64 s, so every expected value is exact.
TEST(Step, TimingTable) {
	resetStep();
	const double target = 1.0 / 64.0;
	struct Case {
		double now;
		double deltaTime;
		double correction;
		bool reverse;
	};
	const Case cases[] = {
		{100.0, target, 1.0, false},                        // first step: the whole run so far, cut to one frame
		{100.0 + 0.5 * target, 0.5 * target, 0.5, false},   // short step keeps its length
		{100.0 + 3.5 * target, target, 1.0, false},         // long step is cut
		{100.0 + 2.5 * target, -target, -1.0, true},        // clock went back
	};
	std::uint64_t cycle = 0;
	for (const Case& c : cases) {
		SCOPED_TRACE(c.now);
		quen::stepTiming(c.now, 64.0);
		EXPECT_EQ(quen::step.targetFrameDuration, target);
		EXPECT_EQ(quen::step.time, c.now);
		EXPECT_EQ(quen::step.lastTimeStamp, c.now);
		EXPECT_EQ(quen::step.deltaTime, c.deltaTime);
		EXPECT_EQ(quen::step.deltaTimeCorrection, c.correction);
		EXPECT_EQ(quen::deltaTimeCorrection, c.correction);
		EXPECT_EQ(quen::step.reverse, c.reverse);
		EXPECT_EQ(quen::step.cycles, ++cycle);
	}
}

TEST(Step, ReadsTheGlfwClockAndTheFpsSetting) {
	ASSERT_TRUE(glfwInit());
	resetStep();
	config.fps = 32.0;
	glfwSetTime(1000.0);
	quen::stepTiming();
	EXPECT_GE(quen::step.time, 1000.0);
	EXPECT_LT(quen::step.time, 2000.0);
	EXPECT_EQ(quen::step.targetFrameDuration, 1.0 / 32.0);
	EXPECT_EQ(quen::step.deltaTime, 1.0 / 32.0);
	EXPECT_EQ(quen::step.cycles, 1u);
	config.reset();
	resetStep();
	glfwTerminate();
}
