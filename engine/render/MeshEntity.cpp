/*
 * Ties one mesh and one shader into an entity. The constructor hangs the mesh under the child
 * transform, takes the shader through setShader and counts a reference on the mesh. Loading loads
 * the mesh and then wires the shader's attribute locations into the mesh's vertex array. Drawing
 * makes the entity's shader current for the child transform's draw, then restores the caller's
 * shader.
 */
#include "render/MeshEntity.h"

#include "core/RenderOptions.h"
#include "core/Transform.h"
#include "render/EngineCode.h"
#include "render/MeshInterface.h"
#include "render/Shader.h"

MeshEntity::MeshEntity(MeshInterface* entityMesh, Shader* entityShader)
	: NodeShadable(nullptr), mesh(entityMesh), meshTransform(childTransform->addChild(entityMesh, true)) {
	setShader(entityShader, true);
	mesh->incrementReferenceCount();
}

void MeshEntity::setShader(Shader* newShader, bool reload) {
	// Refuse first, so a refused shader leaves the entity as it was.
	if (newShader != nullptr && !newShader->isCompiled) {
		throw "shader not compiled; cannot setShader";
	}
	if (shader != newShader && shader != nullptr) {
		// Released before the new one is taken; passing the shader already held changes no count,
		// so it keeps exactly one reference.
		shader->decrementAndDelete();
		shader = nullptr;
	}
	if (newShader == nullptr) return;
	if (shader != newShader) {
		shader = newShader;
		shader->incrementReferenceCount();
	}
	if (reload && mesh != nullptr) {
		if (loaded) {
			// load() skips the mesh and shader work on a loaded entity; the new shader still needs it.
			wireShader();
		} else {
			load();
		}
	}
}

void MeshEntity::load() {
	if (!loaded) {
		mesh->load();
		wireShader();
	}
	Entity::load();
}

void MeshEntity::unload() {
	if (loaded) {
		if (shader != nullptr) shader->unload();
		mesh->unload();
	}
	Entity::unload();
}

void MeshEntity::render(MatrixStack* matrixStack, RenderOptions* renderOptions) {
	if (!visible) return;
	Shader* previous = renderOptions->shader;
	applyShader(renderOptions);
	EngineCode::render(childTransform, matrixStack, renderOptions);
	renderOptions->shader = previous;
}

void MeshEntity::wireShader() {
	if (shader == nullptr) return;
	shader->load();
	if (mesh != nullptr) mesh->configureDefaultVertexAttributes(shader);
}
