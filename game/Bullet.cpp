/*
 * Moves a bullet SPEED × direction along y each step through its parent transform, then puts the
 * hit box corner at its world position.
 */
#include "game/Bullet.h"

#include "core/Transform.h"
#include "render/MeshFactory.h"
#include "render/QuadMesh.h"

namespace {
constexpr float SPEED = 2.0f;
}

Bullet::Bullet(int flightDirection, Shader* shader)
	: MeshEntity(makePlaneMesh(0.5f, 0.5f), shader), direction(flightDirection), hitBox(0.0f, 0.0f, 1.0f, 1.0f) {}

void Bullet::update(Step* step) {
	getFirstParent()->translate(0.0f, SPEED * direction, 0.0f, true);
	const glm::vec3 pos = getWorldPos(0);
	hitBox.x = pos.x;
	hitBox.y = pos.y;
	Entity::update(step);
}
