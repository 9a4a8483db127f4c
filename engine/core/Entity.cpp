/*
 * Forwards the entity's work to its child transform: update and render pass through only while
 * updateEnabled or visible are set, and parent links, dirtiness, loading and hierarchy printing
 * are mirrored onto it. The transform is deleted with the entity only while ownsChildTransform is
 * true.
 */
#include "core/Entity.h"

#include "core/Transform.h"
#include "render/EngineCode.h"

Entity::Entity() : childTransform(new Transform()) {}

Entity::~Entity() {
	if (ownsChildTransform) delete childTransform;
}

void Entity::update(Step* step) {
	if (updateEnabled) childTransform->update(step);
}

void Entity::render(MatrixStack* matrixStack, RenderOptions* renderOptions) {
	if (visible) EngineCode::render(childTransform, matrixStack, renderOptions);
}

void Entity::load() {
	// If the child transform's load frees this entity, the watch reports it and loaded is left
	// untouched.
	const quen::Liveness::Watch watch(liveness);
	childTransform->load();
	if (watch.alive()) loaded = true;
}

void Entity::unload() {
	const quen::Liveness::Watch watch(liveness);
	childTransform->unload();
	if (watch.alive()) loaded = false;
}

void Entity::addParent(Transform* parent) {
	// The parent is recorded and both the entity and its transform are marked dirty before the
	// transform is linked to the same parent.
	parents.push_back(parent);
	makeCumulativeDirty();
	childTransform->addParent(parent);
}

void Entity::removeParent(Transform* parent) {
	NodeChild::removeParent(parent);
	childTransform->removeParent(parent);
}

void Entity::makeCumulativeDirty() {
	cumulativeDirty = true;
	childTransform->makeCumulativeDirty();
}

void Entity::printHierarchy(unsigned depth, bool last, std::vector<unsigned>& openLevels) {
	// The entity's own line is never drawn as last, because its child transform follows at the
	// same depth and takes the caller's last flag.
	NodeChild::printHierarchy(depth, false, openLevels);
	childTransform->printHierarchy(depth, last, openLevels);
}
