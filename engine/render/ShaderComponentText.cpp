/*
 * Text component: it reads glyph coverage from the red channel of texture 0 and turns it into the
 * alpha of a uniform colour, which then multiplies outColor. Clean binds the mesh's textures and
 * uploads the colour, then has the owning shader configure its uniforms.
 */
#include "render/ShaderComponentText.h"

#include "render/ComponentShaderBase.h"
#include "render/ShaderComponentTexture.h"
#include "render/ShaderVocabulary.h"

using namespace GLSL;

ShaderComponentText::ShaderComponentText(ComponentShaderBase* owner) : ShaderComponent(owner) {}

void ShaderComponentText::setColor(float r, float g, float b, float a) {
	textColor[0] = r;
	textColor[1] = g;
	textColor[2] = b;
	textColor[3] = a;
	markChanged();
}

void ShaderComponentText::lookUpLocations() {
	numTexturesLoc = uniformLocation(NUM_TEXTURES);
	textColorLoc = uniformLocation(TEXT_COLOR);
	textureSamplerLoc = uniformLocation(TEXTURE_SAMPLER);
}

void ShaderComponentText::load() {
	if (!loaded) lookUpLocations();
	ShaderComponent::load();
}

void ShaderComponentText::unload() {
	if (loaded) {
		numTexturesLoc = textColorLoc = textureSamplerLoc = -1;
		lastNumTextures = 0;
	}
	ShaderComponent::unload();
}

std::string ShaderComponentText::getVertexVariablesString() {
	return DEFINE + SHADER_COMPONENT_TEXT + ENDL;
}

std::string ShaderComponentText::getFragmentVariablesString() {
	// The sampler array and count are declared here only when no texture component's define came
	// earlier, so the two components can share one declaration.
	return DEFINE + SHADER_COMPONENT_TEXT + ENDL +
		   IFNDEF + SHADER_COMPONENT_TEXTURE + ENDL +
		   UNIFORM + "sampler2D " + TEXTURE_SAMPLER + "[5]" + SEMI_ENDL +
		   UNIFORM + INT + NUM_TEXTURES + SEMI_ENDL +
		   ENDIF + ENDL +
		   UNIFORM + VEC4 + TEXT_COLOR + SEMI_ENDL;
}

std::string ShaderComponentText::getVertexBodyString() {
	return EMPTY;
}

std::string ShaderComponentText::getFragmentBodyString() {
	// With no textures textModFrag stays all zero, so outColor becomes transparent black. With a
	// texture, e.g. red 0.5 and colour alpha 0.8 give an alpha of 0.4.
	return VEC4 + "textModFrag = vec4(0, 0, 0, 0)" + SEMI_ENDL +
		   "if(" + NUM_TEXTURES + " > 0){" + ENDL +
		   "textModFrag = vec4(" + TEXT_COLOR + ".rgb, texture(" + TEXTURE_SAMPLER + "[0], " + FRAG_UV + ").r * " +
		   TEXT_COLOR + ".a)" + SEMI_ENDL +
		   "}" + ENDL;
}

std::string ShaderComponentText::getOutColorMod() {
	return OUT_COLOR + " *= textModFrag" + SEMI_ENDL;
}

void ShaderComponentText::configureUniforms(MatrixStack*, RenderOptions* renderOptions, NodeRenderable* node) {
	// Locations are looked up again at every upload, so they follow the current program.
	lookUpLocations();
	// No record of what was sent is passed, so the sampler array is sent at every call.
	ShaderComponentTexture::bindTextures(node, renderOptions, numTexturesLoc, textureSamplerLoc, lastNumTextures,
										 nullptr);
	glUniform4f(textColorLoc, textColor[0], textColor[1], textColor[2], textColor[3]);
}

void ShaderComponentText::clean(MatrixStack* matrixStack, RenderOptions* renderOptions, NodeRenderable* node) {
	configureUniforms(matrixStack, renderOptions, node);
	shader->configureUniforms(matrixStack, renderOptions, node);
}
