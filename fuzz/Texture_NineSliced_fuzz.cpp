// An image file as a nine-sliced texture: guides found, the nine patches cut and uploaded.
#include "FuzzHarness.h"
#include "render/Patch.h"
#include "render/Texture_NineSliced.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
	FuzzHarness::start(FuzzHarness::GL);
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
	FuzzHarness::writeInput("fuzz.img", data, size);
	Texture_NineSliced texture("fuzz.img", false, false);
	texture.load();
	for (const Patch* patch : texture.patches) {
		FuzzHarness::require(patch->x1 >= 0 && patch->x2 <= texture.width && patch->y1 >= 0 && patch->y2 <= texture.height,
							 "a patch outside the picture");
	}
	return 0;
}
