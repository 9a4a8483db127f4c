/*
 * Tests the mesh classes against a live GL context: the plane and cube factories, quad-to-triangle
 * conversion, uploads by clean, vertex attribute setup, rendering and texture release. Each test
 * gets a context and a colour shader holding one reference from the fixture. Draws are observed by
 * swapping GLEW's glDrawRangeElements pointer for a recorder that notes the arguments plus the
 * vertex array and program bound at the moment of the call. Uploaded buffers are read back from
 * the GPU and compared byte for byte with the mesh's CPU lists.
 */
#include "GlContext.h"
#include "LogCapture.h"

#include "core/MatrixStack.h"
#include "core/RenderOptions.h"
#include "core/Transform.h"
#include "render/MeshFactory.h"
#include "render/QuadMesh.h"
#include "render/Shader.h"
#include "render/Texture.h"
#include "render/TriMesh.h"

#include <GL/glew.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// One observed draw; boundVao and program are queried from GL inside the call, so a test sees what
// the mesh had bound when it drew, not what is bound afterwards.
struct DrawCall {
	GLenum mode;
	GLuint start, end;
	GLsizei count;
	GLint boundVao;
	GLint program;
};
// Global because the recorder is a bare function pointer with no user data; DrawRecorder and each
// draw case clear it.
std::vector<DrawCall> recordedDraws;

// Matches the glDrawRangeElements signature but draws nothing; the index type and pointer are
// ignored, so a pixel check must not run while a recorder is alive.
void GLAPIENTRY recordDraw(GLenum mode, GLuint start, GLuint end, GLsizei count, GLenum, const void*) {
	GLint vao = 0, program = 0;
	glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
	glGetIntegerv(GL_CURRENT_PROGRAM, &program);
	recordedDraws.push_back({mode, start, end, count, vao, program});
}

// Swaps GLEW's entry point for a recorder while alive, so the draw arguments can be checked.
class DrawRecorder {
public:
	// The real pointer is saved before the swap and put back by the destructor; copying is deleted
	// so the swap is undone exactly once.
	DrawRecorder() : real(__glewDrawRangeElements) {
		recordedDraws.clear();
		__glewDrawRangeElements = recordDraw;
	}
	~DrawRecorder() { __glewDrawRangeElements = real; }
	DrawRecorder(const DrawRecorder&) = delete;
	DrawRecorder& operator=(const DrawRecorder&) = delete;

private:
	PFNGLDRAWRANGEELEMENTSPROC real;
};

// Draws clip-space positions in their vertex colours; every attribute is read (normals and
// coordinates by a sub-pixel nudge), so the compiler drops none.
Shader* makeColourShader() {
	Shader* shader = new Shader();
	shader->setSource("#version 150\nin vec3 aVertexPosition;\nin vec4 aVertexColor;\nin vec3 aVertexNormals;\n"
					  "in vec2 aVertexUVs;\nout vec4 colour;\nvoid main(){\n"
					  "colour = aVertexColor;\n"
					  "vec3 unseen = 1e-6 * vec3(aVertexNormals.xy + aVertexUVs, aVertexNormals.z);\n"
					  "gl_Position = vec4(aVertexPosition + unseen, 1.0);\n}",
					  "#version 150\nin vec4 colour;\nout vec4 outColor;\nvoid main(){ outColor = colour; }");
	shader->load();
	return shader;
}

// Vertex array 0 is bound first because the element array binding is part of the bound vertex
// array: binding a buffer there would replace the caller's index buffer. The saved array is bound
// again at the end. The byte size is divided by sizeof(T), so four GLuint indices (16 bytes) give
// four entries.
template <typename T>
std::vector<T> readBuffer(GLenum target, GLuint buffer) {
	GLint savedVao = 0;
	glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &savedVao);
	glBindVertexArray(0);
	glBindBuffer(target, buffer);
	GLint size = 0;
	glGetBufferParameteriv(target, GL_BUFFER_SIZE, &size);
	std::vector<T> out(static_cast<std::size_t>(size) / sizeof(T));
	glGetBufferSubData(target, 0, size, out.data());
	glBindBuffer(target, 0);
	glBindVertexArray(static_cast<GLuint>(savedVao));
	return out;
}

// ASSERT_EQ here leaves only this helper on a size mismatch, not the calling test. memcmp compares
// whole Vertex objects, padding included.
void expectBuffersMatch(MeshInterface& mesh) {
	std::vector<Vertex> gpuVertices = readBuffer<Vertex>(GL_ARRAY_BUFFER, mesh.vboId);
	ASSERT_EQ(gpuVertices.size(), mesh.vertices.size());
	EXPECT_EQ(0, std::memcmp(gpuVertices.data(), mesh.vertices.data(), mesh.vertices.size() * sizeof(Vertex)));
	EXPECT_EQ(readBuffer<GLuint>(GL_ELEMENT_ARRAY_BUFFER, mesh.iboId), mesh.indices);
}

void expectVertex(const Vertex& v, glm::vec3 pos, glm::vec3 normal, glm::vec2 uv) {
	EXPECT_FLOAT_EQ(v.x, pos.x);
	EXPECT_FLOAT_EQ(v.y, pos.y);
	EXPECT_FLOAT_EQ(v.z, pos.z);
	EXPECT_FLOAT_EQ(v.nx, normal.x);
	EXPECT_FLOAT_EQ(v.ny, normal.y);
	EXPECT_FLOAT_EQ(v.nz, normal.z);
	EXPECT_FLOAT_EQ(v.u, uv.x);
	EXPECT_FLOAT_EQ(v.v, uv.y);
	// Accepts any colour whose four channels multiply to 1, such as white with every channel at
	// 1.0.
	EXPECT_FLOAT_EQ(v.red * v.green * v.blue * v.alpha, 1.0f);
}

class MeshTest : public ::testing::Test {
protected:
	void SetUp() override {
		// The context must exist before the shader is compiled; the reference taken here is
		// dropped by decrementAndDelete in TearDown.
		GlContext::ensure();
		shader = makeColourShader();
		shader->incrementReferenceCount();
	}
	void TearDown() override { shader->decrementAndDelete(); }

	Shader* shader = nullptr;
	MatrixStack matrixStack;
	RenderOptions options;
};

// Half-sizes of 0.5 put corners at ±0.5; uv (0, 0) sits at the top-left corner and v grows
// downward.
TEST_F(MeshTest, PlaneIsAUnitSquareFacingZWithUvOriginTopLeft) {
	std::unique_ptr<QuadMesh> plane(makePlaneMesh(0.5f, 0.5f));
	ASSERT_EQ(plane->vertices.size(), 4u);
	EXPECT_EQ(plane->indices, (std::vector<GLuint>{0, 1, 2, 3}));
	EXPECT_EQ(plane->polygonalDrawMode, static_cast<GLenum>(GL_QUADS));
	const glm::vec3 n(0, 0, 1);
	expectVertex(plane->vertices[0], {-0.5f, 0.5f, 0}, n, {0, 0});
	expectVertex(plane->vertices[1], {0.5f, 0.5f, 0}, n, {1, 0});
	expectVertex(plane->vertices[2], {0.5f, -0.5f, 0}, n, {1, 1});
	expectVertex(plane->vertices[3], {-0.5f, -0.5f, 0}, n, {0, 1});
	EXPECT_TRUE(plane->autoRelease);
	EXPECT_EQ(plane->referenceCount, 0);
}

// For size 1 each corner's |x|+|y|+|z| is 3, so every coordinate is ±1, and a dot product of 1
// with the face normal puts it on that face. Faces come top, bottom, +z, -z, left, right.
TEST_F(MeshTest, CubeHasSixOutwardFacesInOrder) {
	std::unique_ptr<QuadMesh> cube(makeCubeMesh(1.0f));
	ASSERT_EQ(cube->vertices.size(), 24u);
	for (GLuint i = 0; i < 24; ++i) EXPECT_EQ(cube->indices[i], i);
	const glm::vec3 faceNormals[6] = {{0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}, {-1, 0, 0}, {1, 0, 0}};
	const glm::vec2 uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
	for (int face = 0; face < 6; ++face) {
		const glm::vec3 n = faceNormals[face];
		for (int k = 0; k < 4; ++k) {
			const Vertex& v = cube->vertices[face * 4 + k];
			SCOPED_TRACE("face " + std::to_string(face) + " corner " + std::to_string(k));
			// Every corner lies on its face's plane, one unit out along the normal.
			EXPECT_FLOAT_EQ(glm::dot(glm::vec3(v.x, v.y, v.z), n), 1.0f);
			EXPECT_FLOAT_EQ(std::abs(v.x) + std::abs(v.y) + std::abs(v.z), 3.0f);
			expectVertex(v, {v.x, v.y, v.z}, n, uvs[k]);
		}
	}
	// The first corners as listed (top face starts at (-s, s, s), back face at (s, s, -s)).
	expectVertex(cube->vertices[0], {-1, 1, 1}, faceNormals[0], uvs[0]);
	// Vertex 13 is face 3 (the -z face), corner 1, since 13 = 3 * 4 + 1.
	expectVertex(cube->vertices[13], {-1, 1, -1}, faceNormals[3], uvs[1]);
}

TEST_F(MeshTest, TriMeshSplitsEachQuadAlongTheTwoToZeroDiagonal) {
	QuadMesh* empty = new QuadMesh();
	// An empty quad mesh gives empty lists; the source is deleted by the test, separately from the
	// TriMesh.
	std::unique_ptr<TriMesh> none(new TriMesh(empty));
	EXPECT_TRUE(none->vertices.empty());
	EXPECT_TRUE(none->indices.empty());
	delete empty;

	std::unique_ptr<QuadMesh> quads(makePlaneMesh(1, 1));
	// Four more vertices form a second quad, indices 4 to 7.
	for (int i = 0; i < 4; ++i) quads->pushVert(Vertex(10.0f + i, 20, 0));
	const std::vector<Vertex> before = quads->vertices;
	std::unique_ptr<TriMesh> tris(new TriMesh(quads.get()));
	// Each quad a, b, c, d becomes a, b, c then c, d, a; for the second quad that is 4, 5, 6, 6,
	// 7, 4.
	const int sourceOf[12] = {0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4};
	ASSERT_EQ(tris->vertices.size(), 12u);
	for (int i = 0; i < 12; ++i) {
		EXPECT_EQ(0, std::memcmp(&tris->vertices[i], &before[sourceOf[i]], sizeof(Vertex))) << "vertex " << i;
		EXPECT_EQ(tris->indices[i], static_cast<GLuint>(i));
	}
	EXPECT_EQ(tris->polygonalDrawMode, static_cast<GLenum>(GL_TRIANGLES));
	EXPECT_FALSE(tris->autoRelease);
	EXPECT_EQ(0, std::memcmp(quads->vertices.data(), before.data(), before.size() * sizeof(Vertex)));

	// Nine vertices: the third quad has only one corner, and conversion throws rather than read
	// past the end.
	quads->pushVert(Vertex(1, 1, 1));  // an incomplete third quad
	EXPECT_THROW(TriMesh broken(quads.get()), std::out_of_range);
}

TEST_F(MeshTest, ApplyTransformationBakesTheLocalMatrixIntoPositionsOnly) {
	// Vertex 0 starts at (-1, 2, 0); a quarter turn about z maps (x, y) to (-y, x), giving (-2,
	// -1, 0).
	std::unique_ptr<QuadMesh> plane(makePlaneMesh(1.0f, 2.0f));
	plane->clean();
	Transform transform;
	transform.setOrientation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
	plane->applyTransformation(&transform);
	EXPECT_TRUE(plane->dirty);
	// (-w, +h, 0) turns into (-h, -w, 0); the normal still faces +z.
	EXPECT_NEAR(plane->vertices[0].x, -2.0f, 1e-6);
	EXPECT_NEAR(plane->vertices[0].y, -1.0f, 1e-6);
	EXPECT_NEAR(plane->vertices[0].z, 0.0f, 1e-6);
	EXPECT_FLOAT_EQ(plane->vertices[0].nz, 1.0f);
	EXPECT_FLOAT_EQ(plane->vertices[0].u, 0.0f);
}

// A plane has four vertices, so index 4 is one past the end; with no textures, removing the first
// throws too.
TEST_F(MeshTest, CheckedAccessThrowsPastTheEnd) {
	std::unique_ptr<QuadMesh> plane(makePlaneMesh(1, 1));
	EXPECT_THROW(plane->setNormal(4, 0, 0, 1), std::out_of_range);
	EXPECT_THROW(plane->setUV(4, 0, 0), std::out_of_range);
	EXPECT_THROW(plane->removeFirstTexture(), std::out_of_range);
	EXPECT_NO_THROW(plane->setUV(3, 0.25f, 0.75f));
	EXPECT_FLOAT_EQ(plane->vertices[3].v, 0.75f);
}

TEST_F(MeshTest, CleanUploadsBothListsWholeAndClearsDirty) {
	// A new mesh is loaded at construction and starts clean; pushVert marks it dirty.
	std::unique_ptr<QuadMesh> mesh(new QuadMesh());
	EXPECT_TRUE(mesh->loaded);
	EXPECT_FALSE(mesh->dirty);
	EXPECT_TRUE(glIsVertexArray(mesh->vaoId));
	mesh->pushVert(Vertex(1, 2, 3, 0.1f, 0.2f, 0.3f, 0.4f, 0, 1, 0, 0.5f, 0.25f));
	mesh->pushVert(Vertex(4, 5, 6));
	EXPECT_TRUE(mesh->dirty);
	mesh->clean();
	EXPECT_FALSE(mesh->dirty);
	expectBuffersMatch(*mesh);
}

// An upload leaves the caller's bindings as they were: its vertex array, its array buffer and
// that array's index buffer, vertex array 0 included (a caller may draw from array 0 itself).
TEST_F(MeshTest, CleanPutsBackTheCallersBuffers) {
	std::unique_ptr<QuadMesh> mesh(new QuadMesh());
	GLuint callersArray = 0, callersBuffers[2] = {};
	glGenVertexArrays(1, &callersArray);
	glGenBuffers(2, callersBuffers);
	auto bound = [](GLenum binding) {
		GLint id = -1;
		glGetIntegerv(binding, &id);
		return static_cast<GLuint>(id);
	};
	// Both vertex array 0 and a caller's array are tried, since each holds its own index buffer
	// binding. Each pass adds a vertex and cleans again.
	for (GLuint array : {0u, callersArray}) {
		glBindVertexArray(array);
		glBindBuffer(GL_ARRAY_BUFFER, callersBuffers[0]);
		glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, callersBuffers[1]);
		mesh->pushVert(Vertex(1, 2, 3));
		mesh->clean();
		EXPECT_EQ(bound(GL_VERTEX_ARRAY_BINDING), array);
		EXPECT_EQ(bound(GL_ARRAY_BUFFER_BINDING), callersBuffers[0]) << "array " << array;
		EXPECT_EQ(bound(GL_ELEMENT_ARRAY_BUFFER_BINDING), callersBuffers[1]) << "array " << array;
	}
	glBindVertexArray(0);
	glBindBuffer(GL_ARRAY_BUFFER, 0);
	glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
	expectBuffersMatch(*mesh);
	glDeleteBuffers(2, callersBuffers);
	glDeleteVertexArrays(1, &callersArray);
	// The whole sequence, including the uploads into a mesh that binds its own objects, must raise
	// no GL error.
	EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Once unloaded the mesh has no objects: clean must leave dirty set and call no GL, and the next
// load uploads all five vertices (four from the plane, one pushed).
TEST_F(MeshTest, CleanOnAnUnloadedMeshKeepsTheDataForTheNextLoad) {
	std::unique_ptr<QuadMesh> mesh(makePlaneMesh(1, 1));
	mesh->unload();
	EXPECT_EQ(mesh->vaoId, 0u);
	mesh->pushVert(Vertex(7, 8, 9));
	mesh->clean();
	EXPECT_TRUE(mesh->dirty);
	EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
	mesh->load();
	EXPECT_FALSE(mesh->dirty);
	ASSERT_EQ(mesh->vertices.size(), 5u);
	expectBuffersMatch(*mesh);
}

// Offsets follow the vertex layout of float fields: position at 0, colour (4 floats) at 12,
// normals at 28, uvs at 40, with a 48-byte stride. Attribute state belongs to the vertex array, so
// the mesh's array is bound before the queries.
TEST_F(MeshTest, DefaultAttributesFollowTheVertexLayout) {
	std::unique_ptr<QuadMesh> mesh(makePlaneMesh(1, 1));
	mesh->configureDefaultVertexAttributes(shader);
	struct Expected {
		GLint location, size, offset;
	};
	const Expected table[] = {{shader->aVertexPositionLoc, 3, 0},
							  {shader->aVertexColorLoc, 4, 12},
							  {shader->aVertexNormalsLoc, 3, 28},
							  {shader->aVertexUVsLoc, 2, 40}};
	glBindVertexArray(mesh->vaoId);
	for (const Expected& e : table) {
		ASSERT_NE(e.location, -1);
		const GLuint loc = static_cast<GLuint>(e.location);
		GLint enabled = 0, size = 0, stride = 0, buffer = 0;
		void* offset = nullptr;
		glGetVertexAttribiv(loc, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
		glGetVertexAttribiv(loc, GL_VERTEX_ATTRIB_ARRAY_SIZE, &size);
		glGetVertexAttribiv(loc, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
		glGetVertexAttribiv(loc, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &buffer);
		glGetVertexAttribPointerv(loc, GL_VERTEX_ATTRIB_ARRAY_POINTER, &offset);
		SCOPED_TRACE(e.location);
		EXPECT_EQ(enabled, GL_TRUE);
		EXPECT_EQ(size, e.size);
		EXPECT_EQ(stride, 48);
		EXPECT_EQ(buffer, static_cast<GLint>(mesh->vboId));
		EXPECT_EQ(reinterpret_cast<std::intptr_t>(offset), e.offset);
	}
	glBindVertexArray(0);
}

TEST_F(MeshTest, AShaderWithoutColourStillGetsItsOtherAttributes) {
	Shader plain;
	plain.setSource("#version 150\nin vec3 aVertexPosition;\nin vec3 aVertexNormals;\nin vec2 aVertexUVs;\n"
					"out vec2 uv;\nvoid main(){ uv = aVertexUVs + aVertexNormals.xy; gl_Position = "
					"vec4(aVertexPosition, 1.0); }",
					"#version 150\nin vec2 uv;\nout vec4 outColor;\nvoid main(){ outColor = vec4(uv, 0, 1); }");
	plain.load();
	// The shader has no colour input, so its location is -1 and configuration must skip it without
	// disturbing the rest.
	ASSERT_EQ(plain.aVertexColorLoc, -1);
	std::unique_ptr<QuadMesh> mesh(makePlaneMesh(1, 1));
	mesh->configureDefaultVertexAttributes(&plain);
	glBindVertexArray(mesh->vaoId);
	for (GLint loc : {plain.aVertexPositionLoc, plain.aVertexNormalsLoc, plain.aVertexUVsLoc}) {
		ASSERT_NE(loc, -1);
		GLint enabled = 0;
		glGetVertexAttribiv(static_cast<GLuint>(loc), GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
		EXPECT_EQ(enabled, GL_TRUE) << loc;
	}
	glBindVertexArray(0);
	plain.unload();
}

TEST_F(MeshTest, DrawRangeEndsAtTheLastVertexIndex) {
	std::unique_ptr<QuadMesh> plane(makePlaneMesh(1, 1));
	// Shared vertices, as the OBJ reader makes them: more indices than vertices.
	std::unique_ptr<TriMesh> shared(new TriMesh(true));
	for (int i = 0; i < 4; ++i) shared->vertices.push_back(Vertex(float(i), 0, 0));
	shared->indices = {0, 1, 2, 2, 3, 0};
	shared->dirty = true;
	std::unique_ptr<QuadMesh> empty(new QuadMesh());
	struct Case {
		MeshInterface* mesh;
		GLenum mode;
		GLuint end;
		GLsizei count;
	} cases[] = {{plane.get(), GL_QUADS, 3, 4}, {shared.get(), GL_TRIANGLES, 3, 6}, {empty.get(), GL_QUADS, 0, 0}};
	options.shader = shader;
	DrawRecorder recorder;
	for (const Case& c : cases) {
		recordedDraws.clear();
		c.mesh->render(&matrixStack, &options);
		ASSERT_EQ(recordedDraws.size(), 1u);
		const DrawCall& d = recordedDraws[0];
		EXPECT_EQ(d.mode, c.mode);
		EXPECT_EQ(d.start, 0u);
		EXPECT_EQ(d.end, c.end);
		EXPECT_EQ(d.count, c.count);
		EXPECT_EQ(d.boundVao, static_cast<GLint>(c.mesh->vaoId));
		EXPECT_EQ(d.program, static_cast<GLint>(shader->programId));
		// The options record the vertex array and program the render left bound.
		EXPECT_EQ(options.vao, c.mesh->vaoId);
		EXPECT_EQ(options.program, shader->programId);
	}
	GLint vaoAfter = -1;
	glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vaoAfter);
	EXPECT_EQ(vaoAfter, 0);  // the binding from before the draw is back
}

// The recorder stays alive for every case below, so any draw at all would show up in
// recordedDraws.
TEST_F(MeshTest, RenderSkipsInvisibleUnshadedAndBrokenMeshes) {
	std::unique_ptr<QuadMesh> plane(makePlaneMesh(1, 1));
	DrawRecorder recorder;
	LogCapture log;

	// An invisible mesh returns before loading, so it stays unloaded and dirty.
	plane->setVisible(false);
	plane->unload();
	options.shader = shader;
	plane->render(&matrixStack, &options);
	EXPECT_FALSE(plane->loaded);  // not even loaded again
	EXPECT_TRUE(plane->dirty);
	plane->setVisible(true);

	options.shader = nullptr;
	plane->render(&matrixStack, &options);
	EXPECT_TRUE(log.contains(Log::Level::WARN, "Mesh has no shader"));

	// Drawing trusts the mesh's own record of its objects: one whose load made none is skipped.
	struct Hollow : QuadMesh {
		// Its load only sets the flag and creates no GL objects, so vaoId stays 0 after unload and
		// the render must refuse to draw.
		Hollow() : NodeResource(true) {}
		void load() override { loaded = true; }
	};
	std::unique_ptr<Hollow> hollow(new Hollow());
	hollow->unload();
	options.shader = shader;
	hollow->render(&matrixStack, &options);
	EXPECT_TRUE(hollow->loaded);
	EXPECT_TRUE(log.contains(Log::Level::WARN, "Mesh VAO is invalid"));

	// No case drew, and the options' recorded vertex array and program were never set.
	EXPECT_TRUE(recordedDraws.empty());
	EXPECT_EQ(options.vao, 0u);
	EXPECT_EQ(options.program, 0u);
}

TEST_F(MeshTest, UnloadThenRenderRebuildsAndUploadsAgain) {
	std::unique_ptr<QuadMesh> plane(makePlaneMesh(1, 1));
	plane->configureDefaultVertexAttributes(shader);
	// Unloading zeroes all three ids and marks the mesh dirty, so the uv set next must reach the
	// GPU when render reloads it.
	plane->unload();
	EXPECT_EQ(plane->vaoId, 0u);
	EXPECT_EQ(plane->vboId, 0u);
	EXPECT_EQ(plane->iboId, 0u);
	EXPECT_TRUE(plane->dirty);
	plane->setUV(0, 0.5f, 0.5f);
	options.shader = shader;
	DrawRecorder recorder;
	plane->render(&matrixStack, &options);
	EXPECT_TRUE(plane->loaded);
	EXPECT_TRUE(glIsVertexArray(plane->vaoId));
	EXPECT_EQ(recordedDraws.size(), 1u);
	expectBuffersMatch(*plane);
}

TEST_F(MeshTest, DestructorReleasesTexturesEvenWhenItsGlObjectsAreGone) {
	// Each pushTexture adds one reference to the texture, two in all; deleting the mesh must drop
	// both.
	Texture kept("", false, false, false);
	for (bool breakVao : {false, true}) {
		SCOPED_TRACE(breakVao ? "broken vertex array" : "healthy mesh");
		LogCapture log;
		QuadMesh* mesh = makePlaneMesh(1, 1);
		mesh->pushTexture(&kept);
		mesh->pushTexture(&kept);
		EXPECT_EQ(kept.referenceCount, 2);
		const GLuint vbo = mesh->vboId;
		// Deleting the vertex array first makes the destructor warn and keep its buffers, so the
		// test deletes the vertex buffer itself.
		if (breakVao) glDeleteVertexArrays(1, &mesh->vaoId);
		delete mesh;
		EXPECT_EQ(kept.referenceCount, 0);
		EXPECT_EQ(log.contains(Log::Level::WARN, "Mesh VAO is invalid"), breakVao);
		// A healthy mesh deletes its buffers; a broken one leaves them rather than guess.
		EXPECT_EQ(glIsBuffer(vbo) == GL_TRUE, breakVao);
		if (breakVao) glDeleteBuffers(1, &vbo);
	}
}

// Removing the first texture drops its reference and moves the second to index 0; the last call
// then empties the list.
TEST_F(MeshTest, RemoveFirstTextureReleasesItAndShiftsTheRest) {
	Texture first("", false, false, false);
	Texture second("", false, false, false);
	std::unique_ptr<QuadMesh> mesh(new QuadMesh());
	mesh->pushTexture(&first);
	mesh->pushTexture(&second);
	mesh->removeFirstTexture();
	EXPECT_EQ(first.referenceCount, 0);
	EXPECT_EQ(second.referenceCount, 1);
	ASSERT_EQ(mesh->textures.size(), 1u);
	EXPECT_EQ(mesh->textures[0], &second);
	mesh->removeFirstTexture();
}

// No recorder is alive here, so the draw is real; the shader ignores the matrix stack and takes
// positions as clip space.
TEST_F(MeshTest, ColouredPlaneFillsItsPixels) {
	std::unique_ptr<QuadMesh> plane(makePlaneMesh(0.5f, 0.5f));
	for (Vertex& v : plane->vertices) {
		v.red = 1.0f;
		v.green = 0.0f;
		v.blue = 0.0f;
	}
	plane->dirty = true;
	plane->configureDefaultVertexAttributes(shader);
	glViewport(0, 0, 256, 256);
	glDisable(GL_DEPTH_TEST);
	glClearColor(0, 0, 1, 1);
	glClear(GL_COLOR_BUFFER_BIT);
	options.shader = shader;
	plane->render(&matrixStack, &options);
	// Clip space -0.5..0.5 covers window pixels 64..191.
	unsigned char inside[4] = {}, outside[4] = {};
	glReadPixels(128, 128, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, inside);
	glReadPixels(20, 20, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, outside);
	EXPECT_EQ(inside[0], 255);
	EXPECT_EQ(inside[2], 0);
	EXPECT_EQ(outside[0], 0);
	EXPECT_EQ(outside[2], 255);
}

}  // namespace
