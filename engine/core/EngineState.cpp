/*
 * Defines the engine-wide window handle and the cursor mode that new windows get.
 */
#include "core/EngineState.h"

#include <GLFW/glfw3.h>

namespace quen {
GLFWwindow* window = nullptr;
int cursorMode = GLFW_CURSOR_DISABLED;
}
