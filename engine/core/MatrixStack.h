#pragma once

#include <glm/mat4x4.hpp>

#include <vector>

// Camera and model matrices of one frame's drawing, with a stack of saved model matrices
// and the model-view-projection product computed only after a change.
class MatrixStack {
public:
	glm::mat4 viewMatrix{1.0f};
	glm::mat4 projectionMatrix{1.0f};
	glm::mat4 mvp{1.0f};
	bool mvpDirty = false;
	glm::mat4 vp{1.0f};
	bool vpDirty = false;
	glm::mat4 currentModelMatrix{1.0f};
	std::vector<glm::mat4> modelMatrixStack;

	void pushMatrix();
	// Popping more than was pushed is a programming error and stops the program.
	void popMatrix();
	void applyMatrix(glm::mat4 m);
	glm::mat4& getMVP();

	// Setters that mark the cached products; writing the fields directly does not.
	void setViewMatrix(const glm::mat4& m);
	void setProjectionMatrix(const glm::mat4& m);
	void setModelMatrix(const glm::mat4& m);
};
