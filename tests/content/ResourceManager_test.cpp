/*
 * Loads a scenario with three textures through ResourceManager and reads every texture's pixels
 * back from GL. It then unloads everything, destroys and recreates the window together with its GL
 * context, loads again, and expects live texture ids with identical pixels. The default texture
 * and the default sampler's texture are included, so the defaults must be reloaded along with the
 * scenario's own assets.
 */
#include "ContentFixture.h"
#include "LogCapture.h"
#include "content/AssetTexture.h"
#include "content/AssetTextureSampler.h"
#include "content/ResourceManager.h"
#include "content/Scenario.h"
#include "core/Quen.h"
#include "render/Texture.h"
#include "render/TextureSampler.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <vector>

namespace {
// Reads mip level 0 back as RGBA bytes. A pack alignment of 1 keeps rows unpadded, so width ×
// height × 4 fits exactly for any width.
std::vector<unsigned char> pixelsOf(Texture* texture) {
	std::vector<unsigned char> pixels(static_cast<size_t>(texture->width) * texture->height * 4);
	glBindTexture(GL_TEXTURE_2D, texture->textureId);
	glPixelStorei(GL_PACK_ALIGNMENT, 1);
	glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
	return pixels;
}

// What a full-screen toggle does to the window: a new one, with a new context.
void recreateWindow() {
	glfwDestroyWindow(quen::window);
	quen::window = quen::createWindow();
	glfwMakeContextCurrent(quen::window);
}
}

class ResourceManagerTest : public ContentFixture {};

TEST_F(ResourceManagerTest, EveryTextureComesBackInANewWindow) {
	copyFile("assets/engine basics/splash-engine.png", "assets/textures/splash.png");
	writeScenario(R"({"assets": [
		{"id": "splash", "type": "texture", "src": "splash.png"},
		{"id": "dorit", "type": "texture"},
		{"id": "sampled", "type": "textureSampler"}
	]})");
	LogCapture log;
	auto* scenario = new Scenario("assets/scenario.json");
	Scenario::mainScenario = scenario;
	ResourceManager::resources.push_back(scenario);
	ResourceManager::load();

	std::vector<Texture*> textures = {
		Scenario::getTexture("splash")->texture, Scenario::getTexture("dorit")->texture,
		dynamic_cast<AssetTextureSampler*>(scenario->getAsset("textureSampler", "sampled"))->sampler->texture,
		Scenario::defaultTexture->texture, Scenario::defaultTextureSampler->sampler->texture};
	std::vector<std::vector<unsigned char>> before;
	for (Texture* texture : textures) {
		ASSERT_TRUE(texture->loaded);
		before.push_back(pixelsOf(texture));
	}

	// Unloading runs while the old context is still current, and loading runs only after the new
	// one is made current, so every texture must be created again in the new context.
	ResourceManager::unload();
	for (Texture* texture : textures) EXPECT_FALSE(texture->loaded);
	EXPECT_FALSE(scenario->loaded);
	recreateWindow();
	ResourceManager::load();

	for (size_t i = 0; i < textures.size(); ++i) {
		ASSERT_TRUE(textures[i]->loaded) << i;
		EXPECT_TRUE(glIsTexture(textures[i]->textureId)) << i;
		EXPECT_EQ(pixelsOf(textures[i]), before[i]) << i;
	}
	// deleteResources frees the scenario pushed above and also clears mainScenario, as checked
	// next.
	ResourceManager::deleteResources();
	EXPECT_EQ(Scenario::mainScenario, nullptr);
}
