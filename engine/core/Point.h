#pragma once

#include "core/Node.h"

namespace quen {

// A plain two-dimensional point, copied by value.
class Point : public Node {
public:
	float x;
	float y;

	Point(float x, float y);
};

}
