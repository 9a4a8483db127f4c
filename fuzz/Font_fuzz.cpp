// A font file opened as a font asset opens it.
#include "FuzzHarness.h"
#include "render/Font.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
	FuzzHarness::start(FuzzHarness::FONTS);
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
	FuzzHarness::writeInput("fuzz.font", data, size);
	Font font("fuzz.font", 12.0f, false, 2);
	font.load();
	font.unload();
	return 0;
}
