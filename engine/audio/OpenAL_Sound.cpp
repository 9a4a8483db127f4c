/*
 * Drives one owned OpenAL source. play, pause and stop each issue the OpenAL call, then record the
 * matching state and loop flag on the source, so the cached state follows the last command until
 * the source's update reads the real state back. Loudness is the sound's gain times the static
 * master and category gains. It is pushed to the source only on play and setGain, so changing the
 * static gains alone leaves a playing source as it was.
 */
#include "audio/OpenAL_Sound.h"

#include "audio/OpenAL_Source.h"

float OpenAL_Sound::masterGain = 1.0f;
// Four categories start at 1; applyGainSettings can add more.
std::map<std::string, float> OpenAL_Sound::categoricalGain{
	{"other", 1.0f}, {"music", 1.0f}, {"sfx", 1.0f}, {"voice", 1.0f}};

OpenAL_Sound::OpenAL_Sound(OpenAL_Source* soundSource, bool autoRelease, std::string soundCategory)
	: NodeResource(autoRelease), category(std::move(soundCategory)), source(soundSource) {}

OpenAL_Sound::~OpenAL_Sound() {
	// Releases the source the constructor was handed.
	source->decrementAndDelete();
	source = nullptr;
}

void OpenAL_Sound::applyGainSettings(const std::map<std::string, float>& gains) {
	for (const auto& [name, value] : gains) {
		if (name == "master") {
			masterGain = value;
		} else {
			// operator[] adds a category that is not yet known.
			categoricalGain[name] = value;
		}
	}
}

void OpenAL_Sound::applyGain() {
	// An unknown category is added at 0, so the sound stays silent.
	alSourcef(source->sourceId, AL_GAIN, gain * masterGain * categoricalGain[category]);
}

void OpenAL_Sound::setGain(float newGain) {
	gain = newGain;
	applyGain();
}

int OpenAL_Sound::getCurrentSample() {
	// The cached state is checked, not OpenAL's; outside play and pause the offset is never read
	// and -1 is returned.
	if (source->state != AL_PLAYING && source->state != AL_PAUSED) return -1;
	ALint offset = -1;
	alGetSourcei(source->sourceId, AL_SAMPLE_OFFSET, &offset);
	return offset;
}

void OpenAL_Sound::play(bool loop) {
	applyGain();
	source->looping = loop;
	alSourcei(source->sourceId, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
	alSourcePlay(source->sourceId);
	source->state = AL_PLAYING;
}

void OpenAL_Sound::pause() {
	alSourcePause(source->sourceId);
	source->looping = false;
	source->state = AL_PAUSED;
}

void OpenAL_Sound::stop() {
	alSourceStop(source->sourceId);
	source->looping = false;
	source->state = AL_STOPPED;
}

void OpenAL_Sound::update(Step* step) {
	// The cached state is refreshed first, so later checks in this update and in subclass updates
	// see this frame's state; a positional source is then moved to the node's world position on
	// every update.
	source->update(step);
	if (source->positional) {
		glm::vec3 pos = getWorldPos(0);
		alSource3f(source->sourceId, AL_POSITION, pos.x, pos.y, pos.z);
	}
}
