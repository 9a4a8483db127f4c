/*
 * Texture component: it declares a five-slot sampler array and a texture count, multiplies modFrag
 * by the sample from slot 0 when any texture is present, and can discard faint fragments. Clean
 * binds the drawn mesh's textures at every call and tells the owning shader whether its other
 * components still need resending.
 */
#include "render/ShaderComponentTexture.h"

#include "core/RenderOptions.h"
#include "render/ComponentShaderBase.h"
#include "render/GlStateCache.h"
#include "render/MeshInterface.h"
#include "render/ShaderVocabulary.h"
#include "render/Texture.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>

using namespace GLSL;

namespace {
// The size of the sampler array the fragment stage declares.
constexpr int SAMPLER_SLOTS = 5;

std::string discardLine(float threshold) {
	// An infinite, NaN or negative threshold adds no line; zero still discards fully transparent
	// fragments.
	if (!std::isfinite(threshold) || threshold < 0.0f) return EMPTY;
	std::ostringstream out;
	// A decimal comma from the user's locale would not be GLSL.
	out.imbue(std::locale::classic());
	out << threshold;
	// E.g. 0.5 gives if(modFrag.a <= 0.5){discard;}.
	return "if(modFrag.a <= " + out.str() + "){discard;}" + ENDL;
}
}

ShaderComponentTexture::ShaderComponentTexture(ComponentShaderBase* owner, float threshold)
	: ShaderComponent(owner), alphaDiscardThreshold(threshold) {}

void ShaderComponentTexture::load() {
	if (!loaded) {
		numTexturesLoc = uniformLocation(NUM_TEXTURES);
		textureSamplerLoc = uniformLocation(TEXTURE_SAMPLER);
	}
	ShaderComponent::load();
}

void ShaderComponentTexture::unload() {
	if (loaded) {
		numTexturesLoc = textureSamplerLoc = -1;
		lastNumTextures = 0;
		samplersSent = SamplersSent();
	}
	ShaderComponent::unload();
}

std::string ShaderComponentTexture::getVertexVariablesString() {
	return DEFINE + SHADER_COMPONENT_TEXTURE + ENDL;
}

std::string ShaderComponentTexture::getFragmentVariablesString() {
	return DEFINE + SHADER_COMPONENT_TEXTURE + ENDL +
		   UNIFORM + "sampler2D " + TEXTURE_SAMPLER + "[" + std::to_string(SAMPLER_SLOTS) + "]" + SEMI_ENDL +
		   UNIFORM + INT + NUM_TEXTURES + SEMI_ENDL;
}

std::string ShaderComponentTexture::getVertexBodyString() {
	return EMPTY;
}

std::string ShaderComponentTexture::getFragmentBodyString() {
	std::string body = "if(" + NUM_TEXTURES + " > 0){" + ENDL + VEC4 + "textureRes" + SEMI_ENDL;
	for (int i = 0; i < SAMPLER_SLOTS; ++i) {
		const std::string sample = "texture(" + TEXTURE_SAMPLER + "[" + std::to_string(i) + "], " + FRAG_UV + ").rgba";
		body += TAB + "if (" + NUM_TEXTURES + " > " + std::to_string(i) + "){" + ENDL;
		if (i == 0) {
			body += TAB + TAB + "textureRes = vec4(" + sample + ")" + SEMI_ENDL;
		} else {
			// A weight of 0 leaves textureRes as sampled from slot 0, so later slots are sampled
			// but do not change the result.
			body += TAB + TAB + "textureRes = mix(textureRes, " + sample + ", 0)" + SEMI_ENDL;
		}
		body += TAB + "}" + ENDL;
	}
	body += "modFrag *= textureRes" + SEMI_ENDL + "}" + ENDL;
	// The discard test comes after the multiply, so it sees the texture's alpha.
	return body + discardLine(alphaDiscardThreshold);
}

std::string ShaderComponentTexture::getOutColorMod() {
	return OUT_COLOR + " *= modFrag" + SEMI_ENDL;
}

void ShaderComponentTexture::configureUniforms(MatrixStack*, RenderOptions* renderOptions, NodeRenderable* node) {
	bindTextures(node, renderOptions, numTexturesLoc, textureSamplerLoc, lastNumTextures, &samplersSent);
}

void ShaderComponentTexture::clean(MatrixStack* matrixStack, RenderOptions* renderOptions, NodeRenderable* node) {
	if (shader != nullptr) {
		// The shader records whether every one of its components keeps itself current. When one
		// does not, the shader is marked dirty so the others upload again for the next node.
		const bool current = shader->componentsKeepThemselvesCurrent();
		shader->noteResendingSkipped(current);
		if (!current) shader->makeDirty();
	}
	dirty = true;
	configureUniforms(matrixStack, renderOptions, node);
	dirty = false;
}

bool ShaderComponentTexture::keepsItselfCurrent() const {
	return true;
}

MeshInterface* ShaderComponentTexture::meshOf(NodeRenderable* node, RenderOptions* renderOptions) {
	if (node == nullptr) return nullptr;
	MeshInterface* drawn = renderOptions != nullptr ? renderOptions->mesh : nullptr;
	// When the options name this node as the mesh being drawn, the dynamic_cast is avoided.
	// Otherwise the cast gives null for a node that is not a mesh.
	if (drawn != nullptr && static_cast<NodeRenderable*>(drawn) == node) return drawn;
	return dynamic_cast<MeshInterface*>(node);
}

void ShaderComponentTexture::bindTextures(NodeRenderable* node, RenderOptions* renderOptions, GLint numTexturesLoc,
										  GLint textureSamplerLoc, int& lastNumTextures, SamplersSent* sent) {
	MeshInterface* mesh = meshOf(node, renderOptions);
	if (mesh == nullptr) {
		// Without a mesh no texture is bound; only the last count is sent again.
		glUniform1i(numTexturesLoc, lastNumTextures);
		return;
	}
	const int count = static_cast<int>(mesh->textures.size());
	// The count is sent only when it changes. lastNumTextures belongs to the caller, so each
	// component tracks what its own program holds.
	if (count != lastNumTextures) {
		glUniform1i(numTexturesLoc, count);
		lastNumTextures = count;
	}
	for (int i = 0; i < count; ++i) {
		GlStateCache::activeTexture(static_cast<GLuint>(i));
		GlStateCache::bindTexture(mesh->textures[static_cast<size_t>(i)]->textureId);
	}
	// The mesh sets its wrap and filters on the texture of the active unit: that must be the
	// first one, the one that shows, or it may stay incomplete and sample black.
	if (count > 1) GlStateCache::activeTexture(0);
	// One call for the whole array: element-wise writes at "location + i" can land on
	// another uniform when the compiler trimmed unused elements.
	static const GLint units[SAMPLER_SLOTS] = {0, 1, 2, 3, 4};
	// A mesh with more than five textures still has all of them bound, but only five samplers
	// point at units.
	const int slots = std::min(count, SAMPLER_SLOTS);
	if (slots == 0) return;
	const unsigned scope = GlStateCache::scope();
	// Skipped when this scope has already sent at least as many slots. E.g. 3 slots sent in scope
	// 7 cover a later 2-slot mesh, while a 4-slot mesh sends 4 and the record becomes {7, 4}.
	if (sent != nullptr && scope != 0 && sent->scope == scope && sent->slots >= slots) return;
	glUniform1iv(textureSamplerLoc, slots, units);
	if (sent != nullptr) *sent = {scope, sent->scope == scope ? std::max(sent->slots, slots) : slots};
}
