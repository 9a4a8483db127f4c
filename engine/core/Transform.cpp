/*
 * Keeps a node's local transform as vectors with lazily rebuilt matrices, and links it into a tree
 * of children. Setters raise their own matrix flags and push a cumulative mark down the subtree;
 * getters rebuild only what is dirty, and the world matrix pulls from the first parent upward.
 * Child edits go through insertEntry and eraseEntry so walks under way stay consistent. Load,
 * unload, render and update all visit children through walkChildren, and render and update reach
 * each child's parts through partsAt.
 */
#include "core/Transform.h"

#include "core/Entity.h"
#include "core/Log.h"
#include "core/MatrixStack.h"
#include "core/NodeResource.h"
#include "render/EngineCode.h"
#include "render/TransformIndicator.h"

#include <glm/gtc/matrix_transform.hpp>

// The debug drawer is installed from the start; setting it to null turns the call in render off.
Transform::IndicatorDrawer Transform::drawIndicator = TransformIndicator::draw;
ComponentShaderBase* Transform::transformIndicatorShader = nullptr;
MeshInterface* Transform::transformIndicatorMesh = nullptr;

Transform::Transform() {
	// The NodeChild's transform member points at this object; wouldMakeCycle and hasDescendant
	// read it to tell transforms from other nodes.
	transform = this;
	TransformIndicator::makeIfPossible();
}

// Children go from the back; shared ones are released, after forgetting this parent
// in case they live on, and the rest are deleted.
Transform::~Transform() {
	while (!children.empty()) {
		NodeChild* c = children.back();
		// Popped before the child is freed, so a child reaching back into this list during its
		// teardown no longer finds itself there.
		children.pop_back();
		if (c->resource != nullptr) {
			c->removeParent(this);
			c->resource->decrementAndDelete();
		} else {
			delete static_cast<Node*>(c);
		}
	}
}

glm::mat4 Transform::getTranslationMatrix() {
	if (translationMatrixDirty) {
		translationMatrix = glm::translate(glm::mat4(1.0f), translationVector);
		translationMatrixDirty = false;
	}
	return translationMatrix;
}

glm::mat4 Transform::getOrientationScaleMatrix() {
	if (orientationScaleMatrixDirty) {
		if (scaleMatrixDirty) {
			scaleMatrix = glm::scale(glm::mat4(1.0f), scaleVector);
			scaleMatrixDirty = false;
		}
		if (orientationMatrixDirty) {
			orientationMatrix = glm::mat4_cast(orientation);
			orientationMatrixDirty = false;
		}
		// Orientation times scale: a point is scaled along the local axes first, then rotated.
		orientationScaleMatrix = orientationMatrix * scaleMatrix;
		orientationScaleMatrixDirty = false;
	}
	return orientationScaleMatrix;
}

glm::mat4 Transform::getModelMatrix() {
	if (modelMatrixDirty) {
		// Translation times (orientation times scale). With identity rotation, scale 2 and
		// translation (0,5,0), the point (1,0,0) lands at (2,5,0).
		modelMatrix = getTranslationMatrix() * getOrientationScaleMatrix();
		modelMatrixDirty = false;
	}
	return modelMatrix;
}

// A root caches its own model matrix too and clears its flag, so that the next change
// to it reaches the cached matrices below (the mark stops at nodes already dirty).
glm::mat4 Transform::getCumulativeModelMatrix() {
	if (cumulativeDirty) {
		// Only the first parent counts.
		cumulativeModelMatrix = parents.empty() ? getModelMatrix() : parents.front()->getCumulativeModelMatrix() * getModelMatrix();
		cumulativeDirty = false;
	}
	return cumulativeModelMatrix;
}

Transform* Transform::translate(float x, float y, float z, bool relative) {
	const glm::vec3 v(x, y, z);
	// Relative is the default: translate(1,0,0) twice gives x = 2, while passing false both times
	// leaves x = 1.
	translationVector = relative ? translationVector + v : v;
	translationMatrixDirty = true;
	modelMatrixDirty = true;
	// isIdentity lets render skip applyMatrix. Any setter clears it, even one back to identity
	// values; only reset sets it again.
	isIdentity = false;
	makeCumulativeDirty();
	return this;
}

void Transform::scale(float x, float y, float z) {
	// Replaces rather than multiplies: scale(2,2,2) then scale(3,3,3) leaves 3.
	scaleVector = glm::vec3(x, y, z);
	scaleMatrixDirty = true;
	orientationScaleMatrixDirty = true;
	modelMatrixDirty = true;
	isIdentity = false;
	makeCumulativeDirty();
}

void Transform::setOrientation(glm::quat newOrientation) {
	orientation = newOrientation;
	orientationMatrixDirty = true;
	orientationScaleMatrixDirty = true;
	modelMatrixDirty = true;
	isIdentity = false;
	makeCumulativeDirty();
}

void Transform::reset() {
	translate(0.0f, 0.0f, 0.0f, false);
	scale(1.0f, 1.0f, 1.0f);
	setOrientation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
	// Set after the three setters, each of which clears it.
	isIdentity = true;
	makeCumulativeDirty();
}

// A node whose own transform (an entity's child transform) is this one or lies above it
// would close a loop.
bool Transform::wouldMakeCycle(NodeChild* node) {
	Transform* top = node->transform;
	if (top == nullptr) {
		Entity* entity = dynamic_cast<Entity*>(node);
		if (entity != nullptr) top = entity->childTransform;
	}
	return top != nullptr && (top == this || hasAncestor(top));
}

Transform* Transform::wrap(NodeChild* node) {
	Transform* t = new Transform();
	// The wrapper takes the node's walkKey, the value walks use to track entries.
	t->walkKey = node->walkKey;
	// Passed false so the node goes straight in and wrapping does not recurse.
	t->addChild(node, false);
	return t;
}

Transform* Transform::addChild(NodeChild* node, bool underNewTransform) {
	if (wouldMakeCycle(node)) {
		Log::error("Cannot parent a node to one of it's ancestors");
		return nullptr;
	}
	if (underNewTransform) {
		Transform* t = wrap(node);
		// The wrapper, not the node, becomes this transform's entry; it is returned so the caller
		// can place the node through it.
		insertEntry(children.size(), t);
		t->addParent(this);
		return t;
	}
	// Taking the node out first, which does nothing if it is absent, keeps it listed once; adding
	// an existing child again moves it to the end.
	removeChild(node);
	insertEntry(children.size(), node);
	node->addParent(this);
	return nullptr;
}

Transform* Transform::insertChildAt(NodeChild* node, int index, bool underNewTransform) {
	if (wouldMakeCycle(node)) {
		Log::error("Cannot parent a node to one of it's ancestors");
		return nullptr;
	}
	// Negative indices count from the end: with 3 children, -1 becomes 2, which inserts before the
	// last one.
	if (index < 0) index += static_cast<int>(children.size());
	const bool moves = !underNewTransform && hasChild(node);
	// A moved child is taken out first, so the highest valid index drops by one. With 3 children
	// and one of them moving, index 3 is refused because only 2 remain after removal.
	const int limit = static_cast<int>(children.size()) - (moves ? 1 : 0);
	if (index < 0 || index > limit) {
		Log::error("Child index out of range");
		return nullptr;
	}
	if (underNewTransform) {
		Transform* t = wrap(node);
		insertEntry(static_cast<std::size_t>(index), t);
		t->addParent(this);
		return t;
	}
	removeChild(node);
	// The index counts positions in the list as it is after the node was taken out.
	insertEntry(static_cast<std::size_t>(index), node);
	node->addParent(this);
	return nullptr;
}

void Transform::removeChildAtIndex(unsigned index) {
	if (index >= children.size()) {
		Log::error("Child index out of range");
		return;
	}
	NodeChild* node = children[index];
	// The entry is gone before the child's parent change runs; a Transform child then marks its
	// world matrix dirty.
	eraseEntry(index);
	node->removeParent(this);
}

int Transform::removeChild(NodeChild* node) {
	// Searches from the back and returns the index where the node was, or -1 if it is absent.
	for (int i = static_cast<int>(children.size()) - 1; i >= 0; --i) {
		if (children[i] == node) {
			eraseEntry(static_cast<std::size_t>(i));
			node->removeParent(this);
			return i;
		}
	}
	return -1;
}

// Walks under way keep track of which children they visited.
void Transform::insertEntry(std::size_t index, NodeChild* node) {
	children.insert(children.begin() + static_cast<std::ptrdiff_t>(index), node);
	walks.entryInserted(index, node->walkKey);
}

void Transform::eraseEntry(std::size_t index) {
	NodeChild* node = children[index];
	children.erase(children.begin() + static_cast<std::ptrdiff_t>(index));
	walks.entryRemoved(index, node->walkKey);
}

bool Transform::hasChild(NodeChild* node) {
	if (node == nullptr) return false;
	for (NodeChild* c : children) {
		if (c == node) return true;
	}
	return false;
}

bool Transform::hasDescendant(NodeChild* node) {
	if (node == nullptr) return false;
	for (NodeChild* c : children) {
		if (c == node) return true;
		// A child with no transform is a leaf for this search.
		if (c->transform != nullptr && c->transform->hasDescendant(node)) return true;
	}
	return false;
}

void Transform::addParent(Transform* parent) {
	// A second parent is still recorded, but getCumulativeModelMatrix follows only the front one.
	if (!parents.empty()) Log::error("Transform should never have more than one parent");
	parents.push_back(parent);
	makeCumulativeDirty();
}

void Transform::removeParent(Transform* parent) {
	NodeChild::removeParent(parent);
	makeCumulativeDirty();
}

// Stops at a node already marked: everything below it is marked as well.
void Transform::makeCumulativeDirty() {
	if (cumulativeDirty) return;
	cumulativeDirty = true;
	for (NodeChild* c : children) c->makeCumulativeDirty();
}

void Transform::printHierarchy(unsigned depth, bool last, std::vector<unsigned>& openLevels) {
	NodeChild::printHierarchy(depth, last, openLevels);
	// openLevels holds the depths whose branch continues below, so the depth of a node that is not
	// last stays listed while its children print.
	if (!last) openLevels.push_back(depth);
	for (std::size_t i = 0; i < children.size(); ++i) {
		children[i]->printHierarchy(depth + 1, i + 1 == children.size(), openLevels);
	}
	if (!last && !openLevels.empty()) openLevels.pop_back();
}

// A child's load may add nodes anywhere, this list included: those are loaded with it.
void Transform::load() {
	const bool alive = walkChildren([this](std::size_t i) {
		NodeLoadable* loadable = children[i]->loadable;
		if (loadable != nullptr) loadable->load();
	});
	// walkChildren returning false means this object is gone, so the flag is written only when it
	// survived.
	if (alive) loaded = true;
}

void Transform::unload() {
	const bool alive = walkChildren([this](std::size_t i) {
		NodeLoadable* loadable = children[i]->loadable;
		if (loadable != nullptr) loadable->unload();
	});
	if (alive) loaded = false;
}

// The matrix pushed here is popped even when a child destroyed this transform.
void Transform::render(MatrixStack* matrixStack, RenderOptions* renderOptions) {
	if (!visible) return;
	matrixStack->pushMatrix();
	if (!isIdentity) matrixStack->applyMatrix(getModelMatrix());
	const bool alive = walkChildren([this, matrixStack, renderOptions](std::size_t i) {
		NodeRenderable* renderable = partsAt(i).renderable;
		if (renderable != nullptr) EngineCode::render(renderable, matrixStack, renderOptions);
	});
	// Skipped when a child destroyed this transform, since the drawer would be handed this object.
	if (alive && drawIndicator != nullptr) EngineCode::drawIndicator(drawIndicator, this, matrixStack, renderOptions);
	matrixStack->popMatrix();
}

void Transform::update(Step* step) {
	walkChildren([this, step](std::size_t i) {
		// Unlike render, update ignores visible, so hidden subtrees keep updating.
		NodeUpdatable* updatable = partsAt(i).updatable;
		if (updatable != nullptr) updatable->update(step);
	});
}

Transform::ChildParts& Transform::partsReadAgain(std::size_t i) {
	// An index past the existing slots first grows the slots to the list's length.
	if (i >= partsCount) addPartsSlots();
	ChildParts& p = storedParts(i);
	readParts(p, children[i]);
	return p;
}

// One slot per entry; slots left over when the list shrinks wait for it to grow again.
void Transform::addPartsSlots() {
	for (; partsCount < children.size(); ++partsCount) {
		// Slot 0 is firstParts inside the object, so only indices from 1 on need room in
		// moreParts: growing to 3 children adds two elements.
		if (partsCount > 0) moreParts.emplace_back();
	}
}

void Transform::readParts(ChildParts& p, NodeChild* c) {
	// The read is stamped with the destruction count, so partsAt reads again after any node is
	// destroyed, because a freed address can come back for a new child.
	p = {c, c->renderable, c->updatable, NodeChild::destructions};
}
