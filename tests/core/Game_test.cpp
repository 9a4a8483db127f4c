/*
 * Tests Game's fixed-step loop and the services around it. These cover step timing from an
 * accumulator and lastTimeStamp, and scene switches queued by switchScene and applied at the next
 * step. They also cover key presses kept through the switching step, updates gated on focus, a
 * close request ending the loop, one-second FPS windows, deletion of every held scene, the
 * viewport, and the shader pass in draw. RecordingScene counts what the loop does to it, and
 * stepOnce advances the clock by one whole target frame.
 */
#include "EngineStart.h"
#include "LogCapture.h"
#include "WindowSize.h"
#include "core/Game.h"
#include "core/Keyboard.h"
#include "core/Quen.h"
#include "core/RenderOptions.h"
#include "core/Scene.h"
#include "core/Step.h"
#include "render/Shader.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <memory>

namespace {
// One step is owed per whole TARGET of elapsed clock time.
constexpr double TARGET = 1.0 / 60.0;

// A scene that counts its updates and draws and notes what it saw.
struct RecordingScene : Scene {
	int updates = 0;
	int renders = 0;
	int viewport[4] = {};
	// Starts true, so a false value proves that options->shader was null by the time the scene
	// drew.
	bool shaderLeftInOptions = true;
	bool sawSpaceJustDown = false;
	// Optional flag set in the destructor, so a test can see whether Game deleted this scene; when
	// it is null, nothing is written.
	bool* deleted;

	explicit RecordingScene(bool* deletedFlag = nullptr) : Scene(nullptr), deleted(deletedFlag) {}
	~RecordingScene() override {
		if (deleted != nullptr) *deleted = true;
	}
	void update(Step* step) override {
		++updates;
		// Read before Scene::update, so the value is the input state this scene saw in this step.
		sawSpaceJustDown = keyboard->keyJustDown(GLFW_KEY_SPACE);
		Scene::update(step);
	}
	void render(MatrixStack* matrixStack, RenderOptions* options) override {
		++renders;
		viewport[0] = options->viewPortX;
		viewport[1] = options->viewPortY;
		viewport[2] = options->viewPortWidth;
		viewport[3] = options->viewPortHeight;
		shaderLeftInOptions = options->shader != nullptr;
		Scene::render(matrixStack, options);
	}
};

class GameLoop : public testing::Test {
protected:
	void SetUp() override {
		EngineStart::ensure();
		// Input and updates as with a focused window, whatever the X server does with focus.
		glfwPollEvents();
		glfwSetWindowFocusCallback(quen::window, nullptr);
		quen::installInputCallbacks(quen::window);
		quen::focused = true;
		quen::step.targetFrameDuration = TARGET;
		// One update clears the one-step key state that earlier tests left behind.
		Keyboard::getInstance()->update(nullptr);
	}

	// One call of the loop a whole frame after the last one, with nothing left over.
	static void stepOnce(Game& game) {
		// With the accumulator zeroed and the clock one TARGET past the last stamp, exactly one
		// step is owed.
		game.accumulator = 0.0;
		glfwSetTime(game.lastTimeStamp + TARGET);
		game.performGameLoop();
	}

	LogCapture log;
};
}

TEST_F(GameLoop, StepTiming) {
	RecordingScene* scene = new RecordingScene;
	Game game(scene, true, "a");
	// Resets the step to its defaults, which drops the TARGET set in SetUp for this test.
	quen::step = Step();
	quen::deltaTimeCorrection = 1.0;

	// The first call always steps: the target is still 0 and the time since GLFW started is owed.
	glfwSetTime(5.0);
	game.performGameLoop();
	EXPECT_EQ(quen::step.cycles, 1u);
	EXPECT_DOUBLE_EQ(quen::step.deltaTime, TARGET);
	EXPECT_DOUBLE_EQ(quen::step.deltaTimeCorrection, 1.0);
	EXPECT_EQ(scene->updates, 1);
	EXPECT_EQ(scene->renders, 1);
	// ...and the calls right after it keep stepping until that time is worked off.
	game.performGameLoop();
	game.performGameLoop();
	EXPECT_EQ(quen::step.cycles, 3u);
	// About 5 s was owed; three steps of 1/60 s leave roughly 4.95 s in the accumulator.
	EXPECT_GT(game.accumulator, 4.9);

	struct Case {
		double at;
		unsigned cycles;
	};
	// Clearing the debt and fixing t0 makes each case's time relative to the last stamp. The cycle
	// counts go on from the 3 already run.
	game.accumulator = 0.0;
	const double t0 = game.lastTimeStamp;
	const Case cases[] = {
		{t0 + TARGET / 2, 3},  // half a frame: nothing happens
		{t0 + TARGET, 4},  // a whole frame: one step
		{t0 + TARGET * 1.25, 4},  // a quarter frame left over: nothing
		{t0 + TARGET * 0.5, 4},  // the clock goes back: the debt grows, no step
		{t0 + TARGET * 2.5, 5},  // forward again: exactly one step, even with more owed
	};
	for (const Case& c : cases) {
		glfwSetTime(c.at);
		game.performGameLoop();
		EXPECT_EQ(quen::step.cycles, c.cycles) << "at " << c.at - t0;
		// Every stepping call draws once and a call that does not step draws nothing, so renders
		// tracks cycles.
		EXPECT_EQ(scene->renders, static_cast<int>(c.cycles)) << "at " << c.at - t0;
	}
}

// Each case builds a fresh Game with scenes a, b and c and runs one step so that a is shown. It
// then queues its switchScene calls, and only the state after the next step is checked. The last
// call decides the outcome, and an unknown key cancels any switch queued before it. Asking to
// delete the scene being shown leaves everything unchanged.
TEST_F(GameLoop, SwitchTable) {
	struct Case {
		const char* name;
		std::vector<std::pair<std::string, bool>> calls;
		std::string shownAfter;
		bool aDeleted;
		const char* warning;
	};
	const Case cases[] = {
		{"unknown key", {{"zz", false}}, "a", false, "Scene \"zz\" does not exist, newSceneKey is now null"},
		{"known key", {{"b", false}}, "b", false, nullptr},
		{"later unknown key cancels", {{"b", false}, {"zz", false}}, "a", false, nullptr},
		{"later known key wins", {{"zz", true}, {"c", false}}, "c", false, nullptr},
		{"deleteOld", {{"b", true}}, "b", true, nullptr},
		{"current key with deleteOld", {{"a", true}}, "a", false, "Scene \"a\" is the one being shown and cannot be deleted; no switch"},
		{"current key without deleteOld", {{"a", false}}, "a", false, nullptr},
	};
	for (const Case& c : cases) {
		log.clear();
		bool aDeleted = false;
		RecordingScene* a = new RecordingScene(&aDeleted);
		Game game(a, true, "a");
		game.scenes["b"] = new RecordingScene;
		game.scenes["c"] = new RecordingScene;
		stepOnce(game);
		for (const auto& call : c.calls) game.switchScene(call.first, call.second);
		// Taken before the step, because a may be deleted during it.
		const int rendersBefore = a->renders;
		stepOnce(game);
		EXPECT_EQ(game.currentSceneKey, c.shownAfter) << c.name;
		EXPECT_EQ(game.currentScene, game.scenes[c.shownAfter]) << c.name;
		EXPECT_FALSE(game.switchingScene) << c.name;
		EXPECT_EQ(aDeleted, c.aDeleted) << c.name;
		EXPECT_EQ(game.scenes.count("a"), c.aDeleted ? 0u : 1u) << c.name;
		if (c.warning != nullptr) {
			EXPECT_TRUE(log.contains(Log::Level::WARN, c.warning)) << c.name;
		}
		// A step that switches draws nothing.
		if (c.shownAfter != "a" && !aDeleted) {
			EXPECT_EQ(a->renders, rendersBefore) << c.name;
		}
	}
}

TEST_F(GameLoop, DeletedSceneCannotBeSwitchedBackTo) {
	Game game(new RecordingScene, true, "a");
	game.scenes["b"] = new RecordingScene;
	// The switch deletes a and removes its key from scenes, so the later switch back finds no such
	// scene, warns and stays on b.
	game.switchScene("b", true);
	stepOnce(game);
	game.switchScene("a", false);
	stepOnce(game);
	EXPECT_EQ(game.currentSceneKey, "b");
	EXPECT_TRUE(log.contains(Log::Level::WARN, "Scene \"a\" does not exist, newSceneKey is now null"));
}

TEST_F(GameLoop, PressesSurviveTheSwitchStep) {
	RecordingScene* a = new RecordingScene;
	RecordingScene* b = new RecordingScene;
	Game game(a, true, "a");
	game.scenes["b"] = b;
	// The press is reported through the window's key callback before the switching step.
	quen::keyCallback(quen::window, GLFW_KEY_SPACE, 0, GLFW_PRESS, 0);
	game.switchScene("b", false);
	stepOnce(game);
	EXPECT_TRUE(a->sawSpaceJustDown);
	// a still updates in the switching step but is not drawn.
	EXPECT_EQ(a->renders, 0);
	stepOnce(game);
	// The new scene's first update sees the same press; the drawn step then clears it.
	EXPECT_TRUE(b->sawSpaceJustDown);
	EXPECT_EQ(b->renders, 1);
	EXPECT_FALSE(Keyboard::getInstance()->keyJustDown(GLFW_KEY_SPACE));
	// Releases the key so it is not held in later tests.
	quen::keyCallback(quen::window, GLFW_KEY_SPACE, 0, GLFW_RELEASE, 0);
}

TEST_F(GameLoop, SceneUpdatesOnlyWithFocusAndDrawsAlways) {
	RecordingScene* scene = new RecordingScene;
	Game game(scene, true, "a");
	// Without focus the step still draws but does not update the scene.
	quen::focused = false;
	stepOnce(game);
	quen::focused = true;
	EXPECT_EQ(scene->updates, 0);
	EXPECT_EQ(scene->renders, 1);
	stepOnce(game);
	EXPECT_EQ(scene->updates, 1);
	EXPECT_TRUE(game.isRunning);
}

TEST_F(GameLoop, CloseRequestEndsTheLoopAfterADrawnStep) {
	Game game(new RecordingScene, true, "a");
	glfwSetWindowShouldClose(quen::window, GLFW_TRUE);
	stepOnce(game);
	// The close flag is cleared right after the step so the shared window stays usable for later
	// tests.
	glfwSetWindowShouldClose(quen::window, GLFW_FALSE);
	EXPECT_FALSE(game.isRunning);
}

TEST_F(GameLoop, FpsCountKeepsOneSecondWindows) {
	glfwSetTime(100.0);
	Game game(new RecordingScene, true, "a");
	// Calls Game's per-frame update through its NodeUpdatable base without running a loop step.
	// Each call counts one frame.
	NodeUpdatable* updatable = &game;
	glfwSetTime(100.5);
	// 74 frames at 100.5 s are still inside the first one-second window, so nothing is logged.
	for (int i = 0; i < 74; ++i) updatable->update(&quen::step);
	EXPECT_TRUE(log.messages(Log::Level::INFO).empty());
	glfwSetTime(101.2);
	// At 101.2 s the window has ended: the 75th frame is logged, and the counter and window start
	// are reset.
	updatable->update(&quen::step);
	EXPECT_TRUE(log.contains(Log::Level::INFO, "75FPS"));
	EXPECT_EQ(game.frames, 0);
	// One second on from construction, not the time of the message.
	EXPECT_NEAR(game.lastFpsTime, 101.0, 1e-3);
}

TEST_F(GameLoop, DestructionDeletesEveryScene) {
	bool deleted[3] = {};
	{
		Game game(new RecordingScene(&deleted[0]), true, "a");
		game.scenes["b"] = new RecordingScene(&deleted[1]);
		game.scenes["c"] = new RecordingScene(&deleted[2]);
		// A null entry checks that destruction passes over empty slots.
		game.scenes["empty"] = nullptr;
	}
	EXPECT_TRUE(deleted[0] && deleted[1] && deleted[2]);
}

TEST_F(GameLoop, ViewportIsTheWindowSize) {
	RecordingScene* scene = new RecordingScene;
	Game game(scene, true, "a");
	ASSERT_TRUE(WindowSize::set(quen::window, 640, 480));
	int width = 0, height = 0;
	// The size GLFW reports is used, since the window can end up at a size other than the one
	// requested.
	glfwGetWindowSize(quen::window, &width, &height);
	game.draw();
	GLint viewport[4] = {};
	glGetIntegerv(GL_VIEWPORT, viewport);
	const int expected[4] = {0, 0, width, height};
	for (int i = 0; i < 4; ++i) {
		EXPECT_EQ(viewport[i], expected[i]);
		EXPECT_EQ(scene->viewport[i], expected[i]);
	}
	// Resizes the window again after the check so later tests don't run at 640 by 480.
	EXPECT_TRUE(WindowSize::set(quen::window, 1152, 921));
}

namespace {
// Counts configureUniforms calls. It also records whether, at the time of the call, the options
// pointed at this shader, its program was the current one and no node was given.
struct CountingShader : Shader {
	int configured = 0;
	bool wasCurrent = false;
	void configureUniforms(MatrixStack*, RenderOptions* options, NodeRenderable* node) override {
		++configured;
		GLint current = 0;
		glGetIntegerv(GL_CURRENT_PROGRAM, &current);
		wasCurrent = options->shader == this && static_cast<GLuint>(current) == programId && node == nullptr;
	}
};

// Returns a shader with minimal GLSL 1.50 sources set but not loaded.
std::unique_ptr<CountingShader> makeShader() {
	auto shader = std::make_unique<CountingShader>();
	shader->setSource("#version 150\nin vec3 aVertexPosition;\nvoid main() { gl_Position = vec4(aVertexPosition, 1.0); }\n",
					  "#version 150\nout vec4 outColor;\nvoid main() { outColor = vec4(1.0); }\n");
	return shader;
}
}

TEST_F(GameLoop, ShaderPassCleansLoadedShadersOnly) {
	RecordingScene* scene = new RecordingScene;
	Game game(scene, true, "a");
	auto neverLoaded = makeShader();
	auto loaded = makeShader();
	auto unloaded = makeShader();
	// Three states: never loaded, loaded, and loaded then unloaded, which leaves programId at 0.
	loaded->load();
	unloaded->load();
	unloaded->unload();
	ASSERT_EQ(unloaded->programId, 0u);
	// draw configures only the loaded shader, with its program bound. It clears that shader's
	// dirty flag and leaves the unloaded one dirty. It also empties options->shader before the
	// scene draws.
	game.draw();
	EXPECT_EQ(loaded->configured, 1);
	EXPECT_TRUE(loaded->wasCurrent);
	EXPECT_FALSE(loaded->isDirty);
	EXPECT_EQ(neverLoaded->configured, 0);
	EXPECT_EQ(unloaded->configured, 0);
	EXPECT_TRUE(unloaded->isDirty);
	EXPECT_FALSE(scene->shaderLeftInOptions);
	// Clean only when dirty: a second frame configures nothing.
	game.draw();
	EXPECT_EQ(loaded->configured, 1);
	// Frees the GL program before the shader object is destroyed at the end of the test.
	loaded->unload();
}
