/*
 * Exercises UILayer on a real GL context: its construction defaults, resizing, the mouse ray's hit
 * marks and the events they turn into, clicks, listeners that edit or free the tree during the
 * walk, rendering, and unload/load. The fixture builds a fresh layer with zero bounds for each
 * test, resets the Mouse singleton before and after, and frees NodeUI's shared objects once, after
 * the whole suite. The helpers place boxes, record the mouse event tags each element hears under a
 * name in `heard`, and drive steps. Events lag the ray: a mark made in one step becomes an event
 * in the next step and reaches listeners in the step after that.
 */
#include "GlContext.h"
#include "LogCapture.h"

#include "physics/BulletWorld.h"
#include "ui/UILayer.h"
#include "core/Event.h"
#include "core/EventManager.h"
#include "core/MatrixStack.h"
#include "core/Mouse.h"
#include "core/RenderOptions.h"
#include "core/Step.h"
#include "core/Transform.h"
#include "render/BulletDebugDrawer.h"
#include "render/ComponentShaderBase.h"
#include "render/MeshEntity.h"
#include "render/MeshFactory.h"
#include "render/OrthographicCamera.h"
#include "render/QuadMesh.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Side of the GL context and of the frame read back in the render test, where the layer is resized
// to it so that one layer unit is one pixel.
constexpr int SIZE = 256;
using Strings = std::vector<std::string>;

class UILayerTest : public ::testing::Test {
protected:
	void SetUp() override {
		// The context has to exist before the layer is built, because the constructor compiles the
		// layer's shader (the construction test checks `isCompiled`).
		GlContext::ensure(SIZE, SIZE);
		// Clears the singleton's position and buttons so one test's input cannot leak into the
		// next.
		Mouse::reset();
		// Zero bounds on purpose; each test that needs an area resizes the layer itself.
		layer.reset(new UILayer(0, 0, 0, 0));
	}
	void TearDown() override {
		// The layer is freed first, while the context still exists. It may already be null after
		// the test whose listener resets it, and resetting an empty unique_ptr does nothing.
		layer.reset();
		Mouse::reset();
	}
	// Shared objects such as `NodeUI::bgShader` outlive each test's layer, so they are released
	// only once, after every test has run.
	static void TearDownTestSuite() { NodeUI::releaseSharedObjects(); }

	// An element whose padded box is w by h at (x, y) inside `parent` (the layer by default).
	NodeUI* box(float x, float y, float w, float h, NodeUI* parent = nullptr) {
		// Built in the layer's own physics world so that the layer's ray can hit its collider.
		NodeUI* e = new NodeUI(layer->world);
		e->setPixelWidth(w);
		e->setPixelHeight(h);
		(parent != nullptr ? parent : layer.get())->addChild(e, true);
		// The offset is relative to the parent: the nested box at (30, 15) inside one at (60, 30)
		// ends up at (90, 45) in the layer.
		e->translatePhysical(glm::vec3(x, y, 0), false);
		return e;
	}

	void listen(NodeUI* e, const std::string& name) {
		// Every tag is appended in the order it is heard, so tests can compare whole sequences.
		// `name` is captured by value because the listener outlives the argument.
		for (const char* tag : {"mousein", "mouseout", "mousedown", "mouseup", "click"}) {
			e->eventManager->addEventListener(tag, [this, name](quen::Event* ev) { heard[name].push_back(ev->tag); });
		}
	}

	// One game step with the mouse at (x, y): the layer's update, then the loop's clearing of one-step input.
	void step(double x, double y) {
		Mouse* mouse = Mouse::getInstance();
		// The clamped position is written directly instead of being fed as move events, so each
		// step sees exactly (x, y).
		mouse->clampedX = x;
		mouse->clampedY = y;
		// The layer updates before the mouse, so it sees a press or release made since the last
		// step before the mouse's update clears it.
		layer->update(&stepRecord);
		mouse->update(&stepRecord);
	}

	// Moves onto (x, y), presses and releases there; the last step delivers the click.
	void click(double x, double y) {
		Mouse* mouse = Mouse::getInstance();
		// First step: the ray marks the element. Second: the press gives mousein and mousedown.
		// Third: the release queues click and mouseup. Fourth: they are delivered.
		// AClickReachesItsListener shows 0 clicks after the third step and 1 after the fourth.
		step(x, y);
		mouse->mouseDownListener(0);
		step(x, y);
		mouse->mouseUpListener(0);
		step(x, y);
		step(x, y);
	}
	// Counts only "click" tags. `operator[]` makes an empty list for a name never heard, so that
	// name counts 0.
	long clicks(const std::string& name) { return std::count(heard[name].begin(), heard[name].end(), "click"); }

	LogCapture log;
	// One Step record is passed to every update; no test sets its fields.
	Step stepRecord;
	std::unique_ptr<UILayer> layer;
	std::map<std::string, Strings> heard;
};

TEST_F(UILayerTest, ConstructionMakesCameraShaderDrawerAndWorld) {
	EXPECT_EQ(layer->camera->name, "UILayer Camera");
	EXPECT_EQ(layer->camera->nearClip, -1.0f);
	EXPECT_EQ(layer->camera->farClip, 1.0f);
	EXPECT_EQ(layer->shader->name, "UILayer Shader");
	EXPECT_EQ(layer->shader->components.size(), 2u);
	EXPECT_TRUE(layer->shader->isCompiled);
	EXPECT_EQ(layer->shader->referenceCount, 1);
	EXPECT_EQ(layer->debugDrawer->getDebugMode(), 0);
	// The world draws through the layer's debug drawer, and that drawer is the last child of the
	// layer's transform.
	EXPECT_EQ(layer->world->world->getDebugDrawer(), layer->debugDrawer);
	EXPECT_EQ(layer->childTransform->children.back(), layer->debugDrawer);
	EXPECT_EQ(layer->world->world->getGravity(), btVector3(0, -9.8f, 0));
	// Before any element is added, the layer's own body is the world's only collision object.
	EXPECT_EQ(layer->world->world->getNumCollisionObjects(), 1);  // the layer's own body
	EXPECT_EQ(layer->mouse, Mouse::getInstance());
	EXPECT_FLOAT_EQ(layer->bgTint[0], -1.0f);
	EXPECT_FLOAT_EQ(layer->bgAlpha, 0.0f);
	EXPECT_TRUE(layer->textureDirty);
	EXPECT_FALSE(layer->hitTestAllNodes);
	// A width of 0 follows from the zero bounds given in SetUp.
	EXPECT_EQ(layer->getWidth(true, true), 0.0f);
}

TEST_F(UILayerTest, ResizeSetsBoundsAndSizeAndMarksTheTreeOnlyWhenChanged) {
	NodeUI* child = box(0, 0, 10, 10);
	// All flags are cleared first, so whatever is set afterwards was set by `resize`.
	for (NodeUI* e : {static_cast<NodeUI*>(layer.get()), child}) e->layoutDirty = e->textureDirty = false;
	layer->resize(0, 800, 0, 600);
	// The orthographic camera's bounds take the resize arguments as they are: (0, 800, 0, 600)
	// becomes left 0, right 800, top 600.
	EXPECT_EQ(layer->camera->right, 800.0f);
	EXPECT_EQ(layer->camera->top, 600.0f);
	EXPECT_EQ(layer->camera->left, 0.0f);
	EXPECT_EQ(layer->getContentsWidth(), 800.0f);
	EXPECT_EQ(layer->getContentsHeight(), 600.0f);
	EXPECT_TRUE(layer->layoutDirty && child->layoutDirty && child->textureDirty);

	for (NodeUI* e : {static_cast<NodeUI*>(layer.get()), child}) e->layoutDirty = e->textureDirty = false;
	// The same bounds again mark nothing, so a redundant resize costs no layout.
	layer->resize(0, 800, 0, 600);
	EXPECT_FALSE(layer->layoutDirty || child->layoutDirty || child->textureDirty);
	// A change of a single pixel in one bound is enough to mark the tree again.
	layer->resize(0, 800, 0, 601);
	EXPECT_TRUE(child->layoutDirty);
	EXPECT_EQ(layer->getContentsHeight(), 601.0f);
}

TEST_F(UILayerTest, TheRayMarksEveryElementUnderTheMouse) {
	layer->resize(0, 800, 0, 600);
	// `under` covers x 60..140 and y 30..70, `aside` covers 200..280, and `overlapping` covers
	// 90..110 by 40..60, so (100, 50) lies in every box except `aside`.
	NodeUI* under = box(60, 30, 80, 40);
	NodeUI* aside = box(200, 30, 80, 40);
	NodeUI* overlapping = box(90, 40, 20, 20);
	NodeUI* nested = box(30, 15, 20, 20, under);  // at (90, 45) in the layer
	listen(under, "under");
	listen(aside, "aside");
	listen(overlapping, "overlapping");
	listen(nested, "nested");
	listen(layer.get(), "layer");

	step(100, 50);
	// The ray is cast along z from -1000 to 1000 through the mouse's (x, y), so it crosses
	// elements at any depth in that column.
	EXPECT_EQ(layer->rayFrom, btVector3(100, 50, -1000));
	EXPECT_EQ(layer->rayTo, btVector3(100, 50, 1000));
	EXPECT_EQ(layer->rayFromTransform.getOrigin(), layer->rayFrom);
	// Every element under the point is marked, not only the topmost, and so is the layer itself,
	// since it spans the whole 800 by 600.
	EXPECT_TRUE(under->rayHit && overlapping->rayHit && nested->rayHit && layer->rayHit);
	EXPECT_FALSE(aside->rayHit);

	// One step to turn the marks into events, one more to deliver them.
	step(100, 50);
	step(100, 50);
	for (const char* name : {"under", "overlapping", "nested", "layer"}) EXPECT_EQ(heard[name], Strings{"mousein"}) << name;
	EXPECT_TRUE(heard["aside"].empty());

	// Moving onto `aside` only: the others leave, it enters.
	step(230, 50);
	step(230, 50);
	step(230, 50);
	EXPECT_EQ(heard["under"], (Strings{"mousein", "mouseout"}));
	EXPECT_EQ(heard["aside"], Strings{"mousein"});
	EXPECT_EQ(heard["layer"], Strings{"mousein"});
}

TEST_F(UILayerTest, AClickReachesItsListener) {
	layer->resize(0, 800, 0, 600);
	NodeUI* button = box(10, 10, 50, 20);
	int clicks = 0;
	button->eventManager->addEventListener("click", [&clicks](quen::Event*) { ++clicks; });
	Mouse* mouse = Mouse::getInstance();
	// The ray needs one step to mark the button before a press can reach it.
	step(20, 20);  // the ray finds it
	mouse->mouseDownListener(0);
	step(20, 20);  // mousein, mousedown
	mouse->mouseUpListener(0);
	step(20, 20);  // click, mouseup
	EXPECT_EQ(clicks, 0);
	step(20, 20);
	EXPECT_EQ(clicks, 1);

	// Pressed over it, released elsewhere: no click.
	mouse->mouseDownListener(0);
	// Pressed over the button, then moved to (400, 400), outside its 10..60 by 10..30 box.
	step(20, 20);
	step(400, 400);
	mouse->mouseUpListener(0);
	step(400, 400);
	step(400, 400);
	EXPECT_EQ(clicks, 1);
	// Releasing away from the button still clears its pressed state, even though no click is sent.
	EXPECT_FALSE(button->isDown);

	// A tap quicker than a step still clicks, once.
	step(20, 20);
	mouse->mouseDownListener(0);
	// Press and release both land before the next step; that step still has to count this as one
	// click.
	mouse->mouseUpListener(0);
	step(20, 20);
	step(20, 20);
	step(20, 20);
	EXPECT_EQ(clicks, 2);
	EXPECT_FALSE(button->isDown);
}

// What interface code does from an element's own "click" listener: take it out to show it
// later, free it, or move it into another element.
enum class ListenerEdit { REMOVE, REMOVE_AND_DELETE, MOVE };

// The same fixture, run once for each ListenerEdit value.
class UILayerListenerEditTest : public UILayerTest, public ::testing::WithParamInterface<ListenerEdit> {};

// The click reaches the element's listeners once, the element under it in the same spot (next
// in the walk) hears its own click in that same step, and the layer goes on working.
TEST_P(UILayerListenerEditTest, AnElementChangedFromItsOwnClickListener) {
	// `entry` and `sibling` sit at the same offset in `left`, so one click at (20, 20) hits both
	// of them.
	const ListenerEdit edit = GetParam();
	layer->resize(0, 800, 0, 600);
	NodeUI* left = box(0, 0, 200, 200);
	NodeUI* right = box(300, 0, 200, 200);
	NodeUI* entry = box(10, 10, 50, 20, left);
	NodeUI* sibling = box(10, 10, 50, 20, left);
	// `listen` is called before the editing listener is added, so "click" is recorded before the
	// element is changed.
	listen(entry, "entry");
	listen(sibling, "sibling");
	entry->eventManager->addEventListener("click", [&](quen::Event*) {
		// The edit runs only while `entry` is still in `left`. After MOVE the element sits in
		// `right`, so its second click returns here and leaves it there.
		if (entry->uiParent != left) return;
		left->removeChild(entry, true);
		if (edit == ListenerEdit::REMOVE_AND_DELETE) {
			// Freeing the element from inside its own listener; the expected events below show
			// that its queued mouseup is then dropped.
			delete entry;
			entry = nullptr;
		}
		// In `right`, its (10, 10) offset puts it at (310, 10) in the layer, which is why the
		// later click goes to (320, 20).
		if (edit == ListenerEdit::MOVE) right->addChild(entry, true);
	});

	click(20, 20);
	// The click is delivered before mouseup, and both come after mousein and mousedown.
	const Strings whole{"mousein", "mousedown", "click", "mouseup"};
	// A freed element's manager stops with it: its "mouseup", queued behind the click, is dropped.
	EXPECT_EQ(heard["entry"], edit == ListenerEdit::REMOVE_AND_DELETE ? (Strings{"mousein", "mousedown", "click"}) : whole);
	// The sibling hears its full sequence in every case, even though the walk's list of children
	// changed mid-step.
	EXPECT_EQ(heard["sibling"], whole);
	EXPECT_EQ(left->childElements(), std::vector<NodeUI*>{sibling});

	switch (edit) {
	case ListenerEdit::REMOVE:
		EXPECT_EQ(entry->uiParent, nullptr);
		// Removal clears both the UI parent and the transform parents.
		EXPECT_TRUE(entry->parents.empty());
		// Adding it back puts it under the mouse again, so the next click runs the removal once
		// more.
		left->addChild(entry, true);  // shown again, and taken out again by its next click
		click(20, 20);
		EXPECT_EQ(clicks("entry"), 2);
		EXPECT_EQ(clicks("sibling"), 2);
		EXPECT_EQ(entry->uiParent, nullptr);
		// Once removed, the element is no longer in the tree, so the test frees it itself.
		delete entry;
		break;
	case ListenerEdit::REMOVE_AND_DELETE:
		click(20, 20);
		// Only the sibling is left at (20, 20), so only its count rises.
		EXPECT_EQ(clicks("sibling"), 2);
		break;
	case ListenerEdit::MOVE:
		EXPECT_EQ(entry->uiParent, right);
		EXPECT_EQ(right->childElements(), std::vector<NodeUI*>{entry});
		click(320, 20);  // where it now is
		EXPECT_EQ(clicks("entry"), 2);
		// The sibling is not under (320, 20), so its count stays at 1.
		EXPECT_EQ(clicks("sibling"), 1);
		break;
	}
}

std::string editName(const ::testing::TestParamInfo<ListenerEdit>& info) {
	// Indexed by the enumerator's value, so the order must match REMOVE, REMOVE_AND_DELETE, MOVE.
	const char* const names[] = {"Remove", "RemoveAndDelete", "Move"};
	return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(ListenerEdits, UILayerListenerEditTest,
						 ::testing::Values(ListenerEdit::REMOVE, ListenerEdit::REMOVE_AND_DELETE, ListenerEdit::MOVE), editName);

// A "resume" button that frees the whole interface it sits in, from deep in the layer's walk.
TEST_F(UILayerTest, ALayerFreedByTheListenerOfOneOfItsElements) {
	layer->resize(0, 800, 0, 600);
	NodeUI* panel = box(0, 0, 200, 200);
	NodeUI* resume = box(10, 10, 50, 20, panel);
	listen(resume, "resume");
	// The layer, and every element with it, is freed while it is still delivering this click.
	resume->eventManager->addEventListener("click", [this](quen::Event*) { layer.reset(); });
	click(20, 20);
	EXPECT_EQ(layer, nullptr);
	// Its mouseup was queued behind the click and is never delivered, because the layer is gone.
	EXPECT_EQ(heard["resume"], (Strings{"mousein", "mousedown", "click"}));
}

TEST_F(UILayerTest, DisabledElementsKeepTheirMarkButTheirChildrenAreTested) {
	layer->resize(0, 800, 0, 600);
	NodeUI* parent = box(0, 0, 100, 100);
	NodeUI* child = box(0, 0, 10, 10, parent);
	// One step puts the ray at (5, 5), over both boxes.
	step(5, 5);
	parent->mouseEnabled = false;
	parent->rayHit = true;
	// Calling hitTest directly: with `parent` disabled and marked by hand, its child under the ray
	// is still tested and marked.
	layer->hitTest(layer.get());
	EXPECT_TRUE(child->rayHit);
	// The ray is moved away by hand. Both the points and the transforms are set, so the hit test
	// sees the same ray whichever form it reads.
	layer->rayFrom = btVector3(500, 500, -1000);
	layer->rayTo = btVector3(500, 500, 1000);
	layer->rayFromTransform.setOrigin(layer->rayFrom);
	layer->rayToTransform.setOrigin(layer->rayTo);
	layer->hitTest(layer.get());
	// The disabled parent keeps its stale mark because it is not re-tested, while its child, now
	// missed, is cleared.
	EXPECT_TRUE(parent->rayHit);
	EXPECT_FALSE(child->rayHit);
}

TEST_F(UILayerTest, ElementsBelowOrdinaryEntitiesAreFoundOnlyByTheFullWalk) {
	layer->resize(0, 800, 0, 600);
	Entity* holder = new Entity();
	// A plain Entity between the layer and the element, so the element is not a direct NodeUI
	// descendant of the layer.
	layer->childTransform->addChild(holder, true);
	NodeUI* hidden = new NodeUI(layer->world);
	holder->childTransform->addChild(hidden, true);
	hidden->setPixelWidth(50);
	hidden->setPixelHeight(50);
	step(10, 10);
	step(10, 10);  // its collider is built in the first step's update
	// The default walk does not reach an element below an ordinary entity, even one lying under
	// the mouse.
	EXPECT_FALSE(hidden->rayHit);
	layer->hitTestAllNodes = true;
	step(10, 10);
	EXPECT_TRUE(hidden->rayHit);
	// With the full walk on, the hidden element and the layer are both marked.
	EXPECT_TRUE(layer->rayHit);
}

TEST_F(UILayerTest, TheDebugDrawerStaysLastAndTheCursorFollowsTheMouse) {
	Transform* extra = new Transform();
	layer->childTransform->addChild(extra, false);
	// Right after `addChild`, the new transform is the last child, ahead of the debug drawer.
	EXPECT_EQ(layer->childTransform->children.back(), extra);
	Transform cursorHolder;
	MeshEntity* cursor = new MeshEntity(makePlaneMesh(1, 1), nullptr);
	// The cursor needs a parent, because the layer moves its first parent; `cursorHolder` supplies
	// it.
	cursorHolder.addChild(cursor, true);
	layer->cursor = cursor;
	step(12, 34);
	const std::vector<NodeChild*>& kids = layer->childTransform->children;
	// After an update the debug drawer is last again, with `extra` just before it.
	EXPECT_EQ(kids.back(), layer->debugDrawer);
	EXPECT_EQ(kids[kids.size() - 2], extra);
	EXPECT_EQ(cursor->getFirstParent()->translationVector, glm::vec3(12, 34, 0));
	step(56, 78);
	EXPECT_EQ(cursor->getFirstParent()->translationVector, glm::vec3(56, 78, 0));
	// Cleared before `cursorHolder`, a local, is destroyed at the end of the test, so the layer
	// holds no pointer to it.
	layer->cursor = nullptr;
}

TEST_F(UILayerTest, RenderDrawsOverTheSceneAndPutsTheFrameStateBack) {
	// Resized to the framebuffer's size, so layer coordinates map one to one onto pixels.
	layer->resize(0, SIZE, 0, SIZE);
	NodeUI* red = box(10, 20, 30, 40);
	red->setBackgroundColor(1, 0, 0, 1);
	// One update before drawing.
	step(0, 0);

	glBindFramebuffer(GL_FRAMEBUFFER, 0);
	glViewport(0, 0, SIZE, SIZE);
	// The GL state is set up as a scene would leave it: blending on, a blue clear, depth test on.
	glEnable(GL_BLEND);
	glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
	glClearColor(0, 0, 1, 1);
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
	glEnable(GL_DEPTH_TEST);

	MatrixStack matrixStack;
	// Distinct scaled identity matrices, so each one can be checked separately after the render.
	const glm::mat4 view = glm::mat4(2.0f);
	const glm::mat4 projection = glm::mat4(3.0f);
	const glm::mat4 model = glm::mat4(4.0f);
	matrixStack.setViewMatrix(view);
	matrixStack.setProjectionMatrix(projection);
	matrixStack.setModelMatrix(model);
	RenderOptions options;
	// An override the elements can draw with, so only its restoring is seen.
	options.overrideShader = NodeUI::bgShader;
	layer->render(&matrixStack, &options);
	// Depth testing is still enabled after the layer has drawn.
	EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
	EXPECT_EQ(matrixStack.viewMatrix, view);
	EXPECT_EQ(matrixStack.projectionMatrix, projection);
	EXPECT_EQ(matrixStack.currentModelMatrix, model);
	EXPECT_TRUE(matrixStack.modelMatrixStack.empty());
	EXPECT_EQ(options.overrideShader, static_cast<Shader*>(NodeUI::bgShader));

	std::vector<unsigned char> frame(SIZE * SIZE * 4);
	glReadPixels(0, 0, SIZE, SIZE, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
	auto at = [&frame](int x, int y) {
		const unsigned char* p = &frame[static_cast<std::size_t>((y * SIZE + x) * 4)];
		return std::array<int, 3>{p[0], p[1], p[2]};
	};
	// The red box spans x 10..40 and y 20..60. Pixel (11, 21) lies inside it and so does (38, 58);
	// (41, 21) lies just right of it. glReadPixels counts rows from the bottom, so these reads
	// also show the layer's y growing upward.
	EXPECT_EQ(at(11, 21), (std::array<int, 3>{255, 0, 0}));
	EXPECT_EQ(at(38, 58), (std::array<int, 3>{255, 0, 0}));
	EXPECT_EQ(at(41, 21), (std::array<int, 3>{0, 0, 255}));  // the layer's own background is clear
	EXPECT_EQ(at(200, 200), (std::array<int, 3>{0, 0, 255}));

	// With the layer hidden, a render leaves the cleared blue where the box was.
	glDisable(GL_DEPTH_TEST);
	layer->setVisible(false);
	glClear(GL_COLOR_BUFFER_BIT);
	layer->render(&matrixStack, &options);
	glReadPixels(0, 0, SIZE, SIZE, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
	EXPECT_EQ(at(11, 21), (std::array<int, 3>{0, 0, 255}));
}

TEST_F(UILayerTest, UnloadAndLoadTheWholeLayer) {
	// Loading twice in a row is allowed: `load` is called again after `unload` below.
	layer->load();
	EXPECT_TRUE(layer->loaded);
	layer->unload();
	EXPECT_FALSE(layer->loaded);
	// Unloading the layer unloads its shader as well, and loading reloads it.
	EXPECT_FALSE(layer->shader->loaded);
	layer->load();
	EXPECT_TRUE(layer->shader->loaded);
}

}
