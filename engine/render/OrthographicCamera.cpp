#include "render/OrthographicCamera.h"

#include <glm/gtc/matrix_transform.hpp>

OrthographicCamera::OrthographicCamera(float leftEdge, float rightEdge, float bottomEdge, float topEdge, float near,
									   float far)
	: left(leftEdge), top(topEdge), bottom(bottomEdge), right(rightEdge) {
	nearClip = near;
	farClip = far;
	yaw = -90.0f;
	// Matrices are valid before the first step.
	Camera::update(nullptr);
}

glm::mat4 OrthographicCamera::getProjectionMatrix(float, float) {
	// The view mirrors world X; negating left and right puts it back.
	return glm::ortho(-left, -right, bottom, top, nearClip, farClip);
}
