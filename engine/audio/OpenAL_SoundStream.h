#pragma once

#include "audio/OpenAL_Sound.h"

#include <AL/al.h>

class OpenAL_Buffer;

// A sound played through a small ring of queued buffers, refilled chunk by chunk in update.
// The whole file is decoded up front into the source's buffer, which is never queued itself.
class OpenAL_SoundStream : public OpenAL_Sound {
public:
	int bufferCount;
	// 16-bit samples per chunk, always whole frames.
	int samplesPerBuffer;
	ALuint* buffers;
	unsigned nextChunk = 0;
	// Index of the last chunk, which may be short or empty.
	int lastChunk = 0;
	// From play until pause, stop or the end of a pass that does not loop.
	bool streaming = false;

	// The third argument is not used: a stream is never auto-released.
	OpenAL_SoundStream(const char* path, bool positional, bool unused, int samplesPerBuffer, int bufferCount,
					   std::string category);
	~OpenAL_SoundStream() override;

	int getCurrentSample() override;
	void play(bool loop = false) override;
	void pause() override;
	void stop() override;
	virtual bool fillBuffer(ALuint buffer);

	void update(Step* step) override;

private:
	OpenAL_Buffer* decoded() const;
	void queueFirstChunks();
	void refillProcessed();
};
