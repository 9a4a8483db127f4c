#include "EngineStart.h"
#include "LogCapture.h"
#include "ScreenPointer.h"
#include "content/ResourceManager.h"
#include "splash/Scene_Splash.h"
#include "core/Configuration.h"
#include "core/FileUtils.h"
#include "core/Game.h"
#include "core/MatrixStack.h"
#include "core/Mouse.h"
#include "core/Quen.h"
#include "core/RenderOptions.h"
#include "core/Scene.h"
#include "core/Step.h"
#include "core/Transform.h"
#include "render/ComponentShaderBase.h"
#include "render/MeshEntity.h"
#include "render/MeshFactory.h"
#include "render/OrthographicCamera.h"
#include "render/QuadMesh.h"
#include "render/ShaderComponentMVP.h"
#include "render/ShaderComponentTexture.h"
#include "render/Texture.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <array>
#include <vector>

namespace {
struct NoSplashGame : Game {
	using Game::Game;
	void addSplashes() override {}
};

// One green picture file, decoded again whenever its texture is loaded.
void writeGreenPicture() {
	std::vector<unsigned char> pixels(4 * 4 * 4);
	for (size_t i = 0; i < pixels.size(); i += 4) {
		pixels[i] = 0;
		pixels[i + 1] = 255;
		pixels[i + 2] = 0;
		pixels[i + 3] = 255;
	}
	stbi_write_png("green.png", 4, 4, 4, pixels.data(), 16);
}

// A scene whose one picture covers the whole window through an orthographic camera.
struct PictureScene : Scene {
	Texture* texture = new Texture("green.png", false, true, true);
	ComponentShaderBase* shader = new ComponentShaderBase();
	MeshEntity* picture;

	PictureScene() : Scene(nullptr) {
		auto* camera = new OrthographicCamera(0, 1, 0, 1, -10, 10);
		childTransform->addChild(camera);
		cameras.push_back(camera);
		activeCamera = camera;
		shader->components.push_back(new ShaderComponentMVP(shader));
		shader->components.push_back(new ShaderComponentTexture(shader, -1.0f));
		shader->compileShader();
		QuadMesh* plane = makePlaneMesh(1.0f, 1.0f);
		// The plane is loaded as it is made, so the picture it shows is loaded here.
		texture->load();
		plane->pushTexture(texture);
		picture = new MeshEntity(plane, shader);
		childTransform->addChild(picture);
	}
};

using Pixel = std::array<int, 3>;

// The centre, and with debug drawing on the root's axis indicator: red along the bottom edge,
// green along the left one.
struct Picture {
	Pixel centre, bottom, left;
	bool operator==(const Picture& other) const {
		return centre == other.centre && bottom == other.bottom && left == other.left;
	}
};

Pixel pixelAt(int x, int y) {
	unsigned char p[4] = {};
	glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
	return {p[0], p[1], p[2]};
}

Picture draw(Scene* scene) {
	int width = 0, height = 0;
	glfwGetWindowSize(quen::window, &width, &height);
	glViewport(0, 0, width, height);
	glClearColor(0, 0, 0, 1);
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
	MatrixStack matrixStack;
	RenderOptions options;
	options.viewPortWidth = width;
	options.viewPortHeight = height;
	scene->render(&matrixStack, &options);
	return {pixelAt(width / 2, height / 2), pixelAt(width / 2, 1), pixelAt(1, height / 2)};
}

// The engine's pointer is where GLFW's cursor is, y counted up from the bottom.
void expectPointerAtCursor(const Mouse* mouse) {
	double x = 0, y = 0;
	glfwGetCursorPos(quen::window, &x, &y);
	int width = 0, height = 0;
	glfwGetWindowSize(quen::window, &width, &height);
	EXPECT_DOUBLE_EQ(mouse->rawX, x);
	EXPECT_DOUBLE_EQ(mouse->rawY, height - y);
	EXPECT_DOUBLE_EQ(mouse->clampedX, x);
	EXPECT_DOUBLE_EQ(mouse->clampedY, height - y);
}

std::ostream& operator<<(std::ostream& out, const Picture& p) {
	for (const Pixel& pixel : {p.centre, p.bottom, p.left}) out << "(" << pixel[0] << "," << pixel[1] << "," << pixel[2] << ")";
	return out;
}
}

TEST(Fullscreen, ToggleRecreatesTheWindowAndEverythingOnTheGpu) {
	EngineStart::ensure();
	LogCapture log;
	writeGreenPicture();
	const std::string settingsBefore = readFile("data/config.json");
	const bool fullscreenBefore = config.fullscreen;
	ASSERT_FALSE(fullscreenBefore);

	auto* scene = new PictureScene();
	NoSplashGame game(scene, true, "main");
	auto* splash = new Scene_Splash(&game, new Texture("green.png", false, true, true), nullptr, 1.0f, 0, 0, 0);
	game.addSplash(splash);
	// Shared content registered with the resource manager, owned by it.
	auto* shared = new Texture("green.png", false, true, true);
	ResourceManager::resources.push_back(shared);
	game.init();
	game.load();
	const Pixel green{0, 255, 0}, red{255, 0, 0};
	ASSERT_EQ(draw(scene), (Picture{green, green, green}));
	quen::debugDrawing = true;
	const Picture debugPicture = draw(scene);
	ASSERT_EQ(debugPicture, (Picture{green, red, green}));
	while (glGetError() != GL_NO_ERROR) {}

	struct Toggle {
		bool fullscreen;
		int cursorMode;
	};
	// In the engine's captured mode, then with the cursor shown as the game shows it.
	const Toggle toggles[] = {{true, GLFW_CURSOR_DISABLED},
							  {false, GLFW_CURSOR_DISABLED},
							  {true, GLFW_CURSOR_NORMAL},
							  {false, GLFW_CURSOR_NORMAL}};
	const int modeBefore = quen::cursorMode;
	Mouse* mouse = Mouse::getInstance();
	for (const auto [fullscreen, cursorMode] : toggles) {
		SCOPED_TRACE(std::string(fullscreen ? "to full screen" : "back to a window") +
					 (cursorMode == GLFW_CURSOR_NORMAL ? ", cursor shown" : ", cursor captured"));
		quen::cursorMode = cursorMode;
		glfwSetInputMode(quen::window, GLFW_CURSOR, cursorMode);
		// The X pointer rests inside either window, far from the screen's centre. With no window
		// manager the server's focus follows it and may take input away: a click inside gives it back.
		ScreenPointer::moveTo(900, 200);
		quen::recaptureCallback(quen::window, GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
		quen::mouseButtonCallback(quen::window, GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 0);
		// The mouse moves in the old window, away from where the new window's cursor will be.
		quen::cursorPositionCallback(quen::window, 5.0, 7.0);
		game.toggleFullscreen();
		EXPECT_EQ(config.fullscreen, fullscreen);
		EXPECT_EQ(readFile("data/config.json"), settingsBefore);
		EXPECT_EQ(glfwGetWindowMonitor(quen::window) != nullptr, fullscreen);
		EXPECT_EQ(glfwGetCurrentContext(), quen::window);
		GLFWkeyfun keys = glfwSetKeyCallback(quen::window, nullptr);
		EXPECT_NE(keys, nullptr);
		glfwSetKeyCallback(quen::window, keys);
		EXPECT_FALSE(game.loaded);
		// The pointer starts where the new window's cursor is...
		expectPointerAtCursor(mouse);

		// Every object the game reaches is alive in the new context.
		EXPECT_TRUE(glIsTexture(scene->texture->textureId));
		EXPECT_TRUE(glIsProgram(scene->shader->programId));
		EXPECT_TRUE(glIsVertexArray(scene->picture->mesh->vaoId));
		EXPECT_TRUE(glIsProgram(splash->shader->programId));
		EXPECT_TRUE(glIsVertexArray(splash->image->mesh->vaoId));
		EXPECT_TRUE(shared->loaded);
		EXPECT_TRUE(glIsTexture(shared->textureId));
		EXPECT_TRUE(glIsProgram(Transform::transformIndicatorShader->programId));
		EXPECT_TRUE(glIsVertexArray(Transform::transformIndicatorMesh->vaoId));
		// A whole frame of the game, then the scene alone for its pixels.
		game.draw();
		EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
		EXPECT_EQ(draw(scene), debugPicture);
		EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

		// ...and stays there through the steps after it, whatever the new window's first reports
		// say about where the X pointer was.
		for (int i = 1; i <= 3; ++i) {
			SCOPED_TRACE("step " + std::to_string(i));
			game.accumulator = quen::step.targetFrameDuration;
			game.performGameLoop();
			expectPointerAtCursor(mouse);
		}
	}
	quen::debugDrawing = false;
	quen::cursorMode = modeBefore;
	glfwSetInputMode(quen::window, GLFW_CURSOR, modeBefore);
	int width = 0, height = 0;
	glfwGetWindowSize(quen::window, &width, &height);
	EXPECT_EQ(width, config.resolution.x);
	EXPECT_EQ(height, config.resolution.y);
	ResourceManager::unload();
	ResourceManager::deleteResources();
}
