#pragma once

#include "audio/NodeOpenAL.h"
#include "core/NodeResource.h"
#include "core/NodeUpdatable.h"

#include <AL/al.h>

class OpenAL_Buffer;

// One OpenAL source, positional or listener-relative, holding a counted reference to its buffer.
class OpenAL_Source : public virtual NodeOpenAL, public virtual NodeResource, public virtual NodeUpdatable {
public:
	ALuint sourceId = 0;
	OpenAL_Buffer* buffer;
	bool positional;
	// Loop flag of the last play; pause and stop clear it.
	bool looping = false;
	// Last known state: AL_PLAYING, AL_PAUSED, AL_STOPPED (or AL_INITIAL as read back).
	ALint state = AL_STOPPED;

	OpenAL_Source(OpenAL_Buffer* buffer, bool positional);
	~OpenAL_Source() override;

	void update(Step* step) override;
};
