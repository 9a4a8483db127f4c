#pragma once

#include "ui/NodeUI.h"

#include <btBulletDynamicsCommon.h>

class Mouse;
class MeshEntity;
class OrthographicCamera;
class BulletDebugDrawer;
class ComponentShaderBase;

// The root of an interface: an element the size of the window that owns the physics world
// of all its elements' colliders, draws its tree with its own orthographic camera over the
// scene, and each step casts a ray at the mouse to mark every element under it. The world
// is only queried, never stepped.
class UILayer : public NodeUI {
public:
	btVector3 rayFrom{0, 0, 0};
	btVector3 rayTo{0, 0, 0};
	btTransform rayFromTransform;
	btTransform rayToTransform;
	btCollisionWorld::AllHitsRayResultCallback rayCallback;
	Mouse* mouse;
	// Follows the mouse when set; not owned here.
	MeshEntity* cursor = nullptr;
	OrthographicCamera* camera;
	BulletDebugDrawer* debugDrawer;
	ComponentShaderBase* shader;
	// False: the pick walks interface elements only; true: every entity and transform below.
	bool hitTestAllNodes = false;

	// Needs a current GL context.
	UILayer(float left, float right, float bottom, float top);
	~UILayer() override;

	// New bounds resize the layer and lay the whole tree out again at the next update.
	void resize(float left, float right, float bottom, float top);
	void hitTest(NodeChild* node);

	void update(Step* step) override;
	void render(MatrixStack* matrixStack, RenderOptions* renderOptions) override;
	void load() override;
	void unload() override;
};
