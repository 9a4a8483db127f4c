#pragma once

#include "core/NodeResource.h"

class Texture;

// A counted reference to a texture and a rectangle on it.
class TextureSampler : public NodeResource {
public:
	Texture* texture;
	float u;
	float v;
	float w;
	float h;

	TextureSampler(Texture* texture, float u, float v, float w, float h);
	// Releases the texture: with auto-release and no other holder, that deletes it.
	~TextureSampler() override;

	void load() override;
	void unload() override;
};
