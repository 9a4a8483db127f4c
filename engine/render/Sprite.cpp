/*
 * Keeps a sprite's quad in step with its texture: setPrimaryTexture swaps the mesh's first texture
 * under reference counting and rescales the four corners to the image's shape, and the setUVs
 * overloads write texture coordinates to those same four vertices.
 */
#include "render/Sprite.h"

#include "core/Log.h"
#include "render/MeshFactory.h"
#include "render/QuadMesh.h"
#include "render/Texture.h"

#include <algorithm>

Sprite::Sprite(Shader* spriteShader) : MeshEntity(makePlaneMesh(0.5f, 0.5f), spriteShader) {}

void Sprite::update(Step* step) {
	Entity::update(step);
}

void Sprite::setPrimaryTexture(Texture* texture) {
	// Counting the new texture before releasing the old one keeps a re-set of the same texture
	// from deleting it.
	texture->incrementReferenceCount();
	if (mesh->textures.empty()) {
		mesh->textures.push_back(texture);
	} else {
		Texture* replaced = mesh->textures.at(0);
		mesh->textures.at(0) = texture;
		replaced->decrementAndDelete();
	}
	if (texture->width <= 0 || texture->height <= 0) {
		// An image without pixels (not loaded yet, or empty) would give NaN or flat corners.
		Log::warn("Sprite texture has no size; the sprite stays square");
		return;
	}
	// A 200 x 100 texture gives w = 0.5 and h = 0.25, a quad 1 unit wide and half a unit high,
	// with corners in the order top-left, top-right, bottom-right, bottom-left, which is the order
	// setUVs writes.
	const int longerSide = std::max(texture->width, texture->height);
	const float w = static_cast<float>(texture->width) / static_cast<float>(longerSide) * 0.5f;
	const float h = static_cast<float>(texture->height) / static_cast<float>(longerSide) * 0.5f;
	const float corners[4][2] = {{-w, h}, {w, h}, {w, -h}, {-w, -h}};
	for (unsigned i = 0; i < 4; ++i) {
		mesh->vertices.at(i).x = corners[i][0];
		mesh->vertices.at(i).y = corners[i][1];
	}
	mesh->dirty = true;
}

void Sprite::setUVs(float topLeftU, float topLeftV, float topRightU, float topRightV, float bottomLeftU,
					float bottomLeftV, float bottomRightU, float bottomRightV) {
	mesh->setUV(0, topLeftU, topLeftV);
	mesh->setUV(1, topRightU, topRightV);
	mesh->setUV(3, bottomLeftU, bottomLeftV);
	mesh->setUV(2, bottomRightU, bottomRightV);
}

void Sprite::setUVs(quen::Rectangle rectangle) {
	const quen::Point topLeft = rectangle.getTopLeft();
	const quen::Point topRight = rectangle.getTopRight();
	const quen::Point bottomLeft = rectangle.getBottomLeft();
	const quen::Point bottomRight = rectangle.getBottomRight();
	setUVs(topLeft.x, topLeft.y, topRight.x, topRight.y, bottomLeft.x, bottomLeft.y, bottomRight.x, bottomRight.y);
}
