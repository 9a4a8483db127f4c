/*
 * Checks the capability bookkeeping of the node base. Each mixin a type inherits sets its bit in
 * nodeType and points its typed pointer at the object's own sub-object; every other pointer stays
 * null. It also covers the loaded flag, the rules for releasing counted resources, and which of
 * these types can be copied.
 */
#include "core/Node.h"
#include "core/NodeContent.h"
#include "core/NodeLoadable.h"
#include "core/NodeRenderable.h"
#include "core/NodeResource.h"
#include "core/NodeUpdatable.h"

#include <gtest/gtest.h>

namespace {
struct Drawable : NodeUpdatable, NodeRenderable, NodeLoadable {
	void update(Step*) override {}
	void render(MatrixStack*, RenderOptions*) override {}
};

struct Counted : NodeResource {
	bool* deleted;
	Counted(bool autoRelease, bool* deletedFlag) : NodeResource(autoRelease), deleted(deletedFlag) {}
	~Counted() override { *deleted = true; }
};

struct Record : NodeContent {};
}

TEST(Node, CapabilityFlagsAndPointers) {
	Node plain;
	EXPECT_EQ(plain.nodeType, Node::NODE);
	EXPECT_EQ(plain.renderable, nullptr);
	EXPECT_EQ(plain.updatable, nullptr);
	EXPECT_EQ(plain.child, nullptr);
	EXPECT_EQ(plain.resource, nullptr);
	EXPECT_EQ(plain.loadable, nullptr);
	EXPECT_EQ(plain.ui, nullptr);
	EXPECT_EQ(plain.shadable, nullptr);
	EXPECT_EQ(plain.transform, nullptr);

	Drawable d;
	EXPECT_EQ(d.nodeType, 0x27u);
	EXPECT_EQ(d.updatable, static_cast<NodeUpdatable*>(&d));
	EXPECT_EQ(d.renderable, static_cast<NodeRenderable*>(&d));
	EXPECT_EQ(d.loadable, static_cast<NodeLoadable*>(&d));
	EXPECT_EQ(d.child, nullptr);

	bool deleted = false;
	Counted c(false, &deleted);
	EXPECT_EQ(c.nodeType, 0x31u);  // a resource is always loadable
	EXPECT_EQ(c.resource, static_cast<NodeResource*>(&c));
	EXPECT_EQ(c.loadable, static_cast<NodeLoadable*>(&c));

	Record r;
	EXPECT_EQ(r.nodeType, Node::NODE);
}

TEST(Node, LoadableFlagFollowsLoadAndUnload) {
	Drawable d;
	EXPECT_FALSE(d.loaded);
	d.load();
	EXPECT_TRUE(d.loaded);
	d.unload();
	EXPECT_FALSE(d.loaded);
	d.setVisible(false);
	EXPECT_FALSE(d.visible);
}

TEST(Node, ReleaseTable) {
	struct Case {
		bool autoRelease;
		int initialCount;
		int releases;
		bool deleted;
		int finalCount;  // only checked when not deleted
	};
	// Each row builds a new resource, raises its count, then releases it. The destructor sets the
	// deleted flag, so the flag reports deletion even after the object is gone.
	const Case cases[] = {
		{true, 0, 1, true, 0},    // count 0: one release reaches -1 and deletes
		{true, 2, 1, false, 1},   // count 2: first release keeps it
		{true, 2, 2, true, 0},    // second release deletes at 0
		{false, 0, 3, false, -3}, // never deleted without auto-release
		{false, 1, 1, false, 0},
	};
	for (const Case& c : cases) {
		bool deleted = false;
		auto* counted = new Counted(c.autoRelease, &deleted);
		for (int i = 0; i < c.initialCount; ++i) counted->incrementReferenceCount();
		for (int i = 0; i < c.releases; ++i) counted->decrementAndDelete();
		EXPECT_EQ(deleted, c.deleted) << "count " << c.initialCount << " releases " << c.releases;
		// A surviving object is deleted by hand so that no row leaks, and its count is read only
		// while it still exists.
		if (!deleted) {
			EXPECT_EQ(counted->referenceCount, c.finalCount);
			delete counted;
		}
	}
}

TEST(Node, CapabilityObjectsAreNotCopyable) {
	EXPECT_FALSE(std::is_copy_constructible<Drawable>::value);
	EXPECT_FALSE(std::is_copy_constructible<Counted>::value);
	// A plain Node stays copyable, while the test types built on the capability bases do not. So
	// the copy ban comes from those bases and not from the node base.
	EXPECT_TRUE(std::is_copy_constructible<Node>::value);
}
