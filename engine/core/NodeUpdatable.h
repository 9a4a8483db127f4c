#pragma once

#include "core/Node.h"

class Step;
class Transform;

class NodeUpdatable : public virtual Node {
public:
	NodeUpdatable();
	NodeUpdatable(const NodeUpdatable&) = delete;
	NodeUpdatable& operator=(const NodeUpdatable&) = delete;

	virtual void update(Step* step) = 0;
	// The transform to which this node's update, as its exact class defines it, only passes the
	// step on; null when the update may do anything else. A subclass that overrides update
	// answers null unless it says otherwise, so a transform can skip provably idle subtrees.
	virtual Transform* forwardsUpdateTo();
};
