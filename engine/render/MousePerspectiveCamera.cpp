#include "render/MousePerspectiveCamera.h"

#include "core/Transform.h"
#include "render/CameraController.h"

MousePerspectiveCamera::MousePerspectiveCamera() : controller(new CameraController(this)) {
	// Under the camera's own transform, so it runs at the end of the camera's update and goes with it.
	childTransform->addChild(controller, true);
}
