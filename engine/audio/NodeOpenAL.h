#pragma once

#include "core/Node.h"

#include <AL/alc.h>

#include <vector>

// The part every audio object shares: building one starts OpenAL the first time.
class NodeOpenAL : public virtual Node {
public:
	// Opens the device that OpenAL starts on; may add to the context attributes it is given
	// (they hold the frequency, without the closing 0). A null result means no device.
	using DeviceOpener = ALCdevice* (*)(std::vector<ALCint>& contextAttributes);

	static bool openALStarted;
	static ALCdevice* device;
	static ALCcontext* context;
	// Swappable so tests can render through a loopback device.
	static DeviceOpener openDevice;

	NodeOpenAL();

	static void initOpenAL();
	// Closes OpenAL when it was started and forgets everything, so it can start again.
	static void destructOpenAL();

private:
	// Set after a failed start: the warning is given once and the device is not asked again.
	static bool openALFailed;

	static ALCdevice* openDefaultDevice(std::vector<ALCint>& contextAttributes);
	static void failToStart(const char* message);
};
