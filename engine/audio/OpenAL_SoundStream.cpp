/*
 * Streams a fully decoded file through a ring of bufferCount OpenAL buffers. play queues the first
 * chunks, and each update unqueues the buffers the source has finished, refills them with the next
 * chunk and queues them again. nextChunk counts uploaded chunks and currentSample counts frames of
 * finished buffers; stop resets both. At the end of a pass the stream either starts again at chunk
 * 0 when looping or stops queueing. update restarts a source that ran dry while streaming is still
 * on.
 */
#include "audio/OpenAL_SoundStream.h"

#include "audio/OpenAL_Buffer.h"
#include "audio/OpenAL_Source.h"

#include <algorithm>

// The decoded file is held as the source's buffer but is never bound, since the source is made
// with a null buffer, so its count is raised here by hand. Chunk sizes are rounded down to whole
// frames: with stereo 4411 becomes 4410, and 1 becomes 2.
OpenAL_SoundStream::OpenAL_SoundStream(const char* path, bool positional, bool, int chunkSamples, int queueLength,
									   std::string category)
	: NodeResource(false),
	  OpenAL_Sound(new OpenAL_Source(nullptr, positional), false, std::move(category)),
	  bufferCount(std::max(queueLength, 1)),
	  samplesPerBuffer(std::max(chunkSamples, 1)),
	  buffers(new ALuint[static_cast<size_t>(bufferCount)]()) {
	if (openALStarted) alGenBuffers(bufferCount, buffers);
	auto* file = new OpenAL_Buffer(path);
	file->incrementReferenceCount();
	source->buffer = file;
	// A chunk must not split a stereo frame, or the channels would swap at every other chunk.
	const int channels = file->channelCount();
	samplesPerBuffer = std::max(samplesPerBuffer - samplesPerBuffer % channels, channels);
	// Example: 10000 samples in chunks of 4410 give lastChunk 2, with chunks of 4410, 4410 and
	// 1180; 8820 samples also give lastChunk 2, whose chunk is empty.
	lastChunk = file->sampleCount / samplesPerBuffer;
}

OpenAL_SoundStream::~OpenAL_SoundStream() {
	stop();
	// stop has already unqueued every buffer before they are deleted.
	if (openALStarted) alDeleteBuffers(bufferCount, buffers);
	delete[] buffers;
	buffers = nullptr;
}

OpenAL_Buffer* OpenAL_SoundStream::decoded() const {
	return source->buffer;
}

bool OpenAL_SoundStream::fillBuffer(ALuint buffer) {
	const OpenAL_Buffer* file = decoded();
	const int n = static_cast<int>(nextChunk);
	// Past the last chunk nothing is uploaded and false is returned, so the caller decides whether
	// to wrap.
	if (n > lastChunk) return false;
	const int count = n < lastChunk ? samplesPerBuffer : file->sampleCount - n * samplesPerBuffer;
	// An empty chunk is still uploaded, so the buffer does not replay what it held before.
	const std::int16_t* from = file->samples == nullptr ? nullptr : file->samples + n * samplesPerBuffer;
	// The size is in bytes: two per 16-bit sample.
	alBufferData(buffer, file->format, from, count * 2, file->sampleRate);
	++nextChunk;
	return true;
}

void OpenAL_SoundStream::queueFirstChunks() {
	int filled = 0;
	while (filled < bufferCount && fillBuffer(buffers[filled])) ++filled;
	alSourceQueueBuffers(source->sourceId, filled, buffers);
}

void OpenAL_SoundStream::play(bool loop) {
	bool resume = false;
	// Only a pause that still has buffers queued is resumed; anything else is stopped, which
	// rewinds to chunk 0 before the queue is refilled from the start.
	if (source->state == AL_PAUSED) {
		ALint queued = 0;
		alGetSourcei(source->sourceId, AL_BUFFERS_QUEUED, &queued);
		resume = queued > 0;
	} else {
		stop();
	}
	if (!resume) queueFirstChunks();
	// The source itself never loops: the stream loops by refilling.
	OpenAL_Sound::play(false);
	// Set after the base play, which writes its own false flag, so refillProcessed sees the
	// requested loop.
	source->looping = loop;
	streaming = true;
}

void OpenAL_SoundStream::pause() {
	// Anything but a playing source is left as it is, streaming flag included.
	if (source->state != AL_PLAYING) return;
	alSourcePause(source->sourceId);
	source->looping = false;
	source->state = AL_PAUSED;
	streaming = false;
}

void OpenAL_SoundStream::stop() {
	alSourceStop(source->sourceId);
	source->looping = false;
	source->state = AL_STOPPED;
	ALint queued = 0;
	alGetSourcei(source->sourceId, AL_BUFFERS_QUEUED, &queued);
	// Every queued buffer is unqueued, so the next play starts from an empty queue.
	for (ALint i = 0; i < queued; ++i) {
		ALuint buffer = 0;
		alSourceUnqueueBuffers(source->sourceId, 1, &buffer);
	}
	nextChunk = 0;
	currentSample = 0;
	streaming = false;
}

int OpenAL_SoundStream::getCurrentSample() {
	ALint offset = -1;
	const bool active = source->state == AL_PLAYING || source->state == AL_PAUSED;
	if (active) alGetSourcei(source->sourceId, AL_SAMPLE_OFFSET, &offset);
	// Without an offset from the source, the frames counted so far stand in, or -1 at the very
	// start.
	int position = currentSample > 0 ? currentSample : -1;
	if (active && offset != -1) position = currentSample + offset;
	// Capped at the last frame, since counting whole chunks can run past the end of the file on a
	// short last chunk.
	return std::min(position, decoded()->frameCount() - 1);
}

void OpenAL_SoundStream::refillProcessed() {
	ALint processed = 0;
	alGetSourcei(source->sourceId, AL_BUFFERS_PROCESSED, &processed);
	const int framesPerBuffer = samplesPerBuffer / decoded()->channelCount();
	for (ALint i = 0; i < processed; ++i) {
		// Each processed buffer counts as a full chunk of frames, even the short last one.
		currentSample += framesPerBuffer;
		ALuint buffer = 0;
		alSourceUnqueueBuffers(source->sourceId, 1, &buffer);
		if (!fillBuffer(buffer)) {
			// Wrapping resets both counts; when looping, the same buffer takes chunk 0 and is
			// requeued.
			nextChunk = 0;
			currentSample = 0;
			if (source->looping) {
				fillBuffer(buffer);
			} else {
				streaming = false;
			}
		}
		// Once streaming is off, this buffer and any later ones in this pass stay unqueued.
		if (streaming) alSourceQueueBuffers(source->sourceId, 1, &buffer);
	}
}

void OpenAL_SoundStream::update(Step* step) {
	OpenAL_Sound::update(step);
	// A paused source keeps what it has played queued: refilling now would drop those chunks.
	if (source->state != AL_PAUSED) refillProcessed();
	// A source that stopped because its queue ran dry is restarted while streaming lasts.
	if (streaming && source->state != AL_PLAYING) alSourcePlay(source->sourceId);
}
