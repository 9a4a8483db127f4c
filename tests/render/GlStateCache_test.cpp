#include "GlContext.h"

#include "render/GlStateCache.h"
#include "render/MeshFactory.h"
#include "render/ProgrammaticTexture.h"
#include "render/QuadMesh.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {
// Mesa hands out fresh names unless asked to reuse freed ones, as other drivers do.
const bool REUSE_NAMES = setenv("force_gl_names_reuse", "true", 1) == 0;

GLint bound(GLenum binding) {
	GLint id = -1;
	glGetIntegerv(binding, &id);
	return id;
}

std::unique_ptr<ProgrammaticTexture> loadedTexture() {
	auto texture = std::make_unique<ProgrammaticTexture>(false);
	texture->width = texture->height = 2;
	texture->channels = 4;
	texture->numPixels = 4;
	texture->numBytes = 16;
	texture->data = static_cast<unsigned char*>(std::calloc(16, 1));
	texture->load();
	return texture;
}

class GlStateCacheTest : public ::testing::Test {
protected:
	void SetUp() override {
		ASSERT_TRUE(REUSE_NAMES);
		GlContext::ensure();
		glBindVertexArray(0);
		glUseProgram(0);
		glActiveTexture(GL_TEXTURE0);
		GlStateCache::beginScope();
	}
	void TearDown() override {
		GlStateCache::endScope();
		glBindVertexArray(0);
		glUseProgram(0);
	}
};
}

// A texture deleted by the engine while a scope is open, whose name then comes back for a new
// texture, is bound again for real and gets its sampling: the record forgot it when it went.
TEST_F(GlStateCacheTest, ATextureNameThatComesBackIsBoundForReal) {
	auto texture = loadedTexture();
	const GLuint name = texture->textureId;
	GlStateCache::activeTexture(0);
	GlStateCache::bindTexture(name);
	GlStateCache::setSampling(GL_CLAMP_TO_EDGE, GL_NEAREST, GL_NEAREST);
	texture->unload();
	texture->load();
	ASSERT_EQ(texture->textureId, name) << "the name was not reused";
	GlStateCache::bindTexture(name);
	EXPECT_EQ(bound(GL_TEXTURE_BINDING_2D), static_cast<GLint>(name));
	GlStateCache::setSampling(GL_CLAMP_TO_EDGE, GL_NEAREST, GL_NEAREST);
	GLint minFilter = -1;
	glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
	EXPECT_EQ(minFilter, GL_NEAREST);
	GLint width = 0;
	glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
	EXPECT_EQ(width, 2) << "the pixels went to the new texture";
	EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Outside a scope nothing is taken on trust; a scope puts back the vertex array it began with.
TEST_F(GlStateCacheTest, OnlyAnOpenScopeSkipsAndItsEndRestoresTheVertexArray) {
	std::unique_ptr<QuadMesh> mesh(makePlaneMesh(1, 1));
	GlStateCache::endScope();
	GlStateCache::bindVertexArray(mesh->vaoId);
	glBindVertexArray(0);  // behind the record's back, allowed outside a scope
	GlStateCache::bindVertexArray(mesh->vaoId);
	EXPECT_EQ(bound(GL_VERTEX_ARRAY_BINDING), static_cast<GLint>(mesh->vaoId));

	GLuint callers = 0;
	glGenVertexArrays(1, &callers);
	glBindVertexArray(callers);
	GlStateCache::beginScope();
	GlStateCache::beginScope();
	GlStateCache::bindVertexArray(mesh->vaoId);
	GlStateCache::endScope();
	EXPECT_EQ(bound(GL_VERTEX_ARRAY_BINDING), static_cast<GLint>(callers)) << "the inner scope began with it too";
	GlStateCache::bindVertexArray(mesh->vaoId);
	GlStateCache::endScope();
	EXPECT_EQ(bound(GL_VERTEX_ARRAY_BINDING), static_cast<GLint>(callers));
	EXPECT_FALSE(GlStateCache::trusted());
	EXPECT_EQ(GlStateCache::scope(), 0u);
	glBindVertexArray(0);
	glDeleteVertexArrays(1, &callers);
	GlStateCache::beginScope();
}
