/*
 * Holds a counted reference to its shader from construction to destruction, and chooses the shader
 * a draw uses, preferring the options' override whenever one is set.
 */
#include "core/NodeShadable.h"

#include "core/RenderOptions.h"
#include "render/Shader.h"

NodeShadable::NodeShadable(Shader* ownShader) : shader(ownShader) {
	nodeType |= SHADABLE;
	shadable = this;
	if (shader != nullptr) shader->incrementReferenceCount();
}

NodeShadable::~NodeShadable() {
	if (shader != nullptr) shader->decrementAndDelete();
	shader = nullptr;
}

void NodeShadable::applyShader(RenderOptions* renderOptions) {
	renderOptions->shader = renderOptions->overrideShader != nullptr ? renderOptions->overrideShader : shader;
}
