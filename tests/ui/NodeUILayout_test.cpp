/*
 * Checks how interface elements size themselves: unit values, padding setters and what their
 * ratios refer to, box sizing, rational, square and automatic sizes, and how `updateLayout` turns
 * sizes into transform scales and translations. The fixture's `make` keeps top-level elements in a
 * vector that is destroyed before the world, while `makeChild` hands a new element to its parent's
 * tree, which then frees it. Setters store sizes, `recalculate*` resolves ratios against their
 * references, and `update` applies dirty layouts to the transforms.
 */
#include "GlContext.h"
#include "LogCapture.h"

#include "physics/BulletWorld.h"
#include "ui/NodeUI.h"
#include "ui/Plane.h"
#include "core/Step.h"
#include "core/Transform.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class NodeUILayoutTest : public ::testing::Test {
protected:
	void SetUp() override { GlContext::ensure(); }
	// The shared shader and collider mesh are static, so they are freed once after the last test.
	static void TearDownTestSuite() { NodeUI::releaseSharedObjects(); }

	// Elements are deleted before the world their bodies live in.
	NodeUI* make() {
		elements.emplace_back(new NodeUI(&world));
		return elements.back().get();
	}
	// A child owned by its parent's tree.
	NodeUI* makeChild(NodeUI* parent) {
		NodeUI* child = new NodeUI(&world);
		parent->addChild(child, false);
		return child;
	}

	LogCapture log;
	BulletWorld world{0.0f, -9.8f, 0.0f};
	std::vector<std::unique_ptr<NodeUI>> elements;
};

// Sets only the pixel amounts; the units keep whatever type they had.
void setUnits(UIUnit& a, UIUnit& b, float value) {
	a.pixels = value;
	b.pixels = value;
}

// A unit left at its default type reports `pixels`, while RATIO and AUTO report `computed`.
TEST_F(NodeUILayoutTest, UnitValueIsPixelsOrComputed) {
	UIUnit u;
	u.pixels = 3;
	u.computed = 7;
	EXPECT_EQ(u.getValue(), 3);
	u.type = UIUnit::RATIO;
	EXPECT_EQ(u.getValue(), 7);
	u.type = UIUnit::AUTO;
	EXPECT_EQ(u.getValue(), 7);
}

// A negative value turns the unit AUTO and keeps its amounts; values from 0 up to 1.1920929e-7
// give 0 pixels; larger values up to 1.00001 become ratios; 1.0001 and above are pixels.
TEST_F(NodeUILayoutTest, PaddingSetterChoosesKindByValue) {
	struct Case {
		float value;
		UIUnit::Type type;
		float pixels;
		float ratio;
	};
	const Case cases[] = {
		{-0.5f, UIUnit::AUTO, 9, 9},  // left as it was
		{0.0f, UIUnit::PIXEL, 0, 9},
		{1e-8f, UIUnit::PIXEL, 0, 9},
		{1.1920929e-7f, UIUnit::PIXEL, 0, 9},
		{1.2e-7f, UIUnit::RATIO, 9, 1.2e-7f},
		{1.0f, UIUnit::RATIO, 9, 1.0f},
		{1.00001f, UIUnit::RATIO, 9, 1.00001f},
		{1.0001f, UIUnit::PIXEL, 1.0001f, 9},
		{20.0f, UIUnit::PIXEL, 20, 9},
	};
	NodeUI* parent = make();
	NodeUI* e = makeChild(parent);
	for (const Case& c : cases) {
		SCOPED_TRACE(std::to_string(c.value));
		// Both units are reset before each case so that one case's result cannot pass for the next
		// one's.
		for (UIUnit* u : {&e->paddingLeft, &e->paddingTop}) {
			u->type = UIUnit::PIXEL;
			u->pixels = 9;
			u->ratio = 9;
			u->reference = nullptr;
		}
		e->setPaddingLeft(c.value);
		e->setPaddingTop(c.value);
		for (UIUnit* u : {&e->paddingLeft, &e->paddingTop}) {
			EXPECT_EQ(u->type, c.type);
			EXPECT_FLOAT_EQ(u->pixels, c.pixels);
			EXPECT_FLOAT_EQ(u->ratio, c.ratio);
		}
		// A horizontal padding ratio refers to the parent's width and a vertical one to its
		// height.
		if (c.type == UIUnit::RATIO) {
			EXPECT_EQ(e->paddingLeft.reference, &parent->width);
			EXPECT_EQ(e->paddingTop.reference, &parent->height);
		}
	}
}

// Four values go left, right, bottom, top; two give the horizontal and vertical amount for each
// side (6 + 6 = 12, 7 + 7 = 14); one sets all four. `getWidth(true, false)` adds paddings without
// margins: 0 + 8 + 8 = 16.
TEST_F(NodeUILayoutTest, PaddingShorthandsSetLeftRightBottomTop) {
	NodeUI* e = make();
	e->setPadding(1.5f, 2.5f, 3.5f, 4.5f);
	EXPECT_FLOAT_EQ(e->paddingLeft.getValue(), 1.5f);
	EXPECT_FLOAT_EQ(e->paddingRight.getValue(), 2.5f);
	EXPECT_FLOAT_EQ(e->paddingBottom.getValue(), 3.5f);
	EXPECT_FLOAT_EQ(e->paddingTop.getValue(), 4.5f);
	e->setPadding(6.0f, 7.0f);
	EXPECT_FLOAT_EQ(e->paddingLeft.getValue() + e->paddingRight.getValue(), 12.0f);
	EXPECT_FLOAT_EQ(e->paddingBottom.getValue() + e->paddingTop.getValue(), 14.0f);
	e->setPadding(8.0f);
	EXPECT_FLOAT_EQ(e->getWidth(true, false), 16.0f);
	EXPECT_FLOAT_EQ(e->getHeight(true, false), 16.0f);
}

// Ratios refer past automatic ancestors, and without any ancestor to the element itself.
TEST_F(NodeUILayoutTest, PaddingRatioRefersToNearestFixedAncestor) {
	NodeUI* root = make();
	root->setPixelWidth(300);
	root->setPixelHeight(400);
	NodeUI* parent = makeChild(root);
	parent->setPixelWidth(120);
	parent->setAutoresizeHeight();
	NodeUI* e = makeChild(parent);
	e->setPaddingBottom(0.5f);
	e->setPaddingLeft(0.5f);
	EXPECT_EQ(e->paddingBottom.reference, &root->height);
	EXPECT_EQ(e->paddingLeft.reference, &parent->width);
	// The ratio's value only counts once the element's size is recalculated.
	e->recalculateHeight();
	e->recalculateWidth();
	EXPECT_FLOAT_EQ(e->paddingBottom.getValue(), 200.0f);
	EXPECT_FLOAT_EQ(e->paddingLeft.getValue(), 60.0f);

	// The topmost ancestor is used even when its own size is automatic.
	root->setAutoresizeHeight();
	e->setPaddingTop(0.25f);
	EXPECT_EQ(e->paddingTop.reference, &root->height);

	NodeUI* lone = make();
	lone->setPixelWidth(80);
	lone->setPaddingRight(0.25f);
	EXPECT_EQ(lone->paddingRight.reference, &lone->width);
	lone->recalculateWidth();
	EXPECT_FLOAT_EQ(lone->paddingRight.getValue(), 20.0f);
}

// With box sizing 1, the set 100 includes margins 5 + 5 and paddings 10 + 10, leaving 70 for the
// contents; with 0 the contents are 100 and the full box is 130. The first flag adds paddings, the
// second margins.
TEST_F(NodeUILayoutTest, PixelSizeIncludesMarginsAndPaddingsOnlyWithBoxSizing) {
	struct Case {
		int boxSizing;
		float contents;
		float full;
	};
	for (const Case& c : {Case{1, 70, 100}, Case{0, 100, 130}}) {
		SCOPED_TRACE(c.boxSizing);
		NodeUI* e = make();
		e->boxSizing = c.boxSizing;
		setUnits(e->marginLeft, e->marginRight, 5);
		setUnits(e->marginBottom, e->marginTop, 5);
		e->setPadding(10);
		e->setPixelWidth(100);
		e->setPixelHeight(100);
		EXPECT_FLOAT_EQ(e->getContentsWidth(), c.contents);
		EXPECT_FLOAT_EQ(e->getWidth(true, true), c.full);
		EXPECT_FLOAT_EQ(e->getWidth(true, false), c.contents + 20);
		EXPECT_FLOAT_EQ(e->getWidth(false, true), c.contents + 10);
		EXPECT_FLOAT_EQ(e->getContentsHeight(), c.contents);
		EXPECT_FLOAT_EQ(e->getHeight(true, true), c.full);
	}
}

// Half of the parent's 200 is 100, less margins 10 and paddings 20, which leaves 70. With box
// sizing 0, half of 60 goes to the contents unchanged: 30. After the parent's width becomes 100:
// 50 − 30 = 20.
TEST_F(NodeUILayoutTest, RationalAndSquareSizes) {
	NodeUI* parent = make();
	parent->setPixelWidth(200);
	parent->setPixelHeight(60);
	NodeUI* child = makeChild(parent);
	setUnits(child->marginLeft, child->marginRight, 5);
	child->setPadding(10);
	child->setRationalWidth(0.5f, parent);
	EXPECT_FLOAT_EQ(child->getContentsWidth(), 70.0f);
	child->boxSizing = 0;
	child->setRationalHeight(0.5f, parent);
	EXPECT_FLOAT_EQ(child->getContentsHeight(), 30.0f);

	// A parent's pixel size recalculates the children that refer to it.
	child->boxSizing = 1;
	parent->setPixelWidth(100);
	EXPECT_FLOAT_EQ(child->getContentsWidth(), 20.0f);

	NodeUI* square = make();
	square->setPixelHeight(50);
	// A square factor multiplies the other dimension: 1 × 50 here, and 2 × 30 = 60 below.
	square->setSquareWidth(1);
	EXPECT_FLOAT_EQ(square->getContentsWidth(), 50.0f);
	NodeUI* tall = make();
	tall->setPixelWidth(30);
	tall->setSquareHeight(2);
	EXPECT_FLOAT_EQ(tall->getContentsHeight(), 60.0f);

	// A ratio with nothing to refer to resolves to 0 instead of reading through null.
	NodeUI* orphan = make();
	orphan->setRationalWidth(0.5f, nullptr);
	EXPECT_FLOAT_EQ(orphan->getContentsWidth(), 0.0f);
}

// Measuring takes the widest child regardless of where it is placed, and negative heights count as
// 0.
TEST_F(NodeUILayoutTest, MeasureTakesTheLargestChildWhereverItIs) {
	NodeUI* e = make();
	EXPECT_EQ(e->measureWidth(), 0.0f);
	EXPECT_EQ(e->measureHeight(), 0.0f);
	NodeUI* a = makeChild(e);
	NodeUI* b = makeChild(e);
	a->setPixelWidth(30);
	a->setPixelHeight(-5);
	b->setPixelWidth(80);
	b->setPixelHeight(-2);
	b->translatePhysical(glm::vec3(500, 0, 0), false);
	EXPECT_FLOAT_EQ(e->measureWidth(), 80.0f);
	EXPECT_FLOAT_EQ(e->measureHeight(), 0.0f);  // every child below 0

	// An automatic size measures before recalculating the children, so it shows their
	// sizes of the previous pass.
	b->translatePhysical(glm::vec3(0, 0, 0), false);
	b->setPadding(10);
	// `a` is 30 wide, so 2 × 30 = 60 in all, which leaves 40 for the contents.
	b->setRationalWidth(2.0f, a);  // 60 less 20 of padding: full width 60
	e->setAutoresizeWidth();
	EXPECT_FLOAT_EQ(e->getContentsWidth(), 60.0f);
	// Writing `pixels` directly skips the setter, so `b` is not recalculated until `e`
	// recalculates its children.
	a->width.pixels = 100;
	e->recalculateWidth();
	EXPECT_FLOAT_EQ(e->getContentsWidth(), 100.0f);  // b measured at its old 60
	EXPECT_FLOAT_EQ(b->getWidth(true, true), 200.0f);
	e->recalculateWidth();
	EXPECT_FLOAT_EQ(e->getContentsWidth(), 200.0f);
}

// With box sizing 0, the background is scaled to contents plus paddings: 50 + 5 + 6 = 61 wide and
// 20 + 7 + 8 = 35 high. The margin moves it by the left and bottom margins only, and the padding
// transform by the left and bottom paddings.
TEST_F(NodeUILayoutTest, UpdateLayoutScalesBackgroundAndPlacesMarginAndPadding) {
	NodeUI* e = make();
	e->boxSizing = 0;
	e->marginLeft.pixels = 3;
	e->marginBottom.pixels = 4;
	e->marginRight.pixels = 100;
	e->setPadding(5, 6, 7, 8);
	e->setPixelWidth(50);
	e->setPixelHeight(20);
	e->updateLayout();
	const glm::vec3 bgScale = e->background->getFirstParent()->scaleVector;
	EXPECT_FLOAT_EQ(bgScale.x, 61.0f);
	EXPECT_FLOAT_EQ(bgScale.y, 35.0f);
	EXPECT_FLOAT_EQ(bgScale.z, 1.0f);
	EXPECT_EQ(e->margin->translationVector, glm::vec3(3, 4, 0));
	EXPECT_EQ(e->padding->translationVector, glm::vec3(5, 7, 0));
	EXPECT_EQ(e->contents->getFirstParent(), e->padding);
	EXPECT_EQ(e->padding->getFirstParent(), e->margin);

	// The background's corners in world space: the padded box from the margin corner.
	const glm::mat4 m = e->background->meshTransform->getCumulativeModelMatrix();
	// Corner (1, 1) lands at the margin offset plus the scale: 3 + 61 = 64 and 4 + 35 = 39.
	const glm::vec4 far = m * glm::vec4(1, 1, 0, 1);
	const glm::vec4 near = m * glm::vec4(0, 0, 0, 1);
	EXPECT_FLOAT_EQ(near.x, 3.0f);
	EXPECT_FLOAT_EQ(near.y, 4.0f);
	EXPECT_FLOAT_EQ(far.x, 64.0f);
	EXPECT_FLOAT_EQ(far.y, 39.0f);
}

// The walk calls the function on descendants before their parent, and on the element itself last
// only when the second argument is true.
TEST_F(NodeUILayoutTest, InvokeRecursivelyVisitsDescendantsFirst) {
	NodeUI* root = make();
	NodeUI* a = makeChild(root);
	NodeUI* a1 = makeChild(a);
	NodeUI* b = makeChild(root);
	root->name = "root";
	a->name = "A";
	a1->name = "A1";
	b->name = "B";
	// A transform without children and a non-element node are skipped by the walk.
	root->contents->addChild(new Transform(), false);
	root->contents->addChild(new Plane(1.0f, glm::vec3(0.0f)), true);

	std::vector<std::string> visited;
	auto record = [&visited](NodeUI* e) { visited.push_back(e->name); };
	root->invokeRecursively(record, true);
	EXPECT_EQ(visited, (std::vector<std::string>{"A1", "A", "B", "root"}));
	visited.clear();
	root->invokeRecursively(record, false);
	EXPECT_EQ(visited, (std::vector<std::string>{"A1", "A", "B"}));
	// Calling an empty std::function throws, so the walk calls the function even when it is given
	// an empty one.
	EXPECT_THROW(root->invokeRecursively(std::function<void(NodeUI*)>(), true), std::bad_function_call);
}

TEST_F(NodeUILayoutTest, InvalidationMarksTheSubtreeAndUpdateLaysItOut) {
	NodeUI* root = make();
	NodeUI* child = makeChild(root);
	for (NodeUI* e : {root, child}) {
		e->layoutDirty = false;
		e->textureDirty = false;
	}
	// Invalidation marks the element and its descendants, never its ancestors.
	child->invalidateLayout();
	EXPECT_TRUE(child->layoutDirty && child->textureDirty);
	EXPECT_FALSE(root->layoutDirty || root->textureDirty);

	root->invalidateLayout();
	EXPECT_TRUE(root->layoutDirty && root->textureDirty);
	root->setPixelWidth(40);
	root->setPixelHeight(10);
	// Setters alone move no transform.
	EXPECT_EQ(root->background->getFirstParent()->scaleVector, glm::vec3(0, 0, 1));
	// `update` applies the dirty layout to the transforms and clears the flags on the whole tree.
	Step step;
	root->update(&step);
	EXPECT_FALSE(root->layoutDirty || child->layoutDirty);
	EXPECT_EQ(root->background->getFirstParent()->scaleVector, glm::vec3(40, 10, 1));
}

}
