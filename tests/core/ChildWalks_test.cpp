#include "GlContext.h"
#include "LogCapture.h"

#include "core/Entity.h"
#include "core/MatrixStack.h"
#include "core/NodeChild.h"
#include "core/NodeLoadable.h"
#include "core/NodeRenderable.h"
#include "core/NodeUpdatable.h"
#include "core/RenderOptions.h"
#include "core/Scene.h"
#include "core/Transform.h"
#include "physics/BulletWorld.h"
#include "render/FrameBufferInterface.h"
#include "render/GlStateCache.h"
#include "ui/NodeUI.h"

#include <GL/glew.h>
#include <glm/gtx/string_cast.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {
using Counts = std::map<std::string, int>;

// A game's node that counts every walk reaching it by name, and the first time it is reached
// does what it was given to do to the tree (which may delete it).
struct Visited : NodeChild, NodeLoadable, NodeRenderable, NodeUpdatable {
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
	void update(Step*) override { reached(); }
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
	void SetUp() override {
		GlContext::ensure();
		installedDrawer = Transform::drawIndicator;
		indicatorsDrawn.clear();
	}
	void TearDown() override { Transform::drawIndicator = installedDrawer; }
	static void TearDownTestSuite() { NodeUI::releaseSharedObjects(); }

	// An indicator drawer of a game's own: it notes each transform it is handed.
	static void drawIndicatorOfOwn(Transform* transform, MatrixStack*, RenderOptions*) { indicatorsDrawn.push_back(transform); }
	static inline std::vector<Transform*> indicatorsDrawn;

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
	// Each element visited by the interface walk counts, and each of `acts` runs at its element the
	// first `times` times that element is reached.
	void visitElements(NodeUI* top, const std::map<std::string, std::function<void()>>& acts, int times = 1) {
		std::map<std::string, int> acted;
		top->invokeRecursively(
			[&](NodeUI* e) {
				++counts[e->name];
				const auto found = acts.find(e->name);
				if (found == acts.end() || acted[found->first] == times) return;
				++acted[found->first];
				found->second();
			},
			true);
	}

	LogCapture log;
	Transform::IndicatorDrawer installedDrawer = nullptr;
	Counts counts;
	BulletWorld world{0.0f, -9.8f, 0.0f};
	Transform root;
};

struct Walk {
	std::string name;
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
const Walk EDITS[] = {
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
		 t.visitElements(top.get(), {{"a", [&] {
							 top->removeChild(b, false);
							 delete b;
						 }}});
	 },
	 {{"a", 1}, {"c", 1}, {"top", 1}}},
	{"InterfaceVisitClosingTheDialogHoldingTheElement",
	 [](ChildWalksTest& t) {
		 const std::unique_ptr<NodeUI> top(t.element(nullptr, "top"));
		 NodeUI* dialog = t.element(top.get(), "dialog");
		 t.element(dialog, "button");
		 t.element(dialog, "label");
		 t.element(top.get(), "after");
		 t.visitElements(top.get(), {{"button", [&] {
							 top->removeChild(dialog, false);
							 delete dialog;
						 }}});
	 },
	 {{"button", 1}, {"after", 1}, {"top", 1}}},
};

// `holder` between the root's other entries, with the game's node and one more inside it (in
// `inside`); the node takes the holder out of the root and frees it the first time it is reached.
void holdAmongSiblings(ChildWalksTest& t, NodeChild* holder, Transform* inside) {
	t.root.addChild(holder, false);
	t.add(inside, "node")->act = [&t, holder](Visited*) {
		t.root.removeChild(holder);
		delete holder;
	};
	t.add(inside, "held");
	t.add(&t.root, "after");
}

const Counts HOLDER_FREED{{"node", 1}, {"after", 1}};

// Each walk of a scene's tree, from its root.
struct SceneWalk {
	const char* name;
	void (*run)(ChildWalksTest&);
};

const SceneWalk SCENE_WALKS[] = {
	{"Load", [](ChildWalksTest& t) { t.root.load(); }},
	{"Unload", [](ChildWalksTest& t) { t.root.unload(); }},
	{"Render", [](ChildWalksTest& t) { t.render(); }},
	{"Update", [](ChildWalksTest& t) { t.root.update(nullptr); }},
};

// How often a node keeps bringing itself to the front, so that a walk reaching it again and
// again fails instead of running on for ever.
constexpr int GUARD = 50;

// Acts again each time the node is reached, up to the guard.
void keepActing(Visited* node, const std::function<void(Visited*)>& act) {
	node->act = [act](Visited* self) {
		act(self);
		if ((*self->counts)[self->name] < GUARD) keepActing(self, act);
	};
}

void moveToEnd(Transform& parent, NodeChild* node) {
	parent.removeChild(node);
	parent.addChild(node, false);
}

void moveToFront(Transform& parent, NodeChild* node) {
	parent.removeChild(node);
	parent.insertChildAt(node, 0, false);
}

// Nodes moved within the list being walked, by themselves or by a sibling.
void addMovingRows(std::vector<Walk>& rows, const SceneWalk& walk) {
	const std::string name = walk.name;
	rows.push_back({name + "ANodeKeepingItselfInFront",
					[walk](ChildWalksTest& t) {
						keepActing(t.add(&t.root, "front"), [&t](Visited* self) { moveToEnd(t.root, self); });
						t.add(&t.root, "b");
						t.add(&t.root, "c");
						walk.run(t);
					},
					{{"front", 1}, {"b", 1}, {"c", 1}}});
	rows.push_back({name + "ASiblingAlreadyVisitedMovedToTheEnd",
					[walk](ChildWalksTest& t) {
						Visited* a = t.add(&t.root, "a");
						t.add(&t.root, "mover")->act = [&t, a](Visited*) { moveToEnd(t.root, a); };
						t.add(&t.root, "c");
						walk.run(t);
					},
					{{"a", 1}, {"mover", 1}, {"c", 1}}});
	rows.push_back({name + "ASiblingNotYetVisitedMovedToTheFront",
					[walk](ChildWalksTest& t) {
						t.add(&t.root, "a");
						Visited* mover = t.add(&t.root, "mover");
						Visited* c = t.add(&t.root, "c");
						mover->act = [&t, c](Visited*) { moveToFront(t.root, c); };
						walk.run(t);
					},
					{{"a", 1}, {"mover", 1}, {"c", 1}}});
	rows.push_back({name + "ANodeAlreadyVisitedMovingItselfToTheFront",
					[walk](ChildWalksTest& t) {
						t.add(&t.root, "a");
						t.add(&t.root, "mover")->act = [&t](Visited* self) { moveToFront(t.root, self); };
						t.add(&t.root, "c");
						walk.run(t);
					},
					{{"a", 1}, {"mover", 1}, {"c", 1}}});
}

// A bare transform freed by a node below it, with a node after it still to be reached.
void addHolderFreedRow(std::vector<Walk>& rows, const SceneWalk& walk) {
	rows.push_back({std::string(walk.name) + "ANodeDeletingTheTransformHoldingIt",
					[walk](ChildWalksTest& t) {
						Transform* holder = new Transform();
						holdAmongSiblings(t, holder, holder);
						walk.run(t);
					},
					HOLDER_FREED});
}

// As above, after a node before the freeing one moved itself to the end: the walk has gone on out
// of line by the time its transform goes.
void addHolderFreedAfterAMoveRow(std::vector<Walk>& rows, const SceneWalk& walk) {
	rows.push_back({std::string(walk.name) + "ANodeDeletingTheTransformHoldingItAfterASiblingMoved",
					[walk](ChildWalksTest& t) {
						Transform* holder = new Transform();
						t.add(holder, "mover")->act = [holder](Visited* self) { moveToEnd(*holder, self); };
						holdAmongSiblings(t, holder, holder);
						walk.run(t);
					},
					{{"mover", 1}, {"node", 1}, {"after", 1}}});
}

// The interface walk, with elements moved in the list of the element being walked.
void addInterfaceMovingRows(std::vector<Walk>& rows) {
	rows.push_back({"InterfaceAnElementKeepingItselfInFront",
					[](ChildWalksTest& t) {
						const std::unique_ptr<NodeUI> top(t.element(nullptr, "top"));
						NodeUI* front = t.element(top.get(), "front");
						t.element(top.get(), "b");
						t.element(top.get(), "c");
						t.visitElements(top.get(),
										{{"front",
										  [&] {
											  top->removeChild(front, false);
											  top->addChild(front, false);
										  }}},
										GUARD);
					},
					{{"front", 1}, {"b", 1}, {"c", 1}, {"top", 1}}});
	rows.push_back({"InterfaceASiblingAlreadyVisitedMovedToTheEnd",
					[](ChildWalksTest& t) {
						const std::unique_ptr<NodeUI> top(t.element(nullptr, "top"));
						NodeUI* a = t.element(top.get(), "a");
						t.element(top.get(), "mover");
						t.element(top.get(), "c");
						t.visitElements(top.get(), {{"mover", [&] {
														top->removeChild(a, false);
														top->addChild(a, false);
													}}});
					},
					{{"a", 1}, {"mover", 1}, {"c", 1}, {"top", 1}}});
	rows.push_back({"InterfaceASiblingNotYetVisitedMovedToTheFront",
					[](ChildWalksTest& t) {
						const std::unique_ptr<NodeUI> top(t.element(nullptr, "top"));
						t.element(top.get(), "a");
						t.element(top.get(), "mover");
						NodeUI* c = t.element(top.get(), "c");
						t.visitElements(top.get(), {{"mover", [&] { moveToFront(*top->contents, c->getFirstParent()); }}});
					},
					{{"a", 1}, {"mover", 1}, {"c", 1}, {"top", 1}}});
	rows.push_back({"InterfaceAnElementAlreadyVisitedMovingItselfToTheFront",
					[](ChildWalksTest& t) {
						const std::unique_ptr<NodeUI> top(t.element(nullptr, "top"));
						t.element(top.get(), "a");
						NodeUI* mover = t.element(top.get(), "mover");
						t.element(top.get(), "c");
						t.visitElements(top.get(), {{"mover", [&] { moveToFront(*top->contents, mover->getFirstParent()); }}});
					},
					{{"a", 1}, {"mover", 1}, {"c", 1}, {"top", 1}}});
	rows.push_back({"InterfaceClosingTheDialogHoldingTheElementAfterASiblingMoved",
					[](ChildWalksTest& t) {
						const std::unique_ptr<NodeUI> top(t.element(nullptr, "top"));
						NodeUI* dialog = t.element(top.get(), "dialog");
						NodeUI* mover = t.element(dialog, "mover");
						t.element(dialog, "button");
						t.element(dialog, "label");
						t.element(top.get(), "after");
						t.visitElements(top.get(), {{"mover", [&] { moveToEnd(*dialog->contents, mover->getFirstParent()); }},
													{"button", [&] {
														 top->removeChild(dialog, false);
														 delete dialog;
													 }}});
					},
					{{"mover", 1}, {"button", 1}, {"after", 1}, {"top", 1}}});
}

// A game's own indicator drawer is not handed a transform freed while drawn.
void addIndicatorRow(std::vector<Walk>& rows) {
	rows.push_back({"RenderANodeDeletingItsHolderUnderAGamesIndicatorDrawer",
					[](ChildWalksTest& t) {
						Transform::drawIndicator = ChildWalksTest::drawIndicatorOfOwn;
						Transform* holder = new Transform();
						holdAmongSiblings(t, holder, holder);
						t.render();
						EXPECT_EQ(ChildWalksTest::indicatorsDrawn, std::vector<Transform*>{&t.root});
					},
					HOLDER_FREED});
}

std::vector<Walk> allWalks() {
	std::vector<Walk> rows(std::begin(EDITS), std::end(EDITS));
	for (const SceneWalk& walk : SCENE_WALKS) addMovingRows(rows, walk);
	addInterfaceMovingRows(rows);
	addHolderFreedRow(rows, SCENE_WALKS[0]);
	addHolderFreedRow(rows, SCENE_WALKS[1]);
	for (const SceneWalk& walk : SCENE_WALKS) addHolderFreedAfterAMoveRow(rows, walk);
	addIndicatorRow(rows);
	return rows;
}

class WalkTest : public ChildWalksTest, public ::testing::WithParamInterface<Walk> {};
}

// Each child is visited once, one added meanwhile in the same walk, wherever it is moved, and one
// taken out before its turn not at all; a walk whose transform goes ends at once.
TEST_P(WalkTest, VisitsWhatIsListedWhenItsTurnComes) {
	const Walk& walk = GetParam();
	walk.run(*this);
	EXPECT_EQ(counts, walk.expected);
}

INSTANTIATE_TEST_SUITE_P(AGamesNodeEditingTheTree, WalkTest, ::testing::ValuesIn(allWalks()),
						 [](const ::testing::TestParamInfo<Walk>& info) { return info.param.name; });

namespace {
// Draws the root into a viewport of its own, as a frame does.
void drawFrame(ChildWalksTest& t, RenderOptions& options) {
	options.viewPortWidth = 64;
	options.viewPortHeight = 48;
	glViewport(0, 0, 64, 48);
	MatrixStack matrixStack;
	t.root.render(&matrixStack, &options);
	EXPECT_TRUE(matrixStack.modelMatrixStack.empty()) << "every matrix pushed is popped";
}

// An element drawn through its texture, closed by a node in it: the caller's frame buffer and
// viewport are back.
void closeTextureDrawnElement(ChildWalksTest& t) {
	NodeUI* element = t.element(nullptr, "element");
	element->setPixelWidth(20);
	element->setPixelHeight(10);
	element->renderMode = 1;
	element->textureDirty = true;
	holdAmongSiblings(t, element, element->contents);
	RenderOptions options;
	drawFrame(t, options);
	EXPECT_TRUE(FrameBufferInterface::fboStack.empty());
	GLint framebuffer = -1;
	glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
	EXPECT_EQ(framebuffer, 0);
	GLint viewport[4];
	glGetIntegerv(GL_VIEWPORT, viewport);
	EXPECT_EQ(viewport[2], 64);
	EXPECT_EQ(viewport[3], 48);
	EXPECT_EQ(options.viewPortWidth, 64);
}

// A scene freed while it draws: its drawing scope is ended and its lights are not handed on.
void endSceneBeingDrawn(ChildWalksTest& t) {
	Scene* scene = new Scene(nullptr);
	holdAmongSiblings(t, scene, scene->childTransform);
	RenderOptions options;
	drawFrame(t, options);
	EXPECT_FALSE(GlStateCache::trusted()) << "the scene's drawing scope ended";
	EXPECT_EQ(options.lights, nullptr);
}

// A game's node freeing the entity, scene or interface element holding it, from inside the walk
// the holder's own call made.
const Walk HOLDERS[] = {
	{"LoadClosingTheEntityHoldingIt",
	 [](ChildWalksTest& t) {
		 Entity* entity = new Entity();
		 holdAmongSiblings(t, entity, entity->childTransform);
		 t.root.load();
	 },
	 HOLDER_FREED},
	{"UnloadClosingTheEntityHoldingIt",
	 [](ChildWalksTest& t) {
		 Entity* entity = new Entity();
		 holdAmongSiblings(t, entity, entity->childTransform);
		 t.root.unload();
	 },
	 HOLDER_FREED},
	{"LoadALevelEndingItsScene",
	 [](ChildWalksTest& t) {
		 Scene* scene = new Scene(nullptr);
		 holdAmongSiblings(t, scene, scene->childTransform);
		 t.root.load();
	 },
	 HOLDER_FREED},
	{"RenderClosingTheInterfaceElementHoldingIt",
	 [](ChildWalksTest& t) {
		 NodeUI* element = t.element(nullptr, "element");
		 holdAmongSiblings(t, element, element->contents);
		 t.render();
	 },
	 HOLDER_FREED},
	{"RenderClosingTheTextureDrawnElementHoldingIt", closeTextureDrawnElement, HOLDER_FREED},
	{"RenderEndingTheSceneBeingDrawn", endSceneBeingDrawn, HOLDER_FREED},
};
}

INSTANTIATE_TEST_SUITE_P(AGamesNodeFreeingItsHolder, WalkTest, ::testing::ValuesIn(HOLDERS),
						 [](const ::testing::TestParamInfo<Walk>& info) { return info.param.name; });
