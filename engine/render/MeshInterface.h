#pragma once

#include "core/NodeChild.h"
#include "core/NodeLoadable.h"
#include "core/NodeRenderable.h"
#include "core/NodeResource.h"
#include "render/Vertex.h"

#include <GL/glew.h>

#include <vector>

class Shader;
class Texture;
class Transform;

// Geometry kept twice: vertex and index lists in memory and a vertex array with one vertex
// and one index buffer on the GPU. Changes to the lists are uploaded whole at the next clean.
// The GL objects exist from construction on, so a current GL context is needed to build one.
// Subclasses initialise the virtual NodeResource base with their own auto-release flag.
class MeshInterface : public virtual NodeRenderable,
					  public virtual NodeLoadable,
					  public virtual NodeResource,
					  public virtual NodeChild {
public:
	bool dirty = true;
	std::vector<Texture*> textures;
	std::vector<Vertex> vertices;
	std::vector<GLuint> indices;
	GLint wrapMode = GL_REPEAT;
	GLint magFilter = GL_LINEAR;
	GLint minFilter = GL_LINEAR_MIPMAP_LINEAR;
	GLuint vaoId = 0;
	GLuint vboId = 0;
	GLuint iboId = 0;
	GLenum usage = GL_STATIC_DRAW;
	GLenum polygonalDrawMode;

	explicit MeshInterface(GLenum polygonalDrawMode);
	~MeshInterface() override;

	void load() override;
	void unload() override;
	void render(MatrixStack* matrixStack, RenderOptions* renderOptions) override;
	virtual void clean();

	void configureDefaultVertexAttributes(Shader* shader);
	void pushVert(const Vertex& vertex);
	void pushTexture(Texture* texture);
	void removeFirstTexture();
	void setNormal(GLuint vertexIndex, float x, float y, float z);
	void setUV(GLuint vertexIndex, float u, float v);
	void applyTransformation(Transform* transform);

private:
	bool hasGlObjects();
	bool glObjectsAreLive();
	void deleteGlObjects();
	void releaseTextures();
};

// Connects one shader attribute to a vertex array and buffer; location -1 (no such attribute) is skipped.
void configureVertexAttribute(GLint location, GLint size, GLsizei offset, GLuint vao, GLuint vbo, GLsizei stride);
