#include "AudioLoopback.h"
#include "LogCapture.h"
#include "SoundFile.h"
#include "TempDir.h"

#include "audio/OpenAL_Buffer.h"
#include "audio/OpenAL_SoundStream.h"
#include "audio/OpenAL_Source.h"

#include <AL/al.h>
#include <gtest/gtest.h>
#include <sndfile.h>

namespace {
constexpr int LENGTH = 10000;
constexpr int CHUNK = 4410;

// Sample i of a mono file is 1000 + i: each chunk carries its own range of levels and no sample
// is silent, so a lost, repeated or reordered chunk and any gap show in what is heard.
std::vector<short> ramp(int length) {
	std::vector<short> samples;
	for (int i = 0; i < length; ++i) samples.push_back(static_cast<short>(1000 + i));
	return samples;
}

void writeRamp(const char* path, int length) {
	writeSoundFile(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, ramp(length));
}

ALint sourceValue(OpenAL_Sound& sound, ALenum what) {
	ALint value = -1;
	alGetSourcei(sound.source->sourceId, what, &value);
	return value;
}

// Bytes held by each queued buffer, in queue order (the ring is filled in array order).
std::vector<ALint> queuedSizes(OpenAL_SoundStream& stream) {
	std::vector<ALint> sizes;
	for (ALint i = 0; i < sourceValue(stream, AL_BUFFERS_QUEUED); ++i) {
		ALint size = -1;
		alGetBufferi(stream.buffers[i], AL_SIZE, &size);
		sizes.push_back(size);
	}
	return sizes;
}

// Renders in slices with an update after each, as the game loop would.
std::vector<float> play(OpenAL_Sound& sound, int frames, int slice = 1000) {
	std::vector<float> heard;
	while (static_cast<int>(heard.size()) < frames) {
		std::vector<float> part = AudioLoopback::render(std::min(slice, frames - static_cast<int>(heard.size())));
		heard.insert(heard.end(), part.begin(), part.end());
		sound.update(nullptr);
	}
	return heard;
}

// Drops the silence; what is left must be the file's samples, in order, `passes` times.
void expectWholePasses(const std::vector<float>& heard, int length, int passes) {
	std::vector<float> sound;
	for (float v : heard) {
		if (v != 0.0f) sound.push_back(v);
	}
	ASSERT_EQ(sound.size(), static_cast<size_t>(length * passes));
	for (size_t i = 0; i < sound.size(); ++i) ASSERT_EQ(sound[i], 1000 + static_cast<int>(i % length)) << i;
}
}

class OpenAL_SoundStreamTest : public ::testing::Test {
protected:
	TempDir dir;
	AudioLoopback audio;

	void SetUp() override {
		OpenAL_Sound::masterGain = 1.0f;
		OpenAL_Sound::categoricalGain["music"] = 1.0f;
	}
};

TEST_F(OpenAL_SoundStreamTest, FileIsCutIntoChunksAndQueuedUpToTheRingSize) {
	struct Case {
		int length;
		int bufferCount;
		int lastChunk;
		std::vector<ALint> queuedBytes;
	};
	const Case cases[] = {
		{10000, 4, 2, {2 * CHUNK, 2 * CHUNK, 2 * 1180}},
		{8820, 4, 2, {2 * CHUNK, 2 * CHUNK, 0}},  // exact multiple: an empty last chunk
		{4410, 4, 1, {2 * CHUNK, 0}},
		{4000, 4, 0, {2 * 4000}},  // shorter than one chunk
		{20000, 3, 4, {2 * CHUNK, 2 * CHUNK, 2 * CHUNK}},  // longer than the ring
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.length);
		writeRamp("f.wav", c.length);
		OpenAL_SoundStream stream("f.wav", false, false, CHUNK, c.bufferCount, "music");
		EXPECT_EQ(stream.lastChunk, c.lastChunk);
		stream.play(false);
		EXPECT_EQ(queuedSizes(stream), c.queuedBytes);
		EXPECT_EQ(stream.nextChunk, c.queuedBytes.size());
	}
}

TEST_F(OpenAL_SoundStreamTest, ChunkAndRingSizesAreSane) {
	writeSoundFile("stereo.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, ramp(2 * LENGTH));
	writeRamp("mono.wav", LENGTH);
	struct Case {
		const char* path;
		int samplesPerBuffer;
		int bufferCount;
		int chunk;
		int ring;
	};
	const Case cases[] = {
		{"stereo.wav", 4411, 4, 4410, 4},  // whole stereo frames only
		{"stereo.wav", 1, 4, 2, 4},
		{"stereo.wav", 0, 0, 2, 1},
		{"mono.wav", 4411, 4, 4411, 4},
		{"mono.wav", 0, -3, 1, 1},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.samplesPerBuffer));
		OpenAL_SoundStream stream(c.path, false, false, c.samplesPerBuffer, c.bufferCount, "music");
		EXPECT_EQ(stream.samplesPerBuffer, c.chunk);
		EXPECT_EQ(stream.bufferCount, c.ring);
		EXPECT_EQ(stream.lastChunk, stream.source->buffer->sampleCount / c.chunk);
	}
}

TEST_F(OpenAL_SoundStreamTest, StreamPlaysEveryChunkOnceThenStops) {
	writeRamp("f.wav", LENGTH);
	OpenAL_SoundStream stream("f.wav", false, false, CHUNK, 4, "music");
	stream.play(false);
	std::vector<float> heard = play(stream, LENGTH + 3000);
	for (int i = 0; i < LENGTH; ++i) ASSERT_EQ(heard[i], 1000 + i) << i;
	for (size_t i = LENGTH; i < heard.size(); ++i) ASSERT_EQ(heard[i], 0.0f) << i;
	EXPECT_FALSE(stream.streaming);
	EXPECT_EQ(stream.source->state, AL_STOPPED);
	EXPECT_EQ(sourceValue(stream, AL_SOURCE_STATE), AL_STOPPED);
}

TEST_F(OpenAL_SoundStreamTest, LoopingStreamWrapsWithoutGapOrRepeat) {
	struct Case {
		int length;
		int bufferCount;
	};
	// A ring longer than the file, one shorter, and a file that ends on an empty chunk.
	const Case cases[] = {{LENGTH, 4, }, {LENGTH, 2}, {2 * CHUNK, 3}};
	for (const Case& c : cases) {
		SCOPED_TRACE(std::to_string(c.length) + "/" + std::to_string(c.bufferCount));
		writeRamp("f.wav", c.length);
		OpenAL_SoundStream stream("f.wav", false, false, CHUNK, c.bufferCount, "music");
		stream.play(true);
		std::vector<float> heard = play(stream, 3 * c.length);
		for (size_t i = 0; i < heard.size(); ++i) ASSERT_EQ(heard[i], 1000 + static_cast<int>(i) % c.length) << i;
		EXPECT_TRUE(stream.streaming);
		EXPECT_EQ(stream.source->state, AL_PLAYING);
	}
}

TEST_F(OpenAL_SoundStreamTest, PauseAndResumeKeepEveryChunkInOrder) {
	writeRamp("f.wav", 3 * LENGTH);
	OpenAL_SoundStream stream("f.wav", false, false, CHUNK, 4, "music");
	stream.play(false);
	std::vector<float> heard = play(stream, 1000);
	// Two chunks play out after the last update: they are processed while the stream is paused.
	std::vector<float> part = AudioLoopback::render(2 * CHUNK + 100);
	heard.insert(heard.end(), part.begin(), part.end());
	for (int round = 0; round < 2; ++round) {
		stream.pause();
		EXPECT_FALSE(stream.streaming);
		part = play(stream, 3000);
		EXPECT_EQ(part, std::vector<float>(3000, 0.0f));
		EXPECT_EQ(stream.source->state, AL_PAUSED);
		stream.play(false);  // resumes: no rewind
		part = play(stream, 700);
		heard.insert(heard.end(), part.begin(), part.end());
	}
	part = play(stream, 3 * LENGTH);
	heard.insert(heard.end(), part.begin(), part.end());
	expectWholePasses(heard, 3 * LENGTH, 1);
	EXPECT_EQ(stream.source->state, AL_STOPPED);
}

TEST_F(OpenAL_SoundStreamTest, UnderrunRestartsWithTheNextChunk) {
	writeRamp("f.wav", 3 * LENGTH);
	OpenAL_SoundStream stream("f.wav", false, false, CHUNK, 2, "music");
	stream.play(false);
	// No update for longer than the ring lasts: the queue runs dry and the source stops.
	std::vector<float> heard = AudioLoopback::render(2 * CHUNK + 500);
	EXPECT_EQ(sourceValue(stream, AL_SOURCE_STATE), AL_STOPPED);
	std::vector<float> rest = play(stream, 3 * LENGTH);
	heard.insert(heard.end(), rest.begin(), rest.end());
	expectWholePasses(heard, 3 * LENGTH, 1);
}

TEST_F(OpenAL_SoundStreamTest, PlayWhilePlayingStartsOver) {
	writeRamp("f.wav", LENGTH);
	OpenAL_SoundStream stream("f.wav", false, false, CHUNK, 4, "music");
	stream.play(false);
	play(stream, 6000);
	stream.play(false);
	EXPECT_EQ(stream.getCurrentSample(), 0);
	std::vector<float> heard = play(stream, 3000);
	for (int i = 0; i < 3000; ++i) ASSERT_EQ(heard[i], 1000 + i) << i;
}

TEST_F(OpenAL_SoundStreamTest, CurrentSampleCountsFrames) {
	writeSoundFile("stereo.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, ramp(6 * LENGTH));
	writeRamp("mono.wav", 3 * LENGTH);
	for (const char* path : {"mono.wav", "stereo.wav"}) {
		SCOPED_TRACE(path);
		OpenAL_SoundStream stream(path, false, false, CHUNK, 4, "music");
		EXPECT_EQ(stream.getCurrentSample(), -1);
		stream.play(false);
		play(stream, 5000);
		EXPECT_EQ(stream.getCurrentSample(), 5000);
		stream.pause();
		EXPECT_EQ(stream.getCurrentSample(), 5000);
		stream.stop();
		EXPECT_EQ(stream.getCurrentSample(), -1);
	}
}

TEST_F(OpenAL_SoundStreamTest, UnreadableFileStreamsSilence) {
	LogCapture log;
	OpenAL_SoundStream stream("missing.wav", false, false, CHUNK, 4, "music");
	EXPECT_EQ(log.messages(Log::Level::WARN).size(), 1u);
	stream.play(true);
	EXPECT_EQ(play(stream, 3000), std::vector<float>(3000, 0.0f));
	EXPECT_EQ(stream.getCurrentSample(), -1);
}
