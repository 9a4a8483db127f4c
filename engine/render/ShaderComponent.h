#pragma once

#include "core/NodeLoadable.h"

#include <GL/glew.h>

#include <string>

class ComponentShaderBase;
class MatrixStack;
class RenderOptions;
class NodeRenderable;

// One piece of a generated shader: five GLSL texts that the generator splices into its
// skeleton, and the upload of the uniforms those texts declare.
class ShaderComponent : public NodeLoadable {
public:
	// The shader that owns this component (not counted).
	ComponentShaderBase* shader;
	bool dirty = true;

	explicit ShaderComponent(ComponentShaderBase* shader);

	virtual std::string getVertexVariablesString() = 0;
	virtual std::string getFragmentVariablesString() = 0;
	virtual std::string getVertexBodyString() = 0;
	virtual std::string getFragmentBodyString() = 0;
	virtual std::string getOutColorMod() = 0;
	virtual void configureUniforms(MatrixStack* matrixStack, RenderOptions* renderOptions, NodeRenderable* node) = 0;
	virtual void clean(MatrixStack* matrixStack, RenderOptions* renderOptions, NodeRenderable* node);
	// True when this kind's own clean keeps its uniforms right for every node drawn, so a shader
	// made of such components need not be marked dirty for the next node. False for kinds whose
	// every upload counts (the depth offset moves on with each one). Asked only of the engine's
	// own components: a game's code may upload per node.
	virtual bool keepsItselfCurrent() const;

protected:
	// Location of a uniform in the owning shader's current program.
	GLint uniformLocation(const std::string& name) const;
	// After a value change: the owner and this component upload again at their next clean.
	void markChanged();
};
