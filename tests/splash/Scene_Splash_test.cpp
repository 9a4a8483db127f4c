/*
 * Drives Scene_Splash and two subclasses inside a real Game, with a generated 1000 x 500 picture
 * and a generated tone. Each test registers the splash under "splash" with "next" as its
 * follow-up, loads it, then feeds it updates, progress events or input, and reads the window
 * pixels and the AL source state back. Progress events sent to the timeout's event manager set the
 * fade and any scrolling, and a finished timeout or a released Enter or left click asks the game
 * to switch to "next".
 */
#include "AudioLoopback.h"
#include "EngineStart.h"
#include "FrameReadback.h"
#include "LogCapture.h"
#include "SoundFile.h"
#include "SourceAssets.h"
#include "WindowSize.h"
#include "audio/OpenAL_Sound.h"
#include "audio/OpenAL_SoundSimple.h"
#include "audio/OpenAL_Source.h"
#include "splash/Scene_Splash.h"
#include "splash/Scene_Splash_Engine.h"
#include "splash/Scene_Splash_TollenCrew.h"
#include "core/Event.h"
#include "core/EventManager.h"
#include "core/Game.h"
#include "core/Keyboard.h"
#include "core/MatrixStack.h"
#include "core/Mouse.h"
#include "core/Quen.h"
#include "core/RenderOptions.h"
#include "core/Step.h"
#include "core/Timeout.h"
#include "core/Transform.h"
#include "render/ComponentShaderBase.h"
#include "render/MeshEntity.h"
#include "render/MeshInterface.h"
#include "render/OrthographicCamera.h"
#include "render/ShaderComponentAlpha.h"
#include "render/Texture.h"

#include <AL/al.h>
#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {
// A picture of 1000 x 500 pixels: red top half, blue bottom half, opaque.
const char* PICTURE = "picture.png";
const char* TONE = "tone.wav";

void writePicture() {
	const int width = 1000, height = 500;
	std::vector<unsigned char> pixels(static_cast<size_t>(width * height * 4));
	for (int y = 0; y < height; ++y) {
		for (int x = 0; x < width; ++x) {
			unsigned char* p = &pixels[static_cast<size_t>((y * width + x) * 4)];
			p[0] = y < height / 2 ? 255 : 0;
			p[1] = 0;
			p[2] = y < height / 2 ? 0 : 255;
			p[3] = 255;
		}
	}
	stbi_write_png(PICTURE, width, height, 4, pixels.data(), width * 4);
}

void writeTone() {
	std::vector<short> samples;
	// 44100 samples of a square wave, 50 samples at +8000 then 50 at -8000, mono 16-bit PCM.
	for (int i = 0; i < 44100; ++i) samples.push_back(static_cast<short>(i % 100 < 50 ? 8000 : -8000));
	writeSoundFile(TONE, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, samples);
}

ALint sourceState(OpenAL_Sound* sound) {
	ALint state = 0;
	alGetSourcei(sound->source->sourceId, AL_SOURCE_STATE, &state);
	return state;
}

// Bypasses timing: the event reaches the timeout's listeners directly, so the fade is set from the
// given share alone.
void sendProgress(Scene_Splash* splash, float progress) {
	quen::Event event("progress");
	event.setFloatData("progress", progress);
	splash->timeout->eventManager->handle(&event);
}

using Pixel = std::array<int, 3>;

class SplashTest : public testing::Test {
protected:
	static void SetUpTestSuite() {
		EngineStart::ensure();
		linkSourceAssets();
		writePicture();
		writeTone();
	}

	void SetUp() override {
		// Input and updates as with a focused window, whatever the X server does with focus.
		glfwPollEvents();
		glfwSetWindowFocusCallback(quen::window, nullptr);
		quen::installInputCallbacks(quen::window);
		quen::focused = true;
		Keyboard::reset();
		Mouse::reset();
		ASSERT_TRUE(WindowSize::set(quen::window, 800, 600));
		game = std::make_unique<Game>(new Scene(nullptr), true, "next");
	}

	// A one-second splash of the test picture and tone, current in the game and leading to "next".
	Scene_Splash* addSplash() {
		auto* splash = new Scene_Splash(game.get(), new Texture(PICTURE, false, true, true),
										new OpenAL_SoundSimple(TONE, false, true, "sfx"), 1.0f, 0.0f, 0.0f, 0.0f);
		return show(splash);
	}

	// Wires the splash into the game's table, current scene and key before load, so a later
	// hand-over finds "next" through the game.
	Scene_Splash* show(Scene_Splash* splash) {
		game->scenes["splash"] = splash;
		game->currentScene = splash;
		game->currentSceneKey = "splash";
		splash->nextScene = "next";
		splash->load();
		return splash;
	}

	static void update(Scene* scene, double deltaTime) {
		Step step;
		step.deltaTime = deltaTime;
		scene->update(&step);
	}

	// Draws the splash over the whole window, as the game would, and reads the frame back.
	void drawFrame(Scene_Splash* splash) {
		// Width and height are refreshed from the window each frame, so probes follow any resize
		// made by the test.
		glfwGetWindowSize(quen::window, &width, &height);
		glViewport(0, 0, width, height);
		MatrixStack matrixStack;
		RenderOptions options;
		options.viewPortWidth = width;
		options.viewPortHeight = height;
		splash->render(&matrixStack, &options);
		frame.read(width, height);
	}

	// Counted from the bottom left, as GL does.
	Pixel at(int x, int y) const { return frame.rgb(x, y); }

	// The splash pictures are scaled and filtered: a little more rounding than a flat colour.
	static testing::AssertionResult near(Pixel actual, Pixel expected) { return ::near(actual, expected, 3); }

	AudioLoopback audio;
	LogCapture log;
	std::unique_ptr<Game> game;
	int width = 0;
	int height = 0;
	FrameReadback frame;
};
}

TEST_F(SplashTest, PictureIsFittedCentredAndFollowsTheWindow) {
	struct Case {
		int windowWidth, windowHeight;
		float pictureWidth, pictureHeight;
	};
	// The 2:1 picture is fitted inside the window: 800 x 600 is width-bound, 800 / 2 = 400 high;
	// 600 x 800 gives 600 x 300; 1000 x 300 is height-bound, 300 x 2 = 600 wide.
	const Case cases[] = {{800, 600, 800, 400}, {600, 800, 600, 300}, {1000, 300, 600, 300}};
	Scene_Splash* splash = addSplash();
	update(splash, 0.0);  // starts: the picture is loaded and its proportions known
	EXPECT_FLOAT_EQ(splash->aspectRatio, 2.0f);
	for (const Case& c : cases) {
		SCOPED_TRACE(std::to_string(c.windowWidth) + " x " + std::to_string(c.windowHeight));
		ASSERT_TRUE(WindowSize::set(quen::window, c.windowWidth, c.windowHeight));
		update(splash, 0.0);
		// Shown fully, whatever share of time the last step reported.
		splash->alphaComponent->setAlpha(1.0f);
		EXPECT_EQ(splash->camera->left, 0.0f);
		EXPECT_EQ(splash->camera->right, static_cast<float>(c.windowWidth));
		EXPECT_EQ(splash->camera->bottom, 0.0f);
		EXPECT_EQ(splash->camera->top, static_cast<float>(c.windowHeight));
		Transform* placement = splash->image->childTransform;
		EXPECT_EQ(placement->scaleVector, glm::vec3(c.pictureWidth, c.pictureHeight, 1.0f));
		EXPECT_EQ(placement->translationVector, glm::vec3(c.windowWidth * 0.5f, c.windowHeight * 0.5f, 0.0f));

		drawFrame(splash);
		ASSERT_EQ(width, c.windowWidth);
		const int cx = c.windowWidth / 2, cy = c.windowHeight / 2;
		const int halfW = static_cast<int>(c.pictureWidth) / 2, halfH = static_cast<int>(c.pictureHeight) / 2;
		// The picture's first rows (red) are at the top, and nothing lies outside its box.
		EXPECT_TRUE(near(at(cx, cy + halfH - 4), {255, 0, 0}));
		EXPECT_TRUE(near(at(cx, cy - halfH + 4), {0, 0, 255}));
		EXPECT_TRUE(near(at(cx - halfW + 4, cy + 10), {255, 0, 0}));
		EXPECT_TRUE(near(at(cx + halfW - 4, cy - 10), {0, 0, 255}));
		// Black is only checked where a margin exists: at 800 x 600, halfH = 200 < 300 leaves
		// bands above and below, while halfW = 400 = cx fills the width.
		if (halfH < cy) {
			EXPECT_TRUE(near(at(cx, cy + halfH + 4), {0, 0, 0}));
			EXPECT_TRUE(near(at(cx, cy - halfH - 4), {0, 0, 0}));
		}
		if (halfW < cx) {
			EXPECT_TRUE(near(at(cx - halfW - 4, cy + 10), {0, 0, 0}));
			EXPECT_TRUE(near(at(cx + halfW + 4, cy - 10), {0, 0, 0}));
		}
	}
}

TEST_F(SplashTest, FadeFollowsTheShareOfTimePassed) {
	struct Case {
		float progress;
		float alpha;
	};
	// Fade in over the first tenth and out over the last, linearly: 0.05 / 0.1 = 0.5 and (1 -
	// 0.95) / 0.1 = 0.5.
	const Case cases[] = {{0.0f, 0.0f}, {0.05f, 0.5f}, {0.1f, 1.0f}, {0.5f, 1.0f},
						  {0.9f, 1.0f}, {0.95f, 0.5f}, {1.0f, 0.0f}};
	Scene_Splash* splash = addSplash();
	for (const Case& c : cases) {
		sendProgress(splash, c.progress);
		EXPECT_NEAR(splash->alphaComponent->alpha, c.alpha, 1e-5f) << "at " << c.progress;
	}
	// An event without the argument counts as the very start.
	splash->alphaComponent->setAlpha(1.0f);
	quen::Event bare("progress");
	splash->timeout->eventManager->handle(&bare);
	EXPECT_EQ(splash->alphaComponent->alpha, 0.0f);
}

// Steps of a sixteenth of the one-second duration: each step's share reaches the fade one step later.
TEST_F(SplashTest, StepsFadeInHoldFadeOutAndHandOver) {
	Scene_Splash* splash = addSplash();
	const double dt = 1.0 / 16.0;
	struct Check {
		int step;
		int red;  // of the red top half, on black
	};
	// After step 2 the fade sees the share from step 1, 1/16 = 0.0625, so alpha is 0.625 and red
	// is 0.625 x 255 = 159; step 16 sees 15/16 with the same 0.0625 left, and step 17 sees 1.0,
	// giving alpha 0 and the switch.
	const Check checks[] = {{1, 0}, {2, 159}, {3, 255}, {9, 255}, {15, 255}, {16, 159}, {17, 0}};
	int done = 0;
	for (const Check& c : checks) {
		while (done < c.step) {
			update(splash, dt);
			++done;
			// The hand-over is asked for only once the whole duration has been reported.
			EXPECT_EQ(game->switchingScene, done == 17) << "after step " << done;
		}
		if (done == 1) {
			EXPECT_EQ(sourceState(splash->sound), AL_PLAYING);
		}
		drawFrame(splash);
		EXPECT_TRUE(near(at(width / 2, height / 2 + 100), {c.red, 0, 0})) << "after step " << c.step;
	}
	EXPECT_EQ(game->newSceneKey, "next");
	EXPECT_TRUE(game->deleteOldScene);
}

TEST_F(SplashTest, EnterOrAClickReleasedSkipsAtOnce) {
	struct Case {
		const char* name;
		void (*input)();
		bool skips;
	};
	const Case cases[] = {
		{"Enter pressed and held", [] { Keyboard::getInstance()->keyDownListener(GLFW_KEY_ENTER); }, false},
		{"Enter released", [] { Keyboard::getInstance()->keyUpListener(GLFW_KEY_ENTER); }, true},
		{"left button pressed", [] { Mouse::getInstance()->mouseDownListener(GLFW_MOUSE_BUTTON_LEFT); }, false},
		{"left button released", [] { Mouse::getInstance()->mouseUpListener(GLFW_MOUSE_BUTTON_LEFT); }, true},
		{"right button released", [] { Mouse::getInstance()->mouseUpListener(GLFW_MOUSE_BUTTON_RIGHT); }, false},
		{"another key released", [] { Keyboard::getInstance()->keyUpListener(GLFW_KEY_SPACE); }, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		Keyboard::reset();
		Mouse::reset();
		// A fresh game per case, so a previous case's pending switch cannot count for this one.
		game = std::make_unique<Game>(new Scene(nullptr), true, "next");
		Scene_Splash* splash = addSplash();
		update(splash, 0.01);
		ASSERT_EQ(sourceState(splash->sound), AL_PLAYING);
		c.input();
		update(splash, 0.01);
		EXPECT_EQ(game->switchingScene, c.skips);
		EXPECT_EQ(sourceState(splash->sound), c.skips ? AL_STOPPED : AL_PLAYING);
		if (c.skips) {
			EXPECT_EQ(game->newSceneKey, "next");
		}
	}
}

TEST_F(SplashTest, SkipSwitchesAndDeletesTheSplashInTheSameLoopStep) {
	Scene_Splash* splash = addSplash();
	quen::step.targetFrameDuration = 1.0 / 60.0;
	// Zeroing the accumulator and putting the GLFW clock exactly one target frame past the last
	// timestamp gives each call exactly one frame's worth of time.
	auto loopStep = [this] {
		game->accumulator = 0.0;
		glfwSetTime(game->lastTimeStamp + 1.0 / 60.0);
		game->performGameLoop();
	};
	loopStep();
	ASSERT_EQ(game->currentScene, splash);
	OpenAL_Sound* sound = splash->sound;
	// The test's own count keeps the sound readable after the splash is deleted; a count of 1
	// afterwards shows the splash released all of its own.
	sound->incrementReferenceCount();
	Keyboard::getInstance()->keyUpListener(GLFW_KEY_ENTER);
	loopStep();
	EXPECT_EQ(game->currentSceneKey, "next");
	EXPECT_EQ(game->scenes.count("splash"), 0u);
	// Only this test's count is left on the sound.
	EXPECT_EQ(sound->referenceCount, 1);
	sound->decrementAndDelete();
}

TEST_F(SplashTest, WithoutANextSceneTheSplashStaysAndWarns) {
	Scene_Splash* splash = addSplash();
	splash->nextScene = "nowhere";
	update(splash, 0.01);
	// Forces the timeout to finish at once, so the next update attempts the hand-over to the
	// missing scene.
	splash->timeout->complete();
	update(splash, 0.01);
	EXPECT_FALSE(game->switchingScene);
	EXPECT_TRUE(log.contains(Log::Level::WARN, "Scene \"nowhere\" does not exist, newSceneKey is now null"));
}

TEST_F(SplashTest, DeletingTheSplashReleasesItsCounts) {
	Scene_Splash* splash = addSplash();
	update(splash, 0.01);
	Texture* texture = splash->texture;
	OpenAL_Sound* sound = splash->sound;
	ComponentShaderBase* shader = splash->shader;
	texture->incrementReferenceCount();
	sound->incrementReferenceCount();
	EXPECT_EQ(texture->referenceCount, 3);  // the plane, the scene and this test
	EXPECT_EQ(shader->referenceCount, 2);  // the picture entity and the scene
	const size_t shaders = Shader::allShaders.size();

	game->scenes.erase("splash");
	// The game is pointed at "next" before the delete, so it holds no pointer to the deleted
	// splash.
	game->currentScene = game->scenes["next"];
	delete static_cast<Node*>(splash);
	EXPECT_EQ(texture->referenceCount, 1);
	EXPECT_EQ(sound->referenceCount, 1);
	// The shader must leave the global registry along with the splash, and no other entry may
	// still point at it.
	EXPECT_EQ(Shader::allShaders.size(), shaders - 1);
	EXPECT_EQ(std::count(Shader::allShaders.begin(), Shader::allShaders.end(), shader), 0);
	texture->decrementAndDelete();
	sound->decrementAndDelete();
}

TEST_F(SplashTest, StudioSplashSwingsThePictureAndDrawsItAway) {
	auto* splash = static_cast<Scene_Splash_TollenCrew*>(show(new Scene_Splash_TollenCrew(game.get())));
	EXPECT_EQ(splash->image->mesh->wrapMode, GL_CLAMP);
	EXPECT_EQ(splash->timeout->targetSeconds, 4.0);
	// Two progress listeners: the base fade plus this subclass's vertical swing, which is why
	// alpha below still follows the base fade.
	EXPECT_EQ(splash->timeout->eventManager->listeners["progress"].size(), 2u);
	update(splash, 0.01);
	EXPECT_EQ(splash->texture->width, 1024);
	EXPECT_FLOAT_EQ(splash->aspectRatio, 2.0f);
	EXPECT_EQ(sourceState(splash->sound), AL_PLAYING);
	EXPECT_EQ(splash->sound->category, "sfx");

	struct Case {
		float progress;
		float offset;
		float tolerance;
		float alpha;  // the base fade is kept
	};
	const Case cases[] = {
		{0.0f, -1.0f, 1e-6f, 0.0f},
		{0.75f, -0.03125f, 1e-6f, 1.0f},  // the elastic term has settled to exactly 0
		{1.0f, -1.0f, 0.01f, 0.0f},  // one full height away
	};
	MeshInterface* mesh = splash->image->mesh;
	for (const Case& c : cases) {
		SCOPED_TRACE(c.progress);
		mesh->dirty = false;
		sendProgress(splash, c.progress);
		EXPECT_TRUE(mesh->dirty);
		// The swing moves only v: top vertices 0 and 1 sit at the offset and bottom ones one
		// texture height further, while u stays at 0, 1, 1, 0.
		for (int i = 0; i < 4; ++i) EXPECT_NEAR(mesh->vertices[i].v, i < 2 ? c.offset : c.offset + 1.0f, c.tolerance) << i;
		EXPECT_FLOAT_EQ(mesh->vertices[1].v + 1.0f, mesh->vertices[2].v);
		const float us[4] = {0, 1, 1, 0};
		for (int i = 0; i < 4; ++i) EXPECT_EQ(mesh->vertices[i].u, us[i]);
		EXPECT_NEAR(splash->alphaComponent->alpha, c.alpha, 1e-5f);
	}
	sendProgress(splash, 0.05f);
	EXPECT_NEAR(splash->alphaComponent->alpha, 0.5f, 1e-5f);
}

TEST_F(SplashTest, EngineSplashDrivesItsOwnAlphaAndScroll) {
	auto* splash = static_cast<Scene_Splash_Engine*>(show(new Scene_Splash_Engine(game.get())));
	EXPECT_EQ(splash->timeout->targetSeconds, 10.0);
	// A single listener, so this subclass sets alpha itself: at 0.2 it gives 0.03125 where the
	// base fade would give 1.
	EXPECT_EQ(splash->timeout->eventManager->listeners["progress"].size(), 1u);
	EXPECT_EQ(splash->image->mesh->wrapMode, GL_REPEAT);
	update(splash, 0.01);
	EXPECT_EQ(splash->texture->width, 1024);
	EXPECT_EQ(sourceState(splash->sound), AL_PLAYING);

	struct Case {
		float progress;
		float alpha;  // before the flicker
		float offset;  // before the jitter
	};
	const Case cases[] = {
		{0.0f, 0.0f, 0.0f},
		{0.2f, 0.03125f, -35.18519f},
		{0.5f, 1.0f, -49.76852f},
		{0.6f, 1.0f, -50.0f},
		{0.9f, 1.0f, -0.256f},
		{0.925f, 1.0f, -0.78125f},
		{1.0f, 0.0625f, -8.192f},
	};
	MeshInterface* mesh = splash->image->mesh;
	for (const Case& c : cases) {
		SCOPED_TRACE(c.progress);
		// The C library's generator supplies the flicker and the jitter, in that order.
		std::srand(1234u + static_cast<unsigned>(c.progress * 1000));
		const float flicker = static_cast<float>(std::rand() % 100) / 1000.0f;
		const float jitter = static_cast<float>(std::rand() % 50) / 10000.0f;
		// Reseeding with the same value, e.g. 1234 + 200 = 1434 for progress 0.2, makes the splash
		// draw the same flicker and jitter just computed, flicker from 0 to 0.099 and jitter from
		// 0 to 0.0049.
		std::srand(1234u + static_cast<unsigned>(c.progress * 1000));
		sendProgress(splash, c.progress);
		EXPECT_NEAR(splash->alphaComponent->alpha, c.alpha - flicker, 1e-4f);
		EXPECT_NEAR(mesh->vertices[0].v, c.offset + jitter, 1e-3f);
		EXPECT_NEAR(mesh->vertices[3].v, c.offset + jitter + 1.0f, 1e-3f);
	}
}
