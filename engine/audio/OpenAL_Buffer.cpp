#include "audio/OpenAL_Buffer.h"

#include "core/FileUtils.h"
#include "core/Log.h"

#include <sndfile.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace {
// Frames read per block while mixing a many-channel file down to mono.
constexpr sf_count_t MIX_BLOCK_FRAMES = 4096;

bool readAll(SNDFILE* file, std::int16_t* out, sf_count_t count) {
	return sf_read_short(file, out, count) == count;
}

// Averages the channels of each frame, so the mono result cannot clip.
bool readMixedDown(SNDFILE* file, std::int16_t* out, sf_count_t frames, int channels) {
	std::vector<short> block(static_cast<size_t>(MIX_BLOCK_FRAMES * channels));
	sf_count_t done = 0;
	while (done < frames) {
		sf_count_t got = sf_readf_short(file, block.data(), std::min(MIX_BLOCK_FRAMES, frames - done));
		if (got <= 0) return false;
		for (sf_count_t f = 0; f < got; ++f) {
			int sum = 0;
			for (int c = 0; c < channels; ++c) sum += block[static_cast<size_t>(f * channels + c)];
			out[done + f] = static_cast<std::int16_t>(sum / channels);
		}
		done += got;
	}
	return true;
}
}

OpenAL_Buffer::OpenAL_Buffer(const char* path) : NodeResource(true) {
	if (openALStarted) alGenBuffers(1, &bufferId);
	if (path == nullptr) return;
	decode(path);
	if (openALStarted && samples != nullptr) {
		alBufferData(bufferId, format, samples, sampleCount * 2, sampleRate);
	}
}

OpenAL_Buffer::~OpenAL_Buffer() {
	if (openALStarted && bufferId != 0) alDeleteBuffers(1, &bufferId);
	delete[] samples;
	samples = nullptr;
}

void OpenAL_Buffer::decode(const char* path) {
	SF_INFO info{};
	SNDFILE* file = sf_open(normalisedPath(path).c_str(), SFM_READ, &info);
	if (file == nullptr) {
		Log::warn(std::string("Could not open sound file ") + path + ": " + sf_strerror(nullptr));
		return;
	}
	const int outChannels = info.channels == 2 ? 2 : 1;
	// Every byte count handed to OpenAL must fit an int as well.
	if (info.channels <= 0 || info.frames < 0 || info.frames > INT_MAX / 2 / outChannels) {
		Log::warn(std::string("Sound file has no usable length: ") + path);
		sf_close(file);
		return;
	}

	const sf_count_t count = info.frames * outChannels;
	auto* decoded = new std::int16_t[static_cast<size_t>(count)]();
	bool complete = info.channels > 2 ? readMixedDown(file, decoded, info.frames, info.channels)
									  : readAll(file, decoded, count);
	sf_close(file);
	if (!complete) {
		Log::warn(std::string("Could not decode sound file ") + path);
		delete[] decoded;
		return;
	}

	samples = decoded;
	sampleCount = static_cast<int>(count);
	sampleRate = info.samplerate;
	format = outChannels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
}
