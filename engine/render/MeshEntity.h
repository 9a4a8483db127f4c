#pragma once

#include "core/Entity.h"
#include "core/NodeShadable.h"

class MeshInterface;
class Shader;
class Transform;

// An entity showing one mesh with one shader. The mesh hangs under a transform of its own
// inside the child transform; the entity counts one reference on the mesh and one on the shader.
class MeshEntity : public NodeShadable, public virtual Entity {
public:
	MeshInterface* mesh;
	Transform* meshTransform;

	// A compiled shader loads the entity at once; null leaves it without one.
	MeshEntity(MeshInterface* mesh, Shader* shader);

	// Throws "shader not compiled; cannot setShader" for an uncompiled shader, before
	// anything changes. With reload, the new shader ends up loaded and wired to the mesh.
	virtual void setShader(Shader* shader, bool reload);

	void load() override;
	void unload() override;
	void render(MatrixStack* matrixStack, RenderOptions* renderOptions) override;

private:
	void wireShader();
};
