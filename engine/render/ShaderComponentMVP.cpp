#include "render/ShaderComponentMVP.h"

#include "core/MatrixStack.h"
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
	if (loaded) modelMatLoc = viewMatLoc = projectionMatLoc = mvpLoc = -1;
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
	glUniformMatrix4fv(modelMatLoc, 1, GL_FALSE, glm::value_ptr(matrixStack->currentModelMatrix));
	glUniformMatrix4fv(viewMatLoc, 1, GL_FALSE, glm::value_ptr(matrixStack->viewMatrix));
	glUniformMatrix4fv(projectionMatLoc, 1, GL_FALSE, glm::value_ptr(matrixStack->projectionMatrix));
	glUniformMatrix4fv(mvpLoc, 1, GL_FALSE, glm::value_ptr(matrixStack->getMVP()));
}
