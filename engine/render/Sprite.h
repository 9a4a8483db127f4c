#pragma once

#include "core/Rectangle.h"
#include "render/MeshEntity.h"

class Texture;

// A mesh entity over a unit square (a plane of half size 0.5) whose shape follows its
// primary texture: the longer side stays 1 unit, the other follows the aspect ratio.
class Sprite : public MeshEntity {
public:
	explicit Sprite(Shader* shader);

	void update(Step* step) override;

	// Makes the texture the mesh's first one (releasing the one it replaces) and reshapes the square.
	void setPrimaryTexture(Texture* texture);
	// Texture coordinates of the four corners; the vertex accesses are checked.
	void setUVs(float topLeftU, float topLeftV, float topRightU, float topRightV, float bottomLeftU,
				float bottomLeftV, float bottomRightU, float bottomRightV);
	// The rectangle's corners as texture coordinates: its top (y + height) on the top corners.
	void setUVs(quen::Rectangle rectangle);
};
