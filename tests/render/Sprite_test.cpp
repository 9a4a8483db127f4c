#include "GlContext.h"
#include "LogCapture.h"

#include "render/ComponentShaderBase.h"
#include "render/MeshInterface.h"
#include "render/ShaderComponentMVP.h"
#include "render/ShaderComponentTexture.h"
#include "render/Sprite.h"
#include "render/Texture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A texture of a given size that nothing loads; sizing reads only width and height.
std::unique_ptr<Texture> sizedTexture(int width, int height) {
	auto texture = std::make_unique<Texture>("", false, false, false);
	texture->width = width;
	texture->height = height;
	return texture;
}

void expectCorners(const MeshInterface* mesh, float w, float h) {
	const float expected[4][2] = {{-w, h}, {w, h}, {w, -h}, {-w, -h}};
	for (int i = 0; i < 4; ++i) {
		EXPECT_FLOAT_EQ(mesh->vertices[i].x, expected[i][0]) << "corner " << i;
		EXPECT_FLOAT_EQ(mesh->vertices[i].y, expected[i][1]) << "corner " << i;
	}
}

class SpriteTest : public ::testing::Test {
protected:
	void SetUp() override {
		GlContext::ensure();
		shader = new ComponentShaderBase();
		shader->components.push_back(new ShaderComponentMVP(shader));
		shader->components.push_back(new ShaderComponentTexture(shader, -1.0f));
		shader->compileShader();
		shader->incrementReferenceCount();
		sprite = std::make_unique<Sprite>(shader);
	}
	void TearDown() override {
		sprite.reset();
		shader->decrementAndDelete();
	}

	ComponentShaderBase* shader = nullptr;
	std::unique_ptr<Sprite> sprite;
};

TEST_F(SpriteTest, PrimaryTextureShapesTheSquareAfterItsAspect) {
	struct Case {
		int width, height;
		float w, h;
	} cases[] = {{64, 32, 0.5f, 0.25f}, {32, 64, 0.25f, 0.5f}, {16, 16, 0.5f, 0.5f}, {3, 1, 0.5f, 1.0f / 6.0f}};
	expectCorners(sprite->mesh, 0.5f, 0.5f);
	for (const Case& c : cases) {
		SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
		auto texture = sizedTexture(c.width, c.height);
		sprite->mesh->clean();
		sprite->setPrimaryTexture(texture.get());
		expectCorners(sprite->mesh, c.w, c.h);
		EXPECT_TRUE(sprite->mesh->dirty);
		// Only x and y move.
		EXPECT_FLOAT_EQ(sprite->mesh->vertices[2].u, 1.0f);
		EXPECT_FLOAT_EQ(sprite->mesh->vertices[2].nz, 1.0f);
		EXPECT_FLOAT_EQ(sprite->mesh->vertices[2].z, 0.0f);
		sprite->mesh->removeFirstTexture();
	}
}

TEST_F(SpriteTest, ReplacingThePrimaryTextureReleasesTheOldOne) {
	auto first = sizedTexture(64, 32);
	auto second = sizedTexture(32, 32);
	sprite->setPrimaryTexture(first.get());
	EXPECT_EQ(first->referenceCount, 1);
	sprite->setPrimaryTexture(second.get());
	EXPECT_EQ(first->referenceCount, 0);
	EXPECT_EQ(second->referenceCount, 1);
	ASSERT_EQ(sprite->mesh->textures.size(), 1u);
	EXPECT_EQ(sprite->mesh->textures[0], second.get());
	// Setting the texture it already has keeps exactly one count.
	sprite->setPrimaryTexture(second.get());
	EXPECT_EQ(second->referenceCount, 1);
	sprite.reset();  // the mesh goes with the sprite and releases its texture
	EXPECT_EQ(second->referenceCount, 0);
}

TEST_F(SpriteTest, ATextureWithoutSizeKeepsTheSquareAndWarns) {
	auto wide = sizedTexture(64, 32);
	sprite->setPrimaryTexture(wide.get());
	for (auto size : {std::make_pair(0, 0), std::make_pair(0, 8)}) {
		LogCapture log;
		auto empty = sizedTexture(size.first, size.second);
		sprite->setPrimaryTexture(empty.get());
		EXPECT_EQ(log.messages(Log::Level::WARN).size(), 1u);
		expectCorners(sprite->mesh, 0.5f, 0.25f);  // the shape from before, no NaN
		EXPECT_EQ(sprite->mesh->textures[0], empty.get());
		sprite->setPrimaryTexture(wide.get());
	}
	sprite->mesh->removeFirstTexture();  // the texture dies before the fixture's sprite
}

TEST_F(SpriteTest, SetUVsMapsArgumentsToCorners) {
	sprite->setUVs(0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f);
	// Arguments come as top left, top right, bottom left, bottom right; vertices run clockwise.
	const float expected[4][2] = {{0.1f, 0.2f}, {0.3f, 0.4f}, {0.7f, 0.8f}, {0.5f, 0.6f}};
	for (int i = 0; i < 4; ++i) {
		EXPECT_FLOAT_EQ(sprite->mesh->vertices[i].u, expected[i][0]);
		EXPECT_FLOAT_EQ(sprite->mesh->vertices[i].v, expected[i][1]);
	}
	EXPECT_TRUE(sprite->mesh->dirty);

	// A rectangle's top edge is y + height: it goes on the top corners.
	sprite->setUVs(quen::Rectangle(0.25f, 0.5f, 0.5f, 0.125f));
	const float fromRectangle[4][2] = {{0.25f, 0.625f}, {0.75f, 0.625f}, {0.75f, 0.5f}, {0.25f, 0.5f}};
	for (int i = 0; i < 4; ++i) {
		EXPECT_FLOAT_EQ(sprite->mesh->vertices[i].u, fromRectangle[i][0]) << "corner " << i;
		EXPECT_FLOAT_EQ(sprite->mesh->vertices[i].v, fromRectangle[i][1]) << "corner " << i;
	}
}

}  // namespace
