// A texture-sampler definition file, read by its asset, with the image it names (the engine's
// own picture is there to be named).
#include "FuzzHarness.h"
#include "content/AssetTextureSampler.h"
#include "content/Scenario.h"

#include <json/json.h>

namespace {
Scenario* owner = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
	FuzzHarness::start(FuzzHarness::GL | FuzzHarness::AUDIO | FuzzHarness::FONTS | FuzzHarness::ENGINE_BASICS);
	owner = FuzzHarness::emptyScenario();
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
	FuzzHarness::writeInput("assets/textures/fuzz.def", data, size);
	Json::Value definition;
	definition["id"] = "fuzz";
	definition["type"] = "textureSampler";
	definition["src"] = "fuzz.def";
	Asset* asset = AssetTextureSampler::create(definition, owner);
	asset->load();
	asset->unload();
	delete asset;
	return 0;
}
