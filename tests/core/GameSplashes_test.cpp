/*
 * Checks how Game builds its chain of splash scenes in init and how a running game walks through
 * it. The default addSplashes adds two splashes, keyed SCENE_SPLASH1 and SCENE_SPLASH2; each
 * splash's nextScene names the following key, and the last names the application's first scene.
 * The current scene becomes the first splash. The fixture starts the engine once for the suite and
 * forces focused input before each test. loopStep then advances the loop by exactly one frame, so
 * each call is one update and switch step.
 */
#include "AudioLoopback.h"
#include "EngineStart.h"
#include "LogCapture.h"
#include "SourceAssets.h"
#include "splash/Scene_Splash.h"
#include "splash/Scene_Splash_Engine.h"
#include "splash/Scene_Splash_TollenCrew.h"
#include "core/Game.h"
#include "core/Keyboard.h"
#include "core/Mouse.h"
#include "core/Quen.h"
#include "core/Step.h"
#include "render/Texture.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <vector>

namespace {
// Adds no splashes of its own, so only the splashes passed to addSplash before init are chained.
struct NoSplashGame : Game {
	using Game::Game;
	void addSplashes() override {}
};

class GameSplashes : public testing::Test {
protected:
	static void SetUpTestSuite() {
		EngineStart::ensure();
		linkSourceAssets();
	}

	void SetUp() override {
		// Input and updates as with a focused window, whatever the X server does with focus.
		glfwPollEvents();
		// Events already pending were polled with the old callbacks in place. Removing the focus
		// callback after that means no focus report can clear the flag set below.
		glfwSetWindowFocusCallback(quen::window, nullptr);
		quen::installInputCallbacks(quen::window);
		quen::focused = true;
		// Matches the 1/60 s that loopStep advances the clock by, so each loopStep call owes
		// exactly one step.
		quen::step.targetFrameDuration = 1.0 / 60.0;
		// Clears presses left over from earlier tests so that only this test's key reports reach
		// the splashes.
		Keyboard::reset();
		Mouse::reset();
	}

	static void loopStep(Game& game) {
		// With nothing carried over and the clock one target frame past the last stamp,
		// performGameLoop runs exactly one step.
		game.accumulator = 0.0;
		glfwSetTime(game.lastTimeStamp + 1.0 / 60.0);
		game.performGameLoop();
	}

	// log collects the engine's log entries so the taken-key test can look for the insertion
	// error.
	AudioLoopback audio;
	LogCapture log;
};
}

TEST_F(GameSplashes, EngineThenStudioThenTheFirstScene) {
	Scene* menu = new Scene(nullptr);
	Game game(menu, true, "menu");
	game.init();
	// The default addSplashes adds two splashes: the engine's and the studio's.
	EXPECT_EQ(game.numSplashScenes, 2u);
	auto* engine = dynamic_cast<Scene_Splash_Engine*>(game.scenes["SCENE_SPLASH1"]);
	auto* studio = dynamic_cast<Scene_Splash_TollenCrew*>(game.scenes["SCENE_SPLASH2"]);
	ASSERT_NE(engine, nullptr);
	ASSERT_NE(studio, nullptr);
	EXPECT_EQ(engine->nextScene, "SCENE_SPLASH2");
	EXPECT_EQ(studio->nextScene, "menu");
	EXPECT_EQ(game.currentSceneKey, "SCENE_SPLASH1");
	EXPECT_EQ(game.currentScene, engine);
	EXPECT_EQ(engine->game, &game);

	// Skipping the engine's splash shows the studio's; the left-over release is seen once more
	// by the studio's first update (the switching step keeps the one-step input), so it goes too.
	game.load();
	loopStep(game);
	ASSERT_EQ(game.currentScene, engine);
	Keyboard::getInstance()->keyUpListener(GLFW_KEY_ENTER);
	loopStep(game);
	EXPECT_EQ(game.currentSceneKey, "SCENE_SPLASH2");
	// The engine splash is removed from scenes when it is left, so its key is gone once the studio
	// splash is shown.
	EXPECT_EQ(game.scenes.count("SCENE_SPLASH1"), 0u);
	loopStep(game);
	EXPECT_EQ(game.currentSceneKey, "menu");
	EXPECT_EQ(game.currentScene, menu);
	// Both splashes have been removed on the way, so only the menu is left.
	EXPECT_EQ(game.scenes.size(), 1u);
}

TEST_F(GameSplashes, AddSplashesThatAddsNothingKeepsTheFirstScene) {
	Scene* menu = new Scene(nullptr);
	NoSplashGame game(menu, true, "menu");
	game.init();
	// With no splashes the chain is empty, so init leaves the first scene current and adds nothing
	// to scenes.
	EXPECT_EQ(game.numSplashScenes, 0u);
	EXPECT_EQ(game.currentSceneKey, "menu");
	EXPECT_EQ(game.currentScene, menu);
	EXPECT_EQ(game.scenes.size(), 1u);
}

TEST_F(GameSplashes, SplashesAreChainedInTheOrderAdded) {
	NoSplashGame game(new Scene(nullptr), true, "menu");
	std::vector<Scene_Splash*> added;
	for (int i = 0; i < 3; ++i) {
		// Each splash gets its own Texture; the remaining arguments play no part in the chaining
		// checked here.
		added.push_back(new Scene_Splash(&game, new Texture("none.png", false, true, true), nullptr, 1.0f, 0, 0, 0));
		// Splashes are numbered by init in the order added: i = 0 gets SCENE_SPLASH1 and points to
		// SCENE_SPLASH2, while i = 2 gets SCENE_SPLASH3 and points to "menu".
		game.addSplash(added.back());
	}
	game.init();
	const char* keys[] = {"SCENE_SPLASH1", "SCENE_SPLASH2", "SCENE_SPLASH3"};
	const char* next[] = {"SCENE_SPLASH2", "SCENE_SPLASH3", "menu"};
	for (int i = 0; i < 3; ++i) {
		EXPECT_EQ(game.scenes[keys[i]], added[i]);
		EXPECT_EQ(added[i]->nextScene, next[i]);
	}
	EXPECT_EQ(game.currentScene, added[0]);
}

TEST_F(GameSplashes, TakenKeyIsAnErrorAndTheSplashIsDropped) {
	// The application's first scene already holds the first splash key.
	Scene* first = new Scene(nullptr);
	// The first scene's key collides with the engine splash's key. The engine splash is dropped,
	// and the studio splash still takes SCENE_SPLASH2.
	Game game(first, true, "SCENE_SPLASH1");
	game.init();
	EXPECT_TRUE(log.contains(Log::Level::ERROR,
							 "Scene with name\"SCENE_SPLASH1\" already exists, splash scene could not be inserted."));
	EXPECT_EQ(game.scenes["SCENE_SPLASH1"], first);
	auto* studio = dynamic_cast<Scene_Splash_TollenCrew*>(game.scenes["SCENE_SPLASH2"]);
	ASSERT_NE(studio, nullptr);
	// The studio splash chains to the first scene's key. Because the first splash key names the
	// application's scene, that scene stays current.
	EXPECT_EQ(studio->nextScene, "SCENE_SPLASH1");
	EXPECT_EQ(game.currentScene, first);
}
