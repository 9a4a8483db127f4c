#pragma once

#include "audio/NodeOpenAL.h"
#include "core/NodeResource.h"

#include <AL/al.h>

#include <cstdint>

// One OpenAL buffer holding a whole decoded sound file; the samples stay in memory too.
// Files of more than two channels are mixed down to mono.
class OpenAL_Buffer : public virtual NodeOpenAL, public virtual NodeResource {
public:
	ALuint bufferId = 0;
	// 16-bit samples: frames x channels.
	int sampleCount = 0;
	int sampleRate = 0;
	ALenum format = AL_FORMAT_MONO16;
	// Interleaved; null when nothing was decoded.
	std::int16_t* samples = nullptr;

	// A null path leaves the buffer empty; so does a file that cannot be decoded (with a warning).
	explicit OpenAL_Buffer(const char* path);
	~OpenAL_Buffer() override;

	int channelCount() const { return format == AL_FORMAT_STEREO16 ? 2 : 1; }
	int frameCount() const { return sampleCount / channelCount(); }

private:
	void decode(const char* path);
};
