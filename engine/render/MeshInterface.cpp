#include "render/MeshInterface.h"

#include "core/Log.h"
#include "core/RenderOptions.h"
#include "core/Transform.h"
#include "render/EngineCode.h"
#include "render/GlStateCache.h"
#include "render/Shader.h"
#include "render/Texture.h"

#include <glm/glm.hpp>

#include <cstddef>
#include <cstdint>

namespace {
constexpr GLsizei VERTEX_STRIDE = sizeof(Vertex);
const char* const INVALID_OBJECT[3] = {"Mesh VAO is invalid", "Mesh VBO is invalid", "Mesh IBO is invalid"};

GLint currentBinding(GLenum binding) {
	GLint id = -1;
	glGetIntegerv(binding, &id);
	return id;
}
}

MeshInterface::MeshInterface(GLenum drawMode) : NodeResource(true), polygonalDrawMode(drawMode) {
	load();
	clean();
}

MeshInterface::~MeshInterface() {
	// The textures are released whatever state the GL objects are in: skipping them would leak.
	bool holdsGlObjects = vaoId != 0 || vboId != 0 || iboId != 0;
	if (holdsGlObjects && glObjectsAreLive()) deleteGlObjects();
	vaoId = vboId = iboId = 0;
	releaseTextures();
}

void MeshInterface::load() {
	if (!loaded) {
		GLint savedVao = currentBinding(GL_VERTEX_ARRAY_BINDING);
		GLint savedVbo = currentBinding(GL_ARRAY_BUFFER_BINDING);
		GLint savedIbo = currentBinding(GL_ELEMENT_ARRAY_BUFFER_BINDING);
		glBindVertexArray(0);
		glGenVertexArrays(1, &vaoId);
		glGenBuffers(1, &vboId);
		glGenBuffers(1, &iboId);
		for (Texture* texture : textures) {
			EngineCode::load(texture);
		}
		// Binding the index buffer while the new array is bound records it in the array.
		glBindVertexArray(vaoId);
		glBindBuffer(GL_ARRAY_BUFFER, vboId);
		glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, iboId);
		glBindVertexArray(savedVao);
		glBindBuffer(GL_ARRAY_BUFFER, savedVbo);
		glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, savedIbo);
		loaded = true;
		clean();
	}
	loaded = true;
}

void MeshInterface::unload() {
	if (loaded) {
		deleteGlObjects();
		for (Texture* texture : textures) {
			texture->unload();
		}
		vaoId = vboId = iboId = 0;
		dirty = true;
	}
	loaded = false;
}

// The upload goes through the mesh's own vertex array, whose index buffer it already is, so no
// other array's index buffer changes; the caller's array and array buffer are put back.
void MeshInterface::clean() {
	// Without buffers there is nowhere to upload to; dirty stays set so the next load uploads.
	if (!dirty || !loaded) return;
	const GLint savedVao = currentBinding(GL_VERTEX_ARRAY_BINDING);
	const GLint savedVbo = currentBinding(GL_ARRAY_BUFFER_BINDING);
	glBindVertexArray(vaoId);
	glBindBuffer(GL_ARRAY_BUFFER, vboId);
	glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(), usage);
	glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, iboId);
	glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)), indices.data(),
				 usage);
	dirty = false;
	glBindVertexArray(static_cast<GLuint>(savedVao));
	glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(savedVbo));
}

void MeshInterface::render(MatrixStack* matrixStack, RenderOptions* renderOptions) {
	if (!visible) return;
	load();
	clean();
	if (!hasGlObjects()) return;
	Shader* shader = renderOptions->shader;
	if (shader == nullptr) {
		Log::warn("Mesh has no shader");
		return;
	}
	renderOptions->vao = vaoId;
	const GlStateCache::MeshArray callers = GlStateCache::bindMeshArray(vaoId);
	renderOptions->program = shader->programId;
	GlStateCache::useProgram(shader->programId);
	renderOptions->mesh = this;
	EngineCode::clean(shader, matrixStack, renderOptions, this);
	renderOptions->mesh = nullptr;
	GlStateCache::setSampling(wrapMode, magFilter, minFilter);
	// The range ends at the largest vertex index the indices may name.
	GLuint lastVertex = vertices.empty() ? 0 : static_cast<GLuint>(vertices.size() - 1);
	glDrawRangeElements(polygonalDrawMode, 0, lastVertex, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT,
						nullptr);
	GlStateCache::unbindMeshArray(callers);
}

void MeshInterface::configureDefaultVertexAttributes(Shader* shader) {
	configureVertexAttribute(shader->aVertexPositionLoc, 3, offsetof(Vertex, x), vaoId, vboId, VERTEX_STRIDE);
	configureVertexAttribute(shader->aVertexColorLoc, 4, offsetof(Vertex, red), vaoId, vboId, VERTEX_STRIDE);
	configureVertexAttribute(shader->aVertexNormalsLoc, 3, offsetof(Vertex, nx), vaoId, vboId, VERTEX_STRIDE);
	configureVertexAttribute(shader->aVertexUVsLoc, 2, offsetof(Vertex, u), vaoId, vboId, VERTEX_STRIDE);
}

void MeshInterface::pushVert(const Vertex& vertex) {
	indices.push_back(static_cast<GLuint>(vertices.size()));
	vertices.push_back(vertex);
	dirty = true;
}

void MeshInterface::pushTexture(Texture* texture) {
	texture->incrementReferenceCount();
	textures.push_back(texture);
}

void MeshInterface::removeFirstTexture() {
	Texture* first = textures.at(0);
	textures.erase(textures.begin());
	first->decrementAndDelete();
}

void MeshInterface::setNormal(GLuint vertexIndex, float x, float y, float z) {
	vertices.at(vertexIndex).nx = x;
	vertices.at(vertexIndex).ny = y;
	vertices.at(vertexIndex).nz = z;
	dirty = true;
}

void MeshInterface::setUV(GLuint vertexIndex, float u, float v) {
	vertices.at(vertexIndex).u = u;
	vertices.at(vertexIndex).v = v;
	dirty = true;
}

void MeshInterface::applyTransformation(Transform* transform) {
	glm::mat4 model = transform->getModelMatrix();
	for (Vertex& vertex : vertices) {
		glm::vec4 p = model * glm::vec4(vertex.x, vertex.y, vertex.z, 1.0f);
		vertex.x = p.x;
		vertex.y = p.y;
		vertex.z = p.z;
	}
	dirty = true;
}

// The engine's own record: a loaded mesh whose load made all three objects. Drawing asks
// nothing of GL; objects deleted behind the mesh's back are not noticed here.
bool MeshInterface::hasGlObjects() {
	const GLuint ids[3] = {vaoId, vboId, iboId};
	for (int i = 0; i < 3; ++i) {
		if (ids[i] == 0) {
			Log::warn(INVALID_OBJECT[i]);
			return false;
		}
	}
	return true;
}

// Asked of GL before deleting, so a name that is no longer the mesh's is left alone.
bool MeshInterface::glObjectsAreLive() {
	const bool live[3] = {vaoId == 0 || glIsVertexArray(vaoId) == GL_TRUE, vboId == 0 || glIsBuffer(vboId) == GL_TRUE,
						  iboId == 0 || glIsBuffer(iboId) == GL_TRUE};
	for (int i = 0; i < 3; ++i) {
		if (!live[i]) {
			Log::warn(INVALID_OBJECT[i]);
			return false;
		}
	}
	return true;
}

void MeshInterface::deleteGlObjects() {
	GlStateCache::forgetVertexArray(vaoId);
	glDeleteBuffers(1, &iboId);
	glDeleteBuffers(1, &vboId);
	glDeleteVertexArrays(1, &vaoId);
}

void MeshInterface::releaseTextures() {
	for (Texture* texture : textures) {
		texture->decrementAndDelete();
	}
	textures.clear();
}

void configureVertexAttribute(GLint location, GLint size, GLsizei offset, GLuint vao, GLuint vbo, GLsizei stride) {
	if (location == -1) return;
	GLint savedVao = currentBinding(GL_VERTEX_ARRAY_BINDING);
	GLint savedVbo = currentBinding(GL_ARRAY_BUFFER_BINDING);
	glBindVertexArray(vao);
	glBindBuffer(GL_ARRAY_BUFFER, vbo);
	glEnableVertexAttribArray(static_cast<GLuint>(location));
	glVertexAttribPointer(static_cast<GLuint>(location), size, GL_FLOAT, GL_FALSE, stride,
						  reinterpret_cast<const void*>(static_cast<std::intptr_t>(offset)));
	glBindVertexArray(static_cast<GLuint>(savedVao));
	glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(savedVbo));
}
