/*
 * Sets the RENDERABLE flag and pointer; setVisible only stores the flag.
 */
#include "core/NodeRenderable.h"

NodeRenderable::NodeRenderable() {
	nodeType |= RENDERABLE;
	renderable = this;
}

void NodeRenderable::setVisible(bool isVisible) {
	visible = isVisible;
}
