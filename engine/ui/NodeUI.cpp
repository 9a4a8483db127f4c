/*
 * Implements an interface element built from nested transforms: margin holds the background beside
 * padding, padding holds contents, and each child element sits under a wrapper transform of its
 * own. recalculateWidth and recalculateHeight resolve ratio margins and paddings, then the size,
 * then recurse into the child elements; updateLayout then scales the background and moves the
 * margin and padding transforms. Each update runs the element's events, redoes a dirty layout,
 * rebuilds the collider and turns rayHit into mouse events. render draws the tree directly or, in
 * mode 1, through a frame-buffer texture that is redrawn only when the element or a descendant is
 * dirty. The background shader and the collider mesh are statics shared by every element.
 */
#include "ui/NodeUI.h"

#include "physics/BulletWorld.h"
#include "ui/Plane.h"
#include "core/Event.h"
#include "core/EventManager.h"
#include "core/MatrixStack.h"
#include "core/Mouse.h"
#include "core/RenderOptions.h"
#include "core/Transform.h"
#include "render/ComponentShaderBase.h"
#include "render/FBOTexture.h"
#include "render/MeshFactory.h"
#include "render/OrthographicCamera.h"
#include "render/QuadMesh.h"
#include "render/ShaderComponentAlpha.h"
#include "render/ShaderComponentDepthOffset.h"
#include "render/ShaderComponentMVP.h"
#include "render/ShaderComponentTexture.h"
#include "render/ShaderComponentTint.h"
#include "render/StandardFrameBuffer.h"
#include "render/TriMesh.h"

#include <btBulletDynamicsCommon.h>
#include <glm/mat4x4.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
// Values at or below this count as zero, both for the wheel delta and for a padding of zero.
const float FLOAT_EPSILON = 1.1920929e-7f;
}

// These stay null until a constructor builds the shader, and releaseSharedObjects sets them back
// to null.
ComponentShaderBase* NodeUI::bgShader = nullptr;
ShaderComponentTint* NodeUI::bgShaderTint = nullptr;
ShaderComponentAlpha* NodeUI::bgShaderAlpha = nullptr;
// Made by the first updateCollider call of any element.
TriMesh* NodeUI::colliderMesh = nullptr;

NodeUI::NodeUI(BulletWorld* bodyWorld)
	: NodeBulletBody(bodyWorld),
	  eventManager(new quen::EventManager()),
	  mouse(Mouse::getInstance()),
	  contents(new Transform()),
	  background(new Plane(1.0f, glm::vec3(-0.5f, -0.5f, 0.0f))),
	  margin(new Transform()),
	  padding(new Transform()) {
	// The element is its own ui, and elementIn reads that field off the first node of a wrapper.
	nodeType |= UI;
	ui = this;
	// The first element constructed, or the first after releaseSharedObjects, builds the shared
	// shader and gives it to its background.
	if (bgShader == nullptr) {
		buildSharedShader();
		background->setShader(bgShader, true);
	}
	// The background sits beside padding under margin. So it is offset by the margins but not the
	// paddings, and updateLayout scales it to contents plus paddings.
	childTransform->addChild(margin, false);
	margin->addChild(background, true);
	margin->addChild(padding, false);
	padding->addChild(contents, false);

	// Runs once here so the element has a size and a body before its first update.
	updateLayout();
	updateCollider();
	mouseEnabled = true;
}

NodeUI::~NodeUI() {
	// Frees only this element's texture-pass objects; the shared shader and collider mesh are left
	// to releaseSharedObjects.
	deleteTextureObjects();
	delete eventManager;
	eventManager = nullptr;
}

void NodeUI::buildSharedShader() {
	bgShader = new ComponentShaderBase();
	// releaseSharedObjects gives back the reference taken here.
	bgShader->incrementReferenceCount();
	// Tint and alpha stay reachable through the statics because the shader is shared: renderDirect
	// and renderTextured set them per element just before drawing.
	bgShaderTint = new ShaderComponentTint(bgShader, 0.0f, 0.0f, 0.0f);
	bgShaderAlpha = new ShaderComponentAlpha(bgShader, 1.0f);
	bgShader->components.push_back(new ShaderComponentMVP(bgShader));
	bgShader->components.push_back(new ShaderComponentTexture(bgShader, -1.0f));
	bgShader->components.push_back(bgShaderTint);
	bgShader->components.push_back(bgShaderAlpha);
	bgShader->components.push_back(new ShaderComponentDepthOffset(bgShader));
	bgShader->compileShader();
	bgShader->name = "NodeUI background shader";
}

void NodeUI::releaseSharedObjects() {
	// Each decrementAndDelete gives back the reference taken when the object was made. Clearing
	// the statics makes the next constructor and updateCollider build fresh ones.
	if (bgShader != nullptr) bgShader->decrementAndDelete();
	bgShader = nullptr;
	bgShaderTint = nullptr;
	bgShaderAlpha = nullptr;
	if (colliderMesh != nullptr) colliderMesh->decrementAndDelete();
	colliderMesh = nullptr;
}

// The plane is freed whenever it exists: it can exist without the camera (a box too small
// to render) and is not part of the tree, so nothing else would free it.
void NodeUI::deleteTextureObjects() {
	delete textureCam;
	textureCam = nullptr;
	delete frameBuffer;
	frameBuffer = nullptr;
	delete texturedPlane;
	texturedPlane = nullptr;
	// renderedTexture is only forgotten here, not deleted; keepTexture pushed it onto the plane's
	// mesh.
	renderedTexture = nullptr;
}

// Mouse events

void NodeUI::mouseDown() {
	// A press also counts as hovering, so the mouseUp that follows can fire click.
	isHovered = true;
	isDown = true;
	eventManager->triggerEvent("mousedown");
}

void NodeUI::mouseUp() {
	// click fires only when the press began on this element and the release is over it, and it
	// fires before mouseup.
	if (isHovered && isDown) click();
	isDown = false;
	eventManager->triggerEvent("mouseup");
}

void NodeUI::click() {
	eventManager->triggerEvent("click");
}

void NodeUI::mouseIn() {
	isHovered = true;
	eventManager->triggerEvent("mousein");
}

void NodeUI::mouseOut() {
	isHovered = false;
	eventManager->triggerEvent("mouseout");
}

// Layout

std::vector<NodeUI*> NodeUI::childElements() {
	std::vector<NodeUI*> found;
	// Entries for which elementIn yields null are skipped.
	for (NodeChild* c : contents->children) {
		NodeUI* element = elementIn(c);
		if (element != nullptr) found.push_back(element);
	}
	return found;
}

// An entry of `contents` is the wrapper transform an element was added under.
NodeUI* NodeUI::elementIn(NodeChild* entry) {
	// The element is the wrapper's first child; an entry with no transform or an empty wrapper
	// gives null.
	if (entry->transform == nullptr || entry->transform->children.empty()) return nullptr;
	return entry->transform->children.front()->ui;
}

void NodeUI::updateLayout() {
	// Sizes come first because the background scale and the transform offsets read the computed
	// values.
	recalculateWidth();
	recalculateHeight();
	// Scales the wrapper the background was added under to contents plus paddings, margins
	// excluded.
	background->getFirstParent()->scale(getWidth(true, false), getHeight(true, false), 1.0f);
	repositionChildren();
}

// Without a parent element the element itself is the reference.
void NodeUI::setPaddingUnit(UIUnit& unit, float value, Axis axis) {
	auto size = [axis](NodeUI* e) -> UIUnit& { return axis == Axis::HORIZONTAL ? e->width : e->height; };
	// From the parent the walk goes up past automatic sizes on this axis. It stops at the topmost
	// ancestor even if that one is automatic.
	NodeUI* reference = uiParent != nullptr ? uiParent : this;
	while (size(reference).type == UIUnit::AUTO && reference->uiParent != nullptr) reference = reference->uiParent;
	// Only the unit is changed here; its computed value and the layout follow at the next
	// recalculateWidth or recalculateHeight.
	if (value < 0.0f) {
		unit.type = UIUnit::AUTO;
	} else if (value <= FLOAT_EPSILON) {
		// Zero, or a tiny positive value, is a fixed 0 pixels rather than a ratio of 0.
		unit.type = UIUnit::PIXEL;
		unit.pixels = 0.0f;
	} else if (value <= 1.00001f) {
		unit.type = UIUnit::RATIO;
		unit.ratio = value;
		unit.reference = &size(reference);
	} else {
		unit.type = UIUnit::PIXEL;
		unit.pixels = value;
	}
}

void NodeUI::setPaddingLeft(float value) {
	setPaddingUnit(paddingLeft, value, Axis::HORIZONTAL);
}

void NodeUI::setPaddingRight(float value) {
	setPaddingUnit(paddingRight, value, Axis::HORIZONTAL);
}

void NodeUI::setPaddingTop(float value) {
	setPaddingUnit(paddingTop, value, Axis::VERTICAL);
}

void NodeUI::setPaddingBottom(float value) {
	setPaddingUnit(paddingBottom, value, Axis::VERTICAL);
}

// Arguments come in the order left, right, bottom, top.
void NodeUI::setPadding(float left, float right, float bottom, float top) {
	setPaddingLeft(left);
	setPaddingRight(right);
	setPaddingBottom(bottom);
	setPaddingTop(top);
}

void NodeUI::setPadding(float horizontal, float vertical) {
	setPadding(horizontal, horizontal, vertical, vertical);
}

void NodeUI::setPadding(float all) {
	setPadding(all, all, all, all);
}

void NodeUI::setRationalWidth(float ratio, NodeUI* reference) {
	width.type = UIUnit::RATIO;
	width.ratio = ratio;
	// The unit keeps a pointer into the reference element's width, so that element must outlive
	// this one's use of it.
	width.reference = reference == nullptr ? nullptr : &reference->width;
	recalculateWidth();
}

void NodeUI::setRationalHeight(float ratio, NodeUI* reference) {
	height.type = UIUnit::RATIO;
	height.ratio = ratio;
	height.reference = reference == nullptr ? nullptr : &reference->height;
	recalculateHeight();
}

void NodeUI::setPixelWidth(float pixels) {
	// With boxSizing 1 the given pixels are the outer size. For example, 200 with margins 10 and
	// 10 and paddings 5 and 5 leaves 170 for the contents.
	if (boxSizing == 1) {
		pixels -= marginLeft.getValue() + paddingLeft.getValue() + paddingRight.getValue() + marginRight.getValue();
	}
	width.type = UIUnit::PIXEL;
	width.pixels = pixels;
	// A pixel width needs no resolving of its own, so only the children are recalculated, and any
	// ratio children follow the new width.
	recalculateChildWidths();
}

void NodeUI::setPixelHeight(float pixels) {
	if (boxSizing == 1) {
		pixels -= marginBottom.getValue() + paddingBottom.getValue() + paddingTop.getValue() + marginTop.getValue();
	}
	height.type = UIUnit::PIXEL;
	height.pixels = pixels;
	recalculateChildHeights();
}

void NodeUI::setAutoresizeWidth() {
	width.type = UIUnit::AUTO;
	// Measured from the children's current full sizes, margins included.
	width.computed = measureWidth();
	recalculateChildWidths();
}

void NodeUI::setAutoresizeHeight() {
	height.type = UIUnit::AUTO;
	height.computed = measureHeight();
	recalculateChildHeights();
}

void NodeUI::setSquareWidth(float ratio) {
	width.type = UIUnit::RATIO;
	width.ratio = ratio;
	width.reference = &height;
	recalculateWidth();
}

void NodeUI::setSquareHeight(float ratio) {
	height.type = UIUnit::RATIO;
	height.ratio = ratio;
	height.reference = &width;
	recalculateHeight();
}

namespace {
void resolveIfRatio(UIUnit& unit) {
	// Only ratio units get a new computed value; pixel and automatic ones are left as they are.
	if (unit.type == UIUnit::RATIO) unit.computed = unit.resolveRatio();
}
}

void NodeUI::recalculateWidth() {
	// Margins and paddings are resolved first because boxSizing 1 subtracts them from the resolved
	// width.
	resolveIfRatio(marginLeft);
	resolveIfRatio(paddingLeft);
	resolveIfRatio(paddingRight);
	resolveIfRatio(marginRight);
	if (width.type == UIUnit::RATIO) {
		width.computed = width.resolveRatio();
		// With boxSizing 1 a ratio width, like a pixel width, names the outer size, so margins and
		// paddings come off it.
		if (boxSizing == 1) {
			width.computed -= paddingLeft.getValue() + marginLeft.getValue() + paddingRight.getValue() + marginRight.getValue();
		}
	} else if (width.type == UIUnit::AUTO) {
		// The children are measured before they are recalculated below, so an automatic width
		// reflects their previous sizes.
		width.computed = measureWidth();
	}
	// Every branch ends here, so one call updates the whole subtree of child elements.
	recalculateChildWidths();
}

void NodeUI::recalculateHeight() {
	resolveIfRatio(marginBottom);
	resolveIfRatio(paddingBottom);
	resolveIfRatio(paddingTop);
	resolveIfRatio(marginTop);
	if (height.type == UIUnit::RATIO) {
		height.computed = height.resolveRatio();
		if (boxSizing == 1) {
			height.computed -= paddingBottom.getValue() + marginBottom.getValue() + paddingTop.getValue() + marginTop.getValue();
		}
	} else if (height.type == UIUnit::AUTO) {
		height.computed = measureHeight();
	}
	recalculateChildHeights();
}

void NodeUI::recalculateChildWidths() {
	for (NodeUI* child : childElements()) child->recalculateWidth();
}

void NodeUI::recalculateChildHeights() {
	for (NodeUI* child : childElements()) child->recalculateHeight();
}

float NodeUI::measureWidth() {
	float largest = 0.0f;
	// Children all sit at the contents origin, so the extent is the largest child, not a sum. With
	// no children the result is 0.
	for (NodeUI* child : childElements()) largest = std::max(largest, child->getWidth(true, true));
	return largest;
}

float NodeUI::measureHeight() {
	float largest = 0.0f;
	for (NodeUI* child : childElements()) largest = std::max(largest, child->getHeight(true, true));
	return largest;
}

float NodeUI::getContentsWidth() {
	return width.getValue();
}

float NodeUI::getContentsHeight() {
	return height.getValue();
}

// For example, contents 100, paddings 5 and 5 and margins 10 and 10 give 110 for (true, false),
// which is the background, and 130 for (true, true).
float NodeUI::getWidth(bool includePadding, bool includeMargin) {
	float w = getContentsWidth();
	if (includePadding) w += paddingLeft.getValue() + paddingRight.getValue();
	if (includeMargin) w += marginLeft.getValue() + marginRight.getValue();
	return w;
}

float NodeUI::getHeight(bool includePadding, bool includeMargin) {
	float h = getContentsHeight();
	if (includePadding) h += paddingBottom.getValue() + paddingTop.getValue();
	if (includeMargin) h += marginBottom.getValue() + marginTop.getValue();
	return h;
}

void NodeUI::repositionChildren() {
	// Both moves are absolute, from the left and bottom, so the contents start at margin plus
	// padding from the element's origin.
	margin->translate(marginLeft.getValue(), marginBottom.getValue(), 0.0f, false);
	padding->translate(paddingLeft.getValue(), paddingBottom.getValue(), 0.0f, false);
}

// The function may add, remove or delete elements anywhere, this one included: the children
// are walked as they are at each turn, and an element deleted meanwhile is not visited.
void NodeUI::invokeRecursively(std::function<void(NodeUI*)> function, bool includeSelf) {
	Transform* list = contents;
	// The lambda captures the contents transform, not this, so nothing of this element is read
	// inside it. When walkChildren reports false, the function is not called on this element.
	const bool alive = list->walkChildren([list, &function](std::size_t i) {
		NodeUI* child = elementIn(list->children[i]);
		if (child != nullptr) child->invokeRecursively(function, true);
	});
	// The contents go with the element.
	if (alive && includeSelf) function(this);
}

void NodeUI::invalidateLayout() {
	invokeRecursively(
		[](NodeUI* e) {
			// Every element in the subtree redoes its layout at its next update and redraws its
			// texture.
			e->textureDirty = true;
			e->layoutDirty = true;
		},
		true);
}

// Children

Transform* NodeUI::addChild(NodeUI* child, bool invalidate) {
	child->uiParent = this;
	if (invalidate) invalidateLayout();
	// Back in a picked tree, the child's elements can be found by the ray again.
	if (inWorld()) child->invokeRecursively([](NodeUI* e) { e->joinWorld(); }, true);
	// contents wraps the child in a new transform and returns it. removeChild later finds that
	// wrapper as the child's first parent and deletes it.
	return contents->addChild(child, true);
}

int NodeUI::removeChild(NodeUI* child, bool invalidate) {
	Transform* wrapper = child->getFirstParent();
	// Returns -1 and changes nothing when the child has no wrapper, or when its wrapper is not
	// among this element's contents.
	if (wrapper == nullptr) return -1;
	const int index = contents->removeChild(wrapper);
	if (index == -1) return -1;
	// The child is detached first, so the wrapper is empty when it is deleted.
	wrapper->removeChild(child);
	delete wrapper;
	if (invalidate) invalidateLayout();
	child->uiParent = nullptr;
	// Out of the tree, out of the world: the ray must not find it, and the world may go first.
	child->invokeRecursively([](NodeUI* e) { e->leaveWorld(); }, true);
	// The wrapper's former index in contents.
	return index;
}

// An element outside any transform has nothing to move.
void NodeUI::translatePhysical(glm::vec3 position, bool relative) {
	Transform* wrapper = getFirstParent();
	if (wrapper != nullptr) wrapper->translate(position.x, position.y, position.z, relative);
}

void NodeUI::setVisible(bool newVisible) {
	// Only a real change of visibility marks the texture for redraw.
	if (newVisible != visible) textureDirty = true;
	visible = newVisible;
}

void NodeUI::setBackgroundColor(float r, float g, float b, float a) {
	textureDirty = true;
	// Stored as offsets from 1: white becomes a tint of 0, 0, 0, the same tint renderTextured sets
	// for its plane, and black becomes -1, -1, -1.
	bgTint[0] = r - 1.0f;
	bgTint[1] = g - 1.0f;
	bgTint[2] = b - 1.0f;
	bgAlpha = a;
}

void NodeUI::load() {
	// The shared shader is loaded only on the step from unloaded to loaded, before Entity::load.
	if (!loaded && bgShader != nullptr) bgShader->load();
	Entity::load();
}

void NodeUI::unload() {
	// The frame buffer and texture are freed on unload, and textureDirty forces a fresh pass once
	// the element is loaded again.
	if (loaded) {
		if (bgShader != nullptr) bgShader->unload();
		deleteTextureObjects();
		textureDirty = true;
	}
	Entity::unload();
}

// Update

void NodeUI::update(Step* step) {
	if (!updateEnabled) return;
	// watch.alive() is checked after each call that can run handlers, so an element deleted by one
	// of them is not touched again.
	quen::Liveness::Watch watch(liveness);
	eventManager->update(step);
	if (!watch.alive()) return;
	// The layout is redone before the collider is rebuilt, so the collider matches the new size.
	if (layoutDirty) {
		updateLayout();
		layoutDirty = false;
	}
	if (mouseEnabled) {
		updateCollider();
		// mousewheel is queued, while the hover and button events fire at once.
		raiseMouseEvents();
		NodeBulletBody::update(step);
	}
	Entity::update(step);
	if (!watch.alive()) return;
	if (renderMode == 1) {
		// The plane is not part of the tree, so it is updated by hand.
		if (texturedPlane != nullptr) texturedPlane->update(step);
		// Called for its side effect: a dirty descendant sets textureDirty here, and the layout is
		// then redone before the texture pass.
		isTextureDirty();
		if (textureDirty) updateLayout();
	}
}

void NodeUI::raiseMouseEvents() {
	// rayHit is cleared once used, so each hit counts for one update.
	if (rayHit) {
		const float delta = static_cast<float>(mouse->wheelDelta);
		if (std::fabs(delta) > FLOAT_EPSILON) {
			quen::Event* wheel = new quen::Event("mousewheel");
			wheel->setFloatData("delta", delta);
			eventManager->queueEvent(wheel);
		}
		if (!isHovered) mouseIn();
		const bool pressed = mouse->leftJustPressed();
		// Pressed and released within one poll (in both sets, not held): the press, then its
		// release. Held again at the end, the release came before the press, which alone is raised.
		const bool released = mouse->leftJustReleased() && (!pressed || mouse->buttonsDown.count(0) == 0);
		if (pressed) mouseDown();
		if (released) mouseUp();
		rayHit = false;
	} else {
		// Hover ends at the first update without a hit.
		if (isHovered) mouseOut();
		// A press that ends outside the element is dropped without an event.
		if (isDown && mouse->leftJustReleased()) isDown = false;
	}
}

bool NodeUI::isTextureDirty() {
	// A dirty layout counts as a dirty texture, and a hidden element does not ask its children.
	if (layoutDirty || textureDirty) return true;
	if (!visible) return false;
	// A dirty descendant marks each element on the path up to it, and the search stops at the
	// first one found.
	for (NodeUI* child : childElements()) {
		if (child->isTextureDirty()) {
			textureDirty = true;
			return true;
		}
	}
	return false;
}

// The six corners of the padded box in world coordinates, as two triangles' worth of points.
void NodeUI::updateCollider() {
	// Unit-square corners are mapped through the background's cumulative model matrix, so the
	// collider follows the background's size and position.
	const glm::mat4 m = background->meshTransform->getCumulativeModelMatrix();
	const float corners[6][2] = {{0, 1}, {1, 1}, {1, 0}, {1, 0}, {0, 0}, {0, 0}};
	glm::vec4 points[6];
	for (int i = 0; i < 6; ++i) points[i] = m * glm::vec4(corners[i][0], corners[i][1], 0.0f, 1.0f);
	// The mesh is shared: the first call makes it, and every later call, from any element,
	// overwrites its six vertices with its own corners before building its shape.
	if (colliderMesh == nullptr) {
		colliderMesh = new TriMesh(true);
		for (const glm::vec4& p : points) colliderMesh->pushVert(Vertex(p.x, p.y, p.z, 1, 1, 1, 1, 0, 0, 0, 0, 0));
		colliderMesh->incrementReferenceCount();
		colliderMesh->name = "NodeUI collider mesh";
	} else {
		for (int i = 0; i < 6; ++i) {
			Vertex& v = colliderMesh->vertices.at(i);
			v.x = points[i].x;
			v.y = points[i].y;
			v.z = points[i].z;
		}
	}
	// With `world` cleared the body cannot be taken out to change its shape; it stays with the
	// world, which still steps it, and the element goes on without one.
	if (world == nullptr) releaseBody();
	// The old shape is deleted before setColliderAsMesh builds the new one from the current
	// vertices.
	delete shape;
	shape = nullptr;
	setColliderAsMesh(colliderMesh);
	if (body != nullptr) {
		// A removed element's body stays out of the world.
		const bool wasInWorld = inWorld();
		// The body leaves the world while its shape changes, and is put back only if it was in
		// before.
		leaveWorld();
		body->setCollisionShape(shape);
		if (wasInWorld) world->world->addRigidBody(body);
	} else {
		// Reached on the first call, or after releaseBody, when there is no body yet.
		createRigidBody(0.0f, 1, -1);
	}
}

// Drawing

void NodeUI::render(MatrixStack* matrixStack, RenderOptions* renderOptions) {
	// A hidden element draws nothing and clears textureDirty, so it does not keep its texture-mode
	// ancestors redrawing.
	if (!visible) {
		textureDirty = false;
		return;
	}
	// Other renderMode values draw nothing.
	if (renderMode == 0) {
		renderDirect(matrixStack, renderOptions);
	} else if (renderMode == 1) {
		renderTextured(matrixStack, renderOptions);
	}
}

// A node drawn may close the element: it is not touched again then.
void NodeUI::renderDirect(MatrixStack* matrixStack, RenderOptions* renderOptions) {
	// The shared tint and alpha take this element's values just before drawing, since every
	// background uses the same shader; they are null after releaseSharedObjects.
	if (bgShaderTint != nullptr) {
		bgShaderTint->setTint(bgTint[0], bgTint[1], bgTint[2]);
		bgShaderAlpha->setAlpha(bgAlpha);
	}
	const quen::Liveness::Watch watch(liveness);
	Entity::render(matrixStack, renderOptions);
	if (watch.alive()) textureDirty = false;
}

void NodeUI::renderTextured(MatrixStack* matrixStack, RenderOptions* renderOptions) {
	// Made first, so the plane exists even when the box is too small for a texture pass.
	getTexturedPlane();
	// Redrawn only when dirty and updating; otherwise the last texture is drawn again.
	if (renderMode == 1 && textureDirty && updateEnabled) {
		const quen::Liveness::Watch watch(liveness);
		renderToTexture(renderOptions);
		if (!watch.alive()) return;
	}
	if (bgShaderTint != nullptr) {
		// The texture already carries the background colour, so the plane is drawn untinted at
		// textureAlpha.
		bgShaderTint->setTint(0.0f, 0.0f, 0.0f);
		bgShaderAlpha->setAlpha(textureAlpha);
	}
	texturedPlane->render(matrixStack, renderOptions);
	textureDirty = false;
}

MeshEntity* NodeUI::getTexturedPlane() {
	if (texturedPlane == nullptr) {
		texturedPlane = new MeshEntity(makePlaneMesh(0.5f, 0.5f), background->shader);
		// Nearest filtering keeps the texture's pixels unblended.
		texturedPlane->mesh->minFilter = GL_NEAREST;
		texturedPlane->mesh->magFilter = GL_NEAREST;
	}
	return texturedPlane;
}

Texture* NodeUI::renderToTexture(RenderOptions* renderOptions) {
	// The texture covers the box with paddings and margins. Below one pixel on either side nothing
	// is drawn and the last texture is returned.
	const float h = getHeight(true, true);
	const float w = getWidth(true, true);
	if (w < 1.0f || h < 1.0f) return renderedTexture;
	getTexturedPlane();
	if (textureCam == nullptr) {
		// Spans 0 to w and 0 to h, one unit per pixel, from the size when it is first made.
		textureCam = new OrthographicCamera(0.0f, w, 0.0f, h, -1.0f, 1.0f);
		textureCam->name = "NodeUI texture cam";
	}
	if (frameBuffer == nullptr) {
		frameBuffer = new StandardFrameBuffer(false);
		frameBuffer->load();
		frameBuffer->name = "NodeUI texture framebuffer";
	}
	const int savedViewport[4] = {renderOptions->viewPortX, renderOptions->viewPortY, renderOptions->viewPortWidth,
								  renderOptions->viewPortHeight};
	// Truncated to whole pixels, so a box 99.7 wide gives a 99-pixel viewport.
	const int pixelWidth = static_cast<int>(w);
	const int pixelHeight = static_cast<int>(h);
	renderOptions->viewPortX = 0;
	renderOptions->viewPortY = 0;
	renderOptions->viewPortWidth = pixelWidth;
	renderOptions->viewPortHeight = pixelHeight;
	glViewport(0, 0, pixelWidth, pixelHeight);

	// Centres the plane on the box and scales it to the box, with y negated.
	texturedPlane->childTransform->translate(w / 2.0f, h / 2.0f, 0.0f, false);
	texturedPlane->childTransform->scale(w, -h, 1.0f);

	// On a size change the buffer is resized and the old texture is dropped from the plane, so
	// keepTexture makes a new one. The camera bounds are updated only when a texture existed.
	if (frameBuffer->width != static_cast<unsigned>(pixelWidth) || frameBuffer->height != static_cast<unsigned>(pixelHeight)) {
		frameBuffer->resize(pixelWidth, pixelHeight);
		if (renderedTexture != nullptr) {
			textureCam->left = 0.0f;
			textureCam->right = w;
			textureCam->bottom = 0.0f;
			textureCam->top = h;
			texturedPlane->mesh->removeFirstTexture();
			renderedTexture = nullptr;
		}
	}
	frameBuffer->bindFrameBuffer();
	const bool depthWasOn = glIsEnabled(GL_DEPTH_TEST) == GL_TRUE;
	if (depthWasOn) glDisable(GL_DEPTH_TEST);

	// A fresh stack and options keep the pass apart from the caller's matrices and clear colour.
	MatrixStack stack;
	RenderOptions options;
	// A texture-drawn child restores the viewport these options name once its own pass ends.
	options.viewPortWidth = pixelWidth;
	options.viewPortHeight = pixelHeight;
	stack.setProjectionMatrix(textureCam->getProjectionMatrix(w, h));
	stack.setViewMatrix(textureCam->getViewMatrix());
	// Alpha 0, so pixels the element does not cover stay transparent in the texture.
	options.clearColour[3] = 0.0f;
	glClearColor(options.clearColour[0], options.clearColour[1], options.clearColour[2], options.clearColour[3]);
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
	const quen::Liveness::Watch watch(liveness);
	renderDirect(&stack, &options);

	// The caller's frame buffer, depth test and viewport come back even when a node drawn closed
	// this element; only the texture is the element's own.
	if (depthWasOn) glEnable(GL_DEPTH_TEST);
	// Undoes bindFrameBuffer above.
	FrameBufferInterface::popFBO();
	if (watch.alive()) keepTexture(pixelWidth, pixelHeight);

	renderOptions->viewPortX = savedViewport[0];
	renderOptions->viewPortY = savedViewport[1];
	renderOptions->viewPortWidth = savedViewport[2];
	renderOptions->viewPortHeight = savedViewport[3];
	glViewport(savedViewport[0], savedViewport[1], savedViewport[2], savedViewport[3]);
	// Null when the element was closed during the pass.
	return watch.alive() ? renderedTexture : nullptr;
}

// The frame buffer's pixels become the plane's texture: made at the first pass, refilled after.
void NodeUI::keepTexture(int pixelWidth, int pixelHeight) {
	// On the first pass an FBOTexture over the frame buffer is loaded, filled and pushed onto the
	// plane's mesh.
	if (renderedTexture == nullptr) {
		renderedTexture = new FBOTexture(frameBuffer);
		renderedTexture->load();
		renderedTexture->refresh();
		texturedPlane->mesh->pushTexture(renderedTexture);
	} else {
		// Later passes update the size fields, take a new pixel copy from the frame buffer and
		// upload it into the existing texture. For example, 100 by 50 pixels with 4 channels gives
		// 20000 bytes.
		renderedTexture->width = pixelWidth;
		renderedTexture->height = pixelHeight;
		renderedTexture->numPixels = pixelWidth * pixelHeight;
		renderedTexture->numBytes = renderedTexture->numPixels * renderedTexture->channels;
		std::free(renderedTexture->data);
		renderedTexture->data = frameBuffer->getPixelData(0);
		renderedTexture->bufferDataNoAlloc();
	}
}
