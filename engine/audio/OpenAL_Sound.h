#pragma once

#include "audio/NodeOpenAL.h"
#include "core/NodeChild.h"
#include "core/NodeResource.h"
#include "core/NodeUpdatable.h"

#include <map>
#include <string>

class OpenAL_Source;

// A playable sound. Its loudness is its own gain x masterGain x the gain of its category;
// a positional sound follows its place in the scene graph.
class OpenAL_Sound : public virtual NodeOpenAL,
					 public virtual NodeResource,
					 public virtual NodeUpdatable,
					 public virtual NodeChild {
public:
	static float masterGain;
	static std::map<std::string, float> categoricalGain;

	float gain = 1.0f;
	// Play position in frames; see getCurrentSample of each kind.
	int currentSample = 0;
	std::string category;
	// Owned without counting: released when the sound goes.
	OpenAL_Source* source;

	OpenAL_Sound(OpenAL_Source* source, bool autoRelease, std::string category);
	~OpenAL_Sound() override;

	// The settings' gains: "master" is the master gain, every other entry a category's.
	static void applyGainSettings(const std::map<std::string, float>& gains);

	virtual int getCurrentSample();
	virtual void play(bool loop = false);
	virtual void pause();
	virtual void stop();

	void update(Step* step) override;
	void setGain(float newGain);

protected:
	void applyGain();
};
