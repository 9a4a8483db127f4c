#include "core/Game.h"
#include "core/Log.h"
#include "core/Quen.h"
#include "game/MY_Scene_Clear.h"

#include <GLFW/glfw3.h>

#ifdef _WIN32
#include <windows.h>
// Asks hybrid-graphics drivers to run the program on the discrete GPU.
extern "C" {
__declspec(dllexport) DWORD NvOptimusEnablement = 0x00000001;
}
#endif

namespace {
int run() {
	Log::THROW_ON_ERROR = true;
	quen::initialize();
	MY_Scene_Clear* scene = new MY_Scene_Clear(nullptr);
	Game* game = new Game(scene, true, "menu");
	scene->game = game;
	// The cursor, captured during start-up, is shown from here on.
	glfwSetInputMode(glfwGetCurrentContext(), GLFW_CURSOR, GLFW_CURSOR_NORMAL);
	quen::cursorMode = GLFW_CURSOR_NORMAL;
	while (game->isRunning) game->performGameLoop();
	delete game;
	quen::destruct();
	return 0;
}
}

int main() {
	return run();
}

#ifdef _WIN32
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
	return run();
}
#endif
