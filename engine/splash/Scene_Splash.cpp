/*
 * Shows one picture, centred and fitted to the window on a plain colour, for a set time, fading it
 * in and out, then asks the game to switch scenes. The constructor builds an MVP, texture and
 * alpha shader, an orthographic camera, a plane carrying the picture and a Timeout. The timeout's
 * start event loads the texture and plays the sound, its progress events drive the alpha, and its
 * completion makes the switch. Each update sizes the camera to the window in pixels, refits the
 * image and lets Enter or a left click complete early.
 */
#include "splash/Scene_Splash.h"

#include "audio/OpenAL_Sound.h"
#include "core/Event.h"
#include "core/Game.h"
#include "core/Keyboard.h"
#include "core/Mouse.h"
#include "core/Quen.h"
#include "core/RenderOptions.h"
#include "core/Timeout.h"
#include "core/Transform.h"
#include "render/ComponentShaderBase.h"
#include "render/MeshEntity.h"
#include "render/MeshFactory.h"
#include "render/OrthographicCamera.h"
#include "render/QuadMesh.h"
#include "render/ShaderComponentAlpha.h"
#include "render/ShaderComponentMVP.h"
#include "render/ShaderComponentTexture.h"
#include "render/Texture.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

Scene_Splash::Scene_Splash(Game* owner, Texture* picture, OpenAL_Sound* jingle, float duration, float r, float g,
						   float b)
	: Scene(owner), clearColorR(r), clearColorG(g), clearColorB(b), sound(jingle), texture(picture) {
	// The shader must exist before makeImage hands it to the plane entity.
	makeShader();
	makeCamera();
	makeImage();
	makeTimeout(duration);
	// These counts belong to the scene itself and are the ones its destructor gives back.
	if (sound != nullptr) sound->incrementReferenceCount();
	texture->incrementReferenceCount();
	shader->incrementReferenceCount();
}

Scene_Splash::~Scene_Splash() {
	// The tree (deleted after this body) holds the other counts on the texture and the shader.
	if (sound != nullptr) sound->decrementAndDelete();
	texture->decrementAndDelete();
	shader->decrementAndDelete();
}

void Scene_Splash::makeShader() {
	shader = new ComponentShaderBase();
	shader->components.push_back(new ShaderComponentMVP(shader));
	shader->components.push_back(new ShaderComponentTexture(shader, -1.0f));
	alphaComponent = new ShaderComponentAlpha(shader, 0.0f);
	shader->components.push_back(alphaComponent);
	shader->compileShader();
	shader->name = "Splash Scene base shader";
}

void Scene_Splash::makeCamera() {
	camera = new OrthographicCamera(0.0f, 0.0f, 0.0f, 0.0f, -1000.0f, 1000.0f);
	childTransform->addChild(camera);
	cameras.push_back(camera);
	activeCamera = camera;
	camera->name = "Splash Scene ortho cam";
}

void Scene_Splash::makeImage() {
	image = new MeshEntity(makePlaneMesh(0.5f, 0.5f), shader);
	childTransform->addChild(image);
	image->mesh->pushTexture(texture);
}

void Scene_Splash::makeTimeout(float duration) {
	// Completing the timeout, by running out or through a skip, asks the game for nextScene.
	timeout = new Timeout(duration, [this](quen::Event*) { game->switchScene(nextScene, true); });
	timeout->eventManager->addEventListener("progress", [this](quen::Event* event) { fade(event); });
	timeout->eventManager->addEventListener("start", [this](quen::Event*) { start(); });
	// "start" is queued now and reaches the listener at the first update as the current scene.
	timeout->start();
	childTransform->addChild(timeout, false);
}

void Scene_Splash::start() {
	texture->load();
	// Read after load, so the sides are the decoded image's or the one-pixel placeholder's; 1920 x
	// 1080 gives about 1.78.
	aspectRatio = static_cast<float>(texture->width) / static_cast<float>(texture->height);
	if (sound != nullptr) sound->play(false);
}

float Scene_Splash::progressOf(quen::Event* event) {
	const auto found = event->floatData.find("progress");
	return found == event->floatData.end() ? 0.0f : found->second;
}

void Scene_Splash::fade(quen::Event* event) {
	const float p = progressOf(event);
	float alpha = 1.0f;
	// Alpha ramps linearly over the first and last tenth: progress 0.05 and 0.95 both give 0.5,
	// and anything from 0.1 to 0.9 gives 1.
	if (p <= 0.1f) {
		alpha = p * 10.0f;
	} else if (p >= 0.9f) {
		alpha = (1.0f - p) * 10.0f;
	}
	alphaComponent->setAlpha(alpha);
}

void Scene_Splash::setVerticalOffset(float offset) {
	MeshInterface* mesh = image->mesh;
	for (unsigned i = 0; i < 4; ++i) {
		// Keeps each u; the top corners 0 and 1 get v = offset and the bottom ones offset + 1,
		// sliding a window one texture high over the picture.
		mesh->setUV(i, mesh->vertices.at(i).u, i < 2 ? offset : offset + 1.0f);
	}
}

void Scene_Splash::update(Step* step) {
	int windowWidth = 0, windowHeight = 0;
	glfwGetWindowSize(quen::window, &windowWidth, &windowHeight);
	const float width = static_cast<float>(static_cast<unsigned>(windowWidth));
	const float height = static_cast<float>(static_cast<unsigned>(windowHeight));
	// One world unit is one window pixel.
	camera->left = 0.0f;
	camera->right = width;
	camera->bottom = 0.0f;
	camera->top = height;
	fitImage(width, height);
	if (skipRequested()) {
		if (sound != nullptr) sound->stop();
		// Dispatched by the timeout's update below, so the switch is asked for in this step.
		timeout->eventManager->triggerEvent("complete");
	}
	Scene::update(step);
}

void Scene_Splash::fitImage(float width, float height) {
	float fittedWidth = height * aspectRatio;
	float fittedHeight = height;
	// Fits by height unless the picture is wider than the window: an 800 x 600 window with aspect
	// 2 gives 800 x 400, with aspect 1 gives 600 x 600.
	if (aspectRatio > width / height) {
		fittedWidth = width;
		fittedHeight = width / aspectRatio;
	}
	// The plane spans one unit, so the scale is the size in pixels; the translation puts its
	// centre at the window's centre.
	image->childTransform->scale(fittedWidth, fittedHeight, 1.0f);
	image->childTransform->translate(width * 0.5f, height * 0.5f, 0.0f, false);
}

bool Scene_Splash::skipRequested() const {
	const Keyboard* keys = Keyboard::getInstance();
	return keys->keysJustReleased.count(GLFW_KEY_ENTER) != 0 || Mouse::getInstance()->leftJustReleased();
}

void Scene_Splash::render(MatrixStack* matrixStack, RenderOptions* renderOptions) {
	if (!visible) return;
	renderOptions->clearColour[0] = clearColorR;
	renderOptions->clearColour[1] = clearColorG;
	renderOptions->clearColour[2] = clearColorB;
	renderOptions->clearColour[3] = 1.0f;
	glClearColor(clearColorR, clearColorG, clearColorB, 1.0f);
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
	Scene::render(matrixStack, renderOptions);
}

void Scene_Splash::load() {
	// The scene's own loaded flag guards the shader, so repeated loads or unloads reach it once.
	if (!loaded) shader->load();
	Scene::load();
}

void Scene_Splash::unload() {
	if (loaded) shader->unload();
	Scene::unload();
}
