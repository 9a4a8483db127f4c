/*
 * Each update moves the camera's first parent along the camera's rotated forward and right axes
 * for held keys, and turns the camera by the mouse movement since the previous update.
 */
#include "render/CameraController.h"

#include "core/Keyboard.h"
#include "core/Mouse.h"
#include "core/Transform.h"
#include "render/Camera.h"

#include <cfloat>
#include <cmath>

// Starting from the current mouse position keeps the first update from turning the camera by
// wherever the mouse already was.
CameraController::CameraController(Camera* driven)
	: camera(driven),
	  keyboard(Keyboard::getInstance()),
	  mouse(Mouse::getInstance()),
	  lastMouseX(mouse->rawX),
	  lastMouseY(mouse->rawY) {}

void CameraController::update(Step*) {
	if (camera == nullptr) return;
	if (keyboardEnabled) move();
	if (mouseEnabled) turn();
}

void CameraController::move() {
	Transform* parent = camera->getFirstParent();
	if (parent == nullptr) return;
	// movementSpeed is a distance per update, not per second.
	const glm::vec3 forward = camera->forwardVectorRotated * movementSpeed;
	const glm::vec3 right = camera->rightVectorRotated * movementSpeed;
	const struct {
		int key;
		glm::vec3 by;
	} moves[] = {{forwardKey, forward}, {backwardKey, -forward}, {leftKey, -right}, {rightKey, right}};
	for (const auto& m : moves) {
		if (keyboard->keyDown(m.key)) parent->translate(m.by.x, m.by.y, m.by.z, true);
	}
}

void CameraController::turn() {
	const double dx = mouse->rawX - lastMouseX;
	const double dy = mouse->rawY - lastMouseY;
	// A rise of 10 in rawX at sensitivity 0.05 lowers yaw by 0.5 degrees; a rise in rawY raises
	// pitch instead.
	if (std::abs(dx) > FLT_EPSILON) camera->yaw = static_cast<float>(camera->yaw - dx * mouseSensitivity);
	if (std::abs(dy) > FLT_EPSILON) camera->pitch = static_cast<float>(camera->pitch + dy * mouseSensitivity);
	lastMouseX = mouse->rawX;
	lastMouseY = mouse->rawY;
}
