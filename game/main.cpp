#include "core/Game.h"
#include "core/Log.h"
#include "core/Quen.h"
#include "game/AssetsFolder.h"
#include "game/MY_Game.h"
#include "game/MY_ResourceManager.h"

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
	// Before start-up makes data/ in a folder that is not the program's.
	requireAssetsFolder();
	quen::initialize();
	// The main scenario must exist before the first scene asks it for content.
	MY_ResourceManager* resources = new MY_ResourceManager();
	MY_Game* game = new MY_Game();
	game->init();
	// The cursor, captured during start-up, is shown from here on.
	glfwSetInputMode(glfwGetCurrentContext(), GLFW_CURSOR, GLFW_CURSOR_NORMAL);
	quen::cursorMode = GLFW_CURSOR_NORMAL;
	while (game->isRunning) game->performGameLoop();
	delete game;
	delete resources;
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
