/*
 * Keeps the model matrix with a save stack and caches the view-projection and full products behind
 * two dirty flags, so getMVP multiplies only what changed since its last call.
 */
#include "core/MatrixStack.h"

#include "core/Log.h"

void MatrixStack::pushMatrix() {
	modelMatrixStack.push_back(currentModelMatrix);
}

void MatrixStack::popMatrix() {
	if (modelMatrixStack.empty()) {
		currentModelMatrix = glm::mat4(1.0f);
		Log::fatal("Cannot pop the matrix stack: nothing was pushed");
	}
	currentModelMatrix = modelMatrixStack.back();
	modelMatrixStack.pop_back();
	mvpDirty = true;
}

void MatrixStack::applyMatrix(glm::mat4 m) {
	// Multiplying on the right makes m act on vertices before every transform already applied.
	currentModelMatrix = currentModelMatrix * m;
	mvpDirty = true;
}

glm::mat4& MatrixStack::getMVP() {
	// The reference is to the cached field, which only a later call refreshes.
	if (!mvpDirty) return mvp;
	if (vpDirty) {
		vp = projectionMatrix * viewMatrix;
		vpDirty = false;
	}
	mvp = vp * currentModelMatrix;
	mvpDirty = false;
	return mvp;
}

void MatrixStack::setViewMatrix(const glm::mat4& m) {
	viewMatrix = m;
	vpDirty = true;
	mvpDirty = true;
}

void MatrixStack::setProjectionMatrix(const glm::mat4& m) {
	projectionMatrix = m;
	vpDirty = true;
	mvpDirty = true;
}

void MatrixStack::setModelMatrix(const glm::mat4& m) {
	currentModelMatrix = m;
	mvpDirty = true;
}
