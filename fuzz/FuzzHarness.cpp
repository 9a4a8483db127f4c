/*
 * Starts what each fuzz target needs, once per process. A temporary working folder is entered
 * first, then a hidden GL window, OpenAL, FreeType and asset links are started as flagged. An exit
 * handler shuts audio down and removes the folder. Targets then write each input to a file
 * relative to that folder, read it as text, and call require, which aborts so the fuzzer records a
 * finding.
 */
#include "FuzzHarness.h"

#include "audio/NodeOpenAL.h"
#include "content/Scenario.h"
#include "core/Quen.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace FuzzHarness {
namespace {

fs::path& workingFolder() {
	// A function-local static, so the starter and the exit handler share one path.
	static fs::path folder;
	return folder;
}

[[noreturn]] void failToStart(const char* what) {
	std::fprintf(stderr, "fuzz harness: %s\n", what);
	// Exit code 2 sets a start failure apart from a finding, which aborts.
	std::exit(2);
}

// GL is left started: shutting GLFW down unloads the GL driver, whose own leaks could then no
// longer be told from ours by the leak suppressions.
void stop() {
	NodeOpenAL::destructOpenAL();
	std::error_code ignored;
	// Leaves the folder before removing it; errors are ignored since this runs at exit.
	fs::current_path(fs::temp_directory_path(), ignored);
	fs::remove_all(workingFolder(), ignored);
}

void enterWorkingFolder() {
	// mkdtemp replaces the trailing XXXXXX in place, so it is given the string's own writable
	// buffer.
	std::string pattern = (fs::temp_directory_path() / "vantor-fuzz-XXXXXX").string();
	if (mkdtemp(pattern.data()) == nullptr) failToStart("no temporary folder");
	workingFolder() = pattern;
	fs::current_path(workingFolder());
}

void startGl() {
	if (!glfwInit()) failToStart("glfwInit failed (is DISPLAY set? run under xvfb-run)");
	glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
	quen::window = glfwCreateWindow(64, 64, "vantor fuzz", nullptr, nullptr);
	if (quen::window == nullptr) failToStart("no window");
	glfwMakeContextCurrent(quen::window);
	glewExperimental = GL_TRUE;
	if (glewInit() != GLEW_OK) failToStart("glewInit failed");
	// Clears an error flag that GLEW startup can leave, so the first error check in a target sees
	// only its own.
	glGetError();
}

void linkProjectContent(const char* folder) {
	fs::create_directories("assets");
	// A link rather than a copy, so the project's assets are read in place from inside the working
	// folder.
	fs::create_directory_symlink(fs::path(VANTOR_SOURCE_DIR) / "assets" / folder, fs::path("assets") / folder);
}

}

void start(int needs) {
	// Relative paths are the engine's content paths: libFuzzer is given absolute ones.
	enterWorkingFolder();
	// Registered right after the folder exists, so the folder is removed even when a later start
	// fails and calls exit.
	std::atexit(stop);
	if (needs & GL) startGl();
	if (needs & AUDIO) {
		// The last argument 0 keeps any driver choice already set in the environment.
		setenv("ALSOFT_DRIVERS", "null", 0);
		NodeOpenAL::initOpenAL();
	}
	if ((needs & FONTS) && FT_Init_FreeType(&quen::freetypeLibrary) != 0) failToStart("FreeType failed");
	if (needs & ENGINE_BASICS) linkProjectContent("engine basics");
	if (needs & GAME_CONTENT) {
		linkProjectContent("textures");
		linkProjectContent("audio");
	}
}

Scenario* emptyScenario() {
	// Two bytes forming an empty JSON object.
	const std::uint8_t empty[] = {'{', '}'};
	writeInput("assets/empty.json", empty, sizeof empty);
	return new Scenario("assets/empty.json");
}

void writeInput(const std::string& path, const std::uint8_t* data, std::size_t size) {
	const fs::path file(path);
	if (file.has_parent_path()) fs::create_directories(file.parent_path());
	std::ofstream out(file, std::ios::binary | std::ios::trunc);
	out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

std::string text(const std::uint8_t* data, std::size_t size) {
	return std::string(reinterpret_cast<const char*>(data), size);
}

void require(bool holds, const char* what) {
	if (holds) return;
	std::fprintf(stderr, "fuzz finding: %s\n", what);
	std::abort();
}

}
