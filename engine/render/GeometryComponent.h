#pragma once

#include <string>

class MatrixStack;
class RenderOptions;
class NodeRenderable;

// Contributes a geometry stage to a generated shader. The vertex stage then writes its
// varyings with the "Geo" suffix, and the geometry stage must write the plain names.
class GeometryComponent {
public:
	virtual ~GeometryComponent() = default;

	virtual std::string getGeometryShader() = 0;
	// Declarations after the standard vertex outputs.
	virtual std::string getVertexVariablesString() = 0;
	// Statements at the end of the vertex main.
	virtual std::string getVertexBodyString() = 0;
	virtual void clean(MatrixStack* matrixStack, RenderOptions* renderOptions, NodeRenderable* node) = 0;
};
