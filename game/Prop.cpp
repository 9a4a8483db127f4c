/*
 * Builds a sprite from a scenario texture, its mesh scaled to the texture's longer side in units,
 * and keeps a texture-sized hit box that follows its world position each update.
 */
#include "game/Prop.h"

#include "content/AssetTexture.h"
#include "content/Scenario.h"
#include "core/Transform.h"
#include "render/MeshInterface.h"
#include "render/Texture.h"

#include <algorithm>

Prop::Prop(Shader* shader, std::string textureId) : Sprite(shader), hitBox(0.0f, 0.0f, 0.0f, 0.0f) {
	Texture* texture = Scenario::getTexture(textureId)->texture;
	setPrimaryTexture(texture);
	hitBox.width = static_cast<float>(texture->width);
	hitBox.height = static_cast<float>(texture->height);
	const glm::vec3 s = meshTransform->scaleVector * static_cast<float>(std::max(texture->width, texture->height));
	meshTransform->scale(s.x, s.y, s.z);
	mesh->minFilter = GL_NEAREST;
	mesh->magFilter = GL_NEAREST;
}

void Prop::update(Step* step) {
	const glm::vec3 pos = getWorldPos(0);
	// Worked number: a 10 by 16 texture at (21.5, 27) gives a box with its lower-left corner at
	// (16.5, 16).
	hitBox.x = pos.x - hitBox.width * 0.5f;
	hitBox.y = pos.y - hitBox.height * 0.5f - 3.0f;
	Sprite::update(step);
}
