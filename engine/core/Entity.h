#pragma once

#include "core/Liveness.h"
#include "core/NodeChild.h"
#include "core/NodeLoadable.h"
#include "core/NodeRenderable.h"
#include "core/NodeUpdatable.h"

class Transform;

// The ordinary scene object. Its contents hang under its own child transform, which
// mirrors the entity's parent links so that it sits at the entity's place in the tree.
class Entity : public virtual NodeUpdatable, public virtual NodeRenderable, public virtual NodeLoadable, public virtual NodeChild {
public:
	Transform* childTransform;
	bool updateEnabled = true;
	bool ownsChildTransform = true;

	Entity();
	~Entity() override;

	void update(Step* step) override;
	void render(MatrixStack* matrixStack, RenderOptions* renderOptions) override;
	void load() override;
	void unload() override;

	void addParent(Transform* parent) override;
	void removeParent(Transform* parent) override;
	void makeCumulativeDirty() override;
	void printHierarchy(unsigned depth, bool last, std::vector<unsigned>& openLevels) override;

protected:
	// Whatever a call hands control to (its children, its listeners) may free the entity; every
	// call that touches the entity afterwards watches it.
	quen::Liveness liveness;
};
