/*
 * A perspective camera that eases toward each requested orientation by slerp, starting from the
 * orientation it had when its update began.
 */
#include "render/PerspectiveCamera.h"

#include "core/Step.h"
#include "core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

void PerspectiveCamera::update(Step* step) {
	lastOrientation = childTransform->orientation;
	Camera::update(step);
}

glm::mat4 PerspectiveCamera::getProjectionMatrix(float width, float height) {
	return glm::perspective(glm::radians(fieldOfView), width / height, nearClip, farClip);
}

void PerspectiveCamera::setOrientation(glm::quat target) {
	glm::quat result = target;
	// An interpolation of 0 holds the last orientation and 1 jumps to the target; e.g. 0.15 with a
	// correction of 2 turns 0.3 of the way.
	if (interpolation == 0.0f) {
		result = lastOrientation;
	} else if (interpolation != 1.0f) {
		// A shorter step turns a proportionally smaller share of the way.
		const float share = interpolation * static_cast<float>(quen::deltaTimeCorrection);
		result = glm::slerp(lastOrientation, target, share);
	}
	Camera::setOrientation(result);
}
