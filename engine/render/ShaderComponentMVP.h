#pragma once

#include "render/ShaderComponent.h"

#include <glm/mat4x4.hpp>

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
	// Sends each matrix that the program uses and that differs from what it holds.
	void configureUniforms(MatrixStack* matrixStack, RenderOptions* renderOptions, NodeRenderable* node) override;
	// Every node brings its own matrices: configureUniforms runs at every clean, not only when
	// dirty, so a shader without a texture component places each mesh where it belongs.
	void clean(MatrixStack* matrixStack, RenderOptions* renderOptions, NodeRenderable* node) override;
	bool keepsItselfCurrent() const override;

private:
	// A matrix sent to the program and the drawing scope it was sent in (0: none).
	struct Sent {
		glm::mat4 value{1.0f};
		unsigned scope = 0;
	};
	Sent sent[4];

	void send(GLint location, const glm::mat4& value, Sent& record);
};
