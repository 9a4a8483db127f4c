/*
 * Brings the engine's process-wide state up and down in a fixed order. Start-up makes the data
 * folders, loads settings, optionally starts a head-mounted display runtime, starts GLFW, fills in
 * the resolution, seeds the generator, sets audio gain, chooses a monitor, makes the window and
 * its current context, then starts GLEW and FreeType and centres the cursor. createWindow sizes
 * the window from the settings and installs the input and focus callbacks. destruct frees shared
 * GL objects while the context lives, then the window, GLFW, the display runtime, FreeType, audio
 * and the input singletons, and puts the globals back to their start values.
 */
#include "core/Quen.h"

#include "audio/NodeOpenAL.h"
#include "ui/NodeUI.h"
#include "audio/OpenAL_Sound.h"
#include "content/Scenario.h"
#include "core/Configuration.h"
#include "core/Keyboard.h"
#include "core/Log.h"
#include "core/Mouse.h"
#include "core/Random.h"
#include "core/WindowPlacement.h"
#include "render/ShaderComponentDepthOffset.h"
#include "render/TransformIndicator.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace quen {

GLFWmonitor* monitor = nullptr;
std::string windowTitle = "Vantor2";
bool focused = true;
FT_LibraryRec_* freetypeLibrary = nullptr;
bool vrEnabled = false;
void* hmdSession = nullptr;
HmdDesc hmdDesc;
HmdRuntime* hmdRuntime = nullptr;
bool debugDrawing = false;

namespace {
void createDataFolders() {
	for (const char* folder : {"data", "data/screenshots", "data/images"}) {
		std::error_code ignored;
		// Errors are discarded, so a folder that exists or cannot be made does not stop start-up
		// here.
		std::filesystem::create_directories(folder, ignored);
	}
}

// No monitor means nothing to measure or place a window on.
[[noreturn]] void monitorError() {
	// A string literal is thrown, so a caller must catch const char* to handle it.
	throw "monitor error";
}

void measureResolution() {
	// Measures only when either side is zero or below; a fully set resolution skips the monitor
	// query.
	if (config.resolution.x > 0 && config.resolution.y > 0) return;
	GLFWmonitor* primary = glfwGetPrimaryMonitor();
	// A missing primary monitor and a monitor with no video mode fail alike.
	const GLFWvidmode* mode = primary != nullptr ? glfwGetVideoMode(primary) : nullptr;
	if (mode == nullptr) monitorError();
	const ModeSize size = measuredResolution(config.resolution.x, config.resolution.y, {mode->width, mode->height});
	config.resolution.x = size.width;
	config.resolution.y = size.height;
}

void chooseMonitor() {
	int count = 0;
	GLFWmonitor** monitors = glfwGetMonitors(&count);
	if (monitors == nullptr || count <= 0) monitorError();
	// The clamped index is written back before it picks from the array, so the settings keep the
	// index actually used.
	config.monitor = clampMonitorIndex(config.monitor, count);
	monitor = monitors[config.monitor];
}

void startGlew() {
	// Set before glewInit so GLEW also loads entry points the driver does not advertise.
	glewExperimental = GL_TRUE;
	const GLenum result = glewInit();
	if (result != GLEW_OK) {
		std::fprintf(stderr, "ERROR: %s\n", reinterpret_cast<const char*>(glewGetErrorString(result)));
		std::exit(EXIT_FAILURE);
	}
	// GLEW's probing can leave an error flag that is not ours.
	glGetError();
}

void startFreetype() {
	if (FT_Init_FreeType(&freetypeLibrary) != 0) {
		std::fputs("Couldn't initialize FreeType library\n", stderr);
		std::exit(EXIT_FAILURE);
	}
}

void centreCursor() {
	int width = 0, height = 0;
	glfwGetWindowSize(window, &width, &height);
	// Integer halves: a 1280 x 720 window puts the cursor at 640, 360.
	glfwSetCursorPos(window, width / 2, height / 2);
	// Not every platform reports a warp made by the program.
	placePointerAtCursor(window);
}

std::string sizeText(ModeSize size) {
	return std::to_string(size.width) + " x " + std::to_string(size.height);
}

ModeSize fittedToWindowSystem(ModeSize size) {
	const ModeSize fitted = fittedWindowSize(size);
	// Warns only when fitting changed a side.
	if (fitted.width != size.width || fitted.height != size.height) {
		Log::warn("Setting \"resolution\" (" + sizeText(size) + ") is larger than a window can be (" +
				  sizeText({LARGEST_WINDOW_SIDE, LARGEST_WINDOW_SIDE}) + "); the window is made " + sizeText(fitted) + ".");
	}
	return fitted;
}

// fullscreen is in and out: VR forces it off so the caller makes a plain window.
ModeSize windowSize(bool& fullscreen) {
	ModeSize size{config.resolution.x, config.resolution.y};
	if (vrEnabled) {
		fullscreen = false;
		// Only the display type is read from the runtime's description, so its size may be unknown.
		if (hmdDesc.Resolution.w > 0 && hmdDesc.Resolution.h > 0) return {hmdDesc.Resolution.w, hmdDesc.Resolution.h};
		return size;
	}
	if (!fullscreen) return fittedToWindowSystem(size);
	int count = 0;
	// A fullscreen window takes a size from the chosen monitor's video modes.
	const GLFWvidmode* modes = glfwGetVideoModes(monitor, &count);
	std::vector<ModeSize> sizes;
	for (int i = 0; i < count; ++i) sizes.push_back({modes[i].width, modes[i].height});
	return chooseFullscreenMode(size.width, size.height, sizes);
}

void centreWindow(GLFWwindow* created, ModeSize size) {
	const GLFWvidmode* mode = glfwGetVideoMode(monitor);
	// Without a video mode the window keeps the place the system gave it.
	if (mode == nullptr) return;
	int monitorX = 0, monitorY = 0;
	glfwGetMonitorPos(monitor, &monitorX, &monitorY);
	const WindowPosition at = centredPosition(size.width, size.height, {mode->width, mode->height}, monitorX, monitorY);
	glfwSetWindowPos(created, at.x, at.y);
}
}

void initialize() {
	createDataFolders();
	config.load("data/config.json");
	windowTitle = config.title;
	// Started before the window so hmdDesc is filled when windowSize reads it.
	if (config.useLibOVR) initVR();
	// Set before glfwInit so failures during start-up also reach the callback.
	glfwSetErrorCallback(errorCallback);
	if (!glfwInit()) std::exit(1);
	// Comes after glfwInit because it queries the primary monitor.
	measureResolution();
	seedRandom(config.rngSeed);
	OpenAL_Sound::applyGainSettings(config.gain);
	// Must precede createWindow, which reads monitor for fullscreen modes and centring.
	chooseMonitor();
	window = createWindow();
	// The context must be current before glewInit loads functions through it.
	glfwMakeContextCurrent(window);
	startGlew();
	startFreetype();
	centreCursor();
	Log::info("*** Quen Initialization ***");
}

GLFWwindow* createWindow() {
	// Whatever was held in a window that is gone can never be released through it.
	releaseHeldInput();
	bool fullscreen = config.fullscreen;
	const ModeSize size = windowSize(fullscreen);
	GLFWwindow* created =
		glfwCreateWindow(size.width, size.height, windowTitle.c_str(), fullscreen ? monitor : nullptr, nullptr);
	if (created == nullptr) {
		// GLFW is terminated before the throw, so a caller must start it again before another
		// window.
		glfwTerminate();
		throw "some sort of window error?";
	}
	// Only a plain window is centred; a fullscreen one fills its monitor.
	if (!fullscreen) centreWindow(created, size);
	glfwSetInputMode(created, GLFW_CURSOR, cursorMode);
	installInputCallbacks(created);
	glfwSetWindowFocusCallback(created, windowFocusCallback);
	return created;
}

void initVR() {
	hmdRuntime = HmdRuntime::find();
	if (hmdRuntime == nullptr) return;
	hmdRuntime->initialize();
	hmdSession = nullptr;
	hmdRuntime->create(&hmdSession);
	hmdDesc = hmdRuntime->describe(hmdSession);
	// The runtime stays set when no display type is reported, so destruct still shuts it down.
	vrEnabled = hmdDesc.Type != 0;
}

void destruct() {
	// Shared drawing objects go while their context still exists.
	Scenario::deleteDefaultAssets();
	NodeUI::releaseSharedObjects();
	TransformIndicator::release();
	ShaderComponentDepthOffset::resetSequence();
	if (window != nullptr) {
		// Callbacks come off before the window is destroyed.
		removeInputCallbacks(window);
		glfwSetWindowFocusCallback(window, nullptr);
		glfwDestroyWindow(window);
		window = nullptr;
	}
	glfwTerminate();
	monitor = nullptr;
	if (hmdRuntime != nullptr) {
		// A runtime that was started is shut down before its library goes, display or not.
		hmdRuntime->destroy(hmdSession);
		hmdRuntime->shutdown();
		delete hmdRuntime;
		hmdRuntime = nullptr;
	}
	hmdSession = nullptr;
	vrEnabled = false;
	if (freetypeLibrary != nullptr) {
		FT_Done_FreeType(freetypeLibrary);
		freetypeLibrary = nullptr;
	}
	NodeOpenAL::destructOpenAL();
	Keyboard::destroyInstance();
	// The next getInstance of either input class makes a fresh object.
	Mouse::destroyInstance();
	focused = true;
	Log::info("*** Quen Destruction ***");
}

}
