/*
 * Tests the engine's small helpers against fixed expectations: an elastic ease-out curve, a
 * date-and-seconds timestamp, and file reading, existence checks and creation. File tests log
 * through a LogCapture, so both return values and exact log lines are checked. They use relative
 * paths inside a TempDir and check how paths are normalised by text, including Windows separators,
 * before any file is opened.
 */
#include "LogCapture.h"
#include "TempDir.h"
#include "core/Easing.h"
#include "core/FileUtils.h"
#include "core/Timestamp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <sys/stat.h>

// Argument order is time, start, change, duration, period, amplitude, phase; a -1 stands for "use
// the default" in period, amplitude and phase.
TEST(Easing, Table) {
	struct Case {
		float t, start, change, duration, period, amplitude, phase, expected;
	};
	// Expected value at t = 0.5 of a unit curve, built with the default period 0.3 and phase
	// 0.075; the overshoot above 1 is scaled by 2^-5, that is 1/32.
	const float a = std::sin((0.5f * 1.0f - 0.075f) * 6.283184f / 0.3f) * (std::pow(2.0f, -5.0f) * 1.0f) + 1.0f;
	const Case cases[] = {
		{0.0f, 3.0f, 9.0f, 2.0f, 0.1f, 7.0f, 0.3f, 3.0f},  // t = 0 is start, whatever else
		{2.0f, 3.0f, 9.0f, 2.0f, -1.0f, -1.0f, -1.0f, 12.0f},  // t = duration is exactly start + change
		{0.5f, 0.0f, 1.0f, 1.0f, -1.0f, -1.0f, -1.0f, a},  // defaults: period 0.3, phase 0.075
		{0.5f, 0.0f, 1.0f, 1.0f, -1.0f, 0.5f, -1.0f, a},  // amplitude below change becomes change
	};
	for (const Case& c : cases) {
		EXPECT_FLOAT_EQ(easeOutElastic(c.t, c.start, c.change, c.duration, c.period, c.amplitude, c.phase), c.expected);
	}
	// An amplitude above the change is kept: the overshoot doubles.
	const float with2 = easeOutElastic(0.5f, 0.0f, 1.0f, 1.0f, -1.0f, 2.0f, -1.0f) - 1.0f;
	// Doubling the amplitude from 1 to 2 doubles only the part above start + change, so the test
	// subtracts 1 on both sides before comparing.
	EXPECT_NEAR(with2, 2.0f * (a - 1.0f), 1e-6f);
	// The studio splash's curve rises from -1 and settles near 0.
	EXPECT_FLOAT_EQ(easeOutElastic(0.0f, -1.0f, 1.0f, 0.75f, 1.2f, -1.0f, 1.02f), -1.0f);
	// At t = 0.7 of 0.75 the curve must already be within 0.01 of its end, -1 + 1 = 0.
	EXPECT_NEAR(easeOutElastic(0.7f, -1.0f, 1.0f, 0.75f, 1.2f, -1.0f, 1.02f), 0.0f, 0.01f);
}

TEST(Timestamp, DateWithoutLeadingZerosThenSeconds) {
	// The date part follows the local zone; forcing UTC makes it comparable with gmtime_r below.
	setenv("TZ", "UTC", 1);
	tzset();
	const std::time_t before = std::time(nullptr);
	const std::string stamp = getTimestamp();
	const std::time_t after = std::time(nullptr);
	std::smatch m;
	// Year of four digits, month and day of one or two digits with no leading zero, then an
	// underscore and the epoch seconds.
	ASSERT_TRUE(std::regex_match(stamp, m, std::regex("(\\d{4})-([1-9]\\d?)-([1-9]\\d?)_(\\d+)")));
	const long long seconds = std::stoll(m[4]);
	// The seconds must fall between the two clock reads taken around the call.
	EXPECT_GE(seconds, before);
	EXPECT_LE(seconds, after);
	std::tm utc{};
	const std::time_t t = static_cast<std::time_t>(seconds);
	gmtime_r(&t, &utc);
	EXPECT_EQ(std::stoi(m[1]), utc.tm_year + 1900);
	EXPECT_EQ(std::stoi(m[2]), utc.tm_mon + 1);
	EXPECT_EQ(std::stoi(m[3]), utc.tm_mday);
}

TEST(Files, ReadExistsAndCreate) {
	TempDir dir;
	LogCapture log;
	{ std::ofstream("empty.txt"); }
	{ std::ofstream("full.txt") << "keep me\r\nline 2"; }
	// An empty file reads as "" with no error, unlike a missing one.
	EXPECT_EQ(readFile("empty.txt"), "");
	// Carriage returns survive, so the read is not line-translated.
	EXPECT_EQ(readFile("full.txt"), "keep me\r\nline 2");
	EXPECT_TRUE(log.messages(Log::Level::ERROR).empty());
	EXPECT_TRUE(log.contains(Log::Level::INFO, "File \"full.txt\" read."));

	EXPECT_EQ(readFile("missing.txt"), "");
	EXPECT_TRUE(log.contains(Log::Level::ERROR, "File \"missing.txt\" could not be opened for reading."));

	EXPECT_TRUE(fileExists("full.txt"));
	EXPECT_FALSE(fileExists("missing.txt"));

	// On an existing file this returns true and leaves its contents untouched.
	EXPECT_TRUE(createFileIfMissing("full.txt"));
	EXPECT_EQ(readFile("full.txt"), "keep me\r\nline 2");
	EXPECT_TRUE(createFileIfMissing("new.txt"));
	EXPECT_TRUE(fileExists("new.txt"));
	// Creation does not make missing parent folders; it fails and logs.
	EXPECT_FALSE(createFileIfMissing("no/such/folder/x.txt"));
	EXPECT_TRUE(log.contains(Log::Level::ERROR, "File \"no/such/folder/x.txt\" could not be created."));
}

TEST(Files, CreateNeverTruncatesAnUnreadableFile) {
	TempDir dir;
	LogCapture log;
	{ std::ofstream("secret.txt") << "contents"; }
	// Write-only permission makes the file unreadable, so fileExists reports false for a file that
	// is there.
	std::filesystem::permissions("secret.txt", std::filesystem::perms::owner_write);
	// A process that can still read it cannot set up this case, so the test is skipped.
	if (fileExists("secret.txt")) GTEST_SKIP() << "running with rights that read any file";
	EXPECT_TRUE(createFileIfMissing("secret.txt"));
	// Read permission is restored only to check that the original contents survived.
	std::filesystem::permissions("secret.txt", std::filesystem::perms::owner_all);
	EXPECT_EQ(readFile("secret.txt"), "contents");
}

TEST(Files, PathsAreNormalisedByTextBeforeOpening) {
	TempDir dir;
	LogCapture log;
	std::filesystem::create_directories("assets/engine basics");
	{ std::ofstream("assets/engine basics/x.txt") << "found"; }
	// "assets/textures" does not exist: only a textual resolution of ".." finds the file.
	EXPECT_TRUE(fileExists("assets/textures/../engine basics/x.txt"));
	EXPECT_EQ(readFile("assets/textures/../engine basics/x.txt"), "found");
	// "." is dropped and "b/.." cancels, leaving "a/c".
	EXPECT_EQ(normalisedPath("a/./b/../c"), "a/c");
	EXPECT_EQ(normalisedPath(""), "");
	// Content written on Windows: backslashes are separators too.
	EXPECT_EQ(normalisedPath("a\\.\\b\\..\\c"), "a/c");
	EXPECT_EQ(readFile("assets\\textures\\..\\engine basics\\x.txt"), "found");
}

// Only regular files are read: a folder cannot be, and opening a FIFO would wait for a writer.
TEST(Files, FoldersAndFifosAreNoFiles) {
	TempDir dir;
	LogCapture log;
	std::filesystem::create_directory("folder");
	// mkfifo returns 0 on success; without a FIFO the loop would test only the folder.
	ASSERT_EQ(mkfifo("fifo", 0600), 0);
	for (const std::string path : {"folder", "fifo"}) {
		SCOPED_TRACE(path);
		// Cleared per path so each path's error list is compared on its own.
		log.clear();
		EXPECT_FALSE(fileExists(path));
		EXPECT_EQ(readFile(path), "");
		EXPECT_FALSE(createFileIfMissing(path));
		// Exactly two errors, in this order: fileExists logs nothing, and readFile and
		// createFileIfMissing each log one.
		EXPECT_EQ(log.messages(Log::Level::ERROR),
				  (std::vector<std::string>{"File \"" + path + "\" could not be opened for reading.",
											"File \"" + path + "\" could not be created."}));
	}
	// createFileIfMissing must not have replaced the FIFO with a regular file.
	EXPECT_TRUE(std::filesystem::is_fifo("fifo"));
}
