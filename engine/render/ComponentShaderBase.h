#pragma once

#include "render/Shader.h"

#include <string>
#include <vector>

class ShaderComponent;
class GeometryComponent;

// A shader whose GLSL is generated from an ordered list of components laid into a fixed
// skeleton. Owners append components, then call `compileShader`; the shader owns them.
class ComponentShaderBase : public Shader {
public:
	// Optional; never owned.
	GeometryComponent* geometryComponent = nullptr;
	std::vector<ShaderComponent*> components;

	ComponentShaderBase();
	~ComponentShaderBase() override;

	// Generates both sources and hands them over; no OpenGL call.
	void compileShader();
	std::string buildVertexSource();
	std::string buildFragmentSource();

	// Whether every component keeps itself current (see ShaderComponent::keepsItselfCurrent).
	bool componentsKeepThemselvesCurrent() const;
	// Told by a texture component at each clean whether it left the shader clean, where it would
	// otherwise have had every component sent again at the next draw. Components whose public
	// fields may be written directly then look at them themselves.
	void noteResendingSkipped(bool skipped);
	bool resendingSkipped() const;
	void configureUniforms(MatrixStack* matrixStack, RenderOptions* renderOptions, NodeRenderable* node) override;
	void clean(MatrixStack* matrixStack, RenderOptions* renderOptions, NodeRenderable* node) override;
	void load() override;
	void unload() override;

private:
	bool skippedResending = false;
};
