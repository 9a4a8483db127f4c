#pragma once

#include "core/Scene.h"

class OrthographicCamera;

// A screen that shows nothing but its clear colour, seen through the field's orthographic camera.
class MY_Scene_Clear : public Scene {
public:
	OrthographicCamera* camera;

	explicit MY_Scene_Clear(Game* game);

	void render(MatrixStack* matrixStack, RenderOptions* renderOptions) override;
};
