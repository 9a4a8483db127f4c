#include "EngineStart.h"
#include "LogCapture.h"
#include "ScreenPointer.h"
#include "audio/NodeOpenAL.h"
#include "audio/OpenAL_Sound.h"
#include "core/Configuration.h"
#include "core/FileUtils.h"
#include "core/Game.h"
#include "core/Keyboard.h"
#include "core/Mouse.h"
#include "core/Quen.h"
#include "core/Transform.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <json/json.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace {
Json::Value readJson(const std::string& path) {
	Json::Value root;
	std::istringstream in(readFile(path));
	std::string errors;
	EXPECT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &root, &errors)) << errors;
	return root;
}

void expectWindow(int width, int height, int x, int y) {
	int w = 0, h = 0, px = 0, py = 0;
	glfwGetWindowSize(quen::window, &w, &h);
	glfwGetWindowPos(quen::window, &px, &py);
	EXPECT_EQ(w, width);
	EXPECT_EQ(h, height);
	EXPECT_EQ(px, x);
	EXPECT_EQ(py, y);
}

bool hasKeyCallback() {
	GLFWkeyfun previous = glfwSetKeyCallback(quen::window, nullptr);
	glfwSetKeyCallback(quen::window, previous);
	return previous != nullptr;
}

GLFWmousebuttonfun buttonCallback() {
	GLFWmousebuttonfun previous = glfwSetMouseButtonCallback(quen::window, nullptr);
	glfwSetMouseButtonCallback(quen::window, previous);
	return previous;
}

void writeSettings(const std::string& json) {
	std::ofstream("data/config.json") << json;
}
}

// The first run on a 1280 x 1024 screen with no settings file.
TEST(Startup, FirstRunMakesFoldersSettingsAndACentredWindow) {
	LogCapture log;
	// Near the lower-left corner of the window to come, which will be at (64, 51).
	ScreenPointer::moveTo(64 + 36, 51 + 853);
	EngineStart::ensure();
	for (const char* folder : {"data", "data/screenshots", "data/images"}) {
		EXPECT_TRUE(std::filesystem::is_directory(EngineStart::folder() / folder)) << folder;
	}
	const Json::Value written = readJson("data/config.json");
	EXPECT_EQ(written["fps"].asDouble(), 60.0);
	EXPECT_EQ(written["resolution"]["x"].asInt(), 0);
	EXPECT_EQ(written["resolution"]["y"].asInt(), 0);
	EXPECT_EQ(written["title"].asString(), "Untitled");
	EXPECT_TRUE(written["gain"].isNull());
	EXPECT_FALSE(written["useLibOVR"].asBool());

	// 90 percent of the screen, measured in memory only.
	EXPECT_EQ(config.resolution.x, 1152);
	EXPECT_EQ(config.resolution.y, 921);
	expectWindow(1152, 921, 64, 51);
	EXPECT_EQ(quen::windowTitle, "Untitled");
	EXPECT_NE(quen::monitor, nullptr);
	EXPECT_NE(quen::freetypeLibrary, nullptr);
	EXPECT_EQ(glfwGetCurrentContext(), quen::window);
	EXPECT_TRUE(quen::focused);
	EXPECT_FALSE(quen::vrEnabled);
	// VR was not asked for: the runtime is not even looked for.
	EXPECT_EQ(quen::hmdRuntime, nullptr);
	EXPECT_TRUE(log.messages(Log::Level::WARN).empty());

	double x = 0, y = 0;
	glfwGetCursorPos(quen::window, &x, &y);
	EXPECT_DOUBLE_EQ(x, 576.0);
	EXPECT_DOUBLE_EQ(y, 460.0);
	// The engine's pointer starts there too, y counted up from the bottom: no report of the warp comes.
	const Mouse* mouse = Mouse::getInstance();
	EXPECT_DOUBLE_EQ(mouse->rawX, 576.0);
	EXPECT_DOUBLE_EQ(mouse->rawY, 461.0);
	EXPECT_DOUBLE_EQ(mouse->clampedX, 576.0);
	EXPECT_DOUBLE_EQ(mouse->clampedY, 461.0);

	// The game shows the cursor: it goes back where start-up found it, unreported, and the pointer
	// follows it at the next frame.
	EngineStart::showCursor();
	Game game(nullptr, true, "none");
	game.performGameLoop();
	glfwGetCursorPos(quen::window, &x, &y);
	ASSERT_DOUBLE_EQ(x, 36.0);
	ASSERT_DOUBLE_EQ(y, 853.0);
	EXPECT_DOUBLE_EQ(mouse->rawX, 36.0);
	EXPECT_DOUBLE_EQ(mouse->rawY, 68.0);
	EXPECT_DOUBLE_EQ(mouse->clampedX, 36.0);
	EXPECT_DOUBLE_EQ(mouse->clampedY, 68.0);
	// The frame's poll also handled X's focus changes, which may take input away: a click inside
	// gives it back for the tests after this one.
	quen::recaptureCallback(quen::window, GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
	quen::mouseButtonCallback(quen::window, GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 0);
}

TEST(Startup, CallbacksFeedKeyboardAndMouse) {
	EngineStart::ensure();
	Keyboard* keyboard = Keyboard::getInstance();
	Mouse* mouse = Mouse::getInstance();
	keyboard->update(nullptr);
	mouse->update(nullptr);

	quen::keyCallback(quen::window, GLFW_KEY_A, 0, GLFW_PRESS, GLFW_MOD_SHIFT | GLFW_MOD_SUPER);
	EXPECT_TRUE(keyboard->keyJustDown(GLFW_KEY_A));
	EXPECT_TRUE(keyboard->shift);
	EXPECT_FALSE(keyboard->control);
	EXPECT_FALSE(keyboard->alt);
	EXPECT_TRUE(keyboard->super);
	// A repeat changes nothing but the modifiers.
	keyboard->update(nullptr);
	quen::keyCallback(quen::window, GLFW_KEY_A, 0, GLFW_REPEAT, GLFW_MOD_CONTROL | GLFW_MOD_ALT);
	EXPECT_FALSE(keyboard->keyJustDown(GLFW_KEY_A));
	EXPECT_TRUE(keyboard->keyDown(GLFW_KEY_A));
	EXPECT_FALSE(keyboard->shift);
	EXPECT_TRUE(keyboard->control);
	EXPECT_TRUE(keyboard->alt);
	quen::keyCallback(quen::window, GLFW_KEY_A, 0, GLFW_RELEASE, 0);
	EXPECT_FALSE(keyboard->keyDown(GLFW_KEY_A));
	EXPECT_EQ(keyboard->keysJustReleased.count(GLFW_KEY_A), 1u);

	quen::mouseButtonCallback(quen::window, GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
	EXPECT_TRUE(mouse->leftJustPressed());
	quen::mouseButtonCallback(quen::window, GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 0);
	EXPECT_TRUE(mouse->leftJustReleased());

	// y counts up from the bottom edge of the 921 pixel high window.
	quen::cursorPositionCallback(quen::window, 100.0, 21.0);
	EXPECT_DOUBLE_EQ(mouse->rawX, 100.0);
	EXPECT_DOUBLE_EQ(mouse->rawY, 900.0);
	// Scroll offsets replace each other.
	quen::scrollCallback(quen::window, 0.0, 2.0);
	quen::scrollCallback(quen::window, 0.0, -1.0);
	EXPECT_DOUBLE_EQ(mouse->wheelDelta, -1.0);
}

TEST(Startup, FocusLossReleasesHeldInputAndAClickInsideRecaptures) {
	EngineStart::ensure();
	Keyboard* keyboard = Keyboard::getInstance();
	Mouse* mouse = Mouse::getInstance();
	// Focus arriving while input is already taken leaves the ordinary button callback alone.
	quen::windowFocusCallback(quen::window, GLFW_TRUE);
	EXPECT_EQ(buttonCallback(), &quen::mouseButtonCallback);

	quen::keyCallback(quen::window, GLFW_KEY_UP, 0, GLFW_PRESS, 0);
	quen::mouseButtonCallback(quen::window, GLFW_MOUSE_BUTTON_RIGHT, GLFW_PRESS, 0);
	keyboard->update(nullptr);  // held from an earlier step
	mouse->update(nullptr);
	quen::windowFocusCallback(quen::window, GLFW_FALSE);
	EXPECT_FALSE(quen::focused);
	EXPECT_FALSE(mouse->active);
	EXPECT_FALSE(keyboard->keyDown(GLFW_KEY_UP));
	EXPECT_TRUE(mouse->buttonsDown.empty());
	EXPECT_FALSE(hasKeyCallback());
	EXPECT_EQ(buttonCallback(), nullptr);
	EXPECT_EQ(glfwGetInputMode(quen::window, GLFW_CURSOR), GLFW_CURSOR_NORMAL);

	// Focus back without a click: still no input.
	quen::windowFocusCallback(quen::window, GLFW_TRUE);
	EXPECT_FALSE(quen::focused);
	EXPECT_FALSE(hasKeyCallback());
	EXPECT_EQ(buttonCallback(), &quen::recaptureCallback);

	// A click outside the window (on its frame) gives nothing back.
	glfwSetCursorPos(quen::window, -10.0, 5.0);
	quen::recaptureCallback(quen::window, GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
	EXPECT_FALSE(quen::focused);

	// A click inside does, and neither its press nor its release reaches the mouse.
	mouse->update(nullptr);
	glfwSetCursorPos(quen::window, 10.0, 10.0);
	quen::recaptureCallback(quen::window, GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
	EXPECT_TRUE(quen::focused);
	EXPECT_TRUE(mouse->active);
	EXPECT_TRUE(hasKeyCallback());
	EXPECT_EQ(buttonCallback(), &quen::mouseButtonCallback);
	quen::mouseButtonCallback(quen::window, GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 0);
	EXPECT_FALSE(mouse->leftJustPressed());
	EXPECT_FALSE(mouse->leftJustReleased());
	// The next click is an ordinary one.
	quen::mouseButtonCallback(quen::window, GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
	quen::mouseButtonCallback(quen::window, GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 0);
	EXPECT_TRUE(mouse->leftJustReleased());

	// The cursor moved while the window was away: the recapturing click puts the pointer where it
	// was made, and later reports move it on from there, in either cursor mode.
	int width = 0, height = 0;
	glfwGetWindowSize(quen::window, &width, &height);
	const int modeBefore = quen::cursorMode;
	for (int mode : {GLFW_CURSOR_NORMAL, GLFW_CURSOR_DISABLED}) {
		SCOPED_TRACE(mode);
		quen::cursorMode = mode;
		glfwSetInputMode(quen::window, GLFW_CURSOR, mode);
		quen::cursorPositionCallback(quen::window, 331.0, height - 50.0);
		quen::windowFocusCallback(quen::window, GLFW_FALSE);
		quen::windowFocusCallback(quen::window, GLFW_TRUE);
		glfwSetCursorPos(quen::window, 95.0, height - 350.0);
		quen::recaptureCallback(quen::window, GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
		EXPECT_TRUE(quen::focused);
		EXPECT_DOUBLE_EQ(mouse->clampedX, 95.0);
		EXPECT_DOUBLE_EQ(mouse->clampedY, 350.0);
		// GLFW reports on from the click, in the captured mode too.
		double x = 0, y = 0;
		glfwGetCursorPos(quen::window, &x, &y);
		EXPECT_DOUBLE_EQ(x, 95.0);
		EXPECT_DOUBLE_EQ(y, height - 350.0);
		quen::cursorPositionCallback(quen::window, x + 5.0, y - 20.0);
		EXPECT_DOUBLE_EQ(mouse->clampedX, 100.0);
		EXPECT_DOUBLE_EQ(mouse->clampedY, 370.0);
	}
	quen::cursorMode = modeBefore;
	glfwSetInputMode(quen::window, GLFW_CURSOR, modeBefore);
}

TEST(Startup, ANewWindowReleasesWhatTheOldOneHeld) {
	EngineStart::ensure();
	Keyboard* keyboard = Keyboard::getInstance();
	quen::keyCallback(quen::window, GLFW_KEY_W, 0, GLFW_PRESS, 0);
	quen::mouseButtonCallback(quen::window, GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
	keyboard->update(nullptr);  // held from an earlier step
	Mouse::getInstance()->update(nullptr);
	GLFWwindow* second = quen::createWindow();
	ASSERT_NE(second, nullptr);
	EXPECT_FALSE(keyboard->keyDown(GLFW_KEY_W));
	EXPECT_EQ(keyboard->keysJustReleased.count(GLFW_KEY_W), 1u);
	EXPECT_TRUE(Mouse::getInstance()->buttonsDown.empty());
	// Made from the settings like the first, and not made current.
	int width = 0, height = 0;
	glfwGetWindowSize(second, &width, &height);
	EXPECT_EQ(width, 1152);
	EXPECT_EQ(height, 921);
	EXPECT_EQ(glfwGetCurrentContext(), quen::window);
	glfwDestroyWindow(second);
}

TEST(Startup, ErrorCallbackWritesEachGlfwMessageOnALineOfItsOwn) {
	testing::internal::CaptureStderr();
	quen::errorCallback(65544, "EWMH full screen");
	quen::errorCallback(65544, "X11: Iconification");
	EXPECT_EQ(testing::internal::GetCapturedStderr(), "EWMH full screen\nX11: Iconification\n");
}

TEST(StartupDeathTest, FailedGlfwInitExitsWithStatusOne) {
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(
		{
			setenv("DISPLAY", ":vantor-none", 1);
			quen::destruct();
			quen::initialize();
		},
		testing::ExitedWithCode(1), "Failed to open display");
}

// Shut-down nulls what it frees, so start-up runs again in the same process; the settings of
// the second run exercise the measured and clamped values.
TEST(Startup, StartsAgainAfterShutdown) {
	EngineStart::ensure();
	setenv("ALSOFT_DRIVERS", "null", 1);
	NodeOpenAL::initOpenAL();
	ASSERT_TRUE(NodeOpenAL::openALStarted);
	{
		Transform first;  // makes the axis indicator's shader and mesh in the engine's context
	}
	ASSERT_NE(Transform::transformIndicatorShader, nullptr);
	quen::destruct();
	EXPECT_EQ(Transform::transformIndicatorShader, nullptr);
	EXPECT_EQ(Transform::transformIndicatorMesh, nullptr);
	EXPECT_EQ(quen::window, nullptr);
	EXPECT_EQ(quen::monitor, nullptr);
	EXPECT_EQ(quen::freetypeLibrary, nullptr);
	EXPECT_FALSE(NodeOpenAL::openALStarted);
	EXPECT_EQ(NodeOpenAL::context, nullptr);
	EXPECT_EQ(NodeOpenAL::device, nullptr);
	EXPECT_EQ(alcGetCurrentContext(), nullptr);

	writeSettings(R"({"resolution": {"x": -5, "y": 600}, "monitor": 5, "title": "Again", "useLibOVR": true,
		"gain": {"master": 0.5, "music": 0.25, "ambience": 0.75}})");
	LogCapture log;
	EngineStart::restart();
	EXPECT_NE(quen::window, nullptr);
	{
		Transform again;  // shut-down re-armed the indicator: the new context gets its own
	}
	EXPECT_NE(Transform::transformIndicatorMesh, nullptr);
	expectWindow(1152, 600, 64, 212);
	EXPECT_EQ(config.monitor, 0);
	EXPECT_EQ(quen::windowTitle, "Again");
	EXPECT_TRUE(log.contains(Log::Level::WARN, "VR runtime not found; running without VR"));
	EXPECT_FALSE(quen::vrEnabled);
	EXPECT_EQ(quen::hmdRuntime, nullptr);
	EXPECT_FLOAT_EQ(OpenAL_Sound::masterGain, 0.5f);
	EXPECT_FLOAT_EQ(OpenAL_Sound::categoricalGain["music"], 0.25f);
	EXPECT_FLOAT_EQ(OpenAL_Sound::categoricalGain["ambience"], 0.75f);
	EXPECT_FLOAT_EQ(OpenAL_Sound::categoricalGain["sfx"], 1.0f);
	EXPECT_EQ(OpenAL_Sound::categoricalGain.count("master"), 0u);
	// The file keeps what was written: measurements and clamps stay in memory.
	EXPECT_EQ(readJson("data/config.json")["monitor"].asInt(), 5);

	// Input still arrives in the new window.
	quen::keyCallback(quen::window, GLFW_KEY_B, 0, GLFW_PRESS, 0);
	EXPECT_TRUE(Keyboard::getInstance()->keyJustDown(GLFW_KEY_B));
}

// A window larger than the monitor is made as asked; only one GL cannot draw whole is shrunk.
TEST(Startup, WindowsLargerThanTheMonitorAreMadeAndOnlyUndrawableOnesShrunk) {
	EngineStart::ensure();
	struct Case {
		int width, height;
		std::vector<int> sizeAndPosition;
		const char* warning;
	};
	const Case cases[] = {
		{1600, 1200, {1600, 1200, -160, -88}, nullptr},
		{100000, 700, {16384, 700, -7552, 162},
		 "Setting \"resolution\" (100000 x 700) is larger than a window can be (16384 x 16384); "
		 "the window is made 16384 x 700."},
	};
	const Configuration before = config;
	config.fullscreen = false;
	for (const Case& c : cases) {
		SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
		config.resolution.x = c.width;
		config.resolution.y = c.height;
		LogCapture log;
		GLFWwindow* made = quen::createWindow();
		ASSERT_NE(made, nullptr);
		int w = 0, h = 0, x = 0, y = 0;
		glfwGetWindowSize(made, &w, &h);
		glfwGetWindowPos(made, &x, &y);
		EXPECT_EQ((std::vector<int>{w, h, x, y}), c.sizeAndPosition);
		const std::vector<std::string> warnings = log.messages(Log::Level::WARN);
		EXPECT_EQ(warnings, c.warning ? std::vector<std::string>{c.warning} : std::vector<std::string>{});
		// A frame can be shown: the window really exists at that size.
		glfwMakeContextCurrent(made);
		glClear(GL_COLOR_BUFFER_BIT);
		glfwSwapBuffers(made);
		EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
		glfwMakeContextCurrent(quen::window);
		glfwDestroyWindow(made);
	}
	config = before;
}
