#include "AudioLoopback.h"
#include "LogCapture.h"
#include "SoundFile.h"
#include "TempDir.h"

#include "audio/OpenAL_Buffer.h"
#include "audio/OpenAL_Source.h"
#include "audio/OpenAL_SoundSimple.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <sys/resource.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace {
constexpr int FRAMES = 3000;

// Channel c of frame f: a distinct level per channel, shifted by the frame so order shows.
short level(int f, int c) {
	return static_cast<short>((c + 1) * 1000 - 3500 + f % 7);
}

std::vector<short> interleaved(int channels) {
	std::vector<short> samples;
	for (int f = 0; f < FRAMES; ++f) {
		for (int c = 0; c < channels; ++c) samples.push_back(level(f, c));
	}
	return samples;
}

// A tone, so a lossy encoder keeps its level: channel c has amplitude (c + 1) x 2000. The sixth
// channel of a 6-channel file is the low-frequency one, which the encoder filters, so it stays silent.
std::vector<short> tone(int channels) {
	std::vector<short> samples;
	for (int f = 0; f < FRAMES; ++f) {
		for (int c = 0; c < channels; ++c) {
			const double amplitude = c == 5 ? 0 : (c + 1) * 2000;
			samples.push_back(static_cast<short>(std::lround(amplitude * std::sin(f * 2 * M_PI * 441 / 44100))));
		}
	}
	return samples;
}

double rms(const std::int16_t* samples, int count, int stride, int offset) {
	double sum = 0;
	int n = 0;
	for (int i = offset; i < count; i += stride, ++n) sum += double(samples[i]) * samples[i];
	return std::sqrt(sum / n);
}

// Every sample libsndfile hands out, read block by block to the end, whatever the header claims.
std::vector<short> readAll(const std::string& path) {
	SF_INFO info{};
	SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
	if (file == nullptr) return {};
	std::vector<short> all;
	std::vector<short> block(4096 * static_cast<size_t>(info.channels));
	sf_count_t got;
	while ((got = sf_readf_short(file, block.data(), 4096)) > 0) {
		all.insert(all.end(), block.begin(), block.begin() + got * info.channels);
	}
	sf_close(file);
	return all;
}

// Two seconds of a tone with noise on it, so that even a lossy encoder needs many pages.
std::vector<short> noisyTone() {
	std::vector<short> samples;
	unsigned noise = 1;
	for (int f = 0; f < 88200; ++f) {
		noise = noise * 1103515245u + 12345u;
		const long toneLevel = std::lround(6000 * std::sin(f * 2 * M_PI * 441 / 44100));
		samples.push_back(static_cast<short>(toneLevel + static_cast<long>((noise >> 16) % 2001) - 1000));
	}
	return samples;
}

void cutFile(const std::string& from, const std::string& to, std::uintmax_t size) {
	std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
	std::filesystem::resize_file(to, size);
}

// The most memory the process has held so far.
long peakResidentKiB() {
	rusage usage{};
	getrusage(RUSAGE_SELF, &usage);
	return usage.ru_maxrss;
}

ALint bufferValue(ALuint id, ALenum what) {
	ALint value = -1;
	alGetBufferi(id, what, &value);
	return value;
}
}

class OpenAL_BufferTest : public ::testing::Test {
protected:
	TempDir dir;
	AudioLoopback audio;
};

TEST_F(OpenAL_BufferTest, WavDecodesExactlyWithFormatByChannelCount) {
	struct Case {
		int channels;
		ALenum format;
		int sampleCount;
	};
	const Case cases[] = {{1, AL_FORMAT_MONO16, FRAMES}, {2, AL_FORMAT_STEREO16, 2 * FRAMES}, {6, AL_FORMAT_MONO16, FRAMES}};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.channels);
		writeSoundFile("f.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, c.channels, interleaved(c.channels), 22050);
		OpenAL_Buffer buffer("f.wav");
		EXPECT_EQ(buffer.format, c.format);
		EXPECT_EQ(buffer.sampleRate, 22050);
		ASSERT_EQ(buffer.sampleCount, c.sampleCount);
		EXPECT_EQ(buffer.frameCount(), FRAMES);
		// What OpenAL holds is the decoded data, in the same shape.
		EXPECT_EQ(bufferValue(buffer.bufferId, AL_SIZE), c.sampleCount * 2);
		EXPECT_EQ(bufferValue(buffer.bufferId, AL_CHANNELS), c.channels == 2 ? 2 : 1);
		EXPECT_EQ(bufferValue(buffer.bufferId, AL_FREQUENCY), 22050);
		for (int f = 0; f < FRAMES; f += 499) {
			if (c.channels == 6) {
				// Mixed down: the mean of the six channels of the frame.
				EXPECT_EQ(buffer.samples[f], (21000 - 6 * 3500 + 6 * (f % 7)) / 6) << f;
			} else {
				for (int ch = 0; ch < c.channels; ++ch) EXPECT_EQ(buffer.samples[f * c.channels + ch], level(f, ch));
			}
		}
	}
}

TEST_F(OpenAL_BufferTest, OggDecodesToLevelsAndFormatByChannelCount) {
	struct Case {
		int channels;
		ALenum format;
		double firstChannelRms;
	};
	const double sineRms = 2000 / std::sqrt(2.0);
	const Case cases[] = {
		{1, AL_FORMAT_MONO16, sineRms}, {2, AL_FORMAT_STEREO16, sineRms}, {6, AL_FORMAT_MONO16, 2.5 * sineRms}};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.channels);
		writeSoundFile("f.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, c.channels, tone(c.channels));
		OpenAL_Buffer buffer("f.ogg");
		EXPECT_EQ(buffer.format, c.format);
		EXPECT_EQ(buffer.sampleRate, 44100);
		ASSERT_EQ(buffer.frameCount(), FRAMES);
		const int stride = buffer.channelCount();
		EXPECT_NEAR(rms(buffer.samples, buffer.sampleCount, stride, 0), c.firstChannelRms, 0.05 * c.firstChannelRms);
		if (stride == 2) {
			EXPECT_NEAR(rms(buffer.samples, buffer.sampleCount, 2, 1), 2 * sineRms, 0.1 * sineRms);
		}
	}
}

TEST_F(OpenAL_BufferTest, FloatingPointFilesDecodeWithFullScaleAtFullScale) {
	// Stereo frames, repeated past one decoding block. Past full scale a sample clips at full scale
	// of its sign; not a number reads as silence.
	struct Case {
		const char* path;
		int format;
		std::vector<double> stored;
		std::vector<short> decoded;
	};
	const Case cases[] = {
		{"float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, {0.5, -0.25, 0.125, 0}, {16384, -8192, 4096, 0}},
		{"double.wav", SF_FORMAT_WAV | SF_FORMAT_DOUBLE, {1, -1, 0.5, -0.5}, {32767, -32767, 16384, -16384}},
		{"float.aiff", SF_FORMAT_AIFF | SF_FORMAT_FLOAT, {-0.5, 0.25, 1, -1}, {-16384, 8192, 32767, -32767}},
		{"loud.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, {1.5, -2, 0.5, NAN}, {32767, -32767, 16384, 0}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.path);
		std::vector<double> stored;
		std::vector<short> expected;
		for (int i = 0; i < FRAMES; ++i) {
			stored.insert(stored.end(), c.stored.begin(), c.stored.end());
			expected.insert(expected.end(), c.decoded.begin(), c.decoded.end());
		}
		writeSoundFile(c.path, c.format, 2, stored);
		OpenAL_Buffer buffer(c.path);
		EXPECT_EQ(buffer.format, AL_FORMAT_STEREO16);
		ASSERT_EQ(buffer.sampleCount, static_cast<int>(expected.size()));
		EXPECT_EQ(std::vector<short>(buffer.samples, buffer.samples + buffer.sampleCount), expected);
	}
}

TEST_F(OpenAL_BufferTest, IntegerAndCompressedFilesDecodeAsLibsndfileReadsThem16Bit) {
	// Reading these as floating point and scaling back would round differently.
	const int formats[] = {SF_FORMAT_WAV | SF_FORMAT_PCM_24, SF_FORMAT_FLAC | SF_FORMAT_PCM_16,
						   SF_FORMAT_OGG | SF_FORMAT_VORBIS, SF_FORMAT_OGG | SF_FORMAT_OPUS};
	for (int format : formats) {
		SCOPED_TRACE(format);
		std::vector<double> written;
		for (short s : tone(2)) written.push_back(s / 32768.0 + 0.3 / 32768);
		writeSoundFile("f.snd", format, 2, written, 48000);
		const std::vector<short> expected = readAll("f.snd");
		OpenAL_Buffer buffer("f.snd");
		ASSERT_EQ(buffer.sampleCount, static_cast<int>(expected.size()));
		EXPECT_TRUE(std::equal(expected.begin(), expected.end(), buffer.samples));
	}
}

TEST_F(OpenAL_BufferTest, UnreadableFilesWarnAndLeaveAnEmptyBuffer) {
	std::ofstream("text.wav") << "not a sound at all";
	struct Case {
		const char* path;
		bool warns;
	};
	const Case cases[] = {{nullptr, false}, {"missing.ogg", true}, {"text.wav", true}};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.path == nullptr ? "null" : c.path);
		LogCapture log;
		OpenAL_Buffer buffer(c.path);
		EXPECT_EQ(buffer.sampleCount, 0);
		EXPECT_EQ(buffer.samples, nullptr);
		EXPECT_TRUE(alIsBuffer(buffer.bufferId));
		EXPECT_EQ(bufferValue(buffer.bufferId, AL_SIZE), 0);
		EXPECT_EQ(log.messages(Log::Level::WARN).size(), c.warns ? 1u : 0u);
	}
}

TEST_F(OpenAL_BufferTest, FileCutShortPlaysTheFramesThatDecode) {
	const std::vector<short> written = noisyTone();
	// A cut FLAC file's header claims the whole length; a cut Ogg file's length cannot be told.
	// Cut to a few bytes, only the header and the start of the first block are left.
	struct Case {
		const char* path;
		int format;
		std::uintmax_t bytesKept;
		bool decodes;
	};
	const Case cases[] = {{"cut.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 0, true},
						  {"cut.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 0, true},
						  {"header.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1000, false},
						  {"header.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 5000, false}};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.path);
		writeSoundFile("whole", c.format, 1, written);
		const std::vector<short> whole = readAll("whole");
		ASSERT_EQ(whole.size(), written.size());
		cutFile("whole", c.path, c.bytesKept != 0 ? c.bytesKept : std::filesystem::file_size("whole") / 2);
		// What libsndfile can still read of the cut file.
		const std::vector<short> left = readAll(c.path);
		ASSERT_LT(left.size(), whole.size());
		ASSERT_EQ(left.empty(), !c.decodes);

		LogCapture log;
		OpenAL_SoundSimple sound(c.path, false, false, "sfx");
		const OpenAL_Buffer* buffer = sound.source->buffer;
		ASSERT_EQ(buffer->sampleCount, static_cast<int>(left.size()));
		EXPECT_EQ(bufferValue(buffer->bufferId, AL_SIZE), buffer->sampleCount * 2);
		if (!c.decodes) {
			EXPECT_EQ(buffer->samples, nullptr);
			const std::string message = std::string("Could not decode sound file ") + c.path;
			EXPECT_EQ(log.messages(Log::Level::WARN), std::vector<std::string>{message});
			continue;
		}
		EXPECT_TRUE(log.messages(Log::Level::WARN).empty());
		// The start of the sound, as decoded from the whole file, played; then silence.
		sound.play(false);
		const std::vector<float> heard = AudioLoopback::render(buffer->sampleCount + 100);
		for (int i = 0; i < buffer->sampleCount; ++i) {
			ASSERT_EQ(buffer->samples[i], whole[i]) << i;
			ASSERT_EQ(heard[i], whole[i]) << i;
		}
		for (size_t i = buffer->sampleCount; i < heard.size(); ++i) ASSERT_EQ(heard[i], 0.0f) << i;
	}
}

TEST_F(OpenAL_BufferTest, SoundPastTheByteLimitIsRefusedWhetherItsLengthIsKnownOrNot) {
	// OpenAL takes the byte count as an int: 16-bit stereo fits INT_MAX / 4 frames. A FLAC stream
	// may leave its length unknown, as a cut Ogg file does, so the frames that decode tell it.
	constexpr long long maxFrames = INT_MAX / 4;
	struct Case {
		const char* name;
		long long frames;
		long long statedFrames;
		bool refused;
	};
	const Case cases[] = {{"unknown length within the limit", 3 * 65535 + 100, 0, false},
						  {"unknown length one frame past the limit", maxFrames + 1, 0, true},
						  {"stated length past the limit", 1000, maxFrames + 1, true}};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		writeSilentFlac("f.flac", c.frames, c.statedFrames);
		LogCapture log;
		const long peakBefore = peakResidentKiB();
		OpenAL_Buffer buffer("f.flac");
		if (!c.refused) {
			EXPECT_TRUE(log.messages(Log::Level::WARN).empty());
			ASSERT_EQ(buffer.frameCount(), c.frames);
			EXPECT_TRUE(std::all_of(buffer.samples, buffer.samples + buffer.sampleCount, [](short s) { return s == 0; }));
			continue;
		}
		EXPECT_EQ(log.messages(Log::Level::WARN), std::vector<std::string>{"Sound file has no usable length: f.flac"});
		EXPECT_EQ(buffer.sampleCount, 0);
		EXPECT_EQ(buffer.samples, nullptr);
		// Finding that out kept no samples, which would take 2 GiB.
		EXPECT_LT(peakResidentKiB() - peakBefore, 64 * 1024);
	}
}

TEST_F(OpenAL_BufferTest, AudioObjectsShareOneDeviceUntilShutDown) {
	OpenAL_Buffer first(nullptr);
	OpenAL_Buffer second(nullptr);
	EXPECT_EQ(AudioLoopback::devicesOpened, 1);
	ASSERT_TRUE(NodeOpenAL::openALStarted);
	EXPECT_EQ(alcGetCurrentContext(), NodeOpenAL::context);

	NodeOpenAL::destructOpenAL();
	EXPECT_FALSE(NodeOpenAL::openALStarted);
	EXPECT_EQ(NodeOpenAL::device, nullptr);
	EXPECT_EQ(NodeOpenAL::context, nullptr);
	EXPECT_EQ(alcGetCurrentContext(), nullptr);

	// Starts again from scratch.
	OpenAL_Buffer third(nullptr);
	EXPECT_EQ(AudioLoopback::devicesOpened, 2);
	EXPECT_TRUE(NodeOpenAL::openALStarted);
	EXPECT_TRUE(alIsBuffer(third.bufferId));
}

TEST_F(OpenAL_BufferTest, ShutDownLeavesOpenALAloneWhenNeverStarted) {
	// A context the engine did not make must survive a shut-down that never started OpenAL.
	auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
		alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
	ALCdevice* device = openLoopback(nullptr);
	ASSERT_NE(device, nullptr);
	const ALCint attributes[] = {ALC_FREQUENCY, 44100, ALC_FORMAT_CHANNELS_SOFT, ALC_MONO_SOFT,
								 ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT, 0};
	ALCcontext* context = alcCreateContext(device, attributes);
	ASSERT_TRUE(alcMakeContextCurrent(context));

	NodeOpenAL::destructOpenAL();
	EXPECT_EQ(alcGetCurrentContext(), context);
	EXPECT_EQ(AudioLoopback::devicesOpened, 0);

	alcMakeContextCurrent(nullptr);
	alcDestroyContext(context);
	alcCloseDevice(device);
}

TEST_F(OpenAL_BufferTest, NoDeviceWarnsOnceAndObjectsStillWork) {
	NodeOpenAL::openDevice = [](std::vector<ALCint>&) -> ALCdevice* { return nullptr; };
	writeSoundFile("f.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, interleaved(1));
	LogCapture log;
	{
		OpenAL_Buffer buffer("f.wav");
		OpenAL_Source source(&buffer, false);
		source.update(nullptr);
		EXPECT_EQ(buffer.sampleCount, FRAMES);  // decoding does not need a device
		EXPECT_EQ(buffer.bufferId, 0u);
		EXPECT_EQ(source.sourceId, 0u);
		EXPECT_EQ(source.state, AL_STOPPED);
		source.buffer = nullptr;  // the buffer lives on the stack here
	}
	EXPECT_FALSE(NodeOpenAL::openALStarted);
	EXPECT_EQ(log.messages(Log::Level::WARN), std::vector<std::string>{"No audio device: sounds stay silent"});
}

TEST_F(OpenAL_BufferTest, SourceHoldsItsBufferAndReleasesIt) {
	auto* buffer = new OpenAL_Buffer(nullptr);
	const ALuint bufferId = buffer->bufferId;
	auto* source = new OpenAL_Source(buffer, true);
	const ALuint sourceId = source->sourceId;
	EXPECT_EQ(buffer->referenceCount, 1);
	ALint attached = 0;
	alGetSourcei(sourceId, AL_BUFFER, &attached);
	EXPECT_EQ(static_cast<ALuint>(attached), bufferId);

	// The owner's release deletes the source, and with it the buffer.
	source->decrementAndDelete();
	EXPECT_FALSE(alIsSource(sourceId));
	EXPECT_FALSE(alIsBuffer(bufferId));
}
