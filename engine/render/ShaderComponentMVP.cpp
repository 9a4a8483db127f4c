/*
 * Matrix component: it declares the model, view, projection and combined matrices in both stages
 * and places each vertex with the combined one. It uploads all four at every clean, skipping any
 * matrix whose value was already sent within the current drawing scope.
 */
#include "render/ShaderComponentMVP.h"

#include "core/MatrixStack.h"
#include "render/GlStateCache.h"
#include "render/ShaderVocabulary.h"

#include <glm/gtc/type_ptr.hpp>

using namespace GLSL;

ShaderComponentMVP::ShaderComponentMVP(ComponentShaderBase* owner) : ShaderComponent(owner) {}

void ShaderComponentMVP::load() {
	if (!loaded) {
		modelMatLoc = uniformLocation(MODEL_MAT);
		viewMatLoc = uniformLocation(VIEW_MAT);
		projectionMatLoc = uniformLocation(PROJECTION_MAT);
		mvpLoc = uniformLocation(MVP);
	}
	ShaderComponent::load();
}

void ShaderComponentMVP::unload() {
	if (loaded) {
		modelMatLoc = viewMatLoc = projectionMatLoc = mvpLoc = -1;
		// A new program holds none of the values sent before, so the records are cleared and the
		// next clean sends every matrix again.
		for (Sent& record : sent) record = Sent();
	}
	ShaderComponent::unload();
}

std::string ShaderComponentMVP::getVertexVariablesString() {
	return DEFINE + SHADER_COMPONENT_MVP + ENDL +
		   UNIFORM + MAT4 + MODEL_MAT + SEMI_ENDL +
		   UNIFORM + MAT4 + VIEW_MAT + SEMI_ENDL +
		   UNIFORM + MAT4 + PROJECTION_MAT + SEMI_ENDL +
		   UNIFORM + MAT4 + MVP + SEMI_ENDL;
}

std::string ShaderComponentMVP::getFragmentVariablesString() {
	// Both stages get the same declarations, the define included.
	return getVertexVariablesString();
}

std::string ShaderComponentMVP::getVertexBodyString() {
	return TAB + "gl_Position = " + MVP + " * vec4(" + A_VERTEX_POSITION + ", 1.0)" + SEMI_ENDL;
}

std::string ShaderComponentMVP::getFragmentBodyString() {
	return EMPTY;
}

std::string ShaderComponentMVP::getOutColorMod() {
	return EMPTY;
}

void ShaderComponentMVP::configureUniforms(MatrixStack* matrixStack, RenderOptions*, NodeRenderable*) {
	send(modelMatLoc, matrixStack->currentModelMatrix, sent[0]);
	send(viewMatLoc, matrixStack->viewMatrix, sent[1]);
	send(projectionMatLoc, matrixStack->projectionMatrix, sent[2]);
	// Checked here as well, so getMVP is not even computed for a program without the product.
	if (mvpLoc != -1) send(mvpLoc, matrixStack->getMVP(), sent[3]);
}

void ShaderComponentMVP::clean(MatrixStack* matrixStack, RenderOptions* renderOptions, NodeRenderable* node) {
	configureUniforms(matrixStack, renderOptions, node);
	dirty = false;
}

bool ShaderComponentMVP::keepsItselfCurrent() const {
	return true;
}

// A uniform the compiler dropped (location -1) takes nothing. Within one drawing scope nothing
// else writes this program's matrices, so a value already sent in it is not sent again.
void ShaderComponentMVP::send(GLint location, const glm::mat4& value, Sent& record) {
	if (location == -1) return;
	const unsigned scope = GlStateCache::scope();
	// Scope 0 means no drawing scope, so nothing is skipped. E.g. the same view matrix for a
	// second mesh in scope 3 is not sent, but in scope 4 it is sent again.
	if (scope != 0 && record.scope == scope && record.value == value) return;
	glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(value));
	record = {value, scope};
}
