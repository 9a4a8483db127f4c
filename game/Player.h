#pragma once

#include "core/Rectangle.h"
#include "render/Sprite.h"

class Keyboard;

// One of the two figures: walks inside its half of the field on its own keys, fires from a
// magazine of three and reloads one shot per 30 steps. A shot only lowers `ammo`; the scene
// sees that and makes the bullet.
class Player : public Sprite {
public:
	int upKey;
	int downKey;
	int leftKey;
	int rightKey;
	int shootKey;
	int reloadKey;
	Keyboard* keyboard;
	int playerIndex;
	// Lower-left corner at the player's position.
	quen::Rectangle hitBox;
	bool dead = false;
	float moveX = 0.0f;
	float moveY = 0.0f;
	int ammo = 3;
	int maxY;
	int minY;
	int reloadTimer = 0;

	// Index 0 is player 1 (bottom half); any other index is player 2 (top half).
	Player(int playerIndex, Shader* shader);

	void update(Step* step) override;
	void shoot();
	void reload();
	void die();

private:
	void move(float x, float y);
	void bakeSize();
};
