// A sound file decoded into an OpenAL buffer, and streamed from as the engine streams music.
#include "FuzzHarness.h"
#include "audio/OpenAL_Buffer.h"
#include "audio/OpenAL_Source.h"
#include "audio/OpenAL_SoundStream.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
	FuzzHarness::start(FuzzHarness::AUDIO);
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
	FuzzHarness::writeInput("fuzz.snd", data, size);
	OpenAL_SoundStream stream("fuzz.snd", false, false, 4410, 4, "music");
	const OpenAL_Buffer* decoded = stream.source->buffer;
	FuzzHarness::require(decoded->sampleCount >= 0 && (decoded->sampleCount == 0 || decoded->samples != nullptr),
						 "samples counted but not kept");
	stream.play(false);
	stream.update(nullptr);
	stream.stop();
	return 0;
}
