/*
 * Moves, fires and reloads one player from its own keys each step, and turns it into its fallen
 * picture on death. Each held direction key adds half a unit to that axis's accumulator, and the
 * wrapping transform moves a whole unit when the accumulator reaches plus or minus one, so a held
 * key walks one unit every two steps. While a reload runs, the player can neither move nor shoot;
 * each reload adds one shot and rearms the timer until the magazine is full. After each live
 * update the hit box follows the world position.
 */
#include "game/Player.h"

#include "content/AssetAudio.h"
#include "content/AssetTexture.h"
#include "audio/OpenAL_Sound.h"
#include "content/Scenario.h"
#include "core/Keyboard.h"
#include "core/Step.h"
#include "core/Transform.h"
#include "render/MeshInterface.h"

#include <GLFW/glfw3.h>

namespace {
// Fixed field limits; each player's half narrows y further through maxY and minY.
constexpr float FIELD_TOP = 58.0f;
constexpr float FIELD_BOTTOM = 6.0f;
constexpr float FIELD_LEFT = 3.0f;
constexpr float FIELD_RIGHT = 61.0f;
constexpr int SHOTS = 3;
constexpr int STEPS_PER_SHOT = 30;

void playOnce(const std::string& id) {
	Scenario::getAudio(id)->sound->play(false);
}
}

Player::Player(int index, Shader* shader)
	: Sprite(shader), keyboard(Keyboard::getInstance()), playerIndex(index), hitBox(0.0f, 0.0f, 2.0f, 5.0f) {
	mesh->minFilter = GL_NEAREST;
	mesh->magFilter = GL_NEAREST;
	const bool first = playerIndex == 0;
	setPrimaryTexture(Scenario::getTexture(first ? "p1" : "p2")->texture);
	upKey = first ? GLFW_KEY_W : GLFW_KEY_UP;
	downKey = first ? GLFW_KEY_S : GLFW_KEY_DOWN;
	leftKey = first ? GLFW_KEY_A : GLFW_KEY_LEFT;
	rightKey = first ? GLFW_KEY_D : GLFW_KEY_RIGHT;
	shootKey = first ? GLFW_KEY_C : GLFW_KEY_SLASH;
	reloadKey = first ? GLFW_KEY_R : GLFW_KEY_L;
	// Player one may not walk above 26 and player two not below 40; the 999 bounds leave the other
	// side to the field limits.
	maxY = first ? 26 : 999;
	minY = first ? -999 : 40;
	bakeSize();
}

// Once dead, the player takes no input and its hit box stays where it fell; only the sprite
// updates.
void Player::update(Step* step) {
	if (!updateEnabled) {
		Sprite::update(step);
		return;
	}
	// The timer is an int, so this holds only when it is zero or below.
	if (static_cast<float>(reloadTimer) < 0.005f) {
		const glm::vec3 pos = getWorldPos(0);
		if (keyboard->keyDown(upKey) && pos.y < FIELD_TOP && pos.y < maxY) {
			moveY += 0.5f;
			if (moveY >= 1.0f) move(0.0f, 1.0f);
		}
		if (keyboard->keyDown(downKey) && pos.y > FIELD_BOTTOM && pos.y > minY) {
			moveY -= 0.5f;
			if (moveY <= -1.0f) move(0.0f, -1.0f);
		}
		if (keyboard->keyDown(leftKey) && pos.x > FIELD_LEFT) {
			moveX -= 0.5f;
			if (moveX <= -1.0f) move(-1.0f, 0.0f);
		}
		if (keyboard->keyDown(rightKey) && pos.x < FIELD_RIGHT) {
			moveX += 0.5f;
			if (moveX >= 1.0f) move(1.0f, 0.0f);
		}
		if (ammo > 0 && keyboard->keyJustDown(shootKey)) shoot();
		// With a full magazine the key does nothing.
		if (keyboard->keyJustDown(reloadKey) && ammo < SHOTS) reloadTimer = STEPS_PER_SHOT;
	} else {
		// Truncation toward zero makes any delta in (0, 1] take exactly one off per step.
		reloadTimer = static_cast<int>(reloadTimer - step->deltaTime);
		if (static_cast<float>(reloadTimer) <= 0.0f) reload();
	}
	// Lower-left corner of the box at the world position.
	const glm::vec3 pos = getWorldPos(0);
	hitBox.x = pos.x;
	hitBox.y = pos.y;
	Sprite::update(step);
}

void Player::shoot() {
	ammo -= 1;
	playOnce("shoot");
}

void Player::reload() {
	ammo += 1;
	// Worked number: one shot left, reload pressed: after 30 steps it has 2 and the timer is
	// rearmed, after 30 more it has 3 and the timer stays at zero.
	if (ammo < SHOTS) reloadTimer = STEPS_PER_SHOT;
	playOnce("reload");
}

void Player::die() {
	if (dead) return;
	dead = true;
	updateEnabled = false;
	// The guard above keeps a second hit from replaying the sound or baking the size again.
	setPrimaryTexture(Scenario::getTexture(playerIndex == 0 ? "p1_dead" : "p2_dead")->texture);
	playOnce("die");
	bakeSize();
}

// Moves the wrapping transform one unit and zeroes only the accumulator of the axis that moved.
void Player::move(float x, float y) {
	getFirstParent()->translate(x, y, 0.0f, true);
	if (x == 0.0f) {
		moveY = 0.0f;
	} else {
		moveX = 0.0f;
	}
}

// Ten units on the longer side, written into the vertices so both transforms stay identities.
void Player::bakeSize() {
	const glm::vec3 s = meshTransform->scaleVector * 10.0f;
	meshTransform->scale(s.x, s.y, s.z);
	mesh->applyTransformation(meshTransform);
	meshTransform->reset();
	mesh->applyTransformation(childTransform);
	childTransform->reset();
}
