/*
 * Tests how the global config loads a JSON settings file. A first run writes the defaults, an
 * existing file is read and left untouched, and each key is checked for type and range, with a
 * warning and a default when it fails. Each test runs in a fresh working folder and resets config
 * before and after, so no test sees another's values. Warnings and errors are read through
 * LogCapture. Parse failures, a folder or FIFO in the file's place, and the fatal path under
 * Log::THROW_ON_ERROR are checked against the log and against the bytes left on disk.
 */
#include "LogCapture.h"
#include "TempDir.h"
#include "core/Configuration.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>

#include <sys/stat.h>

namespace {

// A relative path, so it lands in each test's own working folder; its data folder has to exist
// first, which SetUp makes.
const char* const PATH = "data/config.json";

void writeText(const std::string& text) {
	// Binary mode writes the bytes exactly as given, so readBytes can compare them later; the
	// temporary stream flushes and closes at the end of the statement.
	std::ofstream(PATH, std::ios::binary) << text;
}

std::string readBytes() {
	std::ifstream in(PATH, std::ios::binary);
	std::stringstream buffer;
	buffer << in.rdbuf();
	return buffer.str();
}

// A fresh working folder with a "data" folder and the settings as at program start.
class Settings : public ::testing::Test {
protected:
	void SetUp() override {
		std::filesystem::create_directory("data");
		// reset leaves fps at 0, gain empty and title "Untitled" (as EveryKeyIsRead shows), so no
		// test starts from values left by an earlier one.
		config.reset();
	}
	void TearDown() override { config.reset(); }

	TempDir dir;
	LogCapture log;
};

// The five named gains a load fills in, each at 1.0; the ASSERT stops the test before at() could
// throw on a missing name.
void expectDefaultGains(const std::map<std::string, float>& gain) {
	ASSERT_EQ(gain.size(), 5u);
	for (const char* name : {"other", "sfx", "music", "voice", "master"}) EXPECT_EQ(gain.at(name), 1.0f) << name;
}

}

TEST_F(Settings, FirstRunWritesDefaultsAndReadsThemBack) {
	config.load(PATH);

	Json::Value written;
	std::ifstream in(PATH);
	ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &written, nullptr));
	EXPECT_EQ(written["fps"].asDouble(), 60.0);
	EXPECT_EQ(written["resolution"]["x"], 0);
	EXPECT_EQ(written["resolution"]["y"], 0);
	EXPECT_EQ(written["title"], "Untitled");
	// The default file has a gain member holding null, yet the load still fills the five gains, so
	// null counts as no gains at all.
	EXPECT_TRUE(written["gain"].isNull());
	EXPECT_TRUE(written.isMember("gain"));
	EXPECT_EQ(written["rngSeed"], 0);
	EXPECT_EQ(written["monitor"], 0);
	for (const char* key : {"fullscreen", "useLibOVR", "nodeCounting"}) EXPECT_EQ(written[key], false) << key;

	EXPECT_EQ(config.fps, 60.0);
	EXPECT_EQ(config.title, "Untitled");
	expectDefaultGains(config.gain);
	EXPECT_TRUE(log.messages(Log::Level::WARN).empty());
	EXPECT_TRUE(log.messages(Log::Level::ERROR).empty());
}

TEST_F(Settings, ExistingFileIsReadNotRewritten) {
	// The leading comment has to be accepted by the reader; the unchanged bytes afterwards show
	// that load never rewrites a file that already exists.
	const std::string text = "// hand-written\n{\"fps\": 30}";
	writeText(text);
	config.load(PATH);
	EXPECT_EQ(readBytes(), text);
	EXPECT_EQ(config.fps, 30.0);
	EXPECT_FALSE(config.fullscreen);
	EXPECT_EQ(config.resolution.x, 0);
	EXPECT_EQ(config.resolution.y, 0);
	EXPECT_EQ(config.rngSeed, 0);
	EXPECT_EQ(config.monitor, 0);
	EXPECT_EQ(config.title, "Untitled");
	expectDefaultGains(config.gain);
	EXPECT_TRUE(log.messages(Log::Level::WARN).empty());
}

TEST_F(Settings, EveryKeyIsRead) {
	writeText(R"({"fullscreen": true, "resolution": {"x": 800, "y": 600}, "fps": 144.5, "rngSeed": 7,
		"monitor": 2, "title": "Shoot-out", "useLibOVR": true, "nodeCounting": true})");
	config.load(PATH);
	EXPECT_TRUE(config.fullscreen);
	EXPECT_EQ(config.resolution.x, 800);
	EXPECT_EQ(config.resolution.y, 600);
	EXPECT_EQ(config.fps, 144.5);
	EXPECT_EQ(config.rngSeed, 7);
	EXPECT_EQ(config.monitor, 2);
	EXPECT_EQ(config.title, "Shoot-out");
	EXPECT_TRUE(config.useLibOVR);
	EXPECT_TRUE(config.nodeCounting);

	// After reset fps is 0 and gain is empty, unlike the 60 and five gains of a loaded default, so
	// reset alone is not a usable state.
	config.reset();
	EXPECT_FALSE(config.fullscreen);
	EXPECT_EQ(config.fps, 0.0);
	EXPECT_EQ(config.title, "Untitled");
	EXPECT_TRUE(config.gain.empty());
}

TEST_F(Settings, GainsMergeWithTheDefaults) {
	config.gain["music"] = 0.1f;  // a load resets the five defaults
	writeText(R"({"gain": {"music": 0.5, "ambience": 0.8}})");
	config.load(PATH);
	// Six entries: the five defaults plus ambience. The earlier 0.1 for music is gone because the
	// load rebuilds the defaults before merging, and the file's 0.5 then replaces 1.0.
	ASSERT_EQ(config.gain.size(), 6u);
	EXPECT_FLOAT_EQ(config.gain["music"], 0.5f);
	EXPECT_FLOAT_EQ(config.gain["ambience"], 0.8f);
	for (const char* name : {"other", "sfx", "voice", "master"}) EXPECT_EQ(config.gain[name], 1.0f) << name;
}

TEST_F(Settings, UnusableGainsAreFixed) {
	struct Case {
		const char* json;
		float expected;
		bool warns;
	};
	// Negative gains and gains that overflow a float become 0 with a warning, wrong types fall
	// back to 1.0 with a warning, and 0 or values above 1 pass without one.
	const Case cases[] = {
		{"0", 0.0f, false},
		{"2.5", 2.5f, false},
		{"-0.5", 0.0f, true},
		{"1e300", 0.0f, true},  // finite as a double, infinite as a float
		{"\"loud\"", 1.0f, true},
		{"[1]", 1.0f, true},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.json);
		config.reset();
		log.clear();
		writeText(std::string("{\"gain\": {\"sfx\": ") + c.json + "}}");
		config.load(PATH);
		EXPECT_EQ(config.gain["sfx"], c.expected);
		EXPECT_EQ(log.messages(Log::Level::WARN).size(), c.warns ? 1u : 0u);
		// A bad sfx entry leaves the other gains at their defaults.
		EXPECT_EQ(config.gain["master"], 1.0f);
	}
}

TEST_F(Settings, FpsBelowOneStepASecondBecomes60) {
	struct Case {
		const char* text;
		double expected;
		bool warns;
	};
	// fps has to be at least 1: 0.999 would mean steps of about 1.001 s, so it warns and takes 60,
	// while exactly 1 is kept.
	const Case cases[] = {
		{"{\"fps\": 30}", 30.0, false},
		{"{\"fps\": 0}", 60.0, true},
		{"{\"fps\": -5}", 60.0, true},
		{"{\"fps\": 1e-320}", 60.0, true},  // positive, but 1 / fps is infinite
		{"{\"fps\": 0.0001}", 60.0, true},  // a step, and an event poll, every 10,000 s
		{"{\"fps\": 0.999}", 60.0, true},
		{"{\"fps\": 1}", 1.0, false},  // the slowest rate taken
		{"{\"fps\": null}", 60.0, true},  // null reads as 0
		{"{\"fps\": \"fast\"}", 60.0, true},  // wrong type: default
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.text);
		config.reset();
		log.clear();
		writeText(c.text);
		config.load(PATH);
		EXPECT_EQ(config.fps, c.expected);
		EXPECT_EQ(log.messages(Log::Level::WARN).size(), c.warns ? 1u : 0u);
	}
	// A failed parse keeps the record, but never a rate the loop cannot use.
	config.reset();
	config.fps = std::numeric_limits<double>::quiet_NaN();
	// A lone brace fails to parse, so the load takes the error path instead of checking keys.
	writeText("{");
	config.load(PATH);
	EXPECT_EQ(config.fps, 60.0);
}

TEST_F(Settings, WrongTypesWarnAndTakeTheDefault) {
	struct Case {
		const char* text;
		int warnings;
	};
	// Every value here would make the JSON library throw if converted.
	const Case cases[] = {
		{R"({"fullscreen": "yes", "useLibOVR": [true], "nodeCounting": {}})", 3},
		{R"({"resolution": [800, 600]})", 1},
		{R"({"resolution": 3})", 1},
		{R"({"resolution": {"x": "wide", "y": 1e20}})", 2},
		{R"({"rngSeed": 3000000000, "monitor": "left"})", 2},
		{R"({"title": ["a", "b"]})", 1},
		{R"({"gain": [0.5]})", 1},
		{R"({"gain": 0.5})", 1},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.text);
		config.reset();
		log.clear();
		writeText(c.text);
		config.load(PATH);
		// One warning per bad key and never an error; the first case has three bad keys and gives
		// three warnings, while every field keeps its default.
		EXPECT_EQ(log.messages(Log::Level::WARN).size(), static_cast<size_t>(c.warnings));
		EXPECT_TRUE(log.messages(Log::Level::ERROR).empty());
		EXPECT_FALSE(config.fullscreen);
		EXPECT_FALSE(config.useLibOVR);
		EXPECT_FALSE(config.nodeCounting);
		EXPECT_EQ(config.resolution.x, 0);
		EXPECT_EQ(config.resolution.y, 0);
		EXPECT_EQ(config.rngSeed, 0);
		EXPECT_EQ(config.monitor, 0);
		EXPECT_EQ(config.title, "Untitled");
		expectDefaultGains(config.gain);
	}
}

TEST_F(Settings, ValuesTheLibraryConvertsAreTaken) {
	// Conversions the library allows are taken without warning: 2 as a bool is true, 1.9 truncates
	// to monitor 1, the number 5 becomes the title "5", and a null resolution or gain leaves the
	// defaults.
	writeText(R"({"fullscreen": 2, "monitor": 1.9, "title": 5, "resolution": null, "gain": null})");
	config.load(PATH);
	EXPECT_TRUE(config.fullscreen);
	EXPECT_EQ(config.monitor, 1);
	EXPECT_EQ(config.title, "5");
	EXPECT_EQ(config.resolution.x, 0);
	expectDefaultGains(config.gain);
	EXPECT_TRUE(log.messages(Log::Level::WARN).empty());
}

TEST_F(Settings, NegativeSeedBecomesTheTime) {
	writeText(R"({"rngSeed": -1})");
	const std::time_t before = std::time(nullptr);
	config.load(PATH);
	const std::time_t after = std::time(nullptr);
	// The seed is the clock read during load, cast to int32, so it falls between the two readings
	// taken around it.
	EXPECT_GE(config.rngSeed, static_cast<std::int32_t>(before));
	EXPECT_LE(config.rngSeed, static_cast<std::int32_t>(after));
}

TEST_F(Settings, UnparsableFileIsReportedKeptAndLeavesTheRecord) {
	// Each case fails in its own way (truncated, empty, a top level that is not an object, or
	// nesting deep enough to make the reader throw), and each must give exactly one prefixed
	// error.
	const std::string cases[] = {
		"{ \"fps\": 30, ",
		"",
		"[1, 2]",  // the top level must be an object
		"42",
		std::string(5000, '[') + std::string(5000, ']'),  // the reader throws on deep nesting
	};
	for (const std::string& text : cases) {
		SCOPED_TRACE(text.substr(0, 20));
		config.reset();
		config.fps = 25.0;
		config.title = "Kept";
		log.clear();
		writeText(text);
		config.load(PATH);
		const auto errors = log.messages(Log::Level::ERROR);
		ASSERT_EQ(errors.size(), 1u);
		// rfind from position 0 tests for the prefix; the next check demands a reason after it.
		EXPECT_EQ(errors[0].rfind("JSON parse failed: ", 0), 0u) << errors[0];
		EXPECT_GT(errors[0].size(), std::string("JSON parse failed: ").size());
		EXPECT_EQ(readBytes(), text);
		EXPECT_EQ(config.fps, 25.0);
		EXPECT_EQ(config.title, "Kept");
		// A failed load fills no defaults, so gain stays empty as reset left it, while fps and
		// title keep the values set before the load.
		EXPECT_TRUE(config.gain.empty());
	}
}

// Only a regular file is settings: a folder is no file, and opening a FIFO would wait for a writer.
TEST_F(Settings, AFolderOrFifoInThePlaceOfTheFileIsReportedAndLeftAlone) {
	const struct {
		const char* kind;
		std::function<void()> make;
		bool (*still)(const std::filesystem::path&);
	} cases[] = {
		{"folder", [] { std::filesystem::create_directory(PATH); }, std::filesystem::is_directory},
		{"fifo", [] { ASSERT_EQ(mkfifo(PATH, 0600), 0); }, std::filesystem::is_fifo},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.kind);
		c.make();
		log.clear();
		config.load(PATH);
		// Creating the default file fails first, then opening it for reading, and both are logged
		// in that order.
		EXPECT_EQ(log.messages(Log::Level::ERROR).at(0), "File \"data/config.json\" could not be created.");
		EXPECT_TRUE(log.contains(Log::Level::ERROR, "File \"data/config.json\" could not be opened for reading."));
		EXPECT_TRUE(c.still(PATH));
		// Removed so the next case can make its own node at the same path.
		std::filesystem::remove(PATH);
	}
}

TEST_F(Settings, UnparsableFileIsFatalWithItsMessageOnStderr) {
	// Forked in place, so the child reads the very file this test checks afterwards.
	GTEST_FLAG_SET(death_test_style, "fast");
	const std::string text = "{\"fps\": 30,,}";
	writeText(text);
	EXPECT_EXIT(
		{
			Log::THROW_ON_ERROR = true;
			config.load(PATH);
		},
		::testing::ExitedWithCode(EXIT_FAILURE), "JSON parse failed: .*Line 1");
	// Checked in the parent once the child has exited: the fatal path left the file exactly as it
	// was written.
	EXPECT_EQ(readBytes(), text);
}
