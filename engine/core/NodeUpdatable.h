/*
 * Declares the per-step role, whose subclasses implement update, taking a Step.
 */
#pragma once

#include "core/Node.h"

class Step;

class NodeUpdatable : public virtual Node {
public:
	NodeUpdatable();
	NodeUpdatable(const NodeUpdatable&) = delete;
	NodeUpdatable& operator=(const NodeUpdatable&) = delete;

	virtual void update(Step* step) = 0;
};
