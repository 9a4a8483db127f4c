#pragma once

#include "core/Scene.h"

#include <string>

class ComponentShaderBase;
class MeshEntity;
class OpenAL_Sound;
class OrthographicCamera;
class ShaderComponentAlpha;
class Texture;
class Timeout;

namespace quen {
class Event;
}

// A screen that shows one picture fitted to the window on a plain background, plays one
// sound, and after its duration (or on Enter or a click) hands over to `nextScene`.
class Scene_Splash : public Scene {
public:
	float clearColorR;
	float clearColorG;
	float clearColorB;
	// A unit plane scaled to the picture's fitted size each step.
	MeshEntity* image;
	// Counted; may be null.
	OpenAL_Sound* sound;
	// Counted; also the first texture of the plane. Loaded when the splash starts.
	Texture* texture;
	ComponentShaderBase* shader;
	ShaderComponentAlpha* alphaComponent;
	OrthographicCamera* camera;
	// Counts only while the splash is the current scene, being updated through its tree.
	Timeout* timeout;
	float aspectRatio = 1.0f;
	std::string nextScene;

	Scene_Splash(Game* game, Texture* texture, OpenAL_Sound* sound, float duration, float r, float g, float b);
	~Scene_Splash() override;

	void update(Step* step) override;
	void render(MatrixStack* matrixStack, RenderOptions* renderOptions) override;
	void load() override;
	void unload() override;

protected:
	// The share of the duration passed, as the timeout's "progress" event carries it.
	static float progressOf(quen::Event* event);
	// Moves the picture vertically inside its quad: v of the top edge becomes offset.
	void setVerticalOffset(float offset);

private:
	void makeShader();
	void makeCamera();
	void makeImage();
	void makeTimeout(float duration);
	void start();
	void fade(quen::Event* event);
	void fitImage(float width, float height);
	bool skipRequested() const;
};
