#pragma once

#include "render/ShaderComponent.h"

// Multiplies the output alpha by a uniform factor.
class ShaderComponentAlpha : public ShaderComponent {
public:
	float alpha;
	GLint alphaLoc = -1;

	ShaderComponentAlpha(ComponentShaderBase* shader, float alpha);

	void setAlpha(float alpha);

	void load() override;
	std::string getVertexVariablesString() override;
	std::string getFragmentVariablesString() override;
	std::string getVertexBodyString() override;
	std::string getFragmentBodyString() override;
	std::string getOutColorMod() override;
	void configureUniforms(MatrixStack* matrixStack, RenderOptions* renderOptions, NodeRenderable* node) override;
	// Its value changes only through its setter, which marks it dirty.
	bool keepsItselfCurrent() const override;
};
