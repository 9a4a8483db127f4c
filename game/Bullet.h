#pragma once

#include "core/Rectangle.h"
#include "render/MeshEntity.h"

// A white 1 by 1 square flying 2 units per step straight up (+1) or down (-1) the field.
class Bullet : public MeshEntity {
public:
	int direction;
	// Lower-left corner at the bullet's position, though the square is drawn centred on it.
	quen::Rectangle hitBox;

	Bullet(int direction, Shader* shader);

	void update(Step* step) override;
};
