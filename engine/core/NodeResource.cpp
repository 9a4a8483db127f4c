/*
 * Sets the RESOURCE flag and pointer and stores autoRelease; the count starts at zero.
 */
#include "core/NodeResource.h"

NodeResource::NodeResource(bool isAutoRelease) : autoRelease(isAutoRelease) {
	nodeType |= RESOURCE;
	resource = this;
}
