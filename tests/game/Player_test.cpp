/*
 * Drives the game's Player, Bullet and Prop one step at a time. The real loop is imitated by
 * pressing keys through the keyboard listeners, calling update with a fixed 1/60 step, and then
 * clearing the one-step key sets. The fixture starts the game content once and builds one textured
 * shader shared by the whole suite. Each test hangs its objects under a fresh root Transform and
 * reads back world positions, hit boxes, ammunition, reload timers and which OpenAL sources are
 * playing. The cases cover the movement limits, the movement pace, reload timing counted in steps,
 * shooting, death, bullet flight and prop boxes.
 */
#include "GameContent.h"

#include "content/AssetAudio.h"
#include "content/AssetTexture.h"
#include "audio/OpenAL_Sound.h"
#include "audio/OpenAL_Source.h"
#include "content/Scenario.h"
#include "core/Transform.h"
#include "game/Bullet.h"
#include "game/Player.h"
#include "game/Prop.h"
#include "render/ComponentShaderBase.h"
#include "render/MeshInterface.h"
#include "render/ShaderComponentMVP.h"
#include "render/ShaderComponentTexture.h"
#include "render/Texture.h"

#include <AL/al.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <memory>

namespace {

class FieldTest : public ::testing::Test {
protected:
	// Shared by every test in the suite. The extra reference keeps it alive until
	// TearDownTestSuite releases it.
	static ComponentShaderBase* shader;
	Transform root;
	Step step = frameStep();

	static void SetUpTestSuite() {
		startGameContent();
		shader = new ComponentShaderBase();
		shader->components.push_back(new ShaderComponentMVP(shader));
		shader->components.push_back(new ShaderComponentTexture(shader, -1.0f));
		shader->compileShader();
		shader->incrementReferenceCount();
	}
	static void TearDownTestSuite() {
		shader->decrementAndDelete();
		shader = nullptr;
	}
	// Clears keys held or pressed by an earlier test so they do not move the next test's player.
	void SetUp() override { Keyboard::reset(); }

	Player* placePlayer(int index, float x, float y) {
		Player* player = new Player(index, shader);
		// addChild returns the transform holding the player, and that transform is what gets moved
		// to (x, y).
		root.addChild(player, true)->translate(x, y, 0.0f, true);
		return player;
	}
	// Holds the keys for `steps` steps, then lets go.
	void hold(Player* player, std::initializer_list<int> keys, int steps) {
		for (int key : keys) press(key);
		for (int i = 0; i < steps; ++i) {
			player->update(&step);
			endStep();
		}
		for (int key : keys) release(key);
		endStep();
	}
	// A single update sees the key as just pressed; the release is cleared before the next step.
	void tap(Player* player, int key) {
		press(key);
		player->update(&step);
		release(key);
		endStep();
	}
	static glm::vec3 position(NodeChild* node) { return node->getWorldPos(0); }
	static bool playing(const std::string& id) {
		ALint state = 0;
		// Asks OpenAL for the state of the source behind the scenario's sound with that id.
		alGetSourcei(Scenario::getAudio(id)->sound->source->sourceId, AL_SOURCE_STATE, &state);
		return state == AL_PLAYING;
	}
};
ComponentShaderBase* FieldTest::shader = nullptr;

// 40 held steps at one unit per two steps would cover 20 units, so only a limit can stop the
// player. Player 0 stays within y 6..26 and player 1 within y 40..58; both stay within x 3..61.
// For example, player 0 at y 25 holding W ends at 26.
TEST_F(FieldTest, PlayersStayInsideTheirHalves) {
	const struct {
		int index;
		float x, y;
		int key;
		float expectedX, expectedY;
	} cases[] = {
		{0, 30, 6, GLFW_KEY_S, 30, 6},
		{0, 30, 25, GLFW_KEY_W, 30, 26},
		{1, 30, 41, GLFW_KEY_DOWN, 30, 40},
		{1, 30, 57, GLFW_KEY_UP, 30, 58},
		{0, 4, 10, GLFW_KEY_A, 3, 10},
		{0, 60, 10, GLFW_KEY_D, 61, 10},
		{1, 4, 50, GLFW_KEY_LEFT, 3, 50},
		{1, 60, 50, GLFW_KEY_RIGHT, 61, 50},
	};
	for (const auto& c : cases) {
		Player* player = placePlayer(c.index, c.x, c.y);
		hold(player, {c.key}, 40);
		EXPECT_EQ(position(player), glm::vec3(c.expectedX, c.expectedY, 0.0f)) << "player " << c.index << " key " << c.key;
		// The hit box origin follows the position exactly.
		EXPECT_EQ(player->hitBox.x, c.expectedX);
		EXPECT_EQ(player->hitBox.y, c.expectedY);
	}
}

TEST_F(FieldTest, HeldKeysMoveOneUnitEverySecondStep) {
	Player* player = placePlayer(0, 30, 10);
	hold(player, {GLFW_KEY_W}, 1);
	// One step of holding is half a unit, so the player has not moved yet.
	EXPECT_EQ(position(player).y, 10.0f);
	hold(player, {GLFW_KEY_W}, 1);
	// The half unit from the first hold carries over to the second, giving 10 + 1 = 11.
	EXPECT_EQ(position(player).y, 11.0f) << "two separate taps add up to one unit";
	hold(player, {GLFW_KEY_W}, 6);
	// Six steps give three units: 11 + 3 = 14.
	EXPECT_EQ(position(player).y, 14.0f);
	hold(player, {GLFW_KEY_W, GLFW_KEY_S}, 6);
	EXPECT_EQ(position(player).y, 14.0f) << "opposite keys cancel";
	hold(player, {GLFW_KEY_D, GLFW_KEY_W}, 2);
	EXPECT_EQ(position(player), glm::vec3(31.0f, 15.0f, 0.0f)) << "both axes move in the same step";
}

// Ten steps pushing into a limit leave the position unchanged and store no progress. The opposite
// key then needs the full two steps to move one unit.
TEST_F(FieldTest, AKeyHeldAgainstALimitAddsNothingToTheNextMove) {
	// After pushing into a limit, the opposite key moves one unit in two steps, as from rest.
	const struct {
		int index;
		float x, y;
		int blocked, opposite;
		glm::vec3 away;
	} cases[] = {
		{0, 30, 26, GLFW_KEY_W, GLFW_KEY_S, {0, -1, 0}},
		{0, 30, 6, GLFW_KEY_S, GLFW_KEY_W, {0, 1, 0}},
		{1, 30, 40, GLFW_KEY_DOWN, GLFW_KEY_UP, {0, 1, 0}},
		{1, 30, 58, GLFW_KEY_UP, GLFW_KEY_DOWN, {0, -1, 0}},
		{0, 3, 10, GLFW_KEY_A, GLFW_KEY_D, {1, 0, 0}},
		{1, 61, 50, GLFW_KEY_RIGHT, GLFW_KEY_LEFT, {-1, 0, 0}},
	};
	for (const auto& c : cases) {
		Player* player = placePlayer(c.index, c.x, c.y);
		const glm::vec3 start = position(player);
		hold(player, {c.blocked}, 10);
		EXPECT_EQ(position(player), start) << "key " << c.blocked;
		hold(player, {c.opposite}, 2);
		EXPECT_EQ(position(player), start + c.away) << "key " << c.opposite << " after " << c.blocked;
	}
}

// The reload counts steps, not seconds: with any step length, the 30th update after the key step
// loads the shot.
TEST_F(FieldTest, AReloadTakesThirtyStepsWhateverTheirLength) {
	for (const double delta : {1.0 / 120.0, 1.0 / 60.0, 0.25, 1.0}) {
		Player* player = placePlayer(0, 30, 10);
		// One shot takes the magazine from 3 to 2, so a reload has something to refill.
		tap(player, GLFW_KEY_C);
		tap(player, GLFW_KEY_R);
		Step slow = frameStep();
		slow.deltaTime = delta;
		// 29 updates leave the timer at 1, so no shot has been loaded yet.
		for (int i = 0; i < 29; ++i) player->update(&slow);
		EXPECT_EQ(player->ammo, 2) << "delta " << delta;
		player->update(&slow);
		EXPECT_EQ(player->ammo, 3) << "delta " << delta;
	}
}

TEST_F(FieldTest, ShootingNeedsAmmunitionAndReloadingRefillsOneShotPer30Steps) {
	Player* player = placePlayer(0, 30, 10);
	// Three shots empty the magazine.
	for (int i = 0; i < 3; ++i) tap(player, GLFW_KEY_C);
	EXPECT_EQ(player->ammo, 0);
	EXPECT_TRUE(playing("shoot"));
	tap(player, GLFW_KEY_C);
	EXPECT_EQ(player->ammo, 0) << "an empty magazine does not fire";

	tap(player, GLFW_KEY_R);
	// The key step sets the timer to 30 without loading a shot.
	EXPECT_EQ(player->reloadTimer, 30);
	// Frozen while reloading: no walking, no shots, and the key does not restart the timer.
	press(GLFW_KEY_W);
	for (int i = 1; i < 30; ++i) {
		// A second R at the tenth step must not reset the timer, or it would not reach 1 below.
		if (i == 10) tap(player, GLFW_KEY_R);
		else {
			player->update(&step);
			endStep();
		}
	}
	release(GLFW_KEY_W);
	EXPECT_EQ(player->ammo, 0);
	EXPECT_EQ(player->reloadTimer, 1);
	// W was held throughout the reload, yet the player did not move.
	EXPECT_EQ(position(player).y, 10.0f);
	// This is the 30th update after the key step. It loads one shot and restarts the timer at 30
	// because the magazine is not full.
	player->update(&step);
	EXPECT_EQ(player->ammo, 1) << "the first shot loads on the 30th step after the key";
	EXPECT_EQ(player->reloadTimer, 30);
	EXPECT_TRUE(playing("reload"));
	// 59 more updates bring the count to 2, and the 60th makes it 3. With the magazine full, the
	// timer drops to 0.
	for (int i = 0; i < 59; ++i) player->update(&step);
	EXPECT_EQ(player->ammo, 2);
	player->update(&step);
	EXPECT_EQ(player->ammo, 3) << "full 90 steps after the key";
	EXPECT_EQ(player->reloadTimer, 0);

	tap(player, GLFW_KEY_R);
	EXPECT_EQ(player->reloadTimer, 0) << "a full magazine does not reload";
}

TEST_F(FieldTest, FireAndReloadInOneStepFiresThenReloads) {
	Player* player = placePlayer(1, 30, 50);
	tap(player, GLFW_KEY_SLASH);
	tap(player, GLFW_KEY_SLASH);
	ASSERT_EQ(player->ammo, 1);
	press(GLFW_KEY_SLASH);
	// Player 1 fires with slash and reloads with L. Both are pressed in one step, so ammo goes 1 →
	// 0 and the timer starts at 30.
	press(GLFW_KEY_L);
	player->update(&step);
	EXPECT_EQ(player->ammo, 0);
	EXPECT_EQ(player->reloadTimer, 30);
}

TEST_F(FieldTest, DyingOnceChangesThePictureStopsTheFigureAndPlaysOneSound) {
	Player* player = placePlayer(0, 30, 10);
	Texture* alive = player->mesh->textures.at(0);
	EXPECT_EQ(alive, Scenario::getTexture("p1")->texture);
	const float aliveWidth = player->mesh->vertices.at(1).x - player->mesh->vertices.at(0).x;
	// The mesh is sized so its longer side is 10 units; the width is 10 * width / max(width,
	// height).
	EXPECT_FLOAT_EQ(aliveWidth, 10.0f * alive->width / std::max(alive->width, alive->height));

	player->die();
	EXPECT_TRUE(player->dead);
	EXPECT_EQ(player->mesh->textures.at(0), Scenario::getTexture("p1_dead")->texture);
	EXPECT_TRUE(playing("die"));
	Texture* fallen = player->mesh->textures.at(0);
	const float fallenWidth = player->mesh->vertices.at(1).x - player->mesh->vertices.at(0).x;
	EXPECT_FLOAT_EQ(fallenWidth, 10.0f * fallen->width / std::max(fallen->width, fallen->height));
	// The picture changes through the mesh vertices; the mesh transform's scale stays at 1.
	EXPECT_EQ(player->meshTransform->scaleVector, glm::vec3(1.0f));

	Scenario::getAudio("die")->sound->stop();
	// A second die plays no sound and does not resize the mesh.
	player->die();
	EXPECT_FALSE(playing("die")) << "a second death is silent";
	EXPECT_FLOAT_EQ(player->mesh->vertices.at(1).x - player->mesh->vertices.at(0).x, fallenWidth);

	// A dead player neither walks nor fires.
	hold(player, {GLFW_KEY_W, GLFW_KEY_C}, 4);
	EXPECT_EQ(position(player).y, 10.0f);
	EXPECT_EQ(player->ammo, 3);
}

TEST_F(FieldTest, BulletFliesTwoUnitsPerStepWithItsBoxAtItsLowerLeft) {
	Bullet* up = new Bullet(1, shader);
	root.addChild(up, true)->translate(10.0f, 18.0f, 0.0f, true);
	// Direction 1 moves up 2 units per step: 18 → 20.
	up->update(&step);
	EXPECT_EQ(position(up), glm::vec3(10.0f, 20.0f, 0.0f));
	EXPECT_EQ(up->hitBox.x, 10.0f);
	EXPECT_EQ(up->hitBox.y, 20.0f);
	EXPECT_EQ(up->hitBox.width, 1.0f);
	EXPECT_EQ(up->hitBox.height, 1.0f);
	// The square is drawn centred on the position, half a unit each way.
	EXPECT_EQ(up->mesh->vertices.at(0).x, -0.5f);
	EXPECT_EQ(up->mesh->vertices.at(1).x, 0.5f);

	Bullet* down = new Bullet(-1, shader);
	root.addChild(down, true)->translate(10.0f, 18.0f, 0.0f, true);
	// Direction -1 moves down; two steps take it from 18 to 14.
	down->update(&step);
	down->update(&step);
	EXPECT_EQ(position(down).y, 14.0f);
	EXPECT_EQ(down->hitBox.y, 14.0f);
}

// The box is the picture's size in units, centred across and moved 3 below the centre. A 10 by 8
// picture at (21.5, 27) would get a box starting at (16.5, 20).
TEST_F(FieldTest, PropBoxIsItsPictureCentredAcrossAndThreeUnitsDown) {
	for (const char* id : {"cactus", "barrel"}) {
		Texture* texture = Scenario::getTexture(id)->texture;
		const float w = static_cast<float>(texture->width);
		const float h = static_cast<float>(texture->height);
		Prop* prop = new Prop(shader, id);
		root.addChild(prop, true)->translate(21.5f, 27.0f, 0.0f, true);
		prop->update(&step);
		EXPECT_FLOAT_EQ(prop->hitBox.x, 21.5f - w / 2) << id;
		EXPECT_FLOAT_EQ(prop->hitBox.y, 27.0f - h / 2 - 3.0f) << id;
		EXPECT_EQ(prop->hitBox.width, w);
		EXPECT_EQ(prop->hitBox.height, h);
		// Scaling by the longer side makes one texture pixel one unit.
		EXPECT_EQ(prop->meshTransform->scaleVector, glm::vec3(std::max(w, h))) << "one unit per texture pixel";
		// Nearest filtering keeps the pixels sharp when magnified.
		EXPECT_EQ(prop->mesh->magFilter, GL_NEAREST);
	}
}

}
