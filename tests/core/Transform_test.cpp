/*
 * Tests how a Transform builds its local model matrix (translation × rotation × scale), how cached
 * world matrices follow changes anywhere up a hierarchy, and how the child list keeps order,
 * parent back-links, index rules and ownership. They also check that cycles are refused with a
 * logged error, which is fatal when Log::THROW_ON_ERROR is set, and that render and update walks
 * reach every node even while children edit the lists. LogCapture collects logged errors for one
 * scope, and ProbeNode counts updates, renders and loads. Heap nodes are freed by the transform
 * that holds them, so stack nodes must be cleared from a children list before its transform is
 * destroyed.
 */
#include "LogCapture.h"
#include "ProbeNode.h"
#include "core/Entity.h"
#include "core/RenderOptions.h"
#include "core/Transform.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/string_cast.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <new>
#include <string>

namespace {
// The model matrix expected from a fresh or reset transform.
const glm::mat4 I(1.0f);

// A child with no update or render behaviour, so it only fills places in a list and the walks pass
// over it.
struct Leaf : NodeChild {};

// Compares with a tolerance scaled to the matrices used here.
void expectNear(const glm::mat4& actual, const glm::mat4& expected) {
	// glm matrices are column-major: actual[c][r] is row r of column c, matching how expected is
	// indexed.
	for (int c = 0; c < 4; ++c) {
		for (int r = 0; r < 4; ++r) {
			EXPECT_NEAR(actual[c][r], expected[c][r], 1e-5f) << glm::to_string(actual) << "\nexpected " << glm::to_string(expected);
		}
	}
}

// The point gets w = 1 so the translation column applies; dropping w is exact here because every
// matrix tested is affine.
glm::vec3 apply(const glm::mat4& m, glm::vec3 p) {
	return glm::vec3(m * glm::vec4(p, 1.0f));
}
}

// translate returns the transform itself; false sets the position outright and true adds to it, so
// (1,2,3) then a relative (1,0,0) gives (2,2,3) in column 3. reset clears translation, scale and
// orientation together and restores isIdentity.
TEST(Transform, TranslateRelativeAndAbsolute) {
	Transform t;
	EXPECT_EQ(t.getModelMatrix(), I);
	EXPECT_TRUE(t.isIdentity);
	EXPECT_EQ(t.translate(1, 2, 3, false), &t);
	EXPECT_EQ(glm::vec3(t.getModelMatrix()[3]), glm::vec3(1, 2, 3));
	EXPECT_FALSE(t.isIdentity);
	t.translate(1, 0, 0, true);
	EXPECT_EQ(glm::vec3(t.getModelMatrix()[3]), glm::vec3(2, 2, 3));

	t.scale(3, 3, 3);
	t.setOrientation(glm::angleAxis(glm::radians(30.0f), glm::vec3(1, 0, 0)));
	t.reset();
	EXPECT_EQ(t.getModelMatrix(), I);
	EXPECT_TRUE(t.isIdentity);
}

// Model = T x R x S, whichever of the three was set first and however often they were read.
TEST(Transform, TranslationRotationScaleInAnyOrder) {
	// A quarter turn about Z carries the x axis onto the y axis.
	const glm::quat quarterTurnZ = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));
	const std::vector<std::function<void(Transform&)>> setters = {
		[](Transform& t) { t.translate(5, 0, 0, false); },
		[&](Transform& t) { t.setOrientation(quarterTurnZ); },
		[](Transform& t) { t.scale(2, 2, 2); },
	};
	// All six permutations of the three setters.
	const int orders[][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
	for (const auto& order : orders) {
		SCOPED_TRACE(testing::Message() << order[0] << order[1] << order[2]);
		Transform t;
		for (int i : order) {
			setters[i](t);
			t.getModelMatrix();  // a read between the changes must not freeze a stale part
		}
		// Worked: (1,0,0) scaled by 2 is (2,0,0), turned is (0,2,0), moved is (5,2,0). A rotation
		// applied after the translation would instead give (0,7,0).
		const glm::vec3 p = apply(t.getModelMatrix(), glm::vec3(1, 0, 0));
		EXPECT_NEAR(p.x, 5.0f, 1e-5f);
		EXPECT_NEAR(p.y, 2.0f, 1e-5f);
		EXPECT_NEAR(p.z, 0.0f, 1e-5f);
	}
}

// An uneven scale shows the order: each axis is scaled before the turn moves it.
TEST(Transform, UnevenScaleIsAppliedBeforeTheRotation) {
	Transform t;
	t.translate(5, 0, 0, false);
	t.setOrientation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
	t.scale(2, 3, 1);
	// Worked: x (1,0,0) scales to (2,0,0), turns to (0,2,0) and moves to (5,2,0); y (0,1,0) scales
	// to (0,3,0), turns to (-3,0,0) and moves to (2,0,0). Turning first would send y to (-2,0,0)
	// and then to (3,0,0).
	const struct {
		glm::vec3 in, out;
	} points[] = {{{1, 0, 0}, {5, 2, 0}}, {{0, 1, 0}, {2, 0, 0}}};
	for (const auto& p : points) {
		const glm::vec3 moved = apply(t.getModelMatrix(), p.in);
		EXPECT_NEAR(glm::distance(moved, p.out), 0.0f, 1e-5f) << glm::to_string(p.in) << " -> " << glm::to_string(moved);
	}
}

// root -> middle -> leaf transform, with the cached world matrices read before each change.
TEST(Transform, WorldMatricesThreeDeepFollowEveryChange) {
	// middle and leaf are heap nodes that root frees through the tree when it leaves scope.
	Transform root;
	Transform* middle = new Transform();
	Transform* leaf = new Transform();
	root.addChild(middle, false);
	middle->addChild(leaf, false);
	root.translate(1, 0, 0, false);
	middle->scale(2, 2, 2);
	leaf->translate(0, 1, 0, false);
	// A world matrix is the parent's world matrix times the local one. The lambda reads every
	// local matrix again on each call, so it tracks later changes.
	auto expected = [&] { return root.getModelMatrix() * middle->getModelMatrix() * leaf->getModelMatrix(); };
	expectNear(leaf->getCumulativeModelMatrix(), expected());

	// A relative move of the middle transform must invalidate the leaf's cached world matrix, even
	// though the leaf itself did not change.
	middle->translate(0, 0, 7, true);
	expectNear(leaf->getCumulativeModelMatrix(), expected());

	root.translate(-4, 0, 0, true);
	// A transform with no parent has a world matrix equal to its local one.
	expectNear(root.getCumulativeModelMatrix(), root.getModelMatrix());
	expectNear(leaf->getCumulativeModelMatrix(), expected());
	expectNear(middle->getCumulativeModelMatrix(), root.getModelMatrix() * middle->getModelMatrix());

	root.setOrientation(glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0)));
	expectNear(leaf->getCumulativeModelMatrix(), expected());
	// After reset the root's local matrix is the identity, so only middle × leaf is left.
	root.reset();
	expectNear(leaf->getCumulativeModelMatrix(), middle->getModelMatrix() * leaf->getModelMatrix());
}

TEST(Transform, DetachingAndReattachingUpdatesWorldMatrices) {
	Transform root;
	root.translate(10, 0, 0, false);
	Transform* middle = new Transform();
	middle->translate(0, 5, 0, false);
	Transform* leaf = new Transform();
	middle->addChild(leaf, false);
	root.addChild(middle, false);
	EXPECT_EQ(glm::vec3(leaf->getCumulativeModelMatrix()[3]), glm::vec3(10, 5, 0));

	// removeChild returns the index the child held. Once detached, middle has no parent, so the
	// leaf's world position drops the root's (10,0,0) and becomes (0,5,0).
	EXPECT_EQ(root.removeChild(middle), 0);
	EXPECT_EQ(glm::vec3(leaf->getCumulativeModelMatrix()[3]), glm::vec3(0, 5, 0));

	Transform other;
	other.translate(0, 0, 3, false);
	// A cached world matrix exists on other before middle is attached, and attaching must still
	// give the leaf (0,0,3) + (0,5,0) = (0,5,3).
	other.getCumulativeModelMatrix();
	other.addChild(middle, false);
	EXPECT_EQ(glm::vec3(leaf->getCumulativeModelMatrix()[3]), glm::vec3(0, 5, 3));
	// Moving the new parent afterwards reaches the leaf: z becomes 3 + 1 = 4.
	other.translate(0, 0, 1, true);
	EXPECT_EQ(glm::vec3(leaf->getCumulativeModelMatrix()[3]), glm::vec3(0, 5, 4));
}

// Children a and b to start with; n is a node that may or may not be added.
TEST(Transform, ChildListTable) {
	struct Case {
		const char* what;
		std::function<int(Transform&, NodeChild* a, NodeChild* b, NodeChild* n)> act;
		std::string expected;  // the list afterwards, by name
		int result;            // what the operation returned, where it returns an index
		bool refused;
	};
	// Adding a node already in the list moves it to the end rather than listing it twice.
	// insertChildAt with two children takes 0 to 2, and -1 places the node before the last child;
	// 3 and -3 are refused with a logged error and no change. Re-inserting a is done against the
	// list without a, so index 2 is past that end and the list stays ab. removeChild gives -1 for
	// a node it does not hold.
	const Case cases[] = {
		{"add", [](Transform& t, NodeChild*, NodeChild*, NodeChild* n) { t.addChild(n, false); return 0; }, "abn", 0, false},
		{"add twice", [](Transform& t, NodeChild*, NodeChild*, NodeChild* n) { t.addChild(n, false); t.addChild(n, false); return 0; }, "abn", 0, false},
		{"re-add moves to the end", [](Transform& t, NodeChild* a, NodeChild*, NodeChild*) { t.addChild(a, false); return 0; }, "ba", 0, false},
		{"insert at 0", [](Transform& t, NodeChild*, NodeChild*, NodeChild* n) { t.insertChildAt(n, 0, false); return 0; }, "nab", 0, false},
		{"insert at -1", [](Transform& t, NodeChild*, NodeChild*, NodeChild* n) { t.insertChildAt(n, -1, false); return 0; }, "anb", 0, false},
		{"insert at the end", [](Transform& t, NodeChild*, NodeChild*, NodeChild* n) { t.insertChildAt(n, 2, false); return 0; }, "abn", 0, false},
		{"insert a child again", [](Transform& t, NodeChild* a, NodeChild*, NodeChild*) { t.insertChildAt(a, 1, false); return 0; }, "ba", 0, false},
		{"insert past the end", [](Transform& t, NodeChild*, NodeChild*, NodeChild* n) { t.insertChildAt(n, 3, false); return 0; }, "ab", 0, true},
		{"insert before the start", [](Transform& t, NodeChild*, NodeChild*, NodeChild* n) { t.insertChildAt(n, -3, false); return 0; }, "ab", 0, true},
		{"insert a child past the shortened end", [](Transform& t, NodeChild* a, NodeChild*, NodeChild*) { t.insertChildAt(a, 2, false); return 0; }, "ab", 0, true},
		{"remove", [](Transform& t, NodeChild*, NodeChild* b, NodeChild*) { return t.removeChild(b); }, "a", 1, false},
		{"remove a stranger", [](Transform& t, NodeChild*, NodeChild*, NodeChild* n) { return t.removeChild(n); }, "ab", -1, false},
		{"remove at 0", [](Transform& t, NodeChild*, NodeChild*, NodeChild*) { t.removeChildAtIndex(0); return 0; }, "b", 0, false},
		{"remove at 2", [](Transform& t, NodeChild*, NodeChild*, NodeChild*) { t.removeChildAtIndex(2); return 0; }, "ab", 0, true},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		// Captures log entries only while this case runs.
		LogCapture capture;
		Transform t;
		Leaf a, b, n;
		// Maps addresses back to letters so the resulting order reads as a string such as abn.
		const std::map<NodeChild*, char> names{{&a, 'a'}, {&b, 'b'}, {&n, 'n'}};
		t.addChild(&a, false);
		t.addChild(&b, false);

		EXPECT_EQ(c.act(t, &a, &b, &n), c.result);
		std::string order;
		for (NodeChild* child : t.children) order += names.at(child);
		EXPECT_EQ(order, c.expected);
		EXPECT_EQ(capture.contains(Log::Level::ERROR, "Child index out of range"), c.refused);
		// No node, refused or removed, keeps a parent entry; one that is listed has exactly one.
		for (auto& [node, name] : names) {  // listed exactly when it knows this parent
			EXPECT_EQ(node->parents.size(), order.find(name) != std::string::npos ? 1u : 0u) << name;
		}
		// Without this, the destructor of t would free the stack leaves.
		t.children.clear();  // the leaves live on the stack
	}
}

TEST(Transform, WrappingTransforms) {
	Transform t;
	Leaf* first = new Leaf();
	Leaf* node = new Leaf();
	t.addChild(first, false);
	// With true, the node is wrapped in a new Transform that is added in its place and returned,
	// and the node becomes the wrapper's only child.
	Transform* wrapper = t.addChild(node, true);
	ASSERT_NE(wrapper, nullptr);
	EXPECT_EQ(wrapper->children, std::vector<NodeChild*>{node});
	EXPECT_EQ(node->getFirstParent(), wrapper);
	EXPECT_EQ(wrapper->getFirstParent(), &t);
	EXPECT_EQ(t.children.back(), wrapper);

	Leaf* front = new Leaf();
	Transform* frontWrapper = t.insertChildAt(front, 0, true);
	EXPECT_EQ(t.children, (std::vector<NodeChild*>{frontWrapper, first, wrapper}));
	// hasChild looks only at direct children, while hasDescendant searches the whole subtree; both
	// answer false for null.
	EXPECT_TRUE(t.hasChild(wrapper));
	EXPECT_FALSE(t.hasChild(node));
	EXPECT_FALSE(t.hasChild(nullptr));
	EXPECT_TRUE(t.hasDescendant(node));
	EXPECT_FALSE(t.hasDescendant(nullptr));
	// first is a sibling of the wrapper, not below it.
	EXPECT_FALSE(wrapper->hasDescendant(first));
}

TEST(Transform, OwnsChildrenAndReleasesSharedOnes) {
	bool entityGone = false, innerGone = false, sharedGone = false;
	auto* root = new Transform();
	// Records its destruction through a flag that outlives it.
	struct Watched : Entity {
		bool* gone;
		explicit Watched(bool* flag) : gone(flag) {}
		~Watched() override { *gone = true; }
	};
	auto* entity = new Watched(&entityGone);
	entity->childTransform->addChild(new ProbeNode(&innerGone), true);
	auto* shared = new SharedProbe(true, &sharedGone);
	// The count is raised by hand twice, so deleting the root should leave exactly the test's
	// reference.
	shared->incrementReferenceCount();  // held by the test
	shared->incrementReferenceCount();  // held by the root
	root->addChild(entity, true);
	root->addChild(shared, false);

	// Deletes owned children recursively, including the probe inside the entity's own subtree. The
	// shared node loses only one reference (2 to 1) and the root's parent entry.
	delete root;
	EXPECT_TRUE(entityGone);
	EXPECT_TRUE(innerGone);
	ASSERT_FALSE(sharedGone);
	EXPECT_EQ(shared->referenceCount, 1);
	EXPECT_TRUE(shared->parents.empty());  // it does not remember a deleted parent
	// Dropping the last reference frees the node.
	shared->decrementAndDelete();
	EXPECT_TRUE(sharedGone);
}

TEST(Transform, CyclesAreRefused) {
	struct Case {
		const char* what;
		std::function<Transform*(Transform& root, Transform* child, Entity* entity, Entity* inner)> act;
	};
	// Each case tries to put a node under itself or under one of its descendants, directly or
	// wrapped, through addChild or insertChildAt.
	const Case cases[] = {
		{"a transform under itself", [](Transform& root, Transform*, Entity*, Entity*) { return root.addChild(&root, false); }},
		{"a transform wrapped under itself", [](Transform& root, Transform*, Entity*, Entity*) { return root.addChild(&root, true); }},
		{"a transform under its child", [](Transform& root, Transform* child, Entity*, Entity*) { return child->addChild(&root, false); }},
		{"inserted under its child", [](Transform& root, Transform* child, Entity*, Entity*) { return child->insertChildAt(&root, 0, true); }},
		{"an entity under itself", [](Transform&, Transform*, Entity* entity, Entity*) { return entity->childTransform->addChild(entity, false); }},
		{"an entity under its own subtree", [](Transform&, Transform*, Entity* entity, Entity* inner) { return inner->childTransform->addChild(entity, true); }},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		// Tree: root, then child, then a wrapper around entity, whose childTransform holds a
		// wrapper around inner.
		Transform root;
		Transform* child = new Transform();
		root.addChild(child, false);
		Entity* entity = new Entity();
		Entity* inner = new Entity();
		entity->childTransform->addChild(inner, true);
		child->addChild(entity, true);
		const std::size_t rootChildren = root.children.size(), innerChildren = inner->childTransform->children.size();

		LogCapture capture;
		EXPECT_EQ(c.act(root, child, entity, inner), nullptr);
		// Exactly one message is logged, so a refusal logs nothing else besides the cycle error.
		EXPECT_EQ(capture.messages(Log::Level::ERROR), std::vector<std::string>{"Cannot parent a node to one of it's ancestors"});
		EXPECT_EQ(root.children.size(), rootChildren);
		EXPECT_EQ(child->children.size(), 1u);
		EXPECT_EQ(entity->childTransform->children.size(), 1u);
		EXPECT_EQ(inner->childTransform->children.size(), innerChildren);
		// The refused attempts left root with no parent.
		EXPECT_TRUE(root.parents.empty());
	}

	LogCapture capture;  // plain children never trigger the test
	Transform t;
	t.addChild(new ProbeNode(), false);
	t.addChild(new ProbeNode(), true);
	EXPECT_TRUE(capture.entries().empty());
}

TEST(TransformDeathTest, StructuralErrorsAreFatalWhenErrorsAre) {
	// The flag set inside each EXPECT_EXIT statement applies only in the death-test child process,
	// so other tests keep errors non-fatal.
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(
		{
			Log::THROW_ON_ERROR = true;
			Transform t;
			t.addChild(&t, false);
		},
		testing::ExitedWithCode(EXIT_FAILURE), "Cannot parent a node to one of it's ancestors");
	// The wrapper transform is already under a, so adding it to b would give it a second parent,
	// which is fatal for transforms.
	EXPECT_EXIT(
		{
			Log::THROW_ON_ERROR = true;
			Transform a;
			Transform b;
			Transform* shared = a.addChild(new Leaf(), true);
			b.addChild(shared, false);
		},
		testing::ExitedWithCode(EXIT_FAILURE), "Transform should never have more than one parent");
}

// The probe is drawn inside the root's translation and the wrapper's scale; the hidden wrapper's
// subtree is skipped.
TEST(Transform, RenderWalksChildrenInTheirSpace) {
	Transform root;
	root.translate(1, 0, 0, false);
	ProbeNode* probe = new ProbeNode();
	Transform* wrapper = root.addChild(probe, true);
	wrapper->scale(2, 2, 2);
	ProbeNode* hidden = new ProbeNode();
	Transform* hiddenWrapper = root.addChild(hidden, true);
	hiddenWrapper->setVisible(false);

	// Static, because the replacement drawer below is a capture-less lambda and can only reach
	// storage that needs no capture.
	static std::vector<glm::mat4> indicatorSpaces;
	indicatorSpaces.clear();
	// The installed drawer is saved and put back so later tests draw indicators as usual.
	const Transform::IndicatorDrawer installed = Transform::drawIndicator;
	Transform::drawIndicator = [](Transform*, MatrixStack* stack, RenderOptions*) { indicatorSpaces.push_back(stack->currentModelMatrix); };
	MatrixStack stack;
	RenderOptions options;
	root.render(&stack, &options);
	Transform::drawIndicator = installed;

	const glm::mat4 rootSpace = root.getModelMatrix();
	const glm::mat4 wrapperSpace = rootSpace * wrapper->getModelMatrix();
	EXPECT_EQ(probe->renders, 1);
	EXPECT_EQ(probe->drawnWith, wrapperSpace);
	EXPECT_EQ(hidden->renders, 0);
	// Each visible transform draws its indicator in its own space once its children are done, so
	// the wrapper's comes before the root's; the hidden wrapper draws none.
	EXPECT_EQ(indicatorSpaces, (std::vector<glm::mat4>{wrapperSpace, rootSpace}));  // after the children
	// Every push during render was popped, leaving the stack at the identity and empty.
	EXPECT_EQ(stack.currentModelMatrix, I);
	EXPECT_TRUE(stack.modelMatrixStack.empty());
}

TEST(Transform, UpdateLoadAndUnloadReachEveryChild) {
	// On its first update the spawner adds a new probe to the root, the parent of its wrapper,
	// while the root's walk is still running.
	struct Spawner : ProbeNode {
		void update(Step* step) override {
			ProbeNode::update(step);
			if (updates == 1) getFirstParent()->getFirstParent()->addChild(new ProbeNode(), false);
		}
	};
	Transform root;
	Spawner* spawner = new Spawner();
	root.addChild(spawner, true);
	root.addChild(new Leaf(), false);  // neither updatable nor loadable
	root.update(nullptr);
	// The root now holds the spawner's wrapper, the leaf and the spawned probe.
	ASSERT_EQ(root.children.size(), 3u);
	auto* spawned = static_cast<ProbeNode*>(root.children[2]);
	EXPECT_EQ(spawner->updates, 1);
	EXPECT_EQ(spawned->updates, 1);  // added during the walk, reached by it

	// load and unload reach the nodes added during the update walk as well.
	root.load();
	EXPECT_TRUE(root.loaded && spawner->loaded && spawned->loaded);
	root.unload();
	EXPECT_FALSE(root.loaded || spawner->loaded || spawned->loaded);
}

// Each step reaches every updatable node below, however the lists were changed and whichever
// parent the walk comes through, also where nothing is drawn to pass by the node first.
TEST(Transform, EveryStepUpdatesEveryUpdatableNode) {
	MatrixStack stack;
	RenderOptions options;
	// One frame: an update walk followed by a render walk.
	const auto step = [&](Transform& root) {
		root.update(nullptr);
		root.render(&stack, &options);
	};

	// Pushed by hand under an idle, hidden entity.
	Transform root;
	// The entity is hidden and stepped once before the probe is listed by hand, so no earlier walk
	// has seen the probe. Update must still reach it, while render must not.
	Entity* hidden = new Entity();
	root.addChild(hidden, true);
	hidden->setVisible(false);
	step(root);
	ProbeNode* pushed = new ProbeNode();
	// Both links are set by hand so parent and child agree without addChild.
	hidden->childTransform->children.push_back(pushed);
	pushed->parents.push_back(hidden->childTransform);
	for (int i = 0; i < 3; ++i) step(root);
	EXPECT_EQ(pushed->updates, 3);
	EXPECT_EQ(pushed->renders, 0);

	// Added below a transform held by two parents, walked through the second one.
	LogCapture log;
	Transform first;
	Transform second;
	Transform* shared = new Transform();
	// The second parent is refused only by a logged error; the transform ends up listed under
	// both.
	first.addChild(shared, false);
	second.addChild(shared, false);
	EXPECT_TRUE(log.contains(Log::Level::ERROR, "Transform should never have more than one parent"));
	first.update(nullptr);
	second.update(nullptr);
	ProbeNode* below = new ProbeNode();
	shared->addChild(below, true);
	second.update(nullptr);
	EXPECT_EQ(below->updates, 1);
	first.update(nullptr);
	EXPECT_EQ(below->updates, 2);
	// Cleared so that shared is freed once, by first.
	second.children.clear();  // first owns it
}

// Code may delete a child it listed by hand and list another object in its place; allocators
// often hand out the same address again, and the walks must reach the new object as it is.
TEST(Transform, ChildReplacedByHandAtTheSameAddressIsWalkedAsTheNewNode) {
	// Unlike Leaf, this type acts on both update and render.
	struct Acting : NodeChild, NodeUpdatable, NodeRenderable {
		int updates = 0;
		int renders = 0;
		void update(Step*) override { ++updates; }
		void render(MatrixStack*, RenderOptions*) override { ++renders; }
	};
	// The storage must fit both types so that each can be placed at the same address.
	static_assert(sizeof(Leaf) <= sizeof(Acting));
	alignas(Acting) unsigned char storage[sizeof(Acting)];
	MatrixStack stack;
	RenderOptions options;
	Transform t;
	Leaf* leaf = new (storage) Leaf();
	// Records the address of the NodeChild part of the object; the check below confirms that
	// Acting puts its NodeChild part at the same place.
	const auto place = reinterpret_cast<std::uintptr_t>(static_cast<NodeChild*>(leaf));
	t.children.push_back(leaf);
	t.update(nullptr);
	t.render(&stack, &options);

	// The Leaf's lifetime is ended by hand and an Acting is built in the same bytes. The walks
	// must then act on the new object's type and not on anything remembered about the node at that
	// address.
	leaf->~Leaf();
	Acting* acting = new (storage) Acting();
	ASSERT_EQ(reinterpret_cast<std::uintptr_t>(static_cast<NodeChild*>(acting)), place);
	t.children[0] = acting;
	t.update(nullptr);
	t.render(&stack, &options);
	EXPECT_EQ(acting->updates, 1);
	EXPECT_EQ(acting->renders, 1);
	// Cleared before the manual destructor call, because the storage is not on the heap.
	t.children.clear();
	acting->~Acting();
}

// Nodes that act on an update are reached below plain transforms and entities, however and
// whenever they arrive.
TEST(Transform, UpdateReachesNodesAddedBelowPlainSubtrees) {
	// Forwards to Entity::update so its subtree is still walked after it is counted.
	struct Counting : Entity {
		int updates = 0;
		void update(Step* step) override {
			++updates;
			Entity::update(step);
		}
	};
	Transform root;
	Entity* plain = new Entity();
	root.addChild(plain, false);
	// At first only a Leaf lies below the plain entity, so the first update finds nothing there
	// that acts.
	plain->childTransform->addChild(new Leaf(), true);
	root.update(nullptr);

	// A probe deep below the plain entity, added through the tree's operations.
	ProbeNode* deep = new ProbeNode();
	// The probe goes two levels below the plain entity, after a walk has already passed over that
	// subtree.
	plain->childTransform->children.front()->transform->addChild(deep, true);
	root.update(nullptr);
	EXPECT_EQ(deep->updates, 1);

	// A subclass that overrides update is never skipped, even with nothing below it.
	Counting* counting = new Counting();
	root.addChild(counting, true);
	Transform* deepWrapper = deep->getFirstParent();
	// Removing and deleting deep's wrapper leaves nothing that acts below counting's sibling, so
	// only counting's own override can show that it was reached.
	plain->childTransform->children.front()->transform->removeChild(deepWrapper);
	delete deepWrapper;
	root.update(nullptr);
	EXPECT_EQ(counting->updates, 1);

	// A node pushed into the list by hand, bypassing the operations, is reached by both walks.
	Transform* countingWrapper = counting->getFirstParent();
	// counting leaves with its wrapper before the next update.
	root.removeChild(countingWrapper);
	delete countingWrapper;
	root.update(nullptr);
	ProbeNode* pushed = new ProbeNode();
	plain->childTransform->children.push_back(pushed);
	pushed->parents.push_back(plain->childTransform);
	MatrixStack stack;
	RenderOptions options;
	root.render(&stack, &options);
	EXPECT_EQ(pushed->renders, 1);
	root.update(nullptr);
	EXPECT_EQ(pushed->updates, 1);
	// The pushed probe is taken out by hand and freed; the render that follows must not touch it.
	plain->childTransform->children.pop_back();
	delete pushed;
	root.render(&stack, &options);

	// A node added under a later sibling during the walk is reached by that same walk.
	struct Planter : ProbeNode {
		Transform* target = nullptr;
		ProbeNode* planted = nullptr;
		void update(Step* step) override {
			ProbeNode::update(step);
			if (planted == nullptr) target->addChild(planted = new ProbeNode(), true);
		}
	};
	// The planter comes before later, and during the same update it adds a probe under later's
	// child transform.
	Transform tree;
	Planter* planter = new Planter();
	tree.addChild(planter, false);
	Entity* later = new Entity();
	tree.addChild(later, false);
	planter->target = later->childTransform;
	tree.update(nullptr);
	ASSERT_NE(planter->planted, nullptr);
	EXPECT_EQ(planter->planted->updates, 1);
}

// A child may edit the list being walked, or delete the transform walking it, from its own
// update: the walk goes on from the same next child, so no node that stays is skipped or
// updated twice, and a deleted transform is not read again.
TEST(Transform, UpdateWalkSurvivesItsChildrenEditingTheList) {
	using Counts = std::map<std::string, int>;
	// Counts updates per name and runs its action at most once. The action is moved out and
	// cleared before it is called, so the node's members are not touched after the action may have
	// freed it.
	struct Named : NodeChild, NodeUpdatable {
		Counts* counts;
		std::string name;
		std::function<void(Named*)> act;
		Named(Counts* c, std::string n) : counts(c), name(std::move(n)) {}
		void update(Step*) override {
			++(*counts)[name];
			if (!act) return;
			const std::function<void(Named*)> once = std::move(act);
			act = nullptr;
			once(this);  // may delete this node
		}
	};
	// Setup: root holds holder and then tail; holder holds first, actor and last, or first, last
	// and actor when actorLast is set.
	struct Case {
		const char* name;
		std::function<void(Named* self, Transform* holder, Transform& root, Counts* counts)> act;
		Counts expected;
		std::size_t holderSize;  // 0: the holder is gone
		bool actorLast = false;
	};
	const Case cases[] = {
		{"removes and deletes itself",
		 [](Named* self, Transform* holder, Transform&, Counts*) {
			 holder->removeChild(self);
			 delete self;
		 },
		 {{"first", 1}, {"actor", 1}, {"last", 1}, {"tail", 1}},
		 2},
		{"deletes an earlier sibling",
		 [](Named*, Transform* holder, Transform&, Counts*) {
			 NodeChild* first = holder->children.front();
			 holder->removeChildAtIndex(0);
			 delete first;
		 },
		 {{"first", 1}, {"actor", 1}, {"last", 1}, {"tail", 1}},
		 2},
		{"inserts before itself",
		 [](Named*, Transform* holder, Transform&, Counts* counts) {
			 holder->insertChildAt(new Named(counts, "new"), 0, false);
		 },
		 {{"first", 1}, {"actor", 1}, {"last", 1}, {"new", 1}, {"tail", 1}},  // once the rest is done
		 4},
		{"appends",
		 [](Named*, Transform* holder, Transform&, Counts* counts) { holder->addChild(new Named(counts, "new"), false); },
		 {{"first", 1}, {"actor", 1}, {"last", 1}, {"new", 1}, {"tail", 1}},
		 4},
		{"deletes the sibling right after it",
		 [](Named*, Transform* holder, Transform&, Counts*) {
			 // With the actor in the middle, the back of the list is last.
			 NodeChild* next = holder->children.back();
			 holder->removeChild(next);
			 delete next;
		 },
		 {{"first", 1}, {"actor", 1}, {"tail", 1}},
		 2},
		{"appends, last",
		 [](Named*, Transform* holder, Transform&, Counts* counts) { holder->addChild(new Named(counts, "new"), false); },
		 {{"first", 1}, {"last", 1}, {"actor", 1}, {"new", 1}, {"tail", 1}},
		 4,
		 true},
		{"deletes the transform walking it",
		 [](Named*, Transform* holder, Transform& root, Counts*) {
			 // Deleting holder also frees actor and last, so the walk must go on to tail without
			 // reading holder again.
			 root.removeChild(holder);
			 delete holder;  // and this node with it
		 },
		 {{"first", 1}, {"actor", 1}, {"tail", 1}},
		 0},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		Counts counts;
		Transform root;
		Transform* holder = new Transform();
		root.addChild(holder, false);
		root.addChild(new Named(&counts, "tail"), false);
		holder->addChild(new Named(&counts, "first"), false);
		Named* actor = new Named(&counts, "actor");
		// Adapts the case's four-argument action to the one argument Named passes, capturing the
		// case by reference.
		actor->act = [&c, holder, &root, &counts](Named* self) { c.act(self, holder, root, &counts); };
		Named* last = new Named(&counts, "last");
		holder->addChild(c.actorLast ? last : actor, false);
		holder->addChild(c.actorLast ? actor : last, false);

		root.update(nullptr);
		EXPECT_EQ(counts, c.expected);
		// The root keeps holder and tail, or only tail once holder has been deleted.
		ASSERT_EQ(root.children.size(), c.holderSize == 0 ? 1u : 2u);
		if (c.holderSize != 0) {
			EXPECT_EQ(holder->children.size(), c.holderSize);
		}
	}
}
