/*
 * Checks the screenshot path end to end in a started engine. A back buffer painted with known
 * colours is saved as an upright TGA file in the screenshots folder, then read back with stb_image
 * and sampled at three points. Each test empties that folder first, so counting its files counts
 * the shots taken. It also covers the log messages for success and failure, unique names for shots
 * taken within one second, refusal of zero sizes, and F12 taking one shot per press during a scene
 * update.
 */
#include "EngineStart.h"
#include "LogCapture.h"
#include "core/Game.h"
#include "core/Keyboard.h"
#include "core/Quen.h"
#include "core/Scene.h"
#include "core/Step.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <filesystem>
#include <set>
#include <string>

namespace {
namespace fs = std::filesystem;

std::set<std::string> screenshots() {
	std::set<std::string> names;
	// Only the file names are kept, in a set, so tests compare counts and names without depending
	// on directory order.
	for (const auto& entry : fs::directory_iterator("data/screenshots")) names.insert(entry.path().filename().string());
	return names;
}

class Screenshot : public testing::Test {
protected:
	void SetUp() override {
		EngineStart::ensure();
		for (const auto& entry : fs::directory_iterator("data/screenshots")) fs::remove(entry.path());
		glfwGetWindowSize(quen::window, &width, &height);
		Keyboard::reset();
	}

	// Blue everywhere, a red square at the bottom-left corner and a green one at the top-left.
	void paintBackBuffer() {
		glViewport(0, 0, width, height);
		glClearColor(0, 0, 1, 1);
		glClear(GL_COLOR_BUFFER_BIT);
		glEnable(GL_SCISSOR_TEST);
		// The scissor limits the clear to an 8 by 8 square. GL counts y from the bottom, so y 0 is
		// the bottom row and height minus 8 is the top square.
		glScissor(0, 0, 8, 8);
		glClearColor(1, 0, 0, 1);
		glClear(GL_COLOR_BUFFER_BIT);
		glScissor(0, height - 8, 8, 8);
		glClearColor(0, 1, 0, 1);
		glClear(GL_COLOR_BUFFER_BIT);
		glDisable(GL_SCISSOR_TEST);
	}

	int width = 0;
	int height = 0;
	LogCapture log;
};
}

TEST_F(Screenshot, WindowPixelsBecomeAnUprightTgaFile) {
	paintBackBuffer();
	Game::takeScreenshot(width, height);
	const std::set<std::string> files = screenshots();
	ASSERT_EQ(files.size(), 1u);
	const std::string name = *files.begin();
	EXPECT_EQ(fs::path(name).extension(), ".tga");
	EXPECT_TRUE(log.contains(Log::Level::INFO, "Screenshot \"../screenshots/" + name + "\" saved"));

	int w = 0, h = 0, channels = 0;
	unsigned char* pixels = stbi_load(("data/screenshots/" + name).c_str(), &w, &h, &channels, 4);
	ASSERT_NE(pixels, nullptr);
	EXPECT_EQ(w, width);
	EXPECT_EQ(h, height);
	EXPECT_EQ(channels, 4);
	auto pixel = [&](int x, int rowFromTop) {
		// Rows of the loaded image run from the top, so green at row 2 and red near the last row
		// prove the file was flipped from GL's bottom-up order.
		const unsigned char* p = pixels + (static_cast<size_t>(rowFromTop) * w + x) * 4;
		return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]) + "," + std::to_string(p[3]);
	};
	EXPECT_EQ(pixel(2, 2), "0,255,0,255");  // the green square at the top
	EXPECT_EQ(pixel(2, h - 3), "255,0,0,255");  // the red one at the bottom
	EXPECT_EQ(pixel(w / 2, h / 2), "0,0,255,255");
	stbi_image_free(pixels);
}

TEST_F(Screenshot, TheImagesFolderIsNotNeededAndAFailedWriteIsNotCalledSaved) {
	paintBackBuffer();
	fs::remove_all("data/images");
	Game::takeScreenshot(width, height);
	EXPECT_EQ(screenshots().size(), 1u);
	EXPECT_EQ(log.messages(Log::Level::INFO).size(), 2u) << "the texture's and the screenshot's";
	fs::create_directories("data/images");

	log.clear();
	fs::remove_all("data/screenshots");
	// With the screenshots folder gone the write fails, which must log one error and no saved
	// message.
	Game::takeScreenshot(width, height);
	fs::create_directories("data/screenshots");
	EXPECT_EQ(log.messages(Log::Level::ERROR).size(), 1u);
	EXPECT_TRUE(log.messages(Log::Level::INFO).empty());
	EXPECT_TRUE(screenshots().empty());
}

TEST_F(Screenshot, ShotsWithinOneSecondKeepEachOther) {
	paintBackBuffer();
	for (int i = 0; i < 3; ++i) Game::takeScreenshot(width, height);
	EXPECT_EQ(screenshots().size(), 3u);
}

TEST_F(Screenshot, ZeroSizeWindowTakesNoShot) {
	Game::takeScreenshot(0, height);
	Game::takeScreenshot(width, 0);
	EXPECT_TRUE(screenshots().empty());
	EXPECT_EQ(log.messages(Log::Level::WARN).size(), 2u);
	EXPECT_TRUE(log.messages(Log::Level::INFO).empty());
}

TEST_F(Screenshot, F12TakesOneShotPerPress) {
	Scene scene(nullptr);
	Keyboard* keyboard = Keyboard::getInstance();
	Step step;
	paintBackBuffer();
	struct Phase {
		const char* name;
		void (*input)(Keyboard*);
		size_t files;
	};
	const Phase phases[] = {
		{"nothing pressed", [](Keyboard*) {}, 0},
		{"F12 pressed", [](Keyboard* k) { k->keyDownListener(GLFW_KEY_F12); }, 1},
		{"F12 held", [](Keyboard*) {}, 1},
		{"F12 released", [](Keyboard* k) { k->keyUpListener(GLFW_KEY_F12); }, 1},
		{"another key pressed", [](Keyboard* k) { k->keyDownListener(GLFW_KEY_F11); }, 1},
		{"F12 pressed again", [](Keyboard* k) { k->keyDownListener(GLFW_KEY_F12); }, 2},
	};
	// Each phase feeds its input, runs one scene update and checks the running file count. Holding
	// F12 or pressing another key must not add a shot.
	for (const Phase& phase : phases) {
		phase.input(keyboard);
		scene.update(&step);
		EXPECT_EQ(screenshots().size(), phase.files) << phase.name;
		// The loop forgets the one-step sets after each drawn step.
		keyboard->update(nullptr);
	}
}
