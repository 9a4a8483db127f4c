#pragma once

#include "core/Node.h"

// Holds GPU or file resources: `load` creates them, `unload` frees them.
class NodeLoadable : public virtual Node {
public:
	bool loaded = false;

	NodeLoadable();
	NodeLoadable(const NodeLoadable&) = delete;
	NodeLoadable& operator=(const NodeLoadable&) = delete;

	virtual void load();
	virtual void unload();
};
