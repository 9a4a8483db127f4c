#include "GlContext.h"
#include "LogCapture.h"

#include "core/MatrixStack.h"
#include "core/NodeChild.h"
#include "core/NodeLoadable.h"
#include "core/NodeRenderable.h"
#include "core/RenderOptions.h"
#include "core/Transform.h"
#include "physics/BulletWorld.h"
#include "ui/NodeUI.h"

#include <glm/gtx/string_cast.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <utility>

namespace {
using Counts = std::map<std::string, int>;

// A game's node that counts every walk reaching it by name, and the first time it is reached
// does what it was given to do to the tree (which may delete it).
struct Visited : NodeChild, NodeLoadable, NodeRenderable {
	Counts* counts;
	std::function<void(Visited*)> act;
	glm::mat4 drawnWith{0.0f};

	Visited(Counts* c, const std::string& n) : counts(c) { name = n; }
	void load() override { reached(); }
	void unload() override { reached(); }
	void render(MatrixStack* matrixStack, RenderOptions*) override {
		drawnWith = matrixStack->currentModelMatrix;
		reached();
	}
	void reached() {
		++(*counts)[name];
		if (!act) return;
		const std::function<void(Visited*)> once = std::move(act);
		act = nullptr;
		once(this);
	}
};

// The walks of a scene's tree and of an interface tree, with a game's code editing the tree
// from inside them.
class ChildWalksTest : public ::testing::Test {
public:
	void SetUp() override { GlContext::ensure(); }
	static void TearDownTestSuite() { NodeUI::releaseSharedObjects(); }

	Visited* add(Transform* parent, const std::string& name) {
		Visited* node = new Visited(&counts, name);
		parent->addChild(node, false);
		return node;
	}
	// Under `parent` when there is one.
	NodeUI* element(NodeUI* parent, const std::string& name) {
		NodeUI* e = new NodeUI(&world);
		e->name = name;
		if (parent != nullptr) parent->addChild(e, false);
		return e;
	}
	// Draws the root as a scene draws its tree.
	void render() {
		MatrixStack matrixStack;
		RenderOptions options;
		root.render(&matrixStack, &options);
		EXPECT_TRUE(matrixStack.modelMatrixStack.empty()) << "every matrix pushed is popped";
	}
	// Each element visited by the interface walk counts, and `act` runs once at `at`.
	void visitElements(NodeUI* top, const std::string& at, const std::function<void()>& act) {
		bool acted = false;
		top->invokeRecursively(
			[&](NodeUI* e) {
				++counts[e->name];
				if (e->name != at || acted) return;
				acted = true;
				act();
			},
			true);
	}

	LogCapture log;
	Counts counts;
	BulletWorld world{0.0f, -9.8f, 0.0f};
	Transform root;
};

struct Walk {
	const char* name;
	std::function<void(ChildWalksTest&)> run;
	Counts expected;
};

void PrintTo(const Walk& walk, std::ostream* out) {
	*out << walk.name;
}

Counts withEightAdded(Counts counts) {
	for (int i = 0; i < 8; ++i) counts["added " + std::to_string(i)] = 1;
	return counts;
}

void addEight(ChildWalksTest& t) {
	for (int i = 0; i < 8; ++i) t.add(&t.root, "added " + std::to_string(i));
}

// A game's node editing the tree from inside each walk over it.
const Walk WALKS[] = {
	{"LoadALevelAddingNodesToItsSceneWithASiblingAfterIt",
	 [](ChildWalksTest& t) {
		 t.add(&t.root, "level")->act = [&t](Visited*) { addEight(t); };
		 t.add(&t.root, "sibling");
		 t.root.load();
	 },
	 withEightAdded({{"level", 1}, {"sibling", 1}})},
	{"LoadALevelAddingNodesToItsSceneLast",
	 [](ChildWalksTest& t) {
		 t.add(&t.root, "sibling");
		 t.add(&t.root, "level")->act = [&t](Visited*) { addEight(t); };
		 t.root.load();
	 },
	 withEightAdded({{"level", 1}, {"sibling", 1}})},
	{"UnloadASpawnerDeletingTheSiblingItSpawned",
	 [](ChildWalksTest& t) {
		 Visited* spawner = t.add(&t.root, "spawner");
		 Visited* spawned = t.add(&t.root, "spawned");
		 t.add(&t.root, "last");
		 spawner->act = [&t, spawned](Visited*) {
			 t.root.removeChild(spawned);
			 delete spawned;
		 };
		 t.root.unload();
	 },
	 {{"spawner", 1}, {"last", 1}}},
	{"RenderAnEffectDeletingItself",
	 [](ChildWalksTest& t) {
		 t.add(&t.root, "effect")->act = [&t](Visited* self) {
			 t.root.removeChild(self);
			 delete self;
		 };
		 t.add(&t.root, "after");
		 t.render();
	 },
	 {{"effect", 1}, {"after", 1}}},
	{"RenderAnEffectDeletingItsHolderWithMoreAfterTheHolder",
	 [](ChildWalksTest& t) {
		 Transform* holder = new Transform();
		 holder->translate(5.0f, 0.0f, 0.0f);
		 t.root.addChild(holder, false);
		 t.add(holder, "effect")->act = [&t, holder](Visited*) {
			 t.root.removeChild(holder);
			 delete holder;
		 };
		 t.add(holder, "held");
		 Visited* tail = t.add(&t.root, "tail");
		 t.render();
		 EXPECT_EQ(tail->drawnWith, glm::mat4(1.0f)) << "drawn in the scene's space, not the holder's: "
															 << glm::to_string(tail->drawnWith);
	 },
	 {{"effect", 1}, {"tail", 1}}},
	{"InterfaceVisitDeletingTheNextSibling",
	 [](ChildWalksTest& t) {
		 const std::unique_ptr<NodeUI> top(t.element(nullptr, "top"));
		 t.element(top.get(), "a");
		 NodeUI* b = t.element(top.get(), "b");
		 t.element(top.get(), "c");
		 t.visitElements(top.get(), "a", [&] {
			 top->removeChild(b, false);
			 delete b;
		 });
	 },
	 {{"a", 1}, {"c", 1}, {"top", 1}}},
	{"InterfaceVisitClosingTheDialogHoldingTheElement",
	 [](ChildWalksTest& t) {
		 const std::unique_ptr<NodeUI> top(t.element(nullptr, "top"));
		 NodeUI* dialog = t.element(top.get(), "dialog");
		 t.element(dialog, "button");
		 t.element(dialog, "label");
		 t.element(top.get(), "after");
		 t.visitElements(top.get(), "button", [&] {
			 top->removeChild(dialog, false);
			 delete dialog;
		 });
	 },
	 {{"button", 1}, {"after", 1}, {"top", 1}}},
};

class WalkTest : public ChildWalksTest, public ::testing::WithParamInterface<Walk> {};
}

// Each child still listed when its turn comes is visited once, a deleted one not at all, and one
// appended meanwhile in the same walk; a walk whose transform goes ends at once.
TEST_P(WalkTest, VisitsWhatIsListedWhenItsTurnComes) {
	const Walk& walk = GetParam();
	walk.run(*this);
	EXPECT_EQ(counts, walk.expected);
}

INSTANTIATE_TEST_SUITE_P(AGamesNodeEditingTheTree, WalkTest, ::testing::ValuesIn(WALKS),
						 [](const ::testing::TestParamInfo<Walk>& info) { return std::string(info.param.name); });
