// An image file decoded and uploaded: a texture of its size, or the one-pixel placeholder.
#include "FuzzHarness.h"
#include "render/Texture.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
	FuzzHarness::start(FuzzHarness::GL);
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
	FuzzHarness::writeInput("fuzz.img", data, size);
	Texture texture("fuzz.img", true, false, true);
	texture.load();
	FuzzHarness::require(texture.width > 0 && texture.height > 0 && texture.data != nullptr, "a texture without pixels");
	FuzzHarness::require(texture.numBytes == texture.width * texture.height * texture.channels, "sizes disagree");
	return 0;
}
