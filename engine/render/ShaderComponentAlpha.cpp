/*
 * Alpha component: it declares a float uniform and adds a line that scales outColor.w by it. Clean
 * uploads the value while dirty, and catches direct writes to alpha by comparing them with the
 * last value uploaded.
 */
#include "render/ShaderComponentAlpha.h"

#include "render/ComponentShaderBase.h"
#include "render/ShaderVocabulary.h"

using namespace GLSL;

ShaderComponentAlpha::ShaderComponentAlpha(ComponentShaderBase* owner, float value)
	: ShaderComponent(owner), alpha(value) {}

void ShaderComponentAlpha::setAlpha(float value) {
	alpha = value;
	markChanged();
}

void ShaderComponentAlpha::load() {
	// The location is looked up only while not yet loaded, so a repeated load keeps the location
	// it found first.
	if (!loaded) alphaLoc = uniformLocation(ALPHA);
	ShaderComponent::load();
}

std::string ShaderComponentAlpha::getVertexVariablesString() {
	return DEFINE + SHADER_COMPONENT_ALPHA + ENDL;
}

std::string ShaderComponentAlpha::getFragmentVariablesString() {
	return DEFINE + SHADER_COMPONENT_ALPHA + ENDL + UNIFORM + FLOAT + ALPHA + SEMI_ENDL;
}

std::string ShaderComponentAlpha::getVertexBodyString() {
	return EMPTY;
}

std::string ShaderComponentAlpha::getFragmentBodyString() {
	return EMPTY;
}

std::string ShaderComponentAlpha::getOutColorMod() {
	return "// multiply alpha" + ENDL + OUT_COLOR + ".w *= " + ALPHA + SEMI_ENDL;
}

void ShaderComponentAlpha::configureUniforms(MatrixStack*, RenderOptions*, NodeRenderable*) {
	glUniform1f(alphaLoc, alpha);
	// Recorded for clean. It starts as NaN, which compares unequal to every value, so before the
	// first upload any alpha counts as unsent.
	sentAlpha = alpha;
}

// Where a texture component would have had everything sent again at this draw, a value written
// straight into `alpha` is sent now as well.
void ShaderComponentAlpha::clean(MatrixStack* matrixStack, RenderOptions* renderOptions, NodeRenderable* node) {
	if (alpha != sentAlpha && shader != nullptr && shader->resendingSkipped()) dirty = true;
	ShaderComponent::clean(matrixStack, renderOptions, node);
}

bool ShaderComponentAlpha::keepsItselfCurrent() const {
	return true;
}
