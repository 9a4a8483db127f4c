#pragma once

#include "render/ShaderComponent.h"

#include <glm/vec3.hpp>

#include <limits>

// Adds a uniform colour to the red, green and blue of the output.
class ShaderComponentTint : public ShaderComponent {
public:
	float red;
	float green;
	float blue;
	GLint tintRedLoc = -1;
	GLint tintGreenLoc = -1;
	GLint tintBlueLoc = -1;

	ShaderComponentTint(ComponentShaderBase* shader, float red, float green, float blue);

	void setTint(float red, float green, float blue);

	void load() override;
	std::string getVertexVariablesString() override;
	std::string getFragmentVariablesString() override;
	std::string getVertexBodyString() override;
	std::string getFragmentBodyString() override;
	std::string getOutColorMod() override;
	void configureUniforms(MatrixStack* matrixStack, RenderOptions* renderOptions, NodeRenderable* node) override;
	void clean(MatrixStack* matrixStack, RenderOptions* renderOptions, NodeRenderable* node) override;
	// Its setter marks it dirty, and values written straight into the fields are caught at clean.
	bool keepsItselfCurrent() const override;

private:
	glm::vec3 sent{std::numeric_limits<float>::quiet_NaN()};
};
