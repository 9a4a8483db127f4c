/*
 * Swaps NodeOpenAL's device opener for a loopback opener while an AudioLoopback lives, then
 * restores the saved one. The render method then pulls mixed samples from whatever device the
 * engine opened through that hook.
 */
#include "AudioLoopback.h"

#include "audio/NodeOpenAL.h"

#include <AL/alext.h>

#include <stdexcept>

int AudioLoopback::devicesOpened = 0;

namespace {
ALCdevice* openLoopback(std::vector<ALCint>& attributes) {
	auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
		alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
	if (open == nullptr) throw std::runtime_error("OpenAL has no loopback device");
	++AudioLoopback::devicesOpened;
	// Appends mono, float format attributes to the caller's list, matching the float buffer that
	// render fills.
	attributes.insert(attributes.end(),
					  {ALC_FORMAT_CHANNELS_SOFT, ALC_MONO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT});
	return open(nullptr);
}
}

AudioLoopback::AudioLoopback() : previousOpener(NodeOpenAL::openDevice) {
	// Shuts OpenAL down first, so the next audio object opens its device through the hook instead
	// of keeping an existing one.
	NodeOpenAL::destructOpenAL();
	NodeOpenAL::openDevice = &openLoopback;
	devicesOpened = 0;
}

AudioLoopback::~AudioLoopback() {
	NodeOpenAL::destructOpenAL();
	NodeOpenAL::openDevice = previousOpener;
}

std::vector<float> AudioLoopback::render(int frames) {
	auto renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
		alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
	if (NodeOpenAL::device == nullptr) throw std::runtime_error("no audio device to render");
	std::vector<float> out(static_cast<size_t>(frames));
	renderSamples(NodeOpenAL::device, out.data(), frames);
	// A float of 0.5 becomes 16384 in 16-bit sample units.
	for (float& v : out) v *= 32768.0f;
	return out;
}
