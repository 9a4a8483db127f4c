#pragma once

#include "render/ShaderComponent.h"

// Glyph coverage from the red channel of texture 0 becomes the alpha of a uniform colour.
class ShaderComponentText : public ShaderComponent {
public:
	GLint numTexturesLoc = -1;
	GLint textColorLoc = -1;
	GLint textureSamplerLoc = -1;
	int lastNumTextures = 0;
	float textColor[4] = {0.0f, 0.0f, 0.0f, 1.0f};

	explicit ShaderComponentText(ComponentShaderBase* shader);

	void setColor(float r, float g, float b, float a);

	void load() override;
	void unload() override;
	std::string getVertexVariablesString() override;
	std::string getFragmentVariablesString() override;
	std::string getVertexBodyString() override;
	std::string getFragmentBodyString() override;
	std::string getOutColorMod() override;
	void configureUniforms(MatrixStack* matrixStack, RenderOptions* renderOptions, NodeRenderable* node) override;
	// Uploads this component and then every component of its shader, at every call.
	void clean(MatrixStack* matrixStack, RenderOptions* renderOptions, NodeRenderable* node) override;

private:
	void lookUpLocations();
};
