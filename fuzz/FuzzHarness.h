#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class Scenario;

// What every fuzz target shares. Errors stay non-fatal (the program makes them fatal), so a
// deliberate stop of the program shows here as a logged error and the run goes on; the log has
// no sink, so messages cost only their building. Each process works in a temporary folder of its
// own, removed at exit.
namespace FuzzHarness {

// What a target needs started, or-ed together.
enum Need {
	NOTHING = 0,
	GL = 1,  // a hidden window whose context is current, GLEW started
	AUDIO = 2,  // OpenAL on its null device
	FONTS = 4,  // the FreeType library
	// assets/engine basics links to the project's, for the DEFAULT assets every scenario makes
	ENGINE_BASICS = 8,
	// assets/textures and assets/audio link to the game's, for scenarios naming real files;
	// nothing may write there
	GAME_CONTENT = 16,
};

// Once per process, from LLVMFuzzerInitialize.
void start(int needs);

// A scenario with no assets of its own (its DEFAULT assets need ENGINE_BASICS), to own content.
Scenario* emptyScenario();

// Writes one input to a file of the working folder (made with its parent folders).
void writeInput(const std::string& path, const std::uint8_t* data, std::size_t size);

// The input as text.
std::string text(const std::uint8_t* data, std::size_t size);

// Ends the run as a finding when a property the engine promises does not hold.
void require(bool holds, const char* what);

}
