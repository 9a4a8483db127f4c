/*
 * Depth-offset component: it declares a float uniform and writes gl_FragDepth as the fragment's
 * depth plus that uniform. Each upload takes the next value of a sequence that every instance
 * shares through two static fields.
 */
#include "render/ShaderComponentDepthOffset.h"

#include "core/Step.h"
#include "render/ShaderVocabulary.h"

using namespace GLSL;

std::uint64_t ShaderComponentDepthOffset::lastStepCycle = 0;
float ShaderComponentDepthOffset::lastDepthOffset = 0.0f;

ShaderComponentDepthOffset::ShaderComponentDepthOffset(ComponentShaderBase* owner) : ShaderComponent(owner) {}

void ShaderComponentDepthOffset::resetSequence() {
	lastStepCycle = 0;
	lastDepthOffset = 0.0f;
}

std::string ShaderComponentDepthOffset::getVertexVariablesString() {
	return EMPTY;
}

std::string ShaderComponentDepthOffset::getFragmentVariablesString() {
	return DEFINE + SHADER_COMPONENT_DEPTH_OFFSET + ENDL + UNIFORM + FLOAT + DEPTH_OFFSET + SEMI_ENDL;
}

std::string ShaderComponentDepthOffset::getVertexBodyString() {
	return EMPTY;
}

std::string ShaderComponentDepthOffset::getFragmentBodyString() {
	return EMPTY;
}

std::string ShaderComponentDepthOffset::getOutColorMod() {
	return "gl_FragDepth = gl_FragCoord.z + " + DEPTH_OFFSET + SEMI_ENDL;
}

void ShaderComponentDepthOffset::configureUniforms(MatrixStack*, RenderOptions*, NodeRenderable*) {
	float offset = 0.0f;
	// An upload in the same step as the last one by any instance goes one step further, e.g. 0,
	// then -1e-5, then -2e-5; a new cycle starts again at 0.
	if (quen::step.cycles == lastStepCycle) {
		offset = lastDepthOffset - 1e-5f;
	} else {
		lastStepCycle = quen::step.cycles;
	}
	lastDepthOffset = offset;
	// The location is looked up at every upload rather than cached at load.
	glUniform1f(uniformLocation(DEPTH_OFFSET), offset);
}
