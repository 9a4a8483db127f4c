#include "core/Game.h"

#include "core/Keyboard.h"
#include "core/Log.h"
#include "core/MatrixStack.h"
#include "core/Mouse.h"
#include "core/Quen.h"
#include "core/RenderOptions.h"
#include "core/Scene.h"
#include "core/Step.h"
#include "render/Shader.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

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
