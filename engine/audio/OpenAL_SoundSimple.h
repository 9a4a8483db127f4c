#pragma once

#include "audio/OpenAL_Sound.h"

// A sound whose source plays the whole decoded file.
class OpenAL_SoundSimple : public OpenAL_Sound {
public:
	OpenAL_SoundSimple(const char* path, bool positional, bool autoRelease, std::string category);

	void update(Step* step) override;
};
