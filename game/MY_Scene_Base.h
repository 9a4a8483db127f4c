#pragma once

#include "core/Scene.h"

class ComponentShaderBase;
class ComponentShaderText;
class Font;
class JoystickVirtual;
class MousePerspectiveCamera;
class UILayer;

// What every scene of the game shares: its shaders and font, a free-flying debug camera,
// the interface layer, a keyboard joystick, and the developer keys (F11 full screen,
// 1 next camera, 2 debug drawing).
class MY_Scene_Base : public Scene {
public:
	ComponentShaderBase* baseShader;
	ComponentShaderText* textShader;
	// Belongs to its asset.
	Font* font;
	MousePerspectiveCamera* mouseCam;
	// Kept outside the tree and owned here, like the joystick.
	UILayer* uiLayer;
	JoystickVirtual* joy;

	explicit MY_Scene_Base(Game* game);
	~MY_Scene_Base() override;

	virtual void enableDebug();
	virtual void disableDebug();

	// The tree or the interface may end the scene in any of these; what would follow is left out.
	void update(Step* step) override;
	void render(MatrixStack* matrixStack, RenderOptions* renderOptions) override;
	void load() override;
	void unload() override;

protected:
	// Fills the window with the options' clear colour.
	static void clear(RenderOptions* renderOptions);
};
