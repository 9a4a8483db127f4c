#pragma once

#include "core/Node.h"
#include "core/Point.h"

namespace quen {

// An axis-aligned box for hit tests, copied by value. y is the bottom edge and counts
// upward, so the top edge is y + height.
class Rectangle : public Node {
public:
	float x;
	float y;
	float width;
	float height;

	Rectangle(float x, float y, float width, float height);

	Point getTopLeft() const;
	Point getTopRight() const;
	Point getBottomLeft() const;
	Point getBottomRight() const;
	// True when the boxes overlap or only touch at an edge or a corner.
	bool intersects(Rectangle other) const;
};

}
