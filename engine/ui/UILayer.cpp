/*
 * Runs an interface root. The constructor builds a physics world used only for picking, an
 * orthographic camera under a transform of its own, a debug drawer and a texture-plus-MVP shader.
 * Each update runs the tree and keeps the debug drawer as the last child. It then casts a ray
 * along z through the clamped mouse point, marks each element it hits and moves the cursor. Render
 * swaps in the layer's camera matrices with depth testing off, then restores what it found.
 */
#include "ui/UILayer.h"

#include "physics/BulletWorld.h"
#include "core/MatrixStack.h"
#include "core/Mouse.h"
#include "core/RenderOptions.h"
#include "core/Transform.h"
#include "render/BulletDebugDrawer.h"
#include "render/ComponentShaderBase.h"
#include "render/MeshEntity.h"
#include "render/OrthographicCamera.h"
#include "render/ShaderComponentMVP.h"
#include "render/ShaderComponentTexture.h"

#include <GL/glew.h>

// rayCallback is built from rayFrom and rayTo, which are declared before it, so their zero values
// are already set when it is made.
UILayer::UILayer(float left, float right, float bottom, float top)
	: NodeUI(new BulletWorld(0.0f, -9.8f, 0.0f)),
	  rayCallback(rayFrom, rayTo),
	  mouse(Mouse::getInstance()),
	  camera(new OrthographicCamera(left, right, bottom, top, -1.0f, 1.0f)),
	  debugDrawer(new BulletDebugDrawer(world->world)),
	  shader(new ComponentShaderBase()) {
	shader->components.push_back(new ShaderComponentTexture(shader, -1.0f));
	shader->components.push_back(new ShaderComponentMVP(shader));
	shader->compileShader();
	shader->name = "UILayer Shader";

	// The camera gets a holder transform that is not linked into the tree; the destructor deletes
	// that holder through the camera's first parent.
	Transform* cameraHolder = new Transform();
	cameraHolder->addChild(camera, false);
	camera->name = "UILayer Camera";

	// Mode 0 draws nothing until debug drawing is switched on.
	debugDrawer->setDebugMode(0);
	world->world->setDebugDrawer(debugDrawer);
	childTransform->addChild(debugDrawer, false);

	// A fully transparent background, so whatever was drawn before shows through the layer.
	setBackgroundColor(0.0f, 0.0f, 0.0f, 0.0f);
	// Held by the layer until the destructor's decrementAndDelete.
	shader->incrementReferenceCount();
}

// The tree goes first, so the elements take their bodies out of a world that still exists;
// the world then frees the layer's own body, and `world` is cleared so nothing touches it again.
UILayer::~UILayer() {
	if (ownsChildTransform) {
		delete childTransform;
		childTransform = nullptr;
		ownsChildTransform = false;
	}
	delete camera->getFirstParent();
	camera = nullptr;
	shader->decrementAndDelete();
	shader = nullptr;
	delete world;
	world = nullptr;
}

void UILayer::resize(float left, float right, float bottom, float top) {
	// Unchanged bounds return early, so a scene calling this every step costs no relayout; a 0 to
	// 1280 by 0 to 720 change sets pixel width 1280 and height 720.
	if (left == camera->left && right == camera->right && bottom == camera->bottom && top == camera->top) return;
	camera->left = left;
	camera->right = right;
	camera->bottom = bottom;
	camera->top = top;
	setPixelWidth(right - left);
	setPixelHeight(top - bottom);
	invalidateLayout();
}

void UILayer::update(Step* step) {
	// The base update can delete this layer; the watch tells whether it still lives before any
	// member is touched.
	quen::Liveness::Watch watch(liveness);
	NodeUI::update(step);
	if (!watch.alive()) return;
	camera->update(step);
	// Re-added when the child list is empty or something was appended after the drawer.
	if (childTransform->children.empty() || childTransform->children.back() != debugDrawer) {
		childTransform->addChild(debugDrawer, false);
	}
	if (mouseEnabled) {
		const float x = static_cast<float>(mouse->clampedX);
		const float y = static_cast<float>(mouse->clampedY);
		// A ray along z from -1000 to 1000 through the clamped mouse point crosses every element
		// whose depth lies within that span.
		rayFrom = btVector3(x, y, -1000.0f);
		rayTo = btVector3(x, y, 1000.0f);
		rayFromTransform = btTransform(btQuaternion::getIdentity(), rayFrom);
		rayToTransform = btTransform(btQuaternion::getIdentity(), rayTo);
		// Reset so no hits from the previous step are carried into this pick.
		rayCallback = btCollisionWorld::AllHitsRayResultCallback(rayFrom, rayTo);
		hitTest(this);
	}
	// A cursor outside any transform has nothing to move.
	if (cursor != nullptr && cursor->getFirstParent() != nullptr) {
		cursor->getFirstParent()->translate(static_cast<float>(mouse->clampedX), static_cast<float>(mouse->clampedY), 0.0f,
											false);
	}
}

// Straight at each element's own hull: no broadphase and no collision filter. An element
// with a shape but no body (built without a world) is not tested.
void UILayer::hitTest(NodeChild* node) {
	if (node->ui != nullptr) {
		NodeUI* e = node->ui;
		if (e->mouseEnabled && e->shape != nullptr && e->body != nullptr) {
			// A fresh callback per element, so rayHit reflects only this element's own hull.
			rayCallback = btCollisionWorld::AllHitsRayResultCallback(rayFrom, rayTo);
			btCollisionWorld::rayTestSingle(rayFromTransform, rayToTransform, e->body, e->shape, e->body->getWorldTransform(),
											rayCallback);
			e->rayHit = rayCallback.hasHit();
		}
		// In the default mode only child elements are walked, and the walk stops at this element.
		if (!hitTestAllNodes) {
			for (NodeUI* child : e->childElements()) hitTest(child);
			return;
		}
	}
	// A node that is not an element is only descended into when hitTestAllNodes is set.
	if (!hitTestAllNodes) return;
	// Entities are descended through their child transform; other nodes through their transform's
	// children.
	Entity* entity = dynamic_cast<Entity*>(node);
	if (entity != nullptr) {
		if (entity->childTransform != nullptr) hitTest(entity->childTransform);
	} else if (node->transform != nullptr) {
		for (std::size_t i = 0; i < node->transform->children.size(); ++i) hitTest(node->transform->children[i]);
	}
}

void UILayer::render(MatrixStack* matrixStack, RenderOptions* renderOptions) {
	if (!visible) return;
	// Depth testing is off so the layer draws over the scene whatever its depth, and is switched
	// back on at the end only if it was on.
	const bool depthWasOn = glIsEnabled(GL_DEPTH_TEST) == GL_TRUE;
	if (depthWasOn) glDisable(GL_DEPTH_TEST);
	// Saved and restored because the tree's render may change the override shader.
	Shader* overrideShader = renderOptions->overrideShader;
	matrixStack->pushMatrix();
	// View and projection are copied before the layer's camera overwrites them, then put back
	// after the tree is drawn.
	const glm::mat4 view = matrixStack->viewMatrix;
	const glm::mat4 projection = matrixStack->projectionMatrix;
	matrixStack->setProjectionMatrix(camera->getProjectionMatrix(getContentsWidth(), getContentsHeight()));
	matrixStack->setViewMatrix(camera->getViewMatrix());

	NodeUI::render(matrixStack, renderOptions);

	matrixStack->setViewMatrix(view);
	matrixStack->setProjectionMatrix(projection);
	matrixStack->popMatrix();
	renderOptions->overrideShader = overrideShader;
	if (depthWasOn) glEnable(GL_DEPTH_TEST);
}

void UILayer::load() {
	// The check runs before NodeUI::load, so the shader loads only when the layer was not yet
	// loaded.
	if (!loaded) shader->load();
	NodeUI::load();
}

void UILayer::unload() {
	// Likewise, the shader unloads only when the layer was loaded.
	if (loaded) shader->unload();
	NodeUI::unload();
}
