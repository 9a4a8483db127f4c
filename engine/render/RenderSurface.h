#pragma once

#include "core/NodeShadable.h"
#include "render/MeshInterface.h"

// One quad spanning clip space, drawn with a screen shader and a given texture (normally a
// frame buffer's colour texture) over whatever frame buffer is bound. Its owner draws it
// with render(textureId), not as part of the scene tree.
class RenderSurface : public virtual MeshInterface, public virtual NodeShadable {
public:
	// The shader is required; the surface counts it once more for itself.
	explicit RenderSurface(Shader* shader);
	// Releases the count it took itself; NodeShadable releases its own.
	~RenderSurface() override;

	void load() override;
	// Also unloads the shader.
	void unload() override;

	using MeshInterface::render;
	// Draws with blending off and depth testing off, then re-enables blending and restores depth testing.
	void render(GLuint textureId);

private:
	bool hasValidGlObjects();
	void bindTexture(GLuint textureId);
};
