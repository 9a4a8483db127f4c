/*
 * Tint component: it declares three float uniforms and adds them to the red, green and blue of
 * outColor. Clean uploads them while dirty, and catches direct writes to the fields by comparing
 * them with the last values uploaded.
 */
#include "render/ShaderComponentTint.h"

#include "render/ComponentShaderBase.h"
#include "render/ShaderVocabulary.h"

using namespace GLSL;

ShaderComponentTint::ShaderComponentTint(ComponentShaderBase* owner, float r, float g, float b)
	: ShaderComponent(owner), red(r), green(g), blue(b) {}

void ShaderComponentTint::setTint(float r, float g, float b) {
	red = r;
	green = g;
	blue = b;
	markChanged();
}

void ShaderComponentTint::load() {
	if (!loaded) {
		tintRedLoc = uniformLocation(TINT_RED);
		tintGreenLoc = uniformLocation(TINT_GREEN);
		tintBlueLoc = uniformLocation(TINT_BLUE);
	}
	ShaderComponent::load();
}

std::string ShaderComponentTint::getVertexVariablesString() {
	return DEFINE + SHADER_COMPONENT_TINT + ENDL;
}

std::string ShaderComponentTint::getFragmentVariablesString() {
	return DEFINE + SHADER_COMPONENT_TINT + ENDL +
		   UNIFORM + FLOAT + TINT_RED + SEMI_ENDL +
		   UNIFORM + FLOAT + TINT_GREEN + SEMI_ENDL +
		   UNIFORM + FLOAT + TINT_BLUE + SEMI_ENDL;
}

std::string ShaderComponentTint::getVertexBodyString() {
	return EMPTY;
}

std::string ShaderComponentTint::getFragmentBodyString() {
	return EMPTY;
}

std::string ShaderComponentTint::getOutColorMod() {
	// The values are added, not multiplied, so 0, 0, 0 leaves the colour unchanged and negative
	// values darken it.
	return "// modify rgb" + ENDL +
		   OUT_COLOR + ".r += " + TINT_RED + SEMI_ENDL +
		   OUT_COLOR + ".g += " + TINT_GREEN + SEMI_ENDL +
		   OUT_COLOR + ".b += " + TINT_BLUE + SEMI_ENDL;
}

void ShaderComponentTint::configureUniforms(MatrixStack*, RenderOptions*, NodeRenderable*) {
	glUniform1f(tintRedLoc, red);
	glUniform1f(tintGreenLoc, green);
	glUniform1f(tintBlueLoc, blue);
	// Recorded for clean. It starts as NaN, so it differs from every value until the first upload.
	sent = {red, green, blue};
}

// Where a texture component would have had everything sent again at this draw, values written
// straight into the fields are sent now as well.
void ShaderComponentTint::clean(MatrixStack* matrixStack, RenderOptions* renderOptions, NodeRenderable* node) {
	// E.g. green written as 0.3 after 0.1 was sent forces an upload only when the owner reports
	// that resending was skipped; otherwise the dirty flag alone decides.
	if ((red != sent.r || green != sent.g || blue != sent.b) && shader != nullptr && shader->resendingSkipped()) dirty = true;
	ShaderComponent::clean(matrixStack, renderOptions, node);
}

bool ShaderComponentTint::keepsItselfCurrent() const {
	return true;
}
