#include "render/GlStateCache.h"

int GlStateCache::depth = 0;
unsigned GlStateCache::serial = 0;
GLuint GlStateCache::program = GlStateCache::UNKNOWN;
GLuint GlStateCache::vertexArray = GlStateCache::UNKNOWN;
GLuint GlStateCache::unit = GlStateCache::UNKNOWN;
GLuint GlStateCache::textures[GlStateCache::UNITS] = {};
std::vector<GlStateCache::Sampling> GlStateCache::sampling;
GLuint GlStateCache::scopeVertexArray[GlStateCache::MAX_DEPTH] = {};

void GlStateCache::beginScope() {
	if (depth == 0) {
		forget();
		// 0 stays free for "no scope".
		if (++serial == 0) ++serial;
		GLint bound = 0;
		glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &bound);
		vertexArray = static_cast<GLuint>(bound);
	}
	if (depth < MAX_DEPTH) scopeVertexArray[depth] = vertexArray;
	++depth;
}

void GlStateCache::endScope() {
	if (depth == 0) return;
	--depth;
	if (depth < MAX_DEPTH) bindVertexArray(scopeVertexArray[depth]);
	if (depth == 0) forget();
}

bool GlStateCache::trusted() {
	return depth > 0;
}

unsigned GlStateCache::scope() {
	return depth > 0 ? serial : 0;
}

void GlStateCache::useProgram(GLuint id) {
	if (trusted() && program == id) return;
	glUseProgram(id);
	program = id;
}

void GlStateCache::bindVertexArray(GLuint id) {
	if (trusted() && vertexArray == id) return;
	glBindVertexArray(id);
	vertexArray = id;
}

void GlStateCache::activeTexture(GLuint index) {
	if (trusted() && unit == index) return;
	glActiveTexture(GL_TEXTURE0 + index);
	unit = index;
}

void GlStateCache::bindTexture(GLuint id) {
	const bool tracked = unit < UNITS;
	if (trusted() && tracked && textures[unit] == id) return;
	glBindTexture(GL_TEXTURE_2D, id);
	if (tracked) textures[unit] = id;
}

GLuint GlStateCache::boundTexture() {
	return unit < UNITS ? textures[unit] : UNKNOWN;
}

void GlStateCache::setSampling(GLint wrap, GLint magFilter, GLint minFilter) {
	const GLuint texture = boundTexture();
	const bool known = trusted() && texture != UNKNOWN && texture != 0;
	if (known && texture < sampling.size()) {
		const Sampling& set = sampling[texture];
		if (set.wrap == wrap && set.magFilter == magFilter && set.minFilter == minFilter) return;
	}
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
	if (!known) return;
	if (texture >= sampling.size()) sampling.resize(texture + 1);
	sampling[texture] = {wrap, magFilter, minFilter};
}

void GlStateCache::forgetProgram(GLuint id) {
	if (program == id) program = UNKNOWN;
}

void GlStateCache::forgetVertexArray(GLuint id) {
	// GL falls back to vertex array 0 when the bound one is deleted.
	if (vertexArray == id) vertexArray = 0;
	for (GLuint& kept : scopeVertexArray) {
		if (kept == id) kept = 0;
	}
}

void GlStateCache::forgetTexture(GLuint id) {
	// Deleting a bound texture binds 0 in its place on every unit.
	for (GLuint& bound : textures) {
		if (bound == id) bound = 0;
	}
	forgetSampling(id);
}

void GlStateCache::forgetSampling(GLuint id) {
	if (id < sampling.size()) sampling[id] = Sampling();
}

void GlStateCache::forget() {
	program = UNKNOWN;
	vertexArray = UNKNOWN;
	unit = UNKNOWN;
	for (GLuint& bound : textures) bound = UNKNOWN;
	sampling.clear();
}
