/*
 * Builds a scene whose only content is an orthographic camera over the 0 to 64 square; each render
 * sets a fixed clear colour, clears colour and depth, and then lets the base scene draw the tree.
 */
#include "game/MY_Scene_Clear.h"

#include "core/RenderOptions.h"
#include "core/Transform.h"
#include "render/OrthographicCamera.h"

#include <GL/glew.h>

MY_Scene_Clear::MY_Scene_Clear(Game* owner) : Scene(owner), camera(new OrthographicCamera(0, 64, 0, 64, -10, 10)) {
	childTransform->addChild(camera, true);
	cameras.push_back(camera);
	activeCamera = camera;
}

void MY_Scene_Clear::render(MatrixStack* matrixStack, RenderOptions* renderOptions) {
	// The colour goes into the options before the clear, so the options and the GL clear colour
	// agree.
	renderOptions->clearColour[0] = 0.2f;
	renderOptions->clearColour[1] = 0.45f;
	renderOptions->clearColour[2] = 0.3f;
	renderOptions->clearColour[3] = 1.0f;
	const float* c = renderOptions->clearColour;
	glClearColor(c[0], c[1], c[2], c[3]);
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
	Scene::render(matrixStack, renderOptions);
}
