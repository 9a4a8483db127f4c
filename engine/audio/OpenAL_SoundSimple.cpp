/*
 * Plays a whole decoded file through one source bound to its buffer, and after each update stores
 * the source's sample offset in currentSample, or -1 when it is neither playing nor paused.
 */
#include "audio/OpenAL_SoundSimple.h"

#include "audio/OpenAL_Buffer.h"
#include "audio/OpenAL_Source.h"

OpenAL_SoundSimple::OpenAL_SoundSimple(const char* path, bool positional, bool autoRelease, std::string category)
	: NodeResource(autoRelease),
	  OpenAL_Sound(new OpenAL_Source(new OpenAL_Buffer(path), positional), autoRelease, std::move(category)) {}

void OpenAL_SoundSimple::update(Step* step) {
	OpenAL_Sound::update(step);
	currentSample = -1;
	if (source->state == AL_PLAYING || source->state == AL_PAUSED) {
		alGetSourcei(source->sourceId, AL_SAMPLE_OFFSET, &currentSample);
	}
}
