/*
 * Creates and sets up one OpenAL source, binds a decoded buffer when given one and holds a counted
 * reference to it, and on update reads the source's real state back into state.
 */
#include "audio/OpenAL_Source.h"

#include "audio/OpenAL_Buffer.h"

#include <limits>

OpenAL_Source::OpenAL_Source(OpenAL_Buffer* sourceBuffer, bool isPositional)
	: NodeResource(true), buffer(sourceBuffer), positional(isPositional) {
	// Without a started OpenAL the source id stays 0, and update then never queries it.
	if (openALStarted) {
		alGenSources(1, &sourceId);
		alSourcei(sourceId, AL_LOOPING, AL_FALSE);
		alSourcef(sourceId, AL_PITCH, 1.0f);
		alSourcef(sourceId, AL_GAIN, 1.0f);
		// Doppler settings are global in OpenAL, so every new source resets them for all sources.
		alDopplerFactor(1.0f);
		alDopplerVelocity(1.0f);
		alSource3f(sourceId, AL_POSITION, 0.0f, 0.0f, 0.0f);
		alSource3f(sourceId, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
		alSourcef(sourceId, AL_ROLLOFF_FACTOR, 1.0f);
		alSourcef(sourceId, AL_REFERENCE_DISTANCE, 1.0f);
		alSourcef(sourceId, AL_MAX_DISTANCE, std::numeric_limits<float>::infinity());
		alSource3f(sourceId, AL_DIRECTION, 1.0f, 0.0f, 0.0f);
		// A non-positional source sits at the listener's origin, so it plays without distance
		// falloff.
		if (!positional) alSourcei(sourceId, AL_SOURCE_RELATIVE, AL_TRUE);
		if (buffer != nullptr) alSourcei(sourceId, AL_BUFFER, static_cast<ALint>(buffer->bufferId));
	}
	// The reference is taken even without OpenAL, matching the release in the destructor.
	if (buffer != nullptr) buffer->incrementReferenceCount();
}

OpenAL_Source::~OpenAL_Source() {
	// The source goes first: OpenAL keeps a buffer that a source still holds.
	if (openALStarted && sourceId != 0) alDeleteSources(1, &sourceId);
	if (buffer != nullptr) buffer->decrementAndDelete();
	buffer = nullptr;
}

void OpenAL_Source::update(Step*) {
	if (sourceId != 0) alGetSourcei(sourceId, AL_SOURCE_STATE, &state);
}
