/*
 * Default component plumbing: clean uploads uniforms only while dirty and then clears the flag,
 * markChanged sets that flag and calls the owner's makeDirty, and uniform names are looked up in
 * the owner's current program.
 */
#include "render/ShaderComponent.h"

#include "render/ComponentShaderBase.h"

ShaderComponent::ShaderComponent(ComponentShaderBase* owner) : shader(owner) {}

void ShaderComponent::clean(MatrixStack* matrixStack, RenderOptions* renderOptions, NodeRenderable* node) {
	if (!dirty) return;
	configureUniforms(matrixStack, renderOptions, node);
	dirty = false;
}

bool ShaderComponent::keepsItselfCurrent() const {
	return false;
}

GLint ShaderComponent::uniformLocation(const std::string& name) const {
	return glGetUniformLocation(shader->programId, name.c_str());
}

void ShaderComponent::markChanged() {
	if (shader != nullptr) shader->makeDirty();
	dirty = true;
}
