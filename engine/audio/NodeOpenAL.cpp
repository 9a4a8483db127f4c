/*
 * Starts OpenAL once for every audio object through static state they all share. The first
 * constructor opens a device through the swappable opener, creates a 44,100 Hz context, makes it
 * current and places the listener. A failed start is remembered, so later constructors return at
 * once. destructOpenAL clears both flags, so the next object tries again.
 */
#include "audio/NodeOpenAL.h"

#include "core/Log.h"

#include <AL/al.h>

bool NodeOpenAL::openALStarted = false;
ALCdevice* NodeOpenAL::device = nullptr;
ALCcontext* NodeOpenAL::context = nullptr;
NodeOpenAL::DeviceOpener NodeOpenAL::openDevice = &NodeOpenAL::openDefaultDevice;
bool NodeOpenAL::openALFailed = false;

NodeOpenAL::NodeOpenAL() {
	initOpenAL();
}

ALCdevice* NodeOpenAL::openDefaultDevice(std::vector<ALCint>&) {
	return alcOpenDevice(nullptr);
}

void NodeOpenAL::initOpenAL() {
	if (openALStarted || openALFailed) return;
	// The closing 0 is appended only after the opener has had the chance to add its own pairs.
	std::vector<ALCint> attributes{ALC_FREQUENCY, 44100};
	device = openDevice(attributes);
	if (device == nullptr) {
		failToStart("No audio device: sounds stay silent");
		return;
	}
	attributes.push_back(0);
	context = alcCreateContext(device, attributes.data());
	if (context == nullptr || !alcMakeContextCurrent(context)) {
		if (context != nullptr) alcDestroyContext(context);
		alcCloseDevice(device);
		failToStart("No audio context: sounds stay silent");
		return;
	}

	// At the origin and standing still, facing down -Z with +Y up.
	const ALfloat orientation[] = {0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f};
	alListener3f(AL_POSITION, 0.0f, 0.0f, 0.0f);
	alListener3f(AL_VELOCITY, 0.0f, 0.0f, 0.0f);
	alListenerfv(AL_ORIENTATION, orientation);
	openALStarted = true;
}

void NodeOpenAL::failToStart(const char* message) {
	device = nullptr;
	context = nullptr;
	openALFailed = true;
	Log::warn(message);
}

void NodeOpenAL::destructOpenAL() {
	if (openALStarted) {
		// A context may not be destroyed while it is current.
		alcMakeContextCurrent(nullptr);
		alcDestroyContext(context);
		alcCloseDevice(device);
	}
	device = nullptr;
	context = nullptr;
	openALStarted = false;
	openALFailed = false;
}
