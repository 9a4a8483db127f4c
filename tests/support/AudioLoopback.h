#pragma once

#include "audio/NodeOpenAL.h"

#include <vector>

// Sends the engine's audio to an OpenAL Soft loopback device (44.1 kHz, one channel, float),
// so a test can render what would be heard. OpenAL is shut down on entry and on exit, so the
// next audio object made inside the scope starts on the loopback device.
class AudioLoopback {
public:
	static constexpr int RATE = 44100;

	AudioLoopback();
	~AudioLoopback();
	AudioLoopback(const AudioLoopback&) = delete;
	AudioLoopback& operator=(const AudioLoopback&) = delete;

	// Devices opened through the hook since this scope began.
	static int devicesOpened;

	// Mixes the next frames; each value is scaled back to 16-bit sample units.
	static std::vector<float> render(int frames);

private:
	NodeOpenAL::DeviceOpener previousOpener;
};
