/*
 * Builds a shader's GLSL by laying each component's snippets into a fixed skeleton, in list order,
 * and hands both sources to Shader::setSource. At draw time, clean pushes uniforms through
 * EngineCode: the full set is sent only while the shader is dirty, and each component's own clean
 * runs on every call. Unloading marks the shader and its components dirty, so the next draw after
 * a reload sends everything again.
 */
#include "render/ComponentShaderBase.h"

#include "render/EngineCode.h"
#include "render/GeometryComponent.h"
#include "render/ShaderComponent.h"
#include "render/ShaderVocabulary.h"

using namespace GLSL;

ComponentShaderBase::ComponentShaderBase() = default;

ComponentShaderBase::~ComponentShaderBase() {
	// Components are freed last first; the geometry component is not freed.
	while (!components.empty()) {
		delete components.back();
		components.pop_back();
	}
}

void ComponentShaderBase::compileShader() {
	if (geometryComponent != nullptr) {
		setSource(buildVertexSource(), buildFragmentSource(), geometryComponent->getGeometryShader());
	} else {
		setSource(buildVertexSource(), buildFragmentSource());
	}
	isCompiled = true;
}

std::string ComponentShaderBase::buildVertexSource() {
	// With a geometry stage, the vertex outputs carry the GEO suffix, leaving the unsuffixed names
	// that the fragment stage reads for the geometry stage to write.
	const std::string suffix = geometryComponent != nullptr ? GEO : EMPTY;
	std::string source = "#version 150" + ENDL +
						 IN + VEC3 + A_VERTEX_POSITION + SEMI_ENDL +
						 IN + VEC3 + A_VERTEX_NORMALS + SEMI_ENDL +
						 IN + VEC4 + A_VERTEX_COLOR + SEMI_ENDL +
						 IN + VEC2 + A_VERTEX_UVS + SEMI_ENDL +
						 OUT + VEC3 + "fragVert" + suffix + SEMI_ENDL +
						 OUT + VEC3 + "fragNormal" + suffix + SEMI_ENDL +
						 OUT + VEC4 + FRAG_COLOR + suffix + SEMI_ENDL +
						 OUT + VEC2 + FRAG_UV + suffix + SEMI_ENDL;
	if (geometryComponent != nullptr) source += geometryComponent->getVertexVariablesString();
	for (ShaderComponent* c : components) source += c->getVertexVariablesString();
	source += "void main(){" + ENDL +
			  TAB + "fragVert" + suffix + "= " + A_VERTEX_POSITION + SEMI_ENDL +
			  TAB + "fragNormal" + suffix + " = " + A_VERTEX_NORMALS + SEMI_ENDL +
			  TAB + FRAG_COLOR + suffix + "= " + A_VERTEX_COLOR + SEMI_ENDL +
			  TAB + FRAG_UV + suffix + " = " + A_VERTEX_UVS + SEMI_ENDL;
	for (ShaderComponent* c : components) source += c->getVertexBodyString();
	// The geometry component's vertex code goes after the components' code, so it sees what they
	// wrote.
	if (geometryComponent != nullptr) source += geometryComponent->getVertexBodyString();
	return source + "}";
}

std::string ComponentShaderBase::buildFragmentSource() {
	std::string source = "#version 150" + ENDL +
						 IN + VEC3 + "fragVert" + SEMI_ENDL +
						 IN + VEC3 + "fragNormal" + SEMI_ENDL +
						 IN + VEC4 + FRAG_COLOR + SEMI_ENDL +
						 IN + VEC2 + FRAG_UV + SEMI_ENDL +
						 OUT + VEC4 + OUT_COLOR + SEMI_ENDL;
	for (ShaderComponent* c : components) source += c->getFragmentVariablesString();
	// modFrag starts as the vertex colour, for the component bodies to change.
	source += "void main(){" + ENDL + VEC4 + "modFrag = " + FRAG_COLOR + SEMI_ENDL;
	for (ShaderComponent* c : components) source += c->getFragmentBodyString();
	// The output starts white and each component's colour modifier then applies in list order, so
	// the order of `components` changes the result.
	source += OUT_COLOR + " = vec4(1)" + SEMI_ENDL;
	for (ShaderComponent* c : components) source += c->getOutColorMod();
	return source + "}";
}

// Code of a game's own may upload per node, so with any of it the shader is cleaned whole for
// every draw.
bool ComponentShaderBase::componentsKeepThemselvesCurrent() const {
	if (!EngineCode::owns(*this)) return false;
	for (const ShaderComponent* c : components) {
		// A single component outside the engine's own classes, or one that does not keep itself
		// current, is enough for false.
		if (!EngineCode::owns(*c) || !c->keepsItselfCurrent()) return false;
	}
	return true;
}

void ComponentShaderBase::noteResendingSkipped(bool skipped) {
	skippedResending = skipped;
}

bool ComponentShaderBase::resendingSkipped() const {
	return skippedResending;
}

void ComponentShaderBase::configureUniforms(MatrixStack* matrixStack, RenderOptions* renderOptions,
										   NodeRenderable* node) {
	for (ShaderComponent* c : components) EngineCode::configureUniforms(c, matrixStack, renderOptions, node);
}

void ComponentShaderBase::clean(MatrixStack* matrixStack, RenderOptions* renderOptions, NodeRenderable* node) {
	// The full uniform set is sent only while the shader is dirty; the per-component cleans below
	// run on every call.
	if (isDirty) {
		configureUniforms(matrixStack, renderOptions, node);
		isDirty = false;
	}
	for (ShaderComponent* c : components) EngineCode::clean(c, matrixStack, renderOptions, node);
	if (geometryComponent != nullptr) EngineCode::clean(geometryComponent, matrixStack, renderOptions, node);
}

void ComponentShaderBase::load() {
	// A second load does nothing while `loaded` stays set.
	if (loaded) return;
	Shader::load();
	for (ShaderComponent* c : components) EngineCode::load(c);
	// Regenerated now, so the next load after an unload builds from the current list.
	compileShader();
}

void ComponentShaderBase::unload() {
	if (!loaded) return;
	for (ShaderComponent* c : components) c->unload();
	Shader::unload();
	// Dirty flags on the shader, on each component and on each component's shader make the first
	// clean after reloading send every uniform again.
	makeDirty();
	for (ShaderComponent* c : components) {
		if (c->shader != nullptr) c->shader->makeDirty();
		c->dirty = true;
	}
}
