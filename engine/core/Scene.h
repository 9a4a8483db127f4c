#pragma once

#include "core/Entity.h"

#include <vector>

class Camera;
class Game;
class Keyboard;
class Light;
class Mouse;

// The entity at the top of one screen: its cameras with the active one, its lights, and the
// frame's depth and blend state.
class Scene : public Entity {
public:
	Game* game;
	Mouse* mouse;
	Keyboard* keyboard;
	Camera* activeCamera = nullptr;
	// Neither list owns its entries: cameras live in the tree like other entities.
	std::vector<Camera*> cameras;
	std::vector<Light*> lights;

	explicit Scene(Game* game);
	~Scene() override;

	void update(Step* step) override;
	void render(MatrixStack* matrixStack, RenderOptions* renderOptions) override;
	// The camera after the active one, wrapping round; unchanged when the active one is not listed.
	Camera* cycleCamera();

private:
	void applyRenderState(RenderOptions* renderOptions);
};
