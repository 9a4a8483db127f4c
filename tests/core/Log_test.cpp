/*
 * Checks that log output reaches a capture sink only after one is attached, that warnings and
 * errors return normally unless their fatal switch is set, and that a fatal message is written
 * before the process exits with failure.
 */
#include "LogCapture.h"
#include "core/Log.h"

#include <gtest/gtest.h>

TEST(Log, SilentByDefaultAndSinkSeesEveryLevel) {
	Log::reset();
	Log::info("nobody hears this");
	LogCapture capture;
	Log::info("i");
	Log::warn("w");
	Log::error("e");
	ASSERT_EQ(capture.entries().size(), 3u);
	EXPECT_TRUE(capture.contains(Log::Level::INFO, "i"));
	EXPECT_TRUE(capture.contains(Log::Level::WARN, "w"));
	EXPECT_TRUE(capture.contains(Log::Level::ERROR, "e"));
}

TEST(Log, NonFatalLevelsKeepRunning) {
	Log::reset();
	for (int i = 0; i < 100; ++i) {
		Log::warn("warning");
		Log::error("error");
	}
	// Making errors fatal must not make warnings fatal; the reset afterwards keeps later tests
	// non-fatal.
	Log::THROW_ON_ERROR = true;
	Log::warn("still only a warning");
	Log::reset();
	SUCCEED();
}

TEST(LogDeathTest, FatalErrorWritesMessageAndFails) {
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(
		{
			Log::THROW_ON_ERROR = true;
			Log::error("the reason it stopped");
		},
		::testing::ExitedWithCode(EXIT_FAILURE), "the reason it stopped");
}

TEST(LogDeathTest, FatalWarningWritesMessageAndFails) {
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(
		{
			Log::THROW_ON_WARN = true;
			Log::warn("warned to death");
		},
		::testing::ExitedWithCode(EXIT_FAILURE), "warned to death");
}
