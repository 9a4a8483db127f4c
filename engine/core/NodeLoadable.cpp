/*
 * Sets the LOADABLE flag and pointer; the base load and unload only toggle loaded.
 */
#include "core/NodeLoadable.h"

NodeLoadable::NodeLoadable() {
	nodeType |= LOADABLE;
	loadable = this;
}

void NodeLoadable::load() {
	loaded = true;
}

void NodeLoadable::unload() {
	loaded = false;
}
