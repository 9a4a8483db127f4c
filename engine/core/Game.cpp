#include "core/Game.h"

#include "content/ResourceManager.h"
#include "splash/Scene_Splash.h"
#include "splash/Scene_Splash_Engine.h"
#include "splash/Scene_Splash_TollenCrew.h"
#include "core/Configuration.h"
#include "core/Keyboard.h"
#include "core/Log.h"
#include "core/MatrixStack.h"
#include "core/Mouse.h"
#include "core/Quen.h"
#include "core/RenderOptions.h"
#include "core/Scene.h"
#include "core/Step.h"
#include "core/Timestamp.h"
#include "render/ProgrammaticTexture.h"
#include "render/Shader.h"
#include "render/TransformIndicator.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <cstdlib>
#include <filesystem>

namespace {
const std::string SPLASH_KEY = "SCENE_SPLASH";

// The splash under a key, or null when the key is missing or holds another kind of scene.
Scene_Splash* splashAt(std::map<std::string, Scene*>& scenes, const std::string& key) {
	const auto found = scenes.find(key);
	return found == scenes.end() ? nullptr : dynamic_cast<Scene_Splash*>(found->second);
}

const std::string SCREENSHOT_FOLDER = "data/screenshots/";

// Two shots within one second share a time stamp: a number keeps the earlier file.
std::string freeScreenshotName() {
	const std::string stamp = getTimestamp();
	std::string name = stamp + ".tga";
	for (int n = 2; std::filesystem::exists(SCREENSHOT_FOLDER + name); ++n) {
		name = stamp + "-" + std::to_string(n) + ".tga";
	}
	return name;
}
}

Game::Game(Scene* firstScene, bool running, std::string firstSceneKey)
	: lastFpsTime(glfwGetTime()),
	  mouse(Mouse::getInstance()),
	  keyboard(Keyboard::getInstance()),
	  isRunning(running),
	  currentScene(firstScene),
	  currentSceneKey(firstSceneKey) {
	scenes[firstSceneKey] = firstScene;
}

Game::~Game() {
	for (auto& entry : scenes) delete static_cast<Node*>(entry.second);
	scenes.clear();
}

void Game::performGameLoop() {
	const double now = glfwGetTime();
	accumulator += now - lastTimeStamp;
	lastTimeStamp = now;
	const double target = quen::step.targetFrameDuration;
	if (accumulator < target) return;
	accumulator -= target;
	quen::stepTiming();
	glfwPollEvents();
	quen::followCursorAfterPoll(quen::window);
	update(&quen::step);
	if (switchingScene) {
		// The new scene's first update sees this step's presses again: the one-step state stays.
		finishSwitch();
		return;
	}
	draw(nullptr);
	keyboard->update(nullptr);
	mouse->update(nullptr);
	isRunning = !glfwWindowShouldClose(quen::window);
}

void Game::finishSwitch() {
	if (deleteOldScene) {
		delete static_cast<Node*>(currentScene);
		scenes.erase(currentSceneKey);
	}
	currentSceneKey = newSceneKey;
	currentScene = scenes[currentSceneKey];
	switchingScene = false;
	newSceneKey = "";
}

void Game::update(Step* step) {
	if (printFPS) countFrame();
	if (quen::focused && currentScene != nullptr) currentScene->update(step);
}

void Game::countFrame() {
	++frames;
	if (glfwGetTime() - lastFpsTime >= 1.0) {
		Log::info(std::to_string(frames) + "FPS");
		frames = 0;
		lastFpsTime += 1.0;
	}
}

void Game::draw(Scene* scene) {
	int width = 0, height = 0;
	glfwGetWindowSize(quen::window, &width, &height);
	if (width <= 0 || height <= 0) {
		Log::warn("Window size 0 -- Draw skipped");
		return;
	}
	if (scene == nullptr) scene = currentScene;
	MatrixStack matrixStack;
	RenderOptions renderOptions(nullptr, nullptr, nullptr);
	if (autoViewport) {
		renderOptions.viewPortX = 0;
		renderOptions.viewPortY = 0;
		renderOptions.viewPortWidth = width;
		renderOptions.viewPortHeight = height;
		glViewport(0, 0, width, height);
	}
	if (scene != nullptr) {
		renderOptions.lights = &scene->lights;
		cleanShaders(&matrixStack, &renderOptions);
		scene->render(&matrixStack, &renderOptions);
	}
	glfwSwapBuffers(quen::window);
}

void Game::cleanShaders(MatrixStack* matrixStack, RenderOptions* renderOptions) {
	for (Shader* shader : Shader::allShaders) {
		// An unloaded program is gone (its id is 0 then, not -1): using it would clean nothing real.
		if (shader->programId == static_cast<GLuint>(-1) || !shader->loaded) continue;
		glUseProgram(shader->programId);
		renderOptions->shader = shader;
		shader->clean(matrixStack, renderOptions, nullptr);
	}
	renderOptions->shader = nullptr;
}

void Game::switchScene(std::string key, bool deleteOld) {
	if (deleteOld && key == currentSceneKey && scenes.count(key) != 0) {
		Log::warn("Scene \"" + key + "\" is the one being shown and cannot be deleted; no switch");
		return;
	}
	deleteOldScene = deleteOld;
	if (scenes.count(key) != 0) {
		switchingScene = true;
		newSceneKey = key;
		Log::info("newSceneKey: " + key);
	} else {
		Log::warn("Scene \"" + key + "\" does not exist, newSceneKey is now null");
		switchingScene = false;
		newSceneKey = "";
	}
}

void Game::addSplashes() {
	addSplash(new Scene_Splash_Engine(this));
	addSplash(new Scene_Splash_TollenCrew(this));
}

void Game::addSplash(Scene_Splash* splash) {
	const std::string previousKey = SPLASH_KEY + std::to_string(numSplashScenes);
	++numSplashScenes;
	const std::string key = SPLASH_KEY + std::to_string(numSplashScenes);
	if (numSplashScenes > 1) {
		// The key may belong to an application scene when an earlier splash could not go in.
		Scene_Splash* previous = splashAt(scenes, previousKey);
		if (previous != nullptr) previous->nextScene = key;
	}
	if (!scenes.emplace(key, splash).second) {
		Log::error("Scene with name\"" + key + "\" already exists, splash scene could not be inserted.");
		delete static_cast<Node*>(splash);
	}
}

void Game::init() {
	addSplashes();
	if (numSplashScenes > 0) {
		Scene_Splash* last = splashAt(scenes, SPLASH_KEY + std::to_string(numSplashScenes));
		if (last != nullptr) last->nextScene = currentSceneKey;
		currentSceneKey = SPLASH_KEY + "1";
	}
	currentScene = scenes[currentSceneKey];
}

void Game::load() {
	TransformIndicator::load();
	for (auto& entry : scenes) {
		if (entry.second != nullptr) entry.second->load();
	}
	ResourceManager::load();
}

void Game::unload() {
	ResourceManager::unload();
	for (auto& entry : scenes) {
		if (entry.second != nullptr) entry.second->unload();
	}
	TransformIndicator::unload();
}

void Game::toggleFullscreen() {
	unload();
	quen::removeInputCallbacks(quen::window);
	glfwSetWindowFocusCallback(quen::window, nullptr);
	glfwDestroyWindow(quen::window);
	// In memory only: the settings file keeps its value.
	config.fullscreen = !config.fullscreen;
	quen::window = quen::createWindow();
	// The new window's cursor is where it was made or centred, unreported. Placed only now: the
	// pointer is kept inside the engine's window, which this is from here on.
	quen::placePointerAtCursor(quen::window);
	glfwMakeContextCurrent(quen::window);
	load();
}

void Game::takeScreenshot(int width, int height) {
	if (width <= 0 || height <= 0) {
		Log::warn("Screenshot not taken: window size 0");
		return;
	}
	const std::string name = freeScreenshotName();
	// Texture saving puts its files under data/images.
	const std::string fileName = "../screenshots/" + name;
	auto* shot = new ProgrammaticTexture(true);
	shot->name = "Screenshot";
	shot->width = width;
	shot->height = height;
	shot->channels = 4;
	shot->numPixels = width * height;
	shot->numBytes = width * height * 4;
	shot->data = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(shot->numBytes)));
	glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, shot->data);
	// Rows read back from OpenGL start at the bottom.
	shot->saveImageData(fileName, true);
	delete shot;
	// The name was free, so a file under it is this shot; a failed write was reported by the save.
	std::error_code ignored;
	if (std::filesystem::exists(SCREENSHOT_FOLDER + name, ignored)) Log::info("Screenshot \"" + fileName + "\" saved");
}
