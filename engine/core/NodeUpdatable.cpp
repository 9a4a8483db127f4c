/*
 * Sets the UPDATABLE flag and the updatable pointer to this object.
 */
#include "core/NodeUpdatable.h"

NodeUpdatable::NodeUpdatable() {
	nodeType |= UPDATABLE;
	updatable = this;
}
