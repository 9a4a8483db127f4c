#include "core/Scene.h"

#include "core/Game.h"
#include "core/Keyboard.h"
#include "core/Light.h"
#include "core/Log.h"
#include "core/MatrixStack.h"
#include "core/Mouse.h"
#include "core/Quen.h"
#include "core/RenderOptions.h"
#include "core/Transform.h"
#include "render/Camera.h"
#include "render/EngineCode.h"
#include "render/GlStateCache.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <algorithm>

Scene::Scene(Game* owner) : game(owner), mouse(Mouse::getInstance()), keyboard(Keyboard::getInstance()) {}

Scene::~Scene() {
	cameras.clear();
	lights.clear();
	activeCamera = nullptr;
}

void Scene::update(Step* step) {
	if (keyboard->keyJustDown(GLFW_KEY_F12)) {
		int width = 0, height = 0;
		glfwGetWindowSize(quen::window, &width, &height);
		Game::takeScreenshot(width, height);
	}
	Entity::update(step);
}

// The walk is a drawing scope: within it, binds that would set what is already set are left out,
// and the vertex array bound before it is bound again after it. The camera, which a game may
// have made its own, is asked before the scope begins. A node drawn may end the scene: the scope
// and the matrix are closed all the same, and the lights, gone with it, are no longer handed on.
void Scene::render(MatrixStack* matrixStack, RenderOptions* renderOptions) {
	if (!visible) return;
	applyRenderState(renderOptions);
	renderOptions->lights = &lights;
	matrixStack->pushMatrix();
	matrixStack->setModelMatrix(glm::mat4(1.0f));
	if (activeCamera != nullptr) {
		matrixStack->setProjectionMatrix(activeCamera->getProjectionMatrix(
			static_cast<float>(renderOptions->viewPortWidth), static_cast<float>(renderOptions->viewPortHeight)));
		matrixStack->setViewMatrix(activeCamera->getViewMatrix());
	} else {
		Log::warn("No active camera; scene cannot be rendered.");
	}
	const quen::Liveness::Watch watch(liveness);
	if (visible) {
		GlStateCache::beginScope();
		EngineCode::render(childTransform, matrixStack, renderOptions);
		GlStateCache::endScope();
	}
	matrixStack->popMatrix();
	if (!watch.alive()) {
		renderOptions->lights = nullptr;
		return;
	}
	for (Light* light : lights) light->changed = false;
}

void Scene::applyRenderState(RenderOptions* renderOptions) {
	if (renderOptions->depthEnabled) {
		glEnable(GL_DEPTH_TEST);
		glDepthFunc(GL_LEQUAL);
	} else {
		glDisable(GL_DEPTH_TEST);
	}
	if (renderOptions->blendEnabled) {
		glEnable(GL_ALPHA_TEST);
		glEnable(GL_BLEND);
		glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
		glBlendEquation(GL_FUNC_ADD);
	} else {
		// Blending keeps whatever state it had.
		glDisable(GL_ALPHA_TEST);
	}
}

Camera* Scene::cycleCamera() {
	if (cameras.empty()) return activeCamera;
	if (activeCamera == cameras.back()) {
		activeCamera = cameras.front();
		return activeCamera;
	}
	const auto found = std::find(cameras.begin(), cameras.end() - 1, activeCamera);
	if (found != cameras.end() - 1) activeCamera = *(found + 1);
	return activeCamera;
}
