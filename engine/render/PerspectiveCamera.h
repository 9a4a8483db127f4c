#pragma once

#include "render/Camera.h"

// Perspective projection; turns toward its target orientation a share at a time.
class PerspectiveCamera : public Camera {
public:
	float interpolation = 0.15f;
	glm::quat lastOrientation{1.0f, 0.0f, 0.0f, 0.0f};

	PerspectiveCamera() = default;

	void update(Step* step) override;
	glm::mat4 getProjectionMatrix(float width, float height) override;
	void setOrientation(glm::quat target) override;
};
