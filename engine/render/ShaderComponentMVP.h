#pragma once

#include "render/ShaderComponent.h"

// Model, view, projection and their product; places the vertex with the product.
class ShaderComponentMVP : public ShaderComponent {
public:
	GLint modelMatLoc = -1;
	GLint viewMatLoc = -1;
	GLint projectionMatLoc = -1;
	GLint mvpLoc = -1;

	explicit ShaderComponentMVP(ComponentShaderBase* shader);

	void load() override;
	void unload() override;
	std::string getVertexVariablesString() override;
	std::string getFragmentVariablesString() override;
	std::string getVertexBodyString() override;
	std::string getFragmentBodyString() override;
	std::string getOutColorMod() override;
	void configureUniforms(MatrixStack* matrixStack, RenderOptions* renderOptions, NodeRenderable* node) override;
};
