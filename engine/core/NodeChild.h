#pragma once

#include "core/Node.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

// A node that hangs under one or more Transforms.
class NodeChild : public virtual Node {
public:
	std::vector<Transform*> parents;
	bool cumulativeDirty = true;
	glm::vec3 worldPos{0.0f, 0.0f, 0.0f};

	NodeChild();
	~NodeChild() override;
	NodeChild(const NodeChild&) = delete;
	NodeChild& operator=(const NodeChild&) = delete;

	virtual bool hasAncestor(Transform* t);
	virtual void addParent(Transform* parent);
	virtual void removeParent(Transform* parent);
	virtual Transform* getFirstParent();
	virtual void makeCumulativeDirty();
	virtual glm::vec3 getWorldPos(unsigned parentIndex = 0);
	virtual void printHierarchy(unsigned depth, bool last, std::vector<unsigned>& openLevels);
	virtual unsigned calculateDepth(unsigned parentIndex = 0);

private:
	friend class Transform;
	// Child nodes made so far: each new one takes the next number as its walk key. A wrapper made
	// to hold one node takes that node's key, so a node moved under a new wrapper is the same
	// child to a walk under way.
	static quen::Liveness::Key made;
	// Child nodes destroyed so far. What a transform read from a listed address is stale once
	// this moved on: another object may have been built there since.
	static std::uint64_t destructions;
};
