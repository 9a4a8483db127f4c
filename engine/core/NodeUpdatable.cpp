#include "core/NodeUpdatable.h"

NodeUpdatable::NodeUpdatable() {
	nodeType |= UPDATABLE;
	updatable = this;
}

Transform* NodeUpdatable::forwardsUpdateTo() {
	return nullptr;
}
