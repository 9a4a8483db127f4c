#include "render/TransformIndicator.h"

#include "core/Quen.h"
#include "core/RenderOptions.h"
#include "core/Transform.h"
#include "render/ComponentShaderBase.h"
#include "render/EngineCode.h"
#include "render/MeshInterface.h"
#include "render/ShaderComponentMVP.h"
#include "render/ShaderComponentTexture.h"

#include <GL/glew.h>

namespace {
constexpr GLfloat INDICATOR_LINE_WIDTH = 5.0f;

// Asks GL itself rather than GLFW, which would report an error when it is not initialised:
// entry points loaded and a context current (without one, GL answers null).
bool glContextIsCurrent() {
	return glGenVertexArrays != nullptr && glGetString(GL_VERSION) != nullptr;
}

ComponentShaderBase* makeShader() {
	ComponentShaderBase* shader = new ComponentShaderBase();
	shader->components.push_back(new ShaderComponentMVP(shader));
	shader->components.push_back(new ShaderComponentTexture(shader, -1.0f));
	shader->compileShader();
	shader->load();
	shader->name = "Transform Indicator Shader";
	shader->incrementReferenceCount();
	return shader;
}

MeshInterface* makeMesh(Shader* shader) {
	MeshInterface* mesh = new MeshInterface(GL_LINES);
	const float axes[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
	for (const float* axis : axes) {
		// The axis doubles as its colour: x red, y green, z blue.
		mesh->pushVert(Vertex(0, 0, 0, axis[0], axis[1], axis[2], 1, 0, 0, 0, 0, 0));
		mesh->pushVert(Vertex(axis[0], axis[1], axis[2], axis[0], axis[1], axis[2], 1, 0, 0, 0, 0, 0));
	}
	mesh->configureDefaultVertexAttributes(shader);
	mesh->name = "Transform Indicator";
	mesh->incrementReferenceCount();
	return mesh;
}
}

void TransformIndicator::makeIfPossible() {
	if (Transform::transformIndicatorShader != nullptr || !glContextIsCurrent()) return;
	Transform::transformIndicatorShader = makeShader();
	Transform::transformIndicatorMesh = makeMesh(Transform::transformIndicatorShader);
}

void TransformIndicator::load() {
	makeIfPossible();
	ComponentShaderBase* shader = Transform::transformIndicatorShader;
	MeshInterface* mesh = Transform::transformIndicatorMesh;
	if (shader == nullptr || (shader->loaded && mesh->loaded)) return;
	// Both are public: a game may have put its own in their place.
	EngineCode::load(shader);
	EngineCode::load(mesh);
	// A new vertex array knows no attributes until it is wired again.
	mesh->configureDefaultVertexAttributes(shader);
}

void TransformIndicator::unload() {
	if (Transform::transformIndicatorMesh != nullptr) Transform::transformIndicatorMesh->unload();
	if (Transform::transformIndicatorShader != nullptr) Transform::transformIndicatorShader->unload();
}

void TransformIndicator::draw(Transform* transform, MatrixStack* matrixStack, RenderOptions* renderOptions) {
	if (!quen::debugDrawing) return;
	load();
	if (Transform::transformIndicatorMesh == nullptr) return;
	Shader* previousShader = renderOptions->shader;
	renderOptions->shader = Transform::transformIndicatorShader;
	GLfloat previousWidth = 1.0f;
	glGetFloatv(GL_LINE_WIDTH, &previousWidth);
	glLineWidth(INDICATOR_LINE_WIDTH);
	EngineCode::render(Transform::transformIndicatorMesh, matrixStack, renderOptions);
	glLineWidth(previousWidth);
	renderOptions->shader = previousShader;
}

void TransformIndicator::release() {
	if (Transform::transformIndicatorShader != nullptr) {
		Transform::transformIndicatorShader->decrementAndDelete();
		Transform::transformIndicatorShader = nullptr;
	}
	if (Transform::transformIndicatorMesh != nullptr) {
		Transform::transformIndicatorMesh->decrementAndDelete();
		Transform::transformIndicatorMesh = nullptr;
	}
}
