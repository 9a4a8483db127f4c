#pragma once

#include "render/ShaderComponent.h"

class MeshInterface;

// Multiplies the fragment colour by the first bound texture of the mesh being drawn,
// optionally discarding fragments whose alpha is at or below a threshold.
class ShaderComponentTexture : public ShaderComponent {
public:
	GLint numTexturesLoc = -1;
	GLint textureSamplerLoc = -1;
	int lastNumTextures = 0;
	// Negative (or not finite): no discard.
	float alphaDiscardThreshold;

	ShaderComponentTexture(ComponentShaderBase* shader, float alphaDiscardThreshold);

	void load() override;
	void unload() override;
	std::string getVertexVariablesString() override;
	std::string getFragmentVariablesString() override;
	std::string getVertexBodyString() override;
	std::string getFragmentBodyString() override;
	std::string getOutColorMod() override;
	void configureUniforms(MatrixStack* matrixStack, RenderOptions* renderOptions, NodeRenderable* node) override;
	// Binds at every call, so every mesh gets its own textures. The shader is marked dirty for
	// the next node only when one of its components does not keep itself current.
	void clean(MatrixStack* matrixStack, RenderOptions* renderOptions, NodeRenderable* node) override;
	bool keepsItselfCurrent() const override;

	// How many sampler slots were sent within which drawing scope (see GlStateCache::scope).
	// Each slot is only ever sent its own unit, so slots sent in a scope need not be sent again in it.
	struct SamplersSent {
		unsigned scope = 0;
		int slots = 0;
	};

	// Binds a mesh's textures to units 0, 1, ... and points the sampler array at them, leaving
	// unit 0 active; the count goes up only when it changed. Without a mesh the last count is sent
	// again. Without a record of what was sent, the sampler array is sent every time.
	static void bindTextures(NodeRenderable* node, RenderOptions* renderOptions, GLint numTexturesLoc,
							 GLint textureSamplerLoc, int& lastNumTextures, SamplersSent* sent);
	// The node as a mesh: the one being drawn as the options name it, else by a cast.
	static MeshInterface* meshOf(NodeRenderable* node, RenderOptions* renderOptions);

private:
	SamplersSent samplersSent;
};
