/*
 * Checks the rectangle value type, built from x, y, width and height, with y counted upward so the
 * top edge is y plus height. Intersection counts touching edges and corners as overlap and gives
 * the same answer either way round. Copies are independent values that keep the name.
 */
#include "core/Rectangle.h"

#include <gtest/gtest.h>

#include <type_traits>

using quen::Point;
using quen::Rectangle;

TEST(Rectangle, Corners) {
	const Rectangle box(2, 3, 4, 5);
	struct Case {
		Point point;
		float x, y;
	};
	// For box (2, 3, 4, 5), the right edge is 2 + 4 = 6 and the top edge is 3 + 5 = 8.
	const Case cases[] = {
		{box.getTopLeft(), 2, 8},
		{box.getTopRight(), 6, 8},
		{box.getBottomLeft(), 2, 3},
		{box.getBottomRight(), 6, 3},
	};
	for (const Case& c : cases) {
		EXPECT_EQ(c.point.x, c.x);
		EXPECT_EQ(c.point.y, c.y);
		EXPECT_EQ(c.point.nodeType, Node::NODE);
	}
}

TEST(Rectangle, IntersectsIsSymmetricAndCountsTouching) {
	struct Case {
		Rectangle a, b;
		bool expected;
		const char* what;
	};
	// Each pair is tested both ways round. In the crossing bars case neither box has a corner
	// inside the other, so the overlap must be found from the edge ranges alone.
	const Case cases[] = {
		{{0, 0, 1, 1}, {1, 0, 1, 1}, true, "shared edge x = 1"},
		{{0, 0, 1, 1}, {1.001f, 0, 1, 1}, false, "just right of it"},
		{{0, 0, 1, 1}, {0, 1, 1, 1}, true, "shared edge y = 1"},
		{{0, 0, 1, 1}, {0, 1.001f, 1, 1}, false, "just above it"},
		{{0, 0, 1, 1}, {1, 1, 1, 1}, true, "shared corner (1, 1)"},
		{{0, 0, 1, 1}, {1.001f, 1.001f, 1, 1}, false, "diagonal gap"},
		{{0, 0, 4, 4}, {2, 2, 0, 0}, true, "empty box inside"},
		{{2, 3, 4, 5}, {2, 3, 4, 5}, true, "identical"},
		{{0, 0, 10, 10}, {4, 4, 1, 1}, true, "wholly contained"},
		{{0, 0, 2, 2}, {1, 1, 2, 2}, true, "overlapping corners"},
		{{0, 0, 10, 1}, {4, -3, 1, 10}, true, "crossing bars, no corner inside"},
		{{0, 0, 1, 1}, {-3, 0.5f, 1, 1}, false, "wholly left"},
		{{0, 0, 1, 1}, {0.5f, -3, 1, 1}, false, "wholly below"},
	};
	for (const Case& c : cases) {
		EXPECT_EQ(c.a.intersects(c.b), c.expected) << c.what;
		EXPECT_EQ(c.b.intersects(c.a), c.expected) << c.what << " (swapped)";
	}
}

TEST(Rectangle, CopiesAreIndependentValues) {
	static_assert(std::is_copy_constructible_v<Rectangle> && std::is_copy_assignable_v<Rectangle>);
	static_assert(std::is_copy_constructible_v<Point> && std::is_copy_assignable_v<Point>);
	Rectangle box(0, 0, 1, 1);
	box.name = "bullet";
	Rectangle copy = box;
	copy.x = 5;
	EXPECT_EQ(box.x, 0);
	EXPECT_EQ(copy.name, "bullet");
	EXPECT_FALSE(box.intersects(copy));
	copy = box;
	EXPECT_TRUE(box.intersects(copy));
}
