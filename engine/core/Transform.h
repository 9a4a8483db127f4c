#pragma once

#include "core/Liveness.h"
#include "core/NodeChild.h"
#include "core/NodeLoadable.h"
#include "core/NodeRenderable.h"
#include "core/NodeUpdatable.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <vector>

class ComponentShaderBase;
class MeshInterface;

// The scene-graph node that has children: translation, scale and orientation, cached
// matrices behind dirty flags, and a cached world matrix. It owns its non-shared children
// (deleted with it) and holds one counted reference to each shared one (released with it).
class Transform : public virtual NodeChild, public virtual NodeLoadable, public virtual NodeRenderable, public virtual NodeUpdatable {
private:
	// A child's capability parts, which never change while the child lives. The walks read them
	// here instead of reaching each child's Node through its virtual base.
	struct ChildParts {
		NodeChild* child;
		NodeRenderable* renderable;
		NodeUpdatable* updatable;
		// NodeChild::destructions when they were read.
		std::uint64_t readAt;
	};

	// What every walk reads comes first, next to the object's table pointer. The first child's
	// parts live in the object itself, so a transform with one child (every wrapper) needs no
	// second allocation to be walked.
	std::size_t partsCount = 0;
	ChildParts firstParts{};
	// The walks under way over `children`.
	quen::Liveness walks;
	std::vector<ChildParts> moreParts;

public:
	bool isIdentity = true;
	std::vector<NodeChild*> children;
	bool modelMatrixDirty = true;
	glm::mat4 modelMatrix{1.0f};
	glm::vec3 translationVector{0.0f, 0.0f, 0.0f};
	glm::vec3 scaleVector{1.0f, 1.0f, 1.0f};
	glm::quat orientation{1.0f, 0.0f, 0.0f, 0.0f};
	bool translationMatrixDirty = true;
	glm::mat4 translationMatrix{1.0f};
	bool scaleMatrixDirty = true;
	glm::mat4 scaleMatrix{1.0f};
	bool orientationMatrixDirty = true;
	glm::mat4 orientationMatrix{1.0f};
	bool orientationScaleMatrixDirty = true;
	glm::mat4 orientationScaleMatrix{1.0f};
	glm::mat4 cumulativeModelMatrix{1.0f};

	// Hook for the debug axis indicator, drawn in this transform's space after its children.
	// The installed drawer (TransformIndicator::draw) touches GL only while quen::debugDrawing is on,
	// so transforms and entities need no GL context otherwise.
	using IndicatorDrawer = void (*)(Transform* transform, MatrixStack* matrixStack, RenderOptions* renderOptions);
	static IndicatorDrawer drawIndicator;
	// The indicator's shared shader and mesh, made at the first transform built while a GL context
	// is current (or at the first debug draw) and released by shut-down.
	static ComponentShaderBase* transformIndicatorShader;
	static MeshInterface* transformIndicatorMesh;

	Transform();
	~Transform() override;

	glm::mat4 getTranslationMatrix();
	glm::mat4 getOrientationScaleMatrix();
	glm::mat4 getModelMatrix();
	glm::mat4 getCumulativeModelMatrix();

	Transform* translate(float x, float y, float z, bool relative = true);
	void scale(float x, float y, float z);
	void setOrientation(glm::quat newOrientation);
	void reset();

	virtual Transform* addChild(NodeChild* node, bool underNewTransform = true);
	virtual Transform* insertChildAt(NodeChild* node, int index, bool underNewTransform = true);
	virtual void removeChildAtIndex(unsigned index);
	virtual int removeChild(NodeChild* node);
	virtual bool hasChild(NodeChild* node);
	virtual bool hasDescendant(NodeChild* node);

	void addParent(Transform* parent) override;
	// Detaching changes the world matrices below, so it marks them.
	void removeParent(Transform* parent) override;
	void makeCumulativeDirty() override;
	void printHierarchy(unsigned depth, bool last, std::vector<unsigned>& openLevels) override;

	// Hands each child's index to `visit`, as every walk over the children does: a child may
	// edit the list or destroy this transform meanwhile. Each child is visited once, those added
	// meanwhile included, wherever it is moved, unless taken out before its turn; false when this
	// transform is gone, and nothing of it may be touched after.
	template <class Visit>
	bool walkChildren(Visit&& visit) {
		return walks.walk(children, [](const NodeChild* c) { return c->walkKey; }, visit);
	}

	void load() override;
	void unload() override;
	void render(MatrixStack* matrixStack, RenderOptions* renderOptions) override;
	void update(Step* step) override;

private:
	bool wouldMakeCycle(NodeChild* node);
	Transform* wrap(NodeChild* node);
	void insertEntry(std::size_t index, NodeChild* node);
	void eraseEntry(std::size_t index);
	// The parts of children[i], read again when the entry holds another address than they were
	// read from or a child node was destroyed since, so `children` may be edited in any way.
	ChildParts& partsAt(std::size_t i) {
		if (i < partsCount) {
			ChildParts& p = storedParts(i);
			if (p.child == children[i] && p.readAt == NodeChild::destructions) return p;
		}
		return partsReadAgain(i);
	}
	ChildParts& partsReadAgain(std::size_t i);
	ChildParts& storedParts(std::size_t i) { return i == 0 ? firstParts : moreParts[i - 1]; }
	void addPartsSlots();
	static void readParts(ChildParts& p, NodeChild* c);
};
