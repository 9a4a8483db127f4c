/*
 * Tests how a MeshEntity holds and loads its mesh and shader. Construction with a compiled shader
 * loads the entity and takes a reference on both. setShader moves the reference and refuses an
 * uncompiled shader by throwing a string before changing anything. Rendering prefers the options'
 * override shader and then restores the current one, and an unload followed by a load draws the
 * same pixels. The fixture compiles two shaders and holds one reference on each, so a count of 1
 * means only the test holds a shader and 2 means one entity holds it too.
 */
#include "GlContext.h"
#include "LogCapture.h"

#include "core/MatrixStack.h"
#include "core/RenderOptions.h"
#include "core/Transform.h"
#include "render/ComponentShaderBase.h"
#include "render/MeshEntity.h"
#include "render/MeshFactory.h"
#include "render/QuadMesh.h"
#include "render/ShaderComponentMVP.h"
#include "render/ShaderComponentTexture.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Builds a shader with MVP and texture components and compiles it here, so setShader will accept
// it.
ComponentShaderBase* makeCompiledShader() {
	ComponentShaderBase* shader = new ComponentShaderBase();
	shader->components.push_back(new ShaderComponentMVP(shader));
	shader->components.push_back(new ShaderComponentTexture(shader, -1.0f));
	shader->compileShader();
	return shader;
}

// Checks whether the shader's position attribute is enabled in the mesh's vertex array, which
// shows the mesh was wired to that shader; the array is unbound afterwards.
bool positionAttributeEnabled(MeshInterface* mesh, Shader* shader) {
	GLint enabled = 0;
	glBindVertexArray(mesh->vaoId);
	glGetVertexAttribiv(static_cast<GLuint>(shader->aVertexPositionLoc), GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
	glBindVertexArray(0);
	return enabled == GL_TRUE;
}

// Two compiled shaders the test holds one reference to each, so counts can be read after releases.
class MeshEntityTest : public ::testing::Test {
protected:
	void SetUp() override {
		GlContext::ensure();
		for (ComponentShaderBase*& s : shaders) {
			s = makeCompiledShader();
			s->incrementReferenceCount();
		}
	}
	void TearDown() override {
		// Drops the test's reference, deleting any shader that no entity still holds.
		for (ComponentShaderBase* s : shaders) s->decrementAndDelete();
	}

	ComponentShaderBase* shaders[2] = {};
	MatrixStack matrixStack;
	RenderOptions options;
};

TEST_F(MeshEntityTest, ACompiledShaderLoadsTheEntityAtConstruction) {
	QuadMesh* mesh = makePlaneMesh(0.5f, 0.5f);
	auto entity = std::make_unique<MeshEntity>(mesh, shaders[0]);
	EXPECT_TRUE(entity->loaded);
	EXPECT_TRUE(shaders[0]->loaded);
	EXPECT_EQ(shaders[0]->referenceCount, 2);
	// The entity holds the mesh's only reference.
	EXPECT_EQ(mesh->referenceCount, 1);
	EXPECT_TRUE(positionAttributeEnabled(mesh, shaders[0]));
	// The mesh hangs under a transform of its own inside the child transform.
	ASSERT_NE(entity->meshTransform, nullptr);
	EXPECT_TRUE(entity->meshTransform->hasChild(mesh));
	EXPECT_TRUE(entity->childTransform->hasChild(entity->meshTransform));

	mesh->incrementReferenceCount();  // keep it past the entity
	entity.reset();
	// Destroying the entity releases one reference on the shader and one on the mesh.
	EXPECT_EQ(shaders[0]->referenceCount, 1);
	EXPECT_EQ(mesh->referenceCount, 1);
	mesh->decrementAndDelete();
}

TEST_F(MeshEntityTest, SetShaderMovesTheCountAndRefusesUncompiledShaders) {
	auto entity = std::make_unique<MeshEntity>(makePlaneMesh(1, 1), shaders[0]);
	entity->setShader(shaders[0], true);
	EXPECT_EQ(shaders[0]->referenceCount, 2);  // the same shader again changes nothing

	ComponentShaderBase* uncompiled = new ComponentShaderBase();
	uncompiled->incrementReferenceCount();
	try {
		entity->setShader(uncompiled, true);
		ADD_FAILURE() << "an uncompiled shader was accepted";
	} catch (const char* message) {
		EXPECT_STREQ(message, "shader not compiled; cannot setShader");
	}
	// Refused before anything changed: the old shader is still held and counted.
	EXPECT_EQ(entity->shader, shaders[0]);
	EXPECT_EQ(shaders[0]->referenceCount, 2);
	EXPECT_EQ(uncompiled->referenceCount, 1);
	uncompiled->decrementAndDelete();

	entity->setShader(shaders[1], true);
	EXPECT_EQ(shaders[0]->referenceCount, 1);
	EXPECT_EQ(shaders[1]->referenceCount, 2);

	// A null shader is accepted; rendering then only logs a warning.
	entity->setShader(nullptr, true);
	EXPECT_EQ(entity->shader, nullptr);
	EXPECT_EQ(shaders[1]->referenceCount, 1);
	LogCapture log;
	entity->render(&matrixStack, &options);
	EXPECT_TRUE(log.contains(Log::Level::WARN, "Mesh has no shader"));
}

TEST_F(MeshEntityTest, AShaderSetOnALoadedEntityIsLoadedAndWired) {
	QuadMesh* mesh = makePlaneMesh(1, 1);
	auto entity = std::make_unique<MeshEntity>(mesh, nullptr);
	EXPECT_FALSE(entity->loaded);
	entity->load();
	EXPECT_TRUE(entity->loaded);
	EXPECT_FALSE(shaders[1]->loaded);
	// The entity is already loaded, so setShader loads the new shader and wires the mesh's
	// attributes to it.
	entity->setShader(shaders[1], true);
	EXPECT_TRUE(shaders[1]->loaded);
	EXPECT_TRUE(positionAttributeEnabled(mesh, shaders[1]));
}

TEST_F(MeshEntityTest, OverrideShaderWinsAndTheCurrentShaderIsRestored) {
	auto entity = std::make_unique<MeshEntity>(makePlaneMesh(1, 1), shaders[0]);
	shaders[1]->load();
	Shader* outer = shaders[0];
	options.shader = outer;
	options.overrideShader = shaders[1];
	entity->render(&matrixStack, &options);
	// The override's program is the one used, and the earlier options.shader is put back after the
	// draw.
	EXPECT_EQ(options.program, shaders[1]->programId);
	EXPECT_EQ(options.shader, outer);

	options.overrideShader = nullptr;
	options.shader = nullptr;
	entity->render(&matrixStack, &options);
	EXPECT_EQ(options.program, shaders[0]->programId);
	EXPECT_EQ(options.shader, nullptr);

	// An invisible entity leaves the options exactly as they were.
	RenderOptions untouched;
	entity->setVisible(false);
	entity->render(&matrixStack, &untouched);
	EXPECT_EQ(untouched.vao, 0u);
	EXPECT_EQ(untouched.program, 0u);
	EXPECT_EQ(untouched.shader, nullptr);
}

// Clears and reads back a 64×64 area. The shader is made current and given a clean call with a
// fresh stack and options, then options.shader is reset to null before the entity renders.
std::vector<unsigned char> drawAndRead(MeshEntity* entity, Shader* shader) {
	glViewport(0, 0, 64, 64);
	glDisable(GL_DEPTH_TEST);
	glClearColor(0, 0, 0, 1);
	glClear(GL_COLOR_BUFFER_BIT);
	MatrixStack stack;
	RenderOptions options;
	glUseProgram(shader->programId);
	options.shader = shader;
	shader->clean(&stack, &options, nullptr);
	options.shader = nullptr;
	entity->render(&stack, &options);
	std::vector<unsigned char> pixels(64 * 64 * 4);
	glReadPixels(0, 0, 64, 64, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
	return pixels;
}

TEST_F(MeshEntityTest, UnloadThenLoadDrawsTheSamePixels) {
	QuadMesh* mesh = makePlaneMesh(0.5f, 0.25f);
	// Changing vertex colours and setting dirty gives a gradient, so an attribute bound to the
	// wrong location after a reload would change the pixels.
	mesh->vertices[0].green = 0.0f;  // a colour gradient, so a wrong attribute shows
	mesh->vertices[2].blue = 0.0f;
	mesh->dirty = true;
	auto entity = std::make_unique<MeshEntity>(mesh, shaders[0]);
	const std::vector<unsigned char> before = drawAndRead(entity.get(), shaders[0]);
	// Byte (32*64+32)*4 is the red channel of the centre pixel.
	ASSERT_EQ(before[(32 * 64 + 32) * 4], 255);  // the plane is there

	entity->unload();
	EXPECT_FALSE(entity->loaded);
	EXPECT_FALSE(shaders[0]->loaded);
	// Unloading the entity also unloads its shader and deletes the mesh's vertex array.
	EXPECT_EQ(mesh->vaoId, 0u);
	entity->load();
	EXPECT_TRUE(shaders[0]->loaded);
	const std::vector<unsigned char> after = drawAndRead(entity.get(), shaders[0]);
	EXPECT_TRUE(before == after);
}

}  // namespace
