/*
 * Computes corners from the bottom-left origin and tests overlap by ruling out the four ways two
 * boxes lie apart.
 */
#include "core/Rectangle.h"

namespace quen {

Rectangle::Rectangle(float boxX, float boxY, float boxWidth, float boxHeight)
	: x(boxX), y(boxY), width(boxWidth), height(boxHeight) {}

Point Rectangle::getTopLeft() const {
	return Point(x, y + height);
}

Point Rectangle::getTopRight() const {
	return Point(x + width, y + height);
}

Point Rectangle::getBottomLeft() const {
	return Point(x, y);
}

Point Rectangle::getBottomRight() const {
	return Point(x + width, y);
}

bool Rectangle::intersects(Rectangle other) const {
	const bool otherRight = other.getTopLeft().x > getTopRight().x;
	const bool otherLeft = getTopLeft().x > other.getTopRight().x;
	const bool otherBelow = getBottomLeft().y > other.getTopLeft().y;
	const bool otherAbove = other.getBottomLeft().y > getTopLeft().y;
	// Strict comparisons let touching boxes count: (0,0,2,2) and (2,0,2,2) make otherRight false
	// because 2 > 2 fails, so the result is true.
	return !(otherRight || otherLeft || otherBelow || otherAbove);
}

}
