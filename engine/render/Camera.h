#pragma once

#include "core/Entity.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

// An entity that turns yaw, pitch and roll (degrees) into an orientation each step and gives
// the view matrix from its place in the graph; the projection belongs to each kind.
// Local axes: forward +X, up +Y, right +Z.
class Camera : public Entity {
public:
	glm::vec3 forwardVectorLocal{1.0f, 0.0f, 0.0f};
	glm::vec3 forwardVectorRotated{1.0f, 0.0f, 0.0f};
	glm::vec3 upVectorLocal{0.0f, 1.0f, 0.0f};
	glm::vec3 upVectorRotated{0.0f, 1.0f, 0.0f};
	glm::vec3 rightVectorLocal{0.0f, 0.0f, 1.0f};
	glm::vec3 rightVectorRotated{0.0f, 0.0f, 1.0f};
	float fieldOfView = 60.0f;
	float pitch = 0.0f;
	float yaw = 0.0f;
	float roll = 0.0f;
	float nearClip = 1.0f;
	float farClip = 100.0f;
	glm::vec3 lookAtSpot{0.0f, 0.0f, 1.0f};
	glm::vec3 worldPosition{0.0f, 0.0f, 0.0f};
	glm::vec3 lookAtOffset{0.0f, 0.0f, 0.0f};

	Camera() = default;

	void update(Step* step) override;

	virtual glm::mat4 getViewMatrix();
	virtual glm::mat4 getProjectionMatrix(float width, float height) = 0;
	// Window coordinates (y from the bottom) of a world point; z is clip-space z, not divided.
	virtual glm::vec3 worldToScreen(glm::vec3 point, unsigned width, unsigned height);
	// World point under normalised window coordinates, each clamped to 0..1.
	virtual glm::vec3 screenToWorld(glm::vec3 point, float width, float height);
	virtual void setOrientation(glm::quat orientation);
	virtual void rotateVectors(glm::quat orientation);

protected:
	glm::quat targetOrientation() const;
};
