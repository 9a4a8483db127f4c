/*
 * Tests the pure window-geometry helpers with tables of sizes and expected results, plus the VR
 * runtime loader's refusal paths. The helpers measure a default window as a share of the monitor
 * mode and pick a fullscreen mode. They also centre a window on a monitor, shrink oversized
 * requests and clamp a monitor index. Each table row is checked on both dimensions, with the input
 * printed on failure.
 */
#include "LogCapture.h"
#include "core/HmdRuntime.h"
#include "core/WindowPlacement.h"

#include <gtest/gtest.h>

using quen::ModeSize;

TEST(WindowPlacement, MeasuredResolution) {
	struct Case {
		int width, height;
		ModeSize mode;
		int expectedWidth, expectedHeight;
	};
	// A non-positive side becomes 90% of the mode, truncated: 1920 * 0.9 = 1728 and 1024 * 0.9 =
	// 921.6, giving 921.
	const Case cases[] = {
		{0, 0, {1920, 1080}, 1728, 972},
		{0, 0, {1280, 1024}, 1152, 921},  // 921.6 truncates
		{-5, 0, {1280, 1024}, 1152, 921},  // negative is measured like 0
		{800, 0, {1280, 1024}, 800, 921},  // a given dimension is kept
		{0, -1, {1000, 1000}, 900, 900},
		{800, 600, {1920, 1080}, 800, 600},
	};
	for (const Case& c : cases) {
		const ModeSize size = quen::measuredResolution(c.width, c.height, c.mode);
		EXPECT_EQ(size.width, c.expectedWidth) << c.width << "x" << c.height;
		EXPECT_EQ(size.height, c.expectedHeight) << c.width << "x" << c.height;
	}
}

TEST(WindowPlacement, FullscreenModeTakesTheLargestFirst) {
	struct Case {
		int width, height;
		std::vector<ModeSize> modes;
		ModeSize expected;
	};
	// The mode with the largest width + height wins whatever was requested. 1080 + 1920 and 1920 +
	// 1080 both sum to 3000, so the earlier entry is kept. Only an empty list returns the
	// requested size.
	const Case cases[] = {
		{800, 600, {{800, 600}, {1920, 1080}}, {1920, 1080}},  // larger beats the exact match
		{800, 600, {{1920, 1080}, {800, 600}}, {1920, 1080}},
		{800, 600, {{1024, 768}, {1080, 1920}, {1920, 1080}}, {1080, 1920}},  // first of equal sums
		{4000, 4000, {{640, 480}, {800, 600}}, {800, 600}},
		{800, 600, {}, {800, 600}},
	};
	for (const Case& c : cases) {
		const ModeSize chosen = quen::chooseFullscreenMode(c.width, c.height, c.modes);
		EXPECT_EQ(chosen.width, c.expected.width);
		EXPECT_EQ(chosen.height, c.expected.height);
	}
}

TEST(WindowPlacement, CentredPosition) {
	struct Case {
		int width, height;
		ModeSize mode;
		int monitorX, monitorY;
		int x, y;
	};
	// Position is monitor origin + (mode - window) / 2 in integer division, for example (1920 -
	// 1001) / 2 = 459. A negative remainder rounds toward zero, so (1080 - 1081) / 2 gives 0.
	const Case cases[] = {
		{800, 600, {1920, 1080}, 0, 0, 560, 240},
		{1152, 921, {1280, 1024}, 0, 0, 64, 51},
		{800, 600, {1920, 1080}, 1920, 0, 2480, 240},  // second monitor to the right
		{1001, 601, {1920, 1080}, 0, 0, 459, 239},  // odd remainders truncate
		{2000, 1200, {1920, 1080}, 0, 0, -40, -60},  // larger than the monitor: toward zero
		{2001, 1081, {1920, 1080}, 0, 0, -40, 0},
	};
	for (const Case& c : cases) {
		const quen::WindowPosition at = quen::centredPosition(c.width, c.height, c.mode, c.monitorX, c.monitorY);
		EXPECT_EQ(at.x, c.x) << c.width << "x" << c.height;
		EXPECT_EQ(at.y, c.y) << c.width << "x" << c.height;
	}
}

TEST(WindowPlacement, OnlyWindowsTooLargeToDrawAreShrunk) {
	struct Case {
		ModeSize requested, expected;
	};
	// Each side is clamped to at most 16384 on its own; anything up to that is kept as requested.
	const Case cases[] = {
		{{800, 600}, {800, 600}},
		{{1600, 1200}, {1600, 1200}},  // larger than any usual monitor, still made
		{{16384, 16384}, {16384, 16384}},
		{{16385, 600}, {16384, 600}},  // each side on its own
		{{640, 100000}, {640, 16384}},
		{{100000, 100000}, {16384, 16384}},
	};
	for (const Case& c : cases) {
		const ModeSize fitted = quen::fittedWindowSize(c.requested);
		EXPECT_EQ(fitted.width, c.expected.width) << c.requested.width << "x" << c.requested.height;
		EXPECT_EQ(fitted.height, c.expected.height) << c.requested.width << "x" << c.requested.height;
	}
}

TEST(WindowPlacement, MonitorIndexIsClampedIntoRange) {
	// The index is held in [0, count - 1]: 5 of 2 monitors becomes 1, and -3 becomes 0.
	EXPECT_EQ(quen::clampMonitorIndex(5, 2), 1);
	EXPECT_EQ(quen::clampMonitorIndex(1, 2), 1);
	EXPECT_EQ(quen::clampMonitorIndex(0, 1), 0);
	EXPECT_EQ(quen::clampMonitorIndex(-3, 2), 0);
}

TEST(HmdRuntime, AbsentOrIncompleteLibraryMeansNoRuntime) {
	LogCapture log;
	// In the test environment no runtime is found, and the search ends with one warning.
	EXPECT_EQ(quen::HmdRuntime::find(), nullptr);
	EXPECT_TRUE(log.contains(Log::Level::WARN, "VR runtime not found; running without VR"));

	log.clear();
	// A library that cannot be loaded gives nullptr and exactly one warning.
	EXPECT_EQ(quen::HmdRuntime::open("libvantor-no-such-runtime.so"), nullptr);
	EXPECT_EQ(log.messages(Log::Level::WARN).size(), 1u);

	// A library that opens but offers none of the entry points is no runtime either.
	log.clear();
	// libm loads fine but exports none of the runtime's entry points.
	EXPECT_EQ(quen::HmdRuntime::open("libm.so.6"), nullptr);
	EXPECT_TRUE(log.contains(Log::Level::WARN, "VR runtime \"libm.so.6\" lacks an entry point; running without VR"));
}
