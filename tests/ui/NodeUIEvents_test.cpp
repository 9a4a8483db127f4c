/*
 * Exercises the interface element against a live GL context and a Bullet world: its construction,
 * mouse events, child handling, texture dirtiness, collider and texture rendering. The fixture
 * owns top-level elements in a vector and subscribes a listener to all six event tags that appends
 * each delivered event to `delivered`. It drives frames through `step`, which feeds the mouse
 * singleton and the element's `rayHit` before calling the element's update and then the mouse's.
 * Events raised in one update reach listeners at the next one, so most tests run an extra step
 * before checking. The static shader and collider mesh are released once, after the whole suite.
 */
#include "GlContext.h"
#include "LogCapture.h"

#include "physics/BulletWorld.h"
#include "ui/NodeUI.h"
#include "ui/Plane.h"
#include "core/Event.h"
#include "core/EventManager.h"
#include "core/Mouse.h"
#include "core/RenderOptions.h"
#include "core/Step.h"
#include "core/Transform.h"
#include "render/ComponentShaderBase.h"
#include "render/MeshInterface.h"
#include "render/TriMesh.h"

#include <GL/glew.h>
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Every tag `listen` subscribes to; only the wheel event is expected to carry a "delta" value.
const char* const TAGS[] = {"mousein", "mouseout", "mousedown", "mouseup", "click", "mousewheel"};

class NodeUIEventsTest : public ::testing::Test {
protected:
	// Resetting the mouse singleton before each test keeps a button left down by an earlier test
	// from starting a press here.
	void SetUp() override {
		GlContext::ensure();
		Mouse::reset();
	}
	void TearDown() override { Mouse::reset(); }
	// The background shader and collider mesh are static and shared by all elements, so they are
	// freed once, after the last test, not per element.
	static void TearDownTestSuite() { NodeUI::releaseSharedObjects(); }

	// Members are destroyed in reverse order of declaration, so these elements go before `world`,
	// which their bodies live in.
	NodeUI* make() {
		elements.emplace_back(new NodeUI(&world));
		return elements.back().get();
	}

	// Every event the element delivers, in delivery order, with the wheel delta appended.
	void listen(NodeUI* e) {
		for (const char* tag : TAGS) {
			e->eventManager->addEventListener(tag, [this](quen::Event* ev) {
				std::string entry = ev->tag;
				// The count check comes first because `operator[]` would insert a "delta" entry
				// into events that lack one; `std::to_string` of 0.5 gives "0.500000", the form
				// the expectations use.
				if (ev->floatData.count("delta") != 0) entry += " " + std::to_string(ev->floatData["delta"]);
				delivered.push_back(entry);
			});
		}
	}

	enum Button { NONE, PRESS, RELEASE, TAP };  // TAP: pressed and released within one poll
	// One game step: the layer's pick of the previous step, then the element's update,
	// then the loop's clearing of the one-step input.
	void step(NodeUI* e, bool hit, Button button, double wheel = 0.0) {
		// The button listeners run before the element's update so that it sees the press or
		// release; with TAP both run, and only the element's own handling tells a quick click from
		// none.
		Mouse* mouse = Mouse::getInstance();
		if (button == PRESS || button == TAP) mouse->mouseDownListener(0);
		if (button == RELEASE || button == TAP) mouse->mouseUpListener(0);
		mouse->wheelDelta = wheel;
		// The element's update clears `rayHit` after reading it, so each step must set the hit
		// afresh.
		e->rayHit = hit;
		e->update(&stepRecord);
		mouse->update(&stepRecord);
	}

	// Declared first, so it is destroyed last and still collects messages logged while the
	// elements and world are torn down.
	LogCapture log;
	Step stepRecord;
	BulletWorld world{0.0f, -9.8f, 0.0f};
	std::vector<std::unique_ptr<NodeUI>> elements;
	std::vector<std::string> delivered;
};

using Strings = std::vector<std::string>;

// A square of side 2 spans -1 to 1 on each axis, and the centre (1, 0, 0) is subtracted, giving x
// from -2 to 0 and y from -1 to 1, listed top left, top right, bottom right, bottom left.
TEST_F(NodeUIEventsTest, PlaneIsASquareShiftedByMinusItsCentre) {
	Plane plane(2.0f, glm::vec3(1.0f, 0.0f, 0.0f));
	EXPECT_EQ(plane.getTypeName(), "Plane");
	const float expected[4][3] = {{-2, 1, 0}, {0, 1, 0}, {0, -1, 0}, {-2, -1, 0}};
	ASSERT_EQ(plane.mesh->vertices.size(), 4u);
	for (int i = 0; i < 4; ++i) {
		EXPECT_FLOAT_EQ(plane.mesh->vertices[i].x, expected[i][0]) << i;
		EXPECT_FLOAT_EQ(plane.mesh->vertices[i].y, expected[i][1]) << i;
		EXPECT_FLOAT_EQ(plane.mesh->vertices[i].z, expected[i][2]) << i;
	}
	// Planes made once the shared shader exists are drawn with it.
	make();
	Plane later(1.0f, glm::vec3(0.0f));
	EXPECT_EQ(later.shader, static_cast<Shader*>(NodeUI::bgShader));
}

// The expected tree is childTransform, then margin, whose children are the background's transform
// and then padding, and padding holds only contents.
TEST_F(NodeUIEventsTest, ConstructionBuildsTheTreeAndTheSharedObjects) {
	NodeUI* e = make();
	EXPECT_TRUE(e->nodeType & Node::UI);
	EXPECT_EQ(e->ui, e);
	EXPECT_TRUE(e->mouseEnabled);
	EXPECT_TRUE(e->layoutDirty);
	EXPECT_EQ(e->mouse, Mouse::getInstance());
	ASSERT_EQ(e->childTransform->children.size(), 1u);
	EXPECT_EQ(e->childTransform->children[0], e->margin);
	ASSERT_EQ(e->margin->children.size(), 2u);
	EXPECT_EQ(e->margin->children[0], e->background->getFirstParent());
	EXPECT_EQ(e->margin->children[1], e->padding);
	EXPECT_EQ(e->padding->children, std::vector<NodeChild*>{e->contents});

	ASSERT_NE(NodeUI::bgShader, nullptr);
	EXPECT_EQ(NodeUI::bgShader->name, "NodeUI background shader");
	EXPECT_EQ(NodeUI::bgShader->components.size(), 5u);
	EXPECT_EQ(e->background->shader, static_cast<Shader*>(NodeUI::bgShader));
	ASSERT_NE(NodeUI::colliderMesh, nullptr);
	EXPECT_EQ(NodeUI::colliderMesh->name, "NodeUI collider mesh");
	EXPECT_EQ(NodeUI::colliderMesh->vertices.size(), 6u);
	ASSERT_NE(e->body, nullptr);
	// The body's user pointer holds the address of the NodeBulletBody base, which can differ from
	// the NodeUI address, so both sides are cast through that base before comparing.
	EXPECT_EQ(e->body->getUserPointer(), static_cast<void*>(static_cast<NodeBulletBody*>(e)));
	EXPECT_EQ(e->collisionGroup, 1);
	// A mask of -1 has every bit set, so the element collides with every group.
	EXPECT_EQ(e->collisionMask, -1);
}

// Each case uses a fresh element and mouse; after its steps, one more step without a hit delivers
// the last step's events. For "press over it, release elsewhere": the first step hits with a press
// and raises mousein and mousedown; the second misses with a release and raises mouseout, with no
// click and no mouseup.
TEST_F(NodeUIEventsTest, EventSequences) {
	struct Case {
		const char* name;
		std::vector<std::pair<bool, Button>> steps;  // (ray hits, button) per step
		Strings expected;
		bool downAfter;
	};
	const Case cases[] = {
		{"press and release over it", {{true, PRESS}, {true, RELEASE}}, {"mousein", "mousedown", "click", "mouseup"}, false},
		{"press and release over it within one poll", {{true, TAP}}, {"mousein", "mousedown", "click", "mouseup"}, false},
		{"press and release elsewhere within one poll", {{false, TAP}, {true, NONE}}, {"mousein"}, false},
		{"press over it, release elsewhere", {{true, PRESS}, {false, RELEASE}}, {"mousein", "mousedown", "mouseout"}, false},
		{"press elsewhere, release over it", {{false, PRESS}, {true, RELEASE}}, {"mousein", "mouseup"}, false},
		{"hover then press", {{true, NONE}, {true, PRESS}}, {"mousein", "mousedown"}, true},
		{"hover then leave", {{true, NONE}, {false, NONE}, {false, NONE}}, {"mousein", "mouseout"}, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		Mouse::reset();
		delivered.clear();
		NodeUI* e = make();
		listen(e);
		for (const auto& s : c.steps) step(e, s.first, s.second);
		// Checked before the flushing step, which would move the pointer off the element.
		EXPECT_EQ(e->isDown, c.downAfter);
		step(e, false, NONE);  // delivers the last step's events
		// `std::min` keeps the end iterator in range when fewer events arrived than expected.
		Strings got(delivered.begin(), delivered.begin() + std::min(delivered.size(), c.expected.size()));
		EXPECT_EQ(got, c.expected);
		// Anything after is only the mouse leaving.
		for (std::size_t i = c.expected.size(); i < delivered.size(); ++i) EXPECT_EQ(delivered[i], "mouseout");
		EXPECT_FALSE(e->rayHit);
	}
}

// The hover and press flags change during the first update, but their events are only handed out
// at the second.
TEST_F(NodeUIEventsTest, EventsArriveAtTheNextUpdate) {
	NodeUI* e = make();
	listen(e);
	step(e, true, PRESS);
	EXPECT_TRUE(delivered.empty());
	EXPECT_TRUE(e->isHovered && e->isDown);
	step(e, true, NONE);
	EXPECT_EQ(delivered, (Strings{"mousein", "mousedown"}));
}

// Step by step: 0.5 while hit raises a wheel event; 1e-8 is too small to raise one; 2.0 without a
// hit raises none; -1.0 while hit raises one. Each step's wheel event comes before that step's
// mousein or mouseout.
TEST_F(NodeUIEventsTest, WheelRaisesAnEventOnlyWhileHitAndAboveEpsilon) {
	NodeUI* e = make();
	listen(e);
	step(e, true, NONE, 0.5);
	step(e, true, NONE, 1e-8);
	step(e, false, NONE, 2.0);
	step(e, true, NONE, -1.0);
	step(e, true, NONE);
	EXPECT_EQ(delivered, (Strings{"mousewheel 0.500000", "mousein", "mouseout", "mousewheel -1.000000", "mousein"}));
}

// With the mouse disabled, the element leaves `rayHit` set and does not change its hover state;
// with updates disabled, nothing is raised at all.
TEST_F(NodeUIEventsTest, DisabledMouseOrUpdateRaisesNothing) {
	NodeUI* e = make();
	listen(e);
	e->mouseEnabled = false;
	step(e, true, PRESS);
	step(e, true, RELEASE);
	EXPECT_TRUE(e->rayHit);  // kept, not consumed
	EXPECT_FALSE(e->isHovered);
	e->mouseEnabled = true;
	e->updateEnabled = false;
	step(e, true, PRESS);
	step(e, true, NONE);
	EXPECT_TRUE(delivered.empty());
	EXPECT_FALSE(e->isHovered);
}

// Children added here are owned by `parent`'s tree and freed with it; only the removed one is
// adopted by a unique_ptr.
TEST_F(NodeUIEventsTest, AddAndRemoveChildren) {
	NodeUI* parent = make();
	NodeUI* a = new NodeUI(&world);
	NodeUI* b = new NodeUI(&world);
	parent->layoutDirty = false;
	a->layoutDirty = false;
	Transform* wrapperA = parent->addChild(a, true);
	EXPECT_EQ(a->uiParent, parent);
	EXPECT_EQ(a->getFirstParent(), wrapperA);
	EXPECT_EQ(wrapperA->getFirstParent(), parent->contents);
	EXPECT_TRUE(parent->layoutDirty);
	EXPECT_FALSE(a->layoutDirty);  // invalidation runs before the child is attached
	parent->addChild(b, false);
	EXPECT_EQ(parent->childElements(), (std::vector<NodeUI*>{a, b}));

	std::unique_ptr<NodeUI> stranger(new NodeUI(&world));
	// -1 reports that the element is not among this element's children; nothing is changed.
	EXPECT_EQ(parent->removeChild(stranger.get(), true), -1);
	// An element under some other transform is not this element's child either.
	Transform elsewhere;
	std::unique_ptr<NodeUI> placed(new NodeUI(&world));
	elsewhere.addChild(placed.get(), true);
	EXPECT_EQ(parent->removeChild(placed.get(), true), -1);
	EXPECT_EQ(placed->getFirstParent()->getFirstParent(), &elsewhere);
	Transform* placedWrapper = placed->getFirstParent();
	// `elsewhere` lives on the stack and `placed` is owned by a unique_ptr, so the wrapper is
	// detached from both and freed by hand before either goes.
	placedWrapper->removeChild(placed.get());
	elsewhere.removeChild(placedWrapper);
	delete placedWrapper;

	parent->layoutDirty = false;
	// Once removed, `b` no longer belongs to the tree, so the unique_ptr takes it over and frees
	// it exactly once.
	std::unique_ptr<NodeUI> removed(b);
	EXPECT_EQ(parent->removeChild(b, true), 1);
	EXPECT_EQ(b->uiParent, nullptr);
	EXPECT_EQ(b->getFirstParent(), nullptr);
	EXPECT_TRUE(parent->layoutDirty);
	EXPECT_EQ(parent->childElements(), std::vector<NodeUI*>{a});
	EXPECT_EQ(parent->contents->children.size(), 1u);
}

// Both calls add to the wrapper's translation, whatever the flag: (3, 4, 0) plus (1, 1, 0) gives
// (4, 5, 0).
TEST_F(NodeUIEventsTest, TranslatePhysicalMovesTheWrapper) {
	NodeUI* parent = make();
	NodeUI* child = new NodeUI(&world);
	Transform* wrapper = parent->addChild(child, false);
	child->needsToUpdate = false;
	child->translatePhysical(glm::vec3(3, 4, 0), false);
	child->translatePhysical(glm::vec3(1, 1, 0), true);
	EXPECT_EQ(wrapper->translationVector, glm::vec3(4, 5, 0));
	EXPECT_FALSE(child->needsToUpdate);
	NodeUI* loose = make();
	loose->translatePhysical(glm::vec3(1, 1, 1), true);  // no wrapper: nothing to move
	EXPECT_EQ(loose->getFirstParent(), nullptr);
}

// Showing an element that is already visible changes nothing, while hiding it marks its texture
// dirty.
TEST_F(NodeUIEventsTest, VisibilityAndColourMarkTheTexture) {
	NodeUI* e = make();
	e->textureDirty = false;
	e->setVisible(true);
	EXPECT_FALSE(e->textureDirty);
	e->setVisible(false);
	EXPECT_TRUE(e->textureDirty);
	EXPECT_FALSE(e->visible);
	e->textureDirty = false;
	e->setBackgroundColor(0.25f, 0.5f, 1.0f, 0.75f);
	EXPECT_TRUE(e->textureDirty);
	// The tint is stored as each colour channel minus 1, so 0.25, 0.5 and 1.0 become -0.75, -0.5
	// and 0; the alpha is stored unchanged.
	EXPECT_FLOAT_EQ(e->bgTint[0], -0.75f);
	EXPECT_FLOAT_EQ(e->bgTint[1], -0.5f);
	EXPECT_FLOAT_EQ(e->bgTint[2], 0.0f);
	EXPECT_FLOAT_EQ(e->bgAlpha, 0.75f);
}

// `isTextureDirty` reports a dirty child only while the parent is visible, and then sets the
// parent's own `textureDirty` as well.
TEST_F(NodeUIEventsTest, TextureDirtinessComesUpFromVisibleChildren) {
	NodeUI* parent = make();
	NodeUI* child = new NodeUI(&world);
	parent->addChild(child, false);
	for (NodeUI* e : {parent, child}) e->layoutDirty = e->textureDirty = false;
	EXPECT_FALSE(parent->isTextureDirty());
	child->textureDirty = true;
	parent->visible = false;
	EXPECT_FALSE(parent->isTextureDirty());
	parent->visible = true;
	EXPECT_TRUE(parent->isTextureDirty());
	EXPECT_TRUE(parent->textureDirty);
}

// The cast assumes the shape is a convex hull, as the element's collider is; the points come back
// in the order they were added.
std::vector<btVector3> hullPoints(const btCollisionShape* shape) {
	const btConvexHullShape* hull = static_cast<const btConvexHullShape*>(shape);
	return std::vector<btVector3>(hull->getUnscaledPoints(), hull->getUnscaledPoints() + hull->getNumPoints());
}

// The hull's points: the padded box's corners in world coordinates.
std::vector<btVector3> hullPoints(NodeUI* e) {
	return hullPoints(e->shape);
}

// Width 80 plus paddings 10 and 10 gives 100, and height 30 plus 5 and 5 gives 40, so the hull
// runs from (0, 0) to (100, 40).
TEST_F(NodeUIEventsTest, ColliderCoversThePaddedBoxInWorldCoordinates) {
	NodeUI* e = make();
	e->setPixelWidth(80);
	e->setPixelHeight(30);
	e->setPadding(10, 10, 5, 5);
	e->updateLayout();
	e->updateCollider();
	const btVector3 box[6] = {{0, 40, 0}, {100, 40, 0}, {100, 0, 0}, {100, 0, 0}, {0, 0, 0}, {0, 0, 0}};
	std::vector<btVector3> points = hullPoints(e);
	ASSERT_EQ(points.size(), 6u);
	for (int i = 0; i < 6; ++i) EXPECT_EQ(points[i], box[i]) << i;

	// Margins and the wrapper's place shift it; the body stays at the origin, in the world once.
	NodeUI* child = new NodeUI(&world);
	e->addChild(child, false);
	child->marginLeft.pixels = 2;
	child->marginBottom.pixels = 3;
	child->setPixelWidth(12);
	child->setPixelHeight(13);
	child->translatePhysical(glm::vec3(100, 200, 0), false);
	// An unchanged object count shows that updating rebuilds the collider without adding a second
	// body to the world.
	const int objects = world.world->getNumCollisionObjects();
	Step s;
	e->update(&s);
	EXPECT_EQ(world.world->getNumCollisionObjects(), objects);
	points = hullPoints(child);
	EXPECT_EQ(points[4], btVector3(112, 208, 0));  // 100 + padding 10 + margin 2, 200 + 5 + 3
	EXPECT_EQ(points[1], btVector3(122, 218, 0));  // less the margin: 12 - 2 wide, 13 - 3 high
	EXPECT_EQ(child->body->getWorldTransform().getOrigin(), btVector3(0, 0, 0));
}

// One warning in all, though construction and three updates each need a body.
TEST_F(NodeUIEventsTest, AnElementWithoutAWorldSaysSoOnce) {
	NodeUI lonely(nullptr);  // its construction asks for a body already
	for (int i = 0; i < 3; ++i) lonely.update(&stepRecord);
	EXPECT_EQ(lonely.body, nullptr);
	const Strings warnings = log.messages(Log::Level::WARN);
	ASSERT_EQ(warnings.size(), 1u);
	EXPECT_NE(warnings[0].find("a rigid body needs a collision shape and a world"), std::string::npos);
}

// Counts its own destruction, showing whether the body and its motion state were freed, and how
// many times.
struct CountingMotionState : btDefaultMotionState {
	int* deletions;
	explicit CountingMotionState(int* counter) : deletions(counter) {}
	~CountingMotionState() override { ++*deletions; }
};

// An owner may clear `world` while the element's body is in it: the element goes on updating
// without a call into the world, and the body stays there as it was, with the hull it uses,
// stepped and freed once, by the world, whichever of the two goes first (a sanitizer sees any
// freed read).
TEST_F(NodeUIEventsTest, ClearedWorldLeavesTheBodyToTheWorld) {
	// Both orders of destruction are run, since the world and the element each hold the body.
	for (const bool elementFirst : {true, false}) {
		SCOPED_TRACE(elementFirst ? "element, then world" : "world, then element");
		delivered.clear();
		std::unique_ptr<BulletWorld> own(new BulletWorld(0.0f, -9.8f, 0.0f));
		std::unique_ptr<NodeUI> e(new NodeUI(own.get()));
		listen(e.get());
		int freed = 0;
		// Bullet's `setMotionState` does not free the previous state, so the original is deleted
		// before it is replaced.
		delete e->body->getMotionState();
		e->body->setMotionState(new CountingMotionState(&freed));
		// Taken while the world still holds the body, to compare against after the element's
		// layout changes.
		const std::vector<btVector3> hull = hullPoints(e.get());
		e->world = nullptr;
		e->setPixelWidth(40);
		step(e.get(), true, NONE);
		step(e.get(), false, NONE);
		// The second step's mouseout would only be delivered at a third update, which is never
		// run.
		EXPECT_EQ(delivered, Strings{"mousein"});
		ASSERT_EQ(own->world->getNumCollisionObjects(), 1);
		EXPECT_EQ(hullPoints(own->world->getCollisionObjectArray()[0]->getCollisionShape()), hull);
		EXPECT_NE(hullPoints(e.get()), hull) << "the element's own collider follows its layout";
		own->world->stepSimulation(1.0f / 60.0f);
		if (elementFirst) {
			e.reset();
			own->world->stepSimulation(1.0f / 60.0f);
			own.reset();
		} else {
			own.reset();
			step(e.get(), true, NONE);
			e.reset();
		}
		EXPECT_EQ(freed, 1);
	}
}

// A width of 0.5 rounds to no pixels: `renderToTexture` returns null, leaves the viewport as it
// was, and creates no camera or framebuffer.
TEST_F(NodeUIEventsTest, RenderToTextureOfASubPixelBoxDoesNothing) {
	NodeUI* e = make();
	e->setPixelWidth(0.5f);
	e->setPixelHeight(40);
	RenderOptions options;
	GLint viewport[4];
	glGetIntegerv(GL_VIEWPORT, viewport);
	EXPECT_EQ(e->renderToTexture(&options), nullptr);
	GLint after[4];
	glGetIntegerv(GL_VIEWPORT, after);
	EXPECT_TRUE(std::equal(viewport, viewport + 4, after));
	EXPECT_EQ(e->textureCam, nullptr);
	EXPECT_EQ(e->frameBuffer, nullptr);
}

}
