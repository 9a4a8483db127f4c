/*
 * Keeps the record of GL bindings behind GlStateCache and decides when it may be trusted. levels
 * is a stack of open scopes and handed-over stretches; trustedNow mirrors whether the innermost
 * one is a scope, and every setter skips its GL call only then. Passing from untrusted to trusted
 * goes through startTrusting, which wipes the record and reads the vertex array binding back from
 * GL. Leaving trust goes through forget, which also bumps serial, so uniform values remembered
 * under an earlier scope() number no longer match.
 */
#include "render/GlStateCache.h"

std::vector<bool> GlStateCache::levels;
unsigned GlStateCache::serial = 0;
GLuint GlStateCache::program = GlStateCache::UNKNOWN;
GLuint GlStateCache::vertexArray = GlStateCache::UNKNOWN;
GLuint GlStateCache::unit = GlStateCache::UNKNOWN;
GLuint GlStateCache::textures[GlStateCache::UNITS] = {};
std::vector<GlStateCache::Sampling> GlStateCache::sampling;
GLuint GlStateCache::callersVertexArray = 0;

void GlStateCache::beginScope() {
	// Only a scope opened while nothing is trusted, outermost or inside a handed-over stretch,
	// starts again from GL's state; nested scopes keep the record.
	if (!trusted()) startTrusting();
	enter(false);
}

void GlStateCache::endScope() {
	if (!trusted()) return;
	bindVertexArray(callersVertexArray);
	leave();
	// The last trusted level is gone: drawing outside may change anything, so the record is
	// dropped.
	if (!trusted()) forget();
}

void GlStateCache::handOver() {
	// The caller's array is bound first, so the foreign code finds the binding it would see if
	// every mesh had restored it.
	if (trusted()) bindVertexArray(callersVertexArray);
	enter(true);
	forget();
}

void GlStateCache::takeBack() {
	if (levels.empty() || !levels.back()) return;
	leave();
	if (trusted()) {
		// Back inside a scope: the foreign code may have set anything, so the record restarts from
		// GL and the array it left bound becomes the caller's.
		startTrusting();
	} else {
		forget();
	}
}

// From what GL reports: whatever came before may have set anything, uniforms included.
void GlStateCache::startTrusting() {
	forget();
	GLint bound = 0;
	glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &bound);
	vertexArray = callersVertexArray = static_cast<GLuint>(bound);
}

void GlStateCache::enter(bool handedOver) {
	levels.push_back(handedOver);
	trustedNow = !handedOver;
}

void GlStateCache::leave() {
	levels.pop_back();
	trustedNow = !levels.empty() && !levels.back();
}

unsigned GlStateCache::scope() {
	return trusted() ? serial : 0;
}

GlStateCache::MeshArray GlStateCache::bindMeshArray(GLuint id) {
	if (!trusted()) {
		GLint bound = 0;
		glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &bound);
		bindVertexArray(id);
		return {static_cast<GLuint>(bound), false};
	}
	bindVertexArray(id);
	// Example: in a scope with array 5 as the caller's, mesh 9 makes 9 the caller's while it draws
	// and returns {5, true}; unbinding only sets the caller's back to 5, leaving 9 bound for the
	// next mesh.
	const GLuint callers = callersVertexArray;
	callersVertexArray = id;
	return {callers, true};
}

void GlStateCache::unbindMeshArray(const MeshArray& previous) {
	if (previous.deferred) {
		callersVertexArray = previous.callers;
	} else {
		bindVertexArray(previous.callers);
	}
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
	// Units past the tracked eight, and the unknown unit after forget, are bound straight through
	// and never recorded.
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
	// Texture 0 and unknown bindings are never recorded, so their sampling is always sent to GL.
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
	// The table grows by texture name: a texture named 1000 makes it 1001 entries long.
	if (texture >= sampling.size()) sampling.resize(texture + 1);
	sampling[texture] = {wrap, magFilter, minFilter};
}

void GlStateCache::forgetProgram(GLuint id) {
	if (program == id) program = UNKNOWN;
}

void GlStateCache::forgetVertexArray(GLuint id) {
	// GL falls back to vertex array 0 when the bound one is deleted.
	if (vertexArray == id) vertexArray = 0;
	if (callersVertexArray == id) callersVertexArray = 0;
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
	// Uniforms sent so far are not trusted either; 0 stays free for "nothing trusted".
	if (++serial == 0) ++serial;
	program = UNKNOWN;
	vertexArray = UNKNOWN;
	unit = UNKNOWN;
	for (GLuint& bound : textures) bound = UNKNOWN;
	sampling.clear();
}
