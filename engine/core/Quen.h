#pragma once

#include "core/EngineState.h"
#include "core/HmdRuntime.h"

#include <string>

struct GLFWmonitor;
struct FT_LibraryRec_;

// The engine's process-wide frame: the one window, the libraries started with it, and the
// input callbacks that follow the window's focus.
namespace quen {

extern GLFWmonitor* monitor;
extern std::string windowTitle;
// The window has focus and input; the game updates its scene only while set.
extern bool focused;
extern FT_LibraryRec_* freetypeLibrary;
extern bool vrEnabled;
extern void* hmdSession;
extern HmdDesc hmdDesc;
// Null unless the settings asked for VR and the runtime was found.
extern HmdRuntime* hmdRuntime;
extern bool debugDrawing;

void initialize();
void destruct();
// A window made from the settings, with the input callbacks installed; not made current.
GLFWwindow* createWindow();
void initVR();

void keyCallback(GLFWwindow* window, int key, int scancode, int action, int mods);
void mouseButtonCallback(GLFWwindow* window, int button, int action, int mods);
void cursorPositionCallback(GLFWwindow* window, double x, double y);
void cursorEnterCallback(GLFWwindow* window, int entered);
void scrollCallback(GLFWwindow* window, double xoffset, double yoffset);
void windowFocusCallback(GLFWwindow* window, int focused);
void recaptureCallback(GLFWwindow* window, int button, int action, int mods);
void errorCallback(int error, const char* description);

// The key, mouse-button, cursor-position, cursor-enter and scroll callbacks, put on or taken off
// together.
void installInputCallbacks(GLFWwindow* window);
void removeInputCallbacks(GLFWwindow* window);
// Puts the engine's pointer where the system's cursor is; for when no report of it will come.
void placePointerAtCursor(GLFWwindow* window);
// Puts the pointer at the cursor again when the window's cursor mode is not the one it was last
// put there in, whoever changed it, or when the cursor entered the window since; the game loop
// calls it after each poll.
void followCursorAfterPoll(GLFWwindow* window);
// Lets go of every key and button still held, as if each had been released.
void releaseHeldInput();

}
