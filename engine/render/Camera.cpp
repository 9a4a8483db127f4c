/*
 * Each update rebuilds the camera's orientation from its angles, turns the local axes by it, and
 * stores the world position and a look-at spot one unit ahead. getViewMatrix and both screen
 * conversions read those stored values, so they reflect the last update.
 */
#include "render/Camera.h"

#include "core/Transform.h"

#include <glm/common.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>

void Camera::update(Step* step) {
	setOrientation(targetOrientation());
	rotateVectors(childTransform->orientation);
	worldPosition = childTransform->getWorldPos(0);
	lookAtSpot = worldPosition + forwardVectorRotated;
	Entity::update(step);
}

glm::quat Camera::targetOrientation() const {
	glm::quat q(1.0f, 0.0f, 0.0f, 0.0f);
	// glm::rotate multiplies on the right, so pitch turns about the right axis as already yawed,
	// and roll about the forward axis as already yawed and pitched.
	q = glm::rotate(q, glm::radians(yaw), upVectorLocal);
	q = glm::rotate(q, glm::radians(pitch), rightVectorLocal);
	q = glm::rotate(q, glm::radians(roll), forwardVectorLocal);
	return q;
}

glm::mat4 Camera::getViewMatrix() {
	return glm::lookAt(worldPosition, lookAtSpot + lookAtOffset, upVectorRotated);
}

glm::vec3 Camera::worldToScreen(glm::vec3 point, unsigned width, unsigned height) {
	const float w = static_cast<float>(width);
	const float h = static_cast<float>(height);
	const glm::vec4 clip = getProjectionMatrix(w, h) * getViewMatrix() * glm::vec4(point, 1.0f);
	return {(clip.x / clip.w + 1.0f) * w * 0.5f, (clip.y / clip.w + 1.0f) * h * 0.5f, clip.z};
}

glm::vec3 Camera::screenToWorld(glm::vec3 point, float width, float height) {
	// Each coordinate maps from 0..1 to -1..1: 0.5 gives 0 and 1 gives 1.
	const glm::vec3 ndc = (glm::clamp(point, 0.0f, 1.0f) - 0.5f) * 2.0f;
	const glm::mat4 inverse = glm::inverse(getProjectionMatrix(width, height) * getViewMatrix());
	const glm::vec4 v = inverse * glm::vec4(ndc, 1.0f);
	return glm::vec3(v) / v.w;
}

void Camera::setOrientation(glm::quat orientation) {
	childTransform->setOrientation(orientation);
}

void Camera::rotateVectors(glm::quat orientation) {
	forwardVectorRotated = orientation * forwardVectorLocal;
	upVectorRotated = orientation * upVectorLocal;
	rightVectorRotated = orientation * rightVectorLocal;
}
