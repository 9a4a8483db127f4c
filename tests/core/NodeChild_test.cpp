#include "LogCapture.h"
#include "ProbeNode.h"
#include "core/Entity.h"
#include "core/Transform.h"

#include <gtest/gtest.h>

#include <sstream>
#include <typeinfo>

namespace {
struct Leaf : NodeChild {};

// Every pointer is set exactly when its bit is, and points at the object's own part.
void expectPartsMatchFlags(Node& n, std::uint32_t flags, const char* what) {
	SCOPED_TRACE(what);
	EXPECT_EQ(n.nodeType, flags);
	EXPECT_EQ(n.renderable, dynamic_cast<NodeRenderable*>(&n));
	EXPECT_EQ(n.updatable, dynamic_cast<NodeUpdatable*>(&n));
	EXPECT_EQ(n.child, dynamic_cast<NodeChild*>(&n));
	EXPECT_EQ(n.resource, dynamic_cast<NodeResource*>(&n));
	EXPECT_EQ(n.loadable, dynamic_cast<NodeLoadable*>(&n));
	EXPECT_EQ(n.transform, dynamic_cast<Transform*>(&n));
	EXPECT_EQ(n.ui, nullptr);
	EXPECT_EQ(n.shadable, nullptr);
	EXPECT_EQ(n.renderable != nullptr, (flags & Node::RENDERABLE) != 0);
	EXPECT_EQ(n.updatable != nullptr, (flags & Node::UPDATABLE) != 0);
	EXPECT_EQ(n.child != nullptr, (flags & Node::CHILD) != 0);
	EXPECT_EQ(n.resource != nullptr, (flags & Node::RESOURCE) != 0);
	EXPECT_EQ(n.loadable != nullptr, (flags & Node::LOADABLE) != 0);
}

std::string address(NodeChild* n) {
	std::ostringstream out;
	out << static_cast<const void*>(n);
	return out.str();
}

std::string line(const std::string& prefix, NodeChild* n) {
	return prefix + typeid(*n).name() + " " + address(n) + "\n";
}
}

TEST(NodeChild, CapabilityFlagTable) {
	Leaf leaf;
	ProbeNode probe;
	Transform transform;
	Entity entity;
	bool deleted = false;
	SharedProbe shared(false, &deleted);

	expectPartsMatchFlags(leaf, 0x09, "child only");
	expectPartsMatchFlags(probe, 0x2F, "updatable, renderable, loadable, child");
	expectPartsMatchFlags(transform, 0x2F, "transform");
	expectPartsMatchFlags(entity, 0x2F, "entity");
	expectPartsMatchFlags(shared, 0x39, "shared child (a resource is loadable)");
	EXPECT_EQ(transform.transform, &transform);
	EXPECT_EQ(entity.transform, nullptr);
	EXPECT_FALSE(std::is_copy_constructible<Leaf>::value);
	EXPECT_FALSE(std::is_copy_constructible<Transform>::value);
	EXPECT_FALSE(std::is_copy_constructible<Entity>::value);
}

TEST(NodeChild, ParentListOperations) {
	Transform a;
	Transform b;
	Leaf leaf;
	leaf.addParent(&a);
	leaf.addParent(&b);
	leaf.addParent(&a);

	leaf.removeParent(&a);  // only the later of the two
	EXPECT_EQ(leaf.parents, (std::vector<Transform*>{&a, &b}));
	Transform stranger;
	leaf.removeParent(&stranger);
	EXPECT_EQ(leaf.parents, (std::vector<Transform*>{&a, &b}));

	EXPECT_EQ(leaf.getFirstParent(), &a);
	LogCapture capture;
	Leaf orphan;
	EXPECT_EQ(orphan.getFirstParent(), nullptr);
	EXPECT_TRUE(capture.contains(Log::Level::WARN, "The list of parents was empty - Return nullptr"));
	leaf.parents.clear();
}

TEST(NodeChild, AncestorsAndDepth) {
	Transform root;
	Transform* middle = new Transform();
	root.addChild(middle, false);
	Leaf* leaf = new Leaf();
	middle->addChild(leaf, false);
	Transform unrelated;

	EXPECT_FALSE(leaf->hasAncestor(nullptr));
	EXPECT_TRUE(leaf->hasAncestor(middle));
	EXPECT_TRUE(leaf->hasAncestor(&root));
	EXPECT_FALSE(leaf->hasAncestor(&unrelated));
	EXPECT_FALSE(root.hasAncestor(&root));

	EXPECT_EQ(middle->calculateDepth(0), 1u);  // its parent is a root
	EXPECT_EQ(leaf->calculateDepth(0), 2u);
	EXPECT_EQ(leaf->calculateDepth(1), 0u);  // index equal to the number of parents
	EXPECT_EQ(root.calculateDepth(0), 0u);
}

// The first non-zero translation up the chain, carried into world space by the cumulative
// matrix of the transform two levels above the one it came from.
TEST(NodeChild, WorldPositionWalk) {
	Transform* scaler = new Transform();
	scaler->scale(2, 2, 2);
	Transform* far = new Transform();
	far->translate(100, 0, 0, false);
	Transform* near = new Transform();
	near->translate(10, 0, 0, false);
	Transform* zero = new Transform();
	Leaf* leaf = new Leaf();
	zero->addChild(leaf, false);
	near->addChild(zero, false);

	EXPECT_EQ(leaf->getWorldPos(0), glm::vec3(10, 0, 0));  // zero has no translation: near's is used
	far->addChild(near, false);
	EXPECT_EQ(leaf->getWorldPos(0), glm::vec3(10, 0, 0));  // far is directly above near: not applied
	scaler->addChild(far, false);
	EXPECT_EQ(leaf->getWorldPos(0), glm::vec3(20, 0, 0));  // scaler is two levels above near
	EXPECT_EQ(leaf->worldPos, glm::vec3(20, 0, 0));

	zero->translate(1, 0, 0, false);
	EXPECT_EQ(leaf->getWorldPos(0), glm::vec3(202, 0, 0));  // zero's own now, through scaler x far
	EXPECT_EQ(leaf->getWorldPos(1), glm::vec3(0, 0, 0));
	EXPECT_EQ(leaf->worldPos, glm::vec3(202, 0, 0));  // an index out of range leaves it alone
	delete scaler;
}

TEST(NodeChild, PrintHierarchyBytes) {
	Leaf leaf;
	std::vector<unsigned> open{1};
	testing::internal::CaptureStdout();
	leaf.printHierarchy(2, true, open);
	EXPECT_EQ(testing::internal::GetCapturedStdout(), line("\xB3 \xC0\xC4", &leaf));

	// root -> [inner -> [entity], last]; an entity prints itself, then its child transform.
	Transform root;
	Transform* inner = new Transform();
	root.addChild(inner, false);
	Entity* entity = new Entity();
	inner->addChild(entity, false);
	Leaf* last = new Leaf();
	root.addChild(last, false);
	std::vector<unsigned> none;
	testing::internal::CaptureStdout();
	root.printHierarchy(0, true, none);
	EXPECT_EQ(testing::internal::GetCapturedStdout(),
			  line("", &root) + line("\xC3\xC4", inner) + line("\xB3 \xC3\xC4", entity) +
				  line("\xB3 \xC0\xC4", entity->childTransform) + line("\xC0\xC4", last));
	EXPECT_TRUE(none.empty());
}
