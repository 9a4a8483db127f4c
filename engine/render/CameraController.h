#pragma once

#include "core/NodeChild.h"
#include "core/NodeUpdatable.h"

class Camera;
class Keyboard;
class Mouse;

// Moves its camera's parent transform with the arrow keys and turns the camera with the mouse.
class CameraController : public virtual NodeUpdatable, public virtual NodeChild {
public:
	bool keyboardEnabled = true;
	bool mouseEnabled = true;
	Camera* camera;
	int forwardKey = 265;
	int backwardKey = 264;
	int leftKey = 263;
	int rightKey = 262;
	float movementSpeed = 1.0f;
	float mouseSensitivity = 0.05f;
	Keyboard* keyboard;
	Mouse* mouse;
	double lastMouseX;
	double lastMouseY;

	explicit CameraController(Camera* camera);

	void update(Step* step) override;

private:
	void move();
	void turn();
};
