#pragma once

#include "render/ShaderComponent.h"

#include <limits>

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
	void clean(MatrixStack* matrixStack, RenderOptions* renderOptions, NodeRenderable* node) override;
	// Its setter marks it dirty, and a value written straight into `alpha` is caught at clean.
	bool keepsItselfCurrent() const override;

private:
	float sentAlpha = std::numeric_limits<float>::quiet_NaN();
};
