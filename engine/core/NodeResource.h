#pragma once

#include "core/NodeLoadable.h"

#include <cstdint>

// A shared, reference-counted resource. Holders count it on adoption and release it
// when done; the release that leaves the count at 0 or -1 deletes it when autoRelease is set.
class NodeResource : public virtual NodeLoadable {
public:
	std::int32_t referenceCount = 0;
	bool autoRelease;

	explicit NodeResource(bool autoRelease);
	NodeResource(const NodeResource&) = delete;
	NodeResource& operator=(const NodeResource&) = delete;

	void incrementReferenceCount() { ++referenceCount; }

	// May delete this object: the caller must not touch it afterwards.
	void decrementAndDelete() {
		--referenceCount;
		if ((referenceCount == 0 || referenceCount == -1) && autoRelease) {
			delete static_cast<Node*>(this);
		}
	}
};
