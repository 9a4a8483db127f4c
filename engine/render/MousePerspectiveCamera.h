#pragma once

#include "render/PerspectiveCamera.h"

class CameraController;

// A perspective camera driven by arrow keys and mouse through a controller it carries.
class MousePerspectiveCamera : public PerspectiveCamera {
public:
	CameraController* controller;

	MousePerspectiveCamera();
};
