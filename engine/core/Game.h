#pragma once

#include "core/NodeLoadable.h"
#include "core/NodeUpdatable.h"

#include <map>
#include <string>

class Keyboard;
class MatrixStack;
class RenderOptions;
class Mouse;
class Scene;
class Scene_Splash;

// The application object: owns the scenes by key, shows one at a time and runs the fixed-step loop.
class Game : public virtual NodeUpdatable, public virtual NodeLoadable {
public:
	double accumulator = 0.0;
	double lastTimeStamp = 0.0;
	double lastFpsTime;
	int frames = 0;
	unsigned numSplashScenes = 0;
	Mouse* mouse;
	Keyboard* keyboard;
	bool isRunning;
	bool printFPS = true;
	Scene* currentScene;
	std::string currentSceneKey;
	std::map<std::string, Scene*> scenes;
	bool switchingScene = false;
	std::string newSceneKey;
	bool deleteOldScene = false;
	bool autoViewport = true;

	Game(Scene* firstScene, bool isRunning, std::string firstSceneKey);
	~Game() override;

	// Puts the engine's and the studio's splashes in front of the first scene; applications
	// that start without them replace it.
	virtual void addSplashes();
	// Appends a splash under the next "SCENE_SPLASH" key and links the one before it to it.
	void addSplash(Scene_Splash* splash);
	// Once, before the first loop pass: splashes first, then the first scene.
	void init();

	// One pass of the loop: at most one step, taken when a whole frame's time has built up.
	void performGameLoop();
	void update(Step* step) override;
	virtual void draw(Scene* scene = nullptr);
	// Asks for a switch at the end of the current step.
	void switchScene(std::string key, bool deleteOld);
	// Every scene and the shared content; the game's own flag stays.
	void load() override;
	void unload() override;
	// Re-creates the window in the other mode; everything on the GPU is made again in the new context.
	void toggleFullscreen();
	// Saves the window's lower-left width x height pixels as a TGA file in data/screenshots.
	static void takeScreenshot(int width, int height);

private:
	void countFrame();
	void finishSwitch();
	void cleanShaders(MatrixStack* matrixStack, RenderOptions* renderOptions);
};
