/*
 * A clip-space quad drawn over the bound frame buffer: the constructor pushes the four corners,
 * takes a count on the shader and loads. load creates the vertex array with its vertex and index
 * buffers under the shader's program. render uploads pending changes, checks the GL objects, binds
 * the given texture to unit 0 and draws. unload deletes the GL objects and unloads the shader.
 */
#include "render/RenderSurface.h"

#include "core/Log.h"
#include "render/GlStateCache.h"
#include "render/Shader.h"

RenderSurface::RenderSurface(Shader* screenShader)
	: NodeResource(true), MeshInterface(GL_QUADS), NodeShadable(screenShader) {
	// v runs upward, matching the bottom-first rows of a frame-buffer texture.
	pushVert(Vertex(-1, 1, 0, 1, 1, 1, 1, 0, 0, 1, 0, 1));
	pushVert(Vertex(1, 1, 0, 1, 1, 1, 1, 0, 0, 1, 1, 1));
	pushVert(Vertex(1, -1, 0, 1, 1, 1, 1, 0, 0, 1, 1, 0));
	pushVert(Vertex(-1, -1, 0, 1, 1, 1, 1, 0, 0, 1, 0, 0));
	// Without a shader nothing is loaded, and render only warns.
	if (shader == nullptr) return;
	shader->incrementReferenceCount();
	load();
	if (!shader->loaded || shader->isDirty) shader->load();
	configureDefaultVertexAttributes(shader);
}

RenderSurface::~RenderSurface() {
	RenderSurface::unload();
	if (shader != nullptr) shader->decrementAndDelete();
}

void RenderSurface::load() {
	if (!loaded && shader != nullptr) {
		shader->load();
		GlStateCache::useProgram(shader->programId);
		glGenVertexArrays(1, &vaoId);
		GlStateCache::bindVertexArray(vaoId);
		glGenBuffers(1, &vboId);
		glBindBuffer(GL_ARRAY_BUFFER, vboId);
		glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(), usage);
		glGenBuffers(1, &iboId);
		glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, iboId);
		glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)), indices.data(),
					 usage);
		configureDefaultVertexAttributes(shader);
		// Unbinding the array keeps later element-buffer binds from changing it.
		GlStateCache::bindVertexArray(0);
	}
	loaded = true;
}

void RenderSurface::unload() {
	if (loaded) {
		// The cache forgets the name before GL frees it, so no cached binding outlives the array.
		GlStateCache::forgetVertexArray(vaoId);
		glDeleteBuffers(1, &iboId);
		glDeleteBuffers(1, &vboId);
		glDeleteVertexArrays(1, &vaoId);
		vaoId = vboId = iboId = 0;
		if (shader != nullptr) shader->unload();
	}
	loaded = false;
}

void RenderSurface::render(GLuint textureId) {
	if (shader == nullptr) {
		Log::warn("Mesh has no shader");
		return;
	}
	load();
	// clean uploads pending list changes before the objects are checked and drawn.
	clean();
	if (!hasValidGlObjects()) return;
	GlStateCache::useProgram(shader->programId);
	GlStateCache::bindVertexArray(vaoId);

	glDisable(GL_BLEND);
	// The depth-test state is queried from GL rather than assumed, so the caller's setting
	// survives the draw.
	const bool depthTest = glIsEnabled(GL_DEPTH_TEST) == GL_TRUE;
	if (depthTest) glDisable(GL_DEPTH_TEST);
	bindTexture(textureId);
	const auto count = static_cast<GLsizei>(indices.size());
	glDrawRangeElements(polygonalDrawMode, 0, count, count, GL_UNSIGNED_INT, nullptr);
	if (depthTest) glEnable(GL_DEPTH_TEST);
	glEnable(GL_BLEND);
	GlStateCache::bindVertexArray(0);
}

bool RenderSurface::hasValidGlObjects() {
	if (!glIsVertexArray(vaoId)) {
		Log::warn("Mesh VAO is invalid");
		return false;
	}
	if (!glIsBuffer(vboId)) {
		Log::warn("Mesh VBO is invalid");
		return false;
	}
	if (!glIsBuffer(iboId)) {
		Log::warn("Mesh IBO is invalid");
		return false;
	}
	return true;
}

void RenderSurface::bindTexture(GLuint textureId) {
	GlStateCache::activeTexture(0);
	GlStateCache::bindTexture(textureId);
	GlStateCache::setSampling(wrapMode, magFilter, minFilter);
	// A frame-buffer texture changes every frame: its mipmaps are stale unless rebuilt.
	switch (minFilter) {
	case GL_NEAREST_MIPMAP_NEAREST:
	case GL_LINEAR_MIPMAP_NEAREST:
	case GL_NEAREST_MIPMAP_LINEAR:
	// The texture bound on unit 0 gets its mipmaps rebuilt before the draw samples it.
	case GL_LINEAR_MIPMAP_LINEAR: glGenerateMipmap(GL_TEXTURE_2D); break;
	default: break;
	}
}
