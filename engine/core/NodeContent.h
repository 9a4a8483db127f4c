#pragma once

#include "core/Node.h"

// Marks records read from scenario content; it adds no flag and no pointer.
class NodeContent : public virtual Node {
public:
	NodeContent() = default;
	NodeContent(const NodeContent&) = delete;
	NodeContent& operator=(const NodeContent&) = delete;
};
