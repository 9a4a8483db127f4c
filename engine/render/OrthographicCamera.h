#pragma once

#include "render/Camera.h"

// Orthographic projection of a box; looks along world +Z, so world x = left shows at the left
// edge and y = bottom at the bottom.
class OrthographicCamera : public Camera {
public:
	float left;
	float top;
	float bottom;
	float right;

	OrthographicCamera(float left, float right, float bottom, float top, float near, float far);

	glm::mat4 getProjectionMatrix(float width, float height) override;
};
