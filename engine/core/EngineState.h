#pragma once

struct GLFWwindow;

// Process-wide state of the engine's one window, shared by start-up and the input classes.
namespace quen {
// The one window, its context current; null until start-up makes it.
extern GLFWwindow* window;
// GLFW cursor mode given to every window made; the disabled (captured) mode until the game shows the cursor.
extern int cursorMode;
}
