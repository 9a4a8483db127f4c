/*
 * Sets up what every scene of the game shares: base and text shaders held by reference count, the
 * default font, a mouse-driven perspective camera, an interface layer and a virtual joystick. Each
 * update handles the F11, 1 and 2 keys and fits the layer to the window. It then updates the scene
 * before the layer. Render, load and unload pair the scene with the layer the same way, checking
 * after each call that the scene still exists.
 */
#include "game/MY_Scene_Base.h"

#include "content/AssetFont.h"
#include "content/Scenario.h"
#include "ui/UILayer.h"
#include "core/Game.h"
#include "core/JoystickVirtual.h"
#include "core/Keyboard.h"
#include "core/Quen.h"
#include "core/RenderOptions.h"
#include "core/Transform.h"
#include "render/BulletDebugDrawer.h"
#include "render/ComponentShaderBase.h"
#include "render/ComponentShaderText.h"
#include "render/MousePerspectiveCamera.h"
#include "render/ShaderComponentMVP.h"
#include "render/ShaderComponentTexture.h"
#include "render/ShaderComponentText.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

namespace {
// The physics drawer's wireframe and contact-point modes.
constexpr int PHYSICS_DEBUG_MODES = 16385;
}

// The layer starts with zero bounds; the first update resizes it to the window.
MY_Scene_Base::MY_Scene_Base(Game* owner)
	: Scene(owner),
	  baseShader(new ComponentShaderBase()),
	  textShader(new ComponentShaderText()),
	  font(Scenario::getFont("DEFAULT")->font),
	  mouseCam(new MousePerspectiveCamera()),
	  uiLayer(new UILayer(0.0f, 0.0f, 0.0f, 0.0f)),
	  joy(new JoystickVirtual()) {
	baseShader->components.push_back(new ShaderComponentMVP(baseShader));
	// No alpha discard: see-through pixels blend instead.
	baseShader->components.push_back(new ShaderComponentTexture(baseShader, -1.0f));
	baseShader->compileShader();
	baseShader->name = "MY_Scene_Base base shader";

	// Black, fully opaque text.
	textShader->textComponent->setColor(0.0f, 0.0f, 0.0f, 1.0f);
	textShader->name = "MY_Scene_Base text shader";

	// The camera becomes active, placed at (5, 1.5, 22.5) with yaw 90 and pitch -10.
	cameras.push_back(mouseCam);
	childTransform->addChild(mouseCam, true);
	activeCamera = mouseCam;
	mouseCam->farClip = 1000.0f;
	mouseCam->nearClip = 0.01f;
	mouseCam->getFirstParent()->translate(5.0f, 1.5f, 22.5f, true);
	mouseCam->yaw = 90.0f;
	mouseCam->pitch = -10.0f;

	// Held by the scene until the destructor's decrementAndDelete, whatever its entities do with
	// them.
	baseShader->incrementReferenceCount();
	textShader->incrementReferenceCount();
}

MY_Scene_Base::~MY_Scene_Base() {
	// The tree goes first, so its entities give up their shader references before ours.
	if (ownsChildTransform) {
		delete childTransform;
		childTransform = nullptr;
		ownsChildTransform = false;
	}
	baseShader->decrementAndDelete();
	textShader->decrementAndDelete();
	// The layer is deleted after the tree, and its own destructor frees its physics world.
	delete uiLayer;
	delete joy;
}

void MY_Scene_Base::enableDebug() {
	quen::debugDrawing = true;
	uiLayer->debugDrawer->setDebugMode(PHYSICS_DEBUG_MODES);
}

void MY_Scene_Base::disableDebug() {
	quen::debugDrawing = false;
	uiLayer->debugDrawer->setDebugMode(0);
}

void MY_Scene_Base::update(Step* step) {
	joy->update(step);
	if (keyboard->keyJustDown(GLFW_KEY_F11)) game->toggleFullscreen();
	if (keyboard->keyJustDown(GLFW_KEY_1)) cycleCamera();
	// Key 2 toggles both the engine's debug drawing and the layer's physics wireframe.
	if (keyboard->keyJustDown(GLFW_KEY_2)) {
		if (quen::debugDrawing) {
			disableDebug();
		} else {
			enableDebug();
		}
	}
	int width = 0;
	int height = 0;
	glfwGetWindowSize(quen::window, &width, &height);
	// A 1280 by 720 window gives the layer bounds 0 to 1280 and 0 to 720; an unchanged size
	// returns early in resize.
	uiLayer->resize(0.0f, static_cast<float>(static_cast<unsigned>(width)), 0.0f,
					static_cast<float>(static_cast<unsigned>(height)));
	// The scene update may delete this scene; the layer is updated only when it survives.
	const quen::Liveness::Watch watch(liveness);
	Scene::update(step);
	if (watch.alive()) uiLayer->update(step);
}

void MY_Scene_Base::render(MatrixStack* matrixStack, RenderOptions* renderOptions) {
	// Clears colour, depth and stencil with the render options' clear colour before the scene
	// draws.
	clear(renderOptions);
	const quen::Liveness::Watch watch(liveness);
	Scene::render(matrixStack, renderOptions);
	// Drawn after the scene, so the interface lies over it.
	if (watch.alive()) uiLayer->render(matrixStack, renderOptions);
}

void MY_Scene_Base::load() {
	// The scene's own shaders: the text shader draws nothing here, so no entity would reload it.
	baseShader->load();
	textShader->load();
	const quen::Liveness::Watch watch(liveness);
	Scene::load();
	if (watch.alive()) uiLayer->load();
}

void MY_Scene_Base::unload() {
	const quen::Liveness::Watch watch(liveness);
	// Unload runs in reverse of load: layer, then scene, then the scene's own shaders.
	uiLayer->unload();
	if (!watch.alive()) return;
	Scene::unload();
	if (!watch.alive()) return;
	textShader->unload();
	baseShader->unload();
}

void MY_Scene_Base::clear(RenderOptions* renderOptions) {
	const float* c = renderOptions->clearColour;
	glClearColor(c[0], c[1], c[2], c[3]);
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}
