#pragma once

#include "core/Node.h"

// One interface length: a fixed number of pixels, a ratio of another length, or a size
// measured from an element's children. Ratio and automatic values hold what the last
// layout resolved.
class UIUnit : public Node {
public:
	enum Type { PIXEL = 0, RATIO = 1, AUTO = 2 };

	// The length a ratio multiplies; not owned and must outlive this unit.
	UIUnit* reference = nullptr;
	float pixels = 0.0f;
	float ratio = 1.0f;
	float computed = 0.0f;
	Type type = PIXEL;

	float getValue() const;
	// A ratio's current value; a ratio without a reference is 0 rather than a null read.
	float resolveRatio() const;
};
