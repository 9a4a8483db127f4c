// The settings file: any bytes give settings or a logged error, and the file is never changed.
#include "FuzzHarness.h"
#include "core/Configuration.h"
#include "core/FileUtils.h"

#include <filesystem>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
	FuzzHarness::start(FuzzHarness::NOTHING);
	std::filesystem::create_directory("data");
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
	FuzzHarness::writeInput("data/config.json", data, size);
	config.reset();
	config.load("data/config.json");
	FuzzHarness::require(readFile("data/config.json") == FuzzHarness::text(data, size), "the settings file changed");
	return 0;
}
