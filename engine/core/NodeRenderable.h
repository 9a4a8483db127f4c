/*
 * Declares the drawable role: subclasses implement render with a matrix stack and render options,
 * and visible starts true.
 */
#pragma once

#include "core/Node.h"

class MatrixStack;
class RenderOptions;

class NodeRenderable : public virtual Node {
public:
	bool visible = true;

	NodeRenderable();
	NodeRenderable(const NodeRenderable&) = delete;
	NodeRenderable& operator=(const NodeRenderable&) = delete;

	virtual void setVisible(bool visible);
	virtual void render(MatrixStack* matrixStack, RenderOptions* renderOptions) = 0;
};
