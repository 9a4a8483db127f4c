#pragma once

#include "render/ShaderComponent.h"

#include <cstdint>

// Pulls each later-drawn element of a frame slightly towards the viewer: the first upload
// of a step uses 0, every further one, by any shader, 1e-5 less than the one before.
class ShaderComponentDepthOffset : public ShaderComponent {
public:
	// Shared by every instance: the step cycle and offset of the last upload.
	static std::uint64_t lastStepCycle;
	static float lastDepthOffset;

	explicit ShaderComponentDepthOffset(ComponentShaderBase* shader);

	// Back to the start-up state, for a restart of the engine.
	static void resetSequence();

	std::string getVertexVariablesString() override;
	std::string getFragmentVariablesString() override;
	std::string getVertexBodyString() override;
	std::string getFragmentBodyString() override;
	std::string getOutColorMod() override;
	void configureUniforms(MatrixStack* matrixStack, RenderOptions* renderOptions, NodeRenderable* node) override;
};
