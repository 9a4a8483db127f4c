// A scenario file, its assets made, loaded and unloaded; it may name the project's own content.
#include "FuzzHarness.h"
#include "content/Scenario.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
	FuzzHarness::start(FuzzHarness::GL | FuzzHarness::AUDIO | FuzzHarness::FONTS | FuzzHarness::ENGINE_BASICS | FuzzHarness::GAME_CONTENT);
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
	FuzzHarness::writeInput("assets/fuzz.json", data, size);
	Scenario scenario("assets/fuzz.json");
	scenario.load();
	scenario.unload();
	return 0;
}
