// Starts the game in a scratch folder on the current X display, plays it through real X key
// events (XTest) and saves what its window shows as PNG files: the title, then a round in play.
// Usage, from the repository root: capture_screenshots <game binary> <output folder>
// tools/screenshots.sh builds both and runs this under Xvfb.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <signal.h>
#include <stb/stb_image_write.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {
// Written into the game's config and matched against window names, so the two must stay equal.
const char* const TITLE = "Vantor screenshots";
// Side of the square window set in the config, and of the area read back from it.
constexpr int SIDE = 512;

void pause(int milliseconds) {
	std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

[[noreturn]] void fail(const std::string& message) {
	std::fprintf(stderr, "capture_screenshots: %s\n", message.c_str());
	std::exit(1);
}

// A folder that sees the repository's assets and holds settings for a small square window.
fs::path makeScratchFolder() {
	// The process id in the name keeps runs that happen at the same time apart.
	const fs::path folder = fs::temp_directory_path() / ("vantor-screenshots-" + std::to_string(getpid()));
	fs::create_directories(folder / "data");
	// The link target is resolved against the current folder, which is why the tool has to run
	// from the repository root; the absolute path keeps working after the game changes into the
	// scratch folder.
	fs::create_directory_symlink(fs::absolute("assets"), folder / "assets");
	// A fixed seed makes the scripted round play out the same way on each run.
	std::ofstream(folder / "data" / "config.json")
		<< "{\"resolution\": {\"x\": " << SIDE << ", \"y\": " << SIDE << "}, \"rngSeed\": 1, \"title\": \"" << TITLE
		<< "\"}\n";
	return folder;
}

pid_t startGame(const fs::path& binary, const fs::path& folder) {
	const pid_t pid = fork();
	if (pid < 0) fail("fork failed");
	if (pid == 0) {
		// The child changes into the scratch folder so the game reads that folder's config.
		// `_exit` skips the exit handlers and stdio buffers it shares with the parent.
		if (chdir(folder.c_str()) != 0) _exit(127);
		execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
		_exit(127);
	}
	return pid;
}

// Depth-first search below `under` for the first window that has the title and is viewable. It
// returns 0 when there is none or when a query fails.
Window findViewable(Display* display, Window under) {
	char* name = nullptr;
	XWindowAttributes attributes;
	if (XFetchName(display, under, &name) != 0 && name != nullptr) {
		const bool match = std::string(name) == TITLE;
		XFree(name);
		if (match && XGetWindowAttributes(display, under, &attributes) && attributes.map_state == IsViewable) {
			return under;
		}
	}
	Window root = 0, parent = 0;
	Window* children = nullptr;
	unsigned count = 0;
	if (XQueryTree(display, under, &root, &parent, &children, &count) == 0) return 0;
	Window found = 0;
	for (unsigned i = 0; i < count && found == 0; ++i) found = findViewable(display, children[i]);
	if (children != nullptr) XFree(children);
	return found;
}

Window waitForWindow(Display* display, pid_t game) {
	// 200 tries, 50 ms apart, give the 10 seconds the failure message states.
	for (int tries = 0; tries < 200; ++tries) {
		const Window window = findViewable(display, DefaultRootWindow(display));
		if (window != 0) return window;
		// Without WNOHANG this would block; with it, a game that has already exited is reaped and
		// reported at once.
		if (waitpid(game, nullptr, WNOHANG) == game) fail("the game ended before its window showed");
		pause(50);
	}
	fail("no game window after 10 s");
}

void saveWindow(Display* display, Window window, const fs::path& file) {
	// Reads the window from its origin, at the size written into the config.
	XImage* image = XGetImage(display, window, 0, 0, SIDE, SIDE, AllPlanes, ZPixmap);
	if (image == nullptr) fail("cannot read the window back");
	std::vector<unsigned char> rgb(static_cast<size_t>(SIDE * SIDE * 3));
	for (int y = 0; y < SIDE; ++y) {
		for (int x = 0; x < SIDE; ++x) {
			const unsigned long pixel = XGetPixel(image, x, y);
			unsigned char* out = &rgb[static_cast<size_t>((y * SIDE + x) * 3)];
			// The fixed shifts take red from bits 16..23 and green from bits 8..15, with blue in
			// the low byte.
			out[0] = static_cast<unsigned char>((pixel & image->red_mask) >> 16);
			out[1] = static_cast<unsigned char>((pixel & image->green_mask) >> 8);
			out[2] = static_cast<unsigned char>(pixel & image->blue_mask);
		}
	}
	XDestroyImage(image);
	if (stbi_write_png(file.c_str(), SIDE, SIDE, 3, rgb.data(), SIDE * 3) == 0) fail("cannot write " + file.string());
	std::printf("%s\n", file.c_str());
}

void key(Display* display, KeySym symbol, bool down) {
	XTestFakeKeyEvent(display, XKeysymToKeycode(display, symbol), down ? True : False, CurrentTime);
	XFlush(display);
}

// Held long enough for the game's steps (60 a second) to see it.
void hold(Display* display, KeySym symbol, int milliseconds) {
	// Sends the press, waits, releases, then waits another 50 ms so the next key is seen as a
	// separate step.
	key(display, symbol, true);
	pause(milliseconds);
	key(display, symbol, false);
	pause(50);
}

// The game takes input once it has the focus and a click inside its window.
void focus(Display* display, Window window) {
	XSetInputFocus(display, window, RevertToParent, CurrentTime);
	int x = 0, y = 0;
	Window child = 0;
	// The window's centre is turned into root coordinates, because XTest motion with screen -1
	// moves the pointer in root coordinates on the current screen.
	XTranslateCoordinates(display, window, DefaultRootWindow(display), SIDE / 2, SIDE / 2, &x, &y, &child);
	XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
	XFlush(display);
	pause(200);
	XTestFakeButtonEvent(display, 1, True, CurrentTime);
	XTestFakeButtonEvent(display, 1, False, CurrentTime);
	XFlush(display);
	pause(200);
}

void closeWindow(Display* display, Window window) {
	// A WM_DELETE_WINDOW client message, which the game treats like a press of its window's close
	// button.
	XEvent event{};
	event.xclient.type = ClientMessage;
	event.xclient.window = window;
	event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
	event.xclient.format = 32;
	event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
	XSendEvent(display, window, False, NoEventMask, &event);
	XFlush(display);
}

int waitForExit(pid_t game) {
	// 100 tries, 50 ms apart, give the game 5 seconds before it is killed.
	for (int tries = 0; tries < 100; ++tries) {
		int status = 0;
		// A game ended by a signal reports -1.
		if (waitpid(game, &status, WNOHANG) == game) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
		pause(50);
	}
	kill(game, SIGKILL);
	waitpid(game, nullptr, 0);
	fail("the game did not close its window");
}
}

int main(int argc, char** argv) {
	if (argc != 3) fail("usage: capture_screenshots <game binary> <output folder>");
	// Made absolute because the child changes folder before running it.
	const fs::path binary = fs::absolute(argv[1]);
	const fs::path out = argv[2];
	fs::create_directories(out);
	Display* display = XOpenDisplay(nullptr);
	if (display == nullptr) fail("no X display");

	const fs::path folder = makeScratchFolder();
	const pid_t game = startGame(binary, folder);
	const Window window = waitForWindow(display, game);
	focus(display, window);
	// A second for the title screen to finish drawing before it is captured.
	pause(1000);
	saveWindow(display, window, out / "screenshot-title.png");

	// Space hides the title; the players step apart and both fire, caught with the bullets in flight.
	hold(display, XK_space, 100);
	// Both movement keys are held together for 150 ms.
	key(display, XK_d, true);
	key(display, XK_Left, true);
	pause(150);
	key(display, XK_d, false);
	key(display, XK_Left, false);
	// Both fire keys are pressed together.
	key(display, XK_c, true);
	key(display, XK_slash, true);
	pause(50);
	key(display, XK_c, false);
	key(display, XK_slash, false);
	// 120 ms after firing, so the capture catches the shots in flight.
	pause(120);
	saveWindow(display, window, out / "screenshot-round.png");

	closeWindow(display, window);
	const int status = waitForExit(game);
	XCloseDisplay(display);
	// `remove_all` removes the assets link itself, not the folder it points to.
	fs::remove_all(folder);
	// A bad exit status is reported only after the display and scratch folder are cleaned up.
	if (status != 0) fail("the game ended with status " + std::to_string(status));
	return 0;
}
