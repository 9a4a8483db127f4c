/*
 * Drives the game's round scene through its real loop, one 1/60 s step at a time, and checks what
 * each step leaves behind: overlays, bullets, ammo pips, cameras, sound state and the pixels
 * drawn. The fixture starts the content, fixes the window at 640 by 480 and builds a fresh
 * MY_Game. Tests send keys with press and release, move the clock with frames, and read the
 * current MY_Scene_Main through round(). Tests that loop over cases delete and rebuild the game at
 * the end of each case, so every case starts on the title with full magazines.
 */
#include "GameContent.h"
#include "ReferenceImage.h"
#include "WindowSize.h"

#include "content/AssetAudio.h"
#include "content/AssetTexture.h"
#include "audio/OpenAL_Sound.h"
#include "audio/OpenAL_Source.h"
#include "content/Scenario.h"
#include "core/Game.h"
#include "core/MatrixStack.h"
#include "core/Quen.h"
#include "core/RenderOptions.h"
#include "core/Transform.h"
#include "game/Bullet.h"
#include "game/MY_Game.h"
#include "game/MY_Scene_Main.h"
#include "game/Player.h"
#include "game/Prop.h"
#include "render/MeshEntity.h"
#include "render/MeshInterface.h"
#include "render/MousePerspectiveCamera.h"
#include "render/OrthographicCamera.h"
#include "render/Shader.h"
#include "render/StandardFrameBuffer.h"
#include "render/Texture.h"

#include <AL/al.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <vector>

namespace {

class RoundTest : public ::testing::Test {
protected:
	// Owned by the fixture and deleted in TearDown; tests that rebuild the game store the new one
	// here, so TearDown always deletes the latest.
	MY_Game* game = nullptr;

	void SetUp() override {
		startGameContent();
		// Keyboard state is reset before the game is built, so its first step sees only keys this
		// test presses.
		Keyboard::reset();
		quen::debugDrawing = false;
		// Other windows on the shared X server must not stop the loop from updating this one.
		glfwSetWindowFocusCallback(quen::window, nullptr);
		quen::focused = true;
		// ASSERT inside SetUp ends the test at once if the window cannot be given this size.
		ASSERT_TRUE(WindowSize::set(quen::window, 640, 480));
		game = new MY_Game();
		// init runs once per game; every rebuild in a test repeats it, or the new game would have
		// no scene.
		game->init();
	}
	void TearDown() override { delete game; }

	// dynamic_cast yields nullptr when the current scene is not a round, which the first test
	// checks; restart tests compare this pointer before and after a step to tell whether a new
	// scene replaced the old one.
	MY_Scene_Main* round() const { return dynamic_cast<MY_Scene_Main*>(game->currentScene); }

	// One pass of the loop that takes exactly one step, one frame later on the clock.
	void frames(int count = 1) {
		for (int i = 0; i < count; ++i) {
			// The full-screen key makes a new window, with the engine's focus callback again: another
			// window taking the focus would skip this step's update, and a second toggle with it.
			glfwSetWindowFocusCallback(quen::window, nullptr);
			quen::focused = true;
			// Moving GLFW's clock forward by 1/60 s before each pass makes every pass see the same
			// elapsed time, however slowly the test itself runs.
			glfwSetTime(glfwGetTime() + 1.0 / 60.0);
			game->performGameLoop();
		}
	}
	// Two steps in all: one with space held, one with it released; the title hides on the release
	// step, as the hold test shows.
	void tapSpace() {
		press(GLFW_KEY_SPACE);
		frames();
		release(GLFW_KEY_SPACE);
		frames();
	}
	// A bullet fired from an arbitrary place, as the scene fires one from a player.
	Bullet* fire(float x, float y, int direction) {
		Transform origin;
		origin.translate(x, y, 0.0f, true);
		// The spawned bullet is read back as the last in the scene's list, so this relies on
		// spawnBullet appending.
		round()->spawnBullet(&origin, direction);
		return round()->bullets.back();
	}
	static std::vector<float> pipXs(Transform* row) {
		std::vector<float> xs;
		// Child order is kept, so comparing with {4, 6, 8} checks both how many pips remain and
		// which ones they are.
		for (NodeChild* pip : row->children) xs.push_back(dynamic_cast<Transform*>(pip)->translationVector.x);
		return xs;
	}
	// The field as the last frame drew it off screen, 64 by 64 RGBA.
	std::vector<unsigned char> fieldPixels() const {
		unsigned char* field = round()->screenFBO->getPixelData(0);
		// The buffer is copied, 64 × 64 × 4 = 16384 bytes, before it is released with std::free,
		// so the returned vector outlives it.
		std::vector<unsigned char> pixels(field, field + 64 * 64 * 4);
		std::free(field);
		return pixels;
	}
	static std::vector<bool> endPictures(MY_Scene_Main* r) {
		// Order is draw, red, blue: {false, false, true} means only the blue picture shows.
		return {r->drawOverlay->visible, r->redOverlay->visible, r->blueOverlay->visible};
	}
};

TEST_F(RoundTest, StartsOnTheTitleWithFullMagazinesAndLoopingMusic) {
	ASSERT_NE(round(), nullptr);
	EXPECT_EQ(game->currentSceneKey, "menu");
	EXPECT_EQ(game->scenes.size(), 1u) << "no splash scene before the title";
	EXPECT_EQ(game->numSplashScenes, 0u);
	EXPECT_TRUE(round()->menuOverlay->visible);
	EXPECT_EQ(endPictures(round()), std::vector<bool>({false, false, false}));
	// Player one's pips sit at x 4, 6 and 8 and player two's at 57, 59 and 61, two units apart.
	EXPECT_EQ(pipXs(round()->playerOneAmmo), std::vector<float>({4, 6, 8}));
	EXPECT_EQ(pipXs(round()->playerTwoAmmo), std::vector<float>({57, 59, 61}));
	EXPECT_EQ(round()->cameras.size(), 2u);
	// Two cameras, with the game camera added last and made active.
	EXPECT_EQ(round()->cameras.back(), static_cast<Camera*>(round()->gameCam));
	EXPECT_EQ(round()->activeCamera, static_cast<Camera*>(round()->gameCam));

	OpenAL_Sound* music = Scenario::getAudio("bgm")->sound;
	ALint state = 0;
	ALint looping = 0;
	ALfloat gain = 0.0f;
	alGetSourcei(music->source->sourceId, AL_SOURCE_STATE, &state);
	alGetSourcei(music->source->sourceId, AL_LOOPING, &looping);
	alGetSourcef(music->source->sourceId, AL_GAIN, &gain);
	EXPECT_EQ(state, AL_PLAYING);
	EXPECT_EQ(looping, AL_TRUE);
	// The music's gain is half of the master gain times its category's gain, so changing either
	// global scales it.
	EXPECT_FLOAT_EQ(gain, 0.5f * OpenAL_Sound::masterGain * OpenAL_Sound::categoricalGain[music->category]);
}

TEST_F(RoundTest, HoldingSpaceKeepsTheTitleUntilItIsReleased) {
	press(GLFW_KEY_SPACE);
	// Five steps with space held still leave the title up; only the release step hides it.
	frames(5);
	EXPECT_TRUE(round()->menuOverlay->visible);
	release(GLFW_KEY_SPACE);
	frames();
	EXPECT_FALSE(round()->menuOverlay->visible);
}

TEST_F(RoundTest, ShotsDuringTheTitleAreFiredInTheFirstStepOfPlay) {
	MY_Scene_Main* r = round();
	press(GLFW_KEY_C);
	frames();
	release(GLFW_KEY_C);
	// The shot under the title already takes ammo to 2, yet no bullet flies and all three pips
	// stay.
	frames(3);
	EXPECT_EQ(r->playerOne->ammo, 2);
	EXPECT_EQ(r->bullets.size(), 0u) << "no bullets while the title shows";
	EXPECT_EQ(pipXs(r->playerOneAmmo).size(), 3u);
	tapSpace();
	EXPECT_EQ(r->bullets.size(), 0u) << "the step that hides the title is still a title step";
	frames();
	ASSERT_EQ(r->bullets.size(), 1u);
	// The shot held back under the title fires on the first step of play, and its pip goes then,
	// leaving {4, 6}.
	EXPECT_EQ(pipXs(r->playerOneAmmo), std::vector<float>({4, 6}));
}

TEST_F(RoundTest, AShotTakesThePipBecomesABulletAndTheReloadBringsThePipBack) {
	tapSpace();
	MY_Scene_Main* r = round();
	const glm::vec3 from = r->playerOne->getWorldPos(0);
	press(GLFW_KEY_C);
	frames();
	release(GLFW_KEY_C);
	EXPECT_EQ(r->playerOne->ammo, 2);
	// Ammo drops in the step the key is seen, but the bullet appears only in the next step.
	EXPECT_TRUE(r->bullets.empty()) << "the bullet comes one step after the shot";
	frames();
	ASSERT_EQ(r->bullets.size(), 1u);
	EXPECT_EQ(r->bullets[0]->direction, 1);
	// On its first step the bullet is already 2 units above the player, and each later step adds 2
	// more.
	EXPECT_EQ(r->bullets[0]->getWorldPos(0), from + glm::vec3(0.0f, 2.0f, 0.0f));
	EXPECT_EQ(pipXs(r->playerOneAmmo), std::vector<float>({4, 6}));
	frames();
	EXPECT_EQ(r->bullets[0]->getWorldPos(0), from + glm::vec3(0.0f, 4.0f, 0.0f));

	press(GLFW_KEY_R);
	frames();
	release(GLFW_KEY_R);
	// The R step plus 30 more steps fill the magazine; the returning pip shows one step after ammo
	// reads 3.
	frames(30);
	EXPECT_EQ(r->playerOne->ammo, 3);
	frames();
	EXPECT_EQ(pipXs(r->playerOneAmmo), std::vector<float>({4, 6, 8}));
}

TEST_F(RoundTest, ABulletHitsOnlyTheOpponentAndTheSurvivorWins) {
	tapSpace();
	MY_Scene_Main* r = round();
	// Player 1's own bullet starts inside player 1 and passes through.
	fire(30.0f, 4.0f, 1);
	// Touching counts: this bullet's top edge meets player 2's bottom edge after its first move.
	fire(31.0f, 55.0f, 1);
	// One step only moves the bullet into touching; the hit counts in the next step.
	frames();
	EXPECT_FALSE(r->playerTwo->dead);
	frames();
	EXPECT_FALSE(r->playerOne->dead);
	EXPECT_TRUE(r->playerTwo->dead);
	// The bullet that hit is removed; player one's own bullet still flies upward.
	EXPECT_EQ(r->bullets.size(), 1u);
	EXPECT_EQ(endPictures(r), std::vector<bool>({false, false, false})) << "the other bullet still flies";
	frames(30);
	EXPECT_TRUE(r->bullets.empty()) << "a fallen target still stops bullets";
	EXPECT_EQ(endPictures(r), std::vector<bool>({false, false, true})) << "player 2 hit: blue picture";
}

TEST_F(RoundTest, BothHitInOneStepIsADrawEvenWithBulletsInFlight) {
	tapSpace();
	MY_Scene_Main* r = round();
	// One bullet climbs into player two, one falls from y 9 onto player one, and one at x 60
	// climbs past both.
	fire(30.0f, 55.0f, 1);
	fire(30.0f, 9.0f, -1);
	fire(60.0f, 30.0f, 1);
	frames(2);
	EXPECT_TRUE(r->playerOne->dead);
	EXPECT_TRUE(r->playerTwo->dead);
	EXPECT_EQ(r->bullets.size(), 1u);
	// Both players die in the same step, so the draw picture shows at once even though the x 60
	// bullet is still in the list.
	EXPECT_EQ(endPictures(r), std::vector<bool>({true, false, false}));
}

TEST_F(RoundTest, TheEndWaitsForTheFallenPlayersBulletAndItsHitMakesADraw) {
	const struct {
		float x;
		bool reachesPlayerOne;
		std::vector<bool> expected;
	} cases[] = {
		{60.0f, false, {false, false, true}},
		{30.0f, true, {true, false, false}},
	};
	for (const auto& c : cases) {
		tapSpace();
		MY_Scene_Main* r = round();
		fire(c.x, 40.0f, -1);
		fire(30.0f, 55.0f, 1);
		frames(2);
		ASSERT_TRUE(r->playerTwo->dead);
		// Player two is down, yet no picture shows while either bullet is still in the list.
		EXPECT_EQ(endPictures(r), std::vector<bool>({false, false, false})) << "a bullet is still flying";
		frames(30);
		EXPECT_TRUE(r->bullets.empty());
		EXPECT_EQ(r->playerOne->dead, c.reachesPlayerOne);
		EXPECT_EQ(endPictures(r), c.expected) << "bullet at x " << c.x;
		// A fresh game for the next case, which starts again from the title with its own tapSpace.
		delete game;
		game = new MY_Game();
		game->init();
	}
}

TEST_F(RoundTest, PropsStopBulletsAndBulletsLeaveTheTreePastTheEdges) {
	tapSpace();
	MY_Scene_Main* r = round();
	const size_t treeSize = r->childTransform->children.size();
	Prop* cactus = r->props[0];
	fire(cactus->getWorldPos(0).x, cactus->hitBox.y - 3.0f, 1);
	frames(3);
	EXPECT_TRUE(r->bullets.empty());
	// The bullet stopped by the prop leaves the scene's child tree too, so the tree returns to its
	// earlier size.
	EXPECT_EQ(r->childTransform->children.size(), treeSize);
	EXPECT_FALSE(r->playerTwo->dead);

	Bullet* high = fire(62.0f, 60.0f, 1);
	frames(6);
	// Bounds are tested on the position a step starts from: 60 + 6 × 2 = 72, so step 6 began at
	// 70, not above 70, and the bullet was kept.
	EXPECT_EQ(high->getWorldPos(0).y, 72.0f);
	EXPECT_EQ(r->bullets.size(), 1u) << "y 70 was still in play";
	frames(1);
	EXPECT_TRUE(r->bullets.empty()) << "gone once above 70";
	fire(62.0f, 0.0f, -1);
	frames(6);
	// Going down from 0, step 6 starts at -10, not below -10, so the bullet stays until step 7.
	EXPECT_EQ(r->bullets.size(), 1u);
	frames(1);
	EXPECT_TRUE(r->bullets.empty()) << "gone once below -10";
}

TEST_F(RoundTest, ABulletAtAPlayerStopsThereUntilTheRoundIsADraw) {
	const struct {
		const char* state;
		bool playerOneDead, drawn;
		bool stopped;
	} cases[] = {
		{"both alive", false, false, true},
		{"player 1 down, player 2 has won", true, false, true},
		{"a draw", true, true, false},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.state);
		tapSpace();
		MY_Scene_Main* r = round();
		// die() is called directly; with both players down the round is a draw.
		if (c.playerOneDead) r->playerOne->die();
		if (c.drawn) r->playerTwo->die();
		frames();
		// One step after the deaths the draw picture shows only in the both-down case.
		ASSERT_EQ(r->drawOverlay->visible, c.drawn);
		// Player 2's box spans y 58 to 63; the bullet's reaches it in its fourth step.
		Bullet* bullet = fire(30.0f, 50.0f, 1);
		frames(6);
		EXPECT_TRUE(r->playerTwo->dead);
		ASSERT_EQ(r->bullets.empty(), c.stopped);
		if (!c.stopped) {
			// Only in a draw does the bullet fly on: 50 + 6 × 2 = 62.
			EXPECT_EQ(bullet->getWorldPos(0).y, 62.0f) << "flew on through the fallen";
		}
		delete game;
		game = new MY_Game();
		game->init();
	}
}

TEST_F(RoundTest, SpaceStartsANewRoundOnlyOnceAnEndPictureShows) {
	const struct {
		const char* state;
		void (*arrange)(MY_Scene_Main*);
		bool restarts;
	} cases[] = {
		{"in play", [](MY_Scene_Main*) {}, false},
		{"player 2 down with a bullet in flight",
		 [](MY_Scene_Main* r) {
			 r->playerTwo->die();
			 Transform origin;
			 origin.translate(62.0f, 20.0f, 0.0f, true);
			 // This bullet at x 62 climbs past player two without reaching anyone, so the round
			 // has not ended yet.
			 r->spawnBullet(&origin, 1);
		 },
		 false},
		{"player 2 down", [](MY_Scene_Main* r) { r->playerTwo->die(); }, true},
		{"both down", [](MY_Scene_Main* r) { r->playerOne->die(); r->playerTwo->die(); }, true},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.state);
		tapSpace();
		MY_Scene_Main* r = round();
		c.arrange(r);
		// One step lets the scene show its end picture before space is tapped.
		frames();
		tapSpace();
		// A restart shows up as a different scene object from round().
		EXPECT_EQ(round() != r, c.restarts);
		delete game;
		game = new MY_Game();
		game->init();
	}
}

TEST_F(RoundTest, PipsLeaveFromTheRightAndComeBackInTheirPlaces) {
	for (const int player : {1, 2}) {
		tapSpace();
		MY_Scene_Main* r = round();
		Player* shooter = player == 1 ? r->playerOne : r->playerTwo;
		Transform* row = player == 1 ? r->playerOneAmmo : r->playerTwoAmmo;
		const std::vector<float> full = pipXs(row);
		ASSERT_EQ(full.size(), 3u);
		// Shots take pips one by one or several at once (shots fired under the title); reloads
		// bring them back one per step at most.
		for (const int ammo : {2, 1, 0, 1, 2, 3, 0, 1, 2, 3}) {
			shooter->ammo = ammo;
			frames();
			// 3 to 0 takes all three pips in one step; the pips always match the first ammo
			// entries of the full row, so the rightmost pip goes first.
			EXPECT_EQ(pipXs(row), std::vector<float>(full.begin(), full.begin() + ammo)) << "player " << player << " ammo " << ammo;
		}
		delete game;
		game = new MY_Game();
		game->init();
	}
}

TEST_F(RoundTest, ReleasingSpaceAfterTheEndStartsAFreshRound) {
	tapSpace();
	std::vector<std::string> keys;
	for (int restart = 0; restart < 2; ++restart) {
		MY_Scene_Main* r = round();
		r->playerOne->die();
		frames();
		ASSERT_TRUE(r->redOverlay->visible);
		press(GLFW_KEY_SPACE);
		frames();
		// Pressing space alone leaves the ended round in place; the release step replaces it.
		EXPECT_EQ(round(), r) << "pressing alone does not restart";
		release(GLFW_KEY_SPACE);
		frames();
		ASSERT_NE(round(), r);
		keys.push_back(game->currentSceneKey);
		// The scene list holds only the new round, so the old scene is no longer in it.
		EXPECT_EQ(game->scenes.size(), 1u) << "the old round is deleted";
		EXPECT_FALSE(round()->menuOverlay->visible);
		EXPECT_FALSE(round()->playerOne->dead);
		// A fresh round puts player one back at (30, 6, 0) and starts in play, not on the title.
		EXPECT_EQ(round()->playerOne->getWorldPos(0), glm::vec3(30.0f, 6.0f, 0.0f));
		EXPECT_TRUE(round()->bullets.empty());
		// One more step in the new round before the next iteration kills player one in it.
		frames();
	}
	EXPECT_NE(keys[0], keys[1]);
	EXPECT_NE(keys[0].find('.'), std::string::npos);
	// The scene key has a point with six characters after it, and differs between the two
	// restarts.
	EXPECT_EQ(keys[0].size() - keys[0].find('.'), 7u) << "six digits after the point";
}

TEST_F(RoundTest, DeveloperKeysCycleTheCameraAndToggleDebugDrawing) {
	MY_Scene_Main* r = round();
	press(GLFW_KEY_1);
	press(GLFW_KEY_2);
	frames();
	// With two cameras, 1 switches from the game camera to the mouse camera and back; 2 flips
	// debug drawing.
	EXPECT_EQ(r->activeCamera, static_cast<Camera*>(r->mouseCam));
	EXPECT_TRUE(quen::debugDrawing);
	release(GLFW_KEY_1);
	release(GLFW_KEY_2);
	press(GLFW_KEY_1);
	press(GLFW_KEY_2);
	frames();
	EXPECT_EQ(r->activeCamera, static_cast<Camera*>(r->gameCam));
	EXPECT_FALSE(quen::debugDrawing);
}

TEST_F(RoundTest, DebugMarkersKeepTheirColoursThroughTheFullScreenKeyWithNoGlError) {
	tapSpace();
	press(GLFW_KEY_2);
	frames();
	release(GLFW_KEY_2);
	frames();
	ASSERT_TRUE(quen::debugDrawing);
	// Every program the frame's shader pass touches goes with the game's unload.
	game->unload();
	// Every shader in Shader::allShaders must report unloaded after the game's unload, before load
	// brings them back.
	for (Shader* shader : Shader::allShaders) EXPECT_FALSE(shader->loaded) << shader->name;
	game->load();
	frames();
	const std::vector<unsigned char> before = fieldPixels();
	// Drawn after textured sprites, each prop's marker keeps its colours: red x, green y, each
	// as long as the prop's scaled side.
	for (Prop* prop : round()->props) {
		const glm::vec3 at = prop->getWorldPos(0);
		const float half = prop->meshTransform->scaleVector.x * 0.5f;
		const auto pixel = [&before](float x, float y) {
			// Index is (y × 64 + x) × 4: a marker pixel at x 10, y 20 reads bytes 5160 to 5162.
			const unsigned char* p = &before[static_cast<size_t>((static_cast<int>(y) * 64 + static_cast<int>(x)) * 4)];
			return std::vector<int>{p[0], p[1], p[2]};
		};
		EXPECT_EQ(pixel(at.x + half, at.y), (std::vector<int>{255, 0, 0})) << at.x << "," << at.y;
		EXPECT_EQ(pixel(at.x, at.y + half), (std::vector<int>{0, 255, 0})) << at.x << "," << at.y;
	}
	for (int toggle = 0; toggle < 2; ++toggle) {
		SCOPED_TRACE(toggle);
		// Earlier GL errors are drained so the check after the toggle sees only errors from the
		// toggle's steps.
		while (glGetError() != GL_NO_ERROR) {}
		press(GLFW_KEY_F11);
		frames();
		release(GLFW_KEY_F11);
		frames();
		// The first toggle goes full screen (a monitor is set); the second returns to a window.
		EXPECT_EQ(glfwGetWindowMonitor(quen::window) != nullptr, toggle == 0);
		EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
		EXPECT_TRUE(fieldPixels() == before) << "the field drawn after the toggle differs";
	}
	// The last toggle's window carries the engine's focus callback again, so it is removed before
	// the test ends.
	glfwSetWindowFocusCallback(quen::window, nullptr);
}

// Writes the shader's files into the working directory: the vertex file gets the current source,
// so only the fragment shader changes.
TEST_F(RoundTest, LReloadsTheScreenShaderFromItsFilesAndStartsPlayerTwosReload) {
	tapSpace();
	MY_Scene_Main* r = round();
	r->playerTwo->ammo = 1;
	const std::string frag = "#version 150\nin vec2 fragUV;\nuniform sampler2D image;\nout vec4 outColor;\n"
							 "void main() { outColor = vec4(texture(image, fragUV).rgb, 1.0) * 0.5; }\n";
	std::ofstream("screen.frag") << frag;
	std::ofstream("screen.vert") << r->screenSurfaceShader->vertSource;
	r->screenSurfaceShader->vertFile = "screen.vert";
	r->screenSurfaceShader->fragFile = "screen.frag";
	press(GLFW_KEY_L);
	frames();
	EXPECT_EQ(r->screenSurfaceShader->fragSource, frag);
	EXPECT_TRUE(r->screenSurfaceShader->loaded);
	EXPECT_NE(r->screenSurfaceShader->programId, static_cast<GLuint>(-1));
	// The same L step also starts player two's reload with 30 steps left.
	EXPECT_EQ(r->playerTwo->reloadTimer, 30);
}

TEST_F(RoundTest, TheFieldIsDrawnAt64PixelsIntoTheLargestCentredSquare) {
	MY_Scene_Main* r = round();
	const struct {
		int w, h;
		int x, y, side;
	} cases[] = {{800, 600, 100, 0, 600}, {600, 800, 0, 100, 600}, {801, 600, 100, 0, 600}};
	for (const auto& c : cases) {
		ASSERT_TRUE(WindowSize::set(quen::window, c.w, c.h)) << c.w << "x" << c.h;
		MatrixStack stack;
		RenderOptions options;
		r->render(&stack, &options);
		EXPECT_EQ(options.viewPortX, c.x) << c.w << "x" << c.h;
		EXPECT_EQ(options.viewPortY, c.y);
		EXPECT_EQ(options.viewPortWidth, c.side);
		EXPECT_EQ(options.viewPortHeight, c.side);
		// Whatever the window, the off-screen field stays 64 by 64.
		EXPECT_EQ(r->screenFBO->width, 64u);
		EXPECT_EQ(r->screenFBO->height, 64u);
	}
	// Unloading and loading again (as the full-screen toggle does) keeps the round drawable.
	r->unload();
	EXPECT_FALSE(r->loaded);
	r->load();
	MatrixStack stack;
	RenderOptions options;
	r->render(&stack, &options);
	EXPECT_EQ(r->screenFBO->width, 64u);
	EXPECT_TRUE(r->menuOverlay->visible);
	// The title covers the field: the off-screen picture is the title picture, pixel for pixel,
	// with the picture's top row at the top.
	Texture* title = Scenario::getTexture("menu")->texture;
	ASSERT_NE(title->data, nullptr);
	unsigned char* field = r->screenFBO->getPixelData(0);
	for (const auto& at : {std::pair{0, 0}, std::pair{32, 10}, std::pair{10, 50}, std::pair{63, 63}}) {
		const unsigned char* drawn = field + (at.second * 64 + at.first) * 4;
		// Field row y reads texture row 63 − y: field row 10 compares with texture row 53, so the
		// picture is not drawn upside down.
		const unsigned char* texel = title->data + ((63 - at.second) * 64 + at.first) * title->channels;
		for (int k = 0; k < 3; ++k) EXPECT_EQ(drawn[k], texel[k]) << at.first << "," << at.second;
	}
	std::free(field);
	// In the window, only the centred square shows the field; the sides keep the clear colour.
	unsigned char side[4] = {};
	unsigned char centre[4] = {};
	// The last size is 801 × 600 with the square from x 100, so x 50 lies in the side bar and x
	// 400 in the field.
	glReadPixels(50, 300, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, side);
	glReadPixels(400, 300, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, centre);
	EXPECT_EQ(side[0] + side[1] + side[2], 0);
	EXPECT_GT(centre[0] + centre[1] + centre[2], 0);
}


// A round played into a known state (players moved, bullets in flight, pips taken, a reload
// running) and drawn once more: the window's pixels are the ones the engine drew before its
// drawing path was reworked, kept in tests/reference/round_in_play.png.
TEST_F(RoundTest, ARoundInPlayDrawsTheSamePixelsAsBefore) {
	// A 128 square window makes the whole window the field, so the reference holds no side bars.
	constexpr int SIDE = 128;
	ASSERT_TRUE(WindowSize::set(quen::window, SIDE, SIDE));
	tapSpace();
	const struct {
		int key;
		int steps;
	} moves[] = {{GLFW_KEY_D, 6}, {GLFW_KEY_C, 1}, {GLFW_KEY_LEFT, 4}, {GLFW_KEY_SLASH, 1}, {GLFW_KEY_W, 3},
				 {GLFW_KEY_C, 1}, {GLFW_KEY_L, 1}, {GLFW_KEY_DOWN, 2}};
	// Each key is held for its number of steps, then released for one step, so the state reached
	// is the same every run.
	for (const auto& m : moves) {
		press(m.key);
		frames(m.steps);
		release(m.key);
		frames();
	}
	MY_Scene_Main* r = round();
	ASSERT_EQ(r->bullets.size(), 3u);
	ASSERT_GT(r->playerTwo->reloadTimer, 0);
	// The screen shader's scan lines move with the step's time.
	glUseProgram(r->screenSurfaceShader->programId);
	glUniform1f(glGetUniformLocation(r->screenSurfaceShader->programId, "time"), 1.0f);
	MatrixStack stack;
	RenderOptions options;
	// The viewport is set by hand to the whole window before render, rather than left to the
	// previous frame.
	options.viewPortWidth = options.viewPortHeight = SIDE;
	glViewport(0, 0, SIDE, SIDE);
	r->render(&stack, &options);
	EXPECT_TRUE(matchesReference("round_in_play", SIDE, SIDE, readFramePixels(SIDE, SIDE)));
	EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}
