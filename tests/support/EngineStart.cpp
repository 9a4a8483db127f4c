/*
 * Starts the engine at most once per process, inside a function-static TempDir that becomes the
 * working folder before quen::initialize runs; restart destructs and reinitializes in that same
 * folder.
 */
#include "EngineStart.h"

#include "TempDir.h"
#include "core/Quen.h"

#include <GLFW/glfw3.h>

namespace {
TempDir& workingFolder() {
	static TempDir dir;
	return dir;
}

bool started = false;

void start() {
	workingFolder();
	quen::initialize();
	started = true;
}
}

void EngineStart::ensure() {
	if (!started) start();
}

void EngineStart::showCursor() {
	glfwSetInputMode(quen::window, GLFW_CURSOR, GLFW_CURSOR_NORMAL);
	quen::cursorMode = GLFW_CURSOR_NORMAL;
}

void EngineStart::restart() {
	if (started) quen::destruct();
	start();
}

const std::filesystem::path& EngineStart::folder() {
	return workingFolder().path();
}
