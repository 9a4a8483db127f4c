#pragma once

#include "core/Rectangle.h"
#include "render/Sprite.h"

#include <string>

// An obstacle that stops bullets, drawn one unit per texture pixel.
class Prop : public Sprite {
public:
	// The texture's size, centred across the prop and 3 units below its centre.
	quen::Rectangle hitBox;

	Prop(Shader* shader, std::string textureId);

	void update(Step* step) override;
};
