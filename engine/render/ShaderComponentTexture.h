#pragma once

#include "render/ShaderComponent.h"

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
	// Uploads at every call and keeps its shader dirty, so every mesh gets its own textures.
	void clean(MatrixStack* matrixStack, RenderOptions* renderOptions, NodeRenderable* node) override;

	// Binds a mesh's textures to units 0, 1, ... and points the sampler array at them, leaving
	// unit 0 active; the count goes up only when it changed. Without a mesh the last count is sent again.
	static void bindTextures(NodeRenderable* node, GLint numTexturesLoc, GLint textureSamplerLoc,
							 int& lastNumTextures);
};
