#pragma once

#include "core/Node.h"

class Shader;
class RenderOptions;

// Drawn with a shader of its own, held as a counted reference.
class NodeShadable : public virtual Node {
public:
	Shader* shader;

	explicit NodeShadable(Shader* shader);
	NodeShadable(const NodeShadable&) = delete;
	NodeShadable& operator=(const NodeShadable&) = delete;
	~NodeShadable() override;

	virtual void applyShader(RenderOptions* renderOptions);
};
