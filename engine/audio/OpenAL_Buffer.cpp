#include "audio/OpenAL_Buffer.h"

#include "core/FileUtils.h"
#include "core/Log.h"

#include <sndfile.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

namespace {
// Frames decoded per block.
constexpr sf_count_t BLOCK_FRAMES = 4096;

// Reads a file as 16-bit samples, one block at a time into the same memory.
class BlockReader {
public:
	std::vector<short> block;

	BlockReader(SNDFILE* file, const SF_INFO& info)
		: block(static_cast<size_t>(BLOCK_FRAMES * info.channels)), file(file), channels(info.channels) {
		// libsndfile hands floating-point data out as 16-bit unscaled (0.5 reads as 0), and its own
		// scaling takes the file's loudest sample as full scale; so such data is read as it is
		// stored, where full scale is 1.0.
		const int encoding = info.format & SF_FORMAT_SUBMASK;
		if (encoding == SF_FORMAT_FLOAT || encoding == SF_FORMAT_DOUBLE) stored.resize(block.size());
	}

	// Up to `frames` frames, at most a block; 0 once nothing more decodes.
	sf_count_t read(sf_count_t frames) {
		if (stored.empty()) return sf_readf_short(file, block.data(), frames);
		const sf_count_t got = sf_readf_float(file, stored.data(), frames);
		const size_t count = static_cast<size_t>(std::max<sf_count_t>(got, 0) * channels);
		for (size_t i = 0; i < count; ++i) block[i] = fullScale(stored[i]);
		return got;
	}

	// Back to the first frame; false when the stream cannot go back.
	bool rewind() { return sf_seek(file, 0, SEEK_SET) == 0; }

private:
	SNDFILE* file;
	int channels;
	std::vector<float> stored;

	// Full scale maps to full scale; a sample past it clips at full scale of its sign.
	static short fullScale(float sample) {
		if (std::isnan(sample)) return 0;
		return static_cast<short>(std::lrint(std::clamp(sample, -1.0f, 1.0f) * SHRT_MAX));
	}
};

// Frames that decode, up to `limit`, each block dropped as soon as it is read.
sf_count_t countFrames(BlockReader& reader, sf_count_t limit) {
	sf_count_t counted = 0;
	while (counted < limit) {
		const sf_count_t got = reader.read(std::min(BLOCK_FRAMES, limit - counted));
		if (got <= 0) break;
		counted += got;
	}
	return counted;
}

// The length the header gives or, for a stream whose end cannot be found (an Ogg file cut short),
// the frames that decode: counted first, up to one past `maxFrames`, so that a sound past the limit
// is refused as one whose header says so, without being kept.
sf_count_t framesToDecode(sf_count_t stated, BlockReader& reader, sf_count_t maxFrames) {
	if (stated != SF_COUNT_MAX) return stated;
	const sf_count_t counted = countFrames(reader, maxFrames + 1);
	if (counted > maxFrames) return counted;
	// A stream that cannot be read again from its start has nothing to decode now.
	return reader.rewind() ? counted : 0;
}

// Decodes block by block up to `frames` or the end of what decodes, so memory follows the sound
// the file really holds, not the length its header claims. Files of more than two channels are
// mixed down to mono by averaging each frame, so the result cannot clip.
void readFrames(BlockReader& reader, sf_count_t frames, int channels, std::vector<std::int16_t>& out) {
	const std::vector<short>& block = reader.block;
	sf_count_t done = 0;
	while (done < frames) {
		const sf_count_t got = reader.read(std::min(BLOCK_FRAMES, frames - done));
		if (got <= 0) return;
		if (channels <= 2) {
			out.insert(out.end(), block.begin(), block.begin() + got * channels);
		} else {
			for (sf_count_t f = 0; f < got; ++f) {
				int sum = 0;
				for (int c = 0; c < channels; ++c) sum += block[static_cast<size_t>(f * channels + c)];
				out.push_back(static_cast<std::int16_t>(sum / channels));
			}
		}
		done += got;
	}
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
	if (!isRegularFile(path)) {
		Log::warn(std::string("Could not open sound file ") + path + ": missing, or not a regular file");
		return;
	}
	SNDFILE* file = sf_open(normalisedPath(path).c_str(), SFM_READ, &info);
	if (file == nullptr) {
		Log::warn(std::string("Could not open sound file ") + path + ": " + sf_strerror(nullptr));
		return;
	}
	const auto refuse = [&] {
		Log::warn(std::string("Sound file has no usable length: ") + path);
		sf_close(file);
	};
	if (info.channels <= 0 || info.frames < 0) {
		refuse();
		return;
	}
	const int outChannels = info.channels == 2 ? 2 : 1;
	// Every byte count handed to OpenAL must fit an int as well.
	const sf_count_t maxFrames = INT_MAX / 2 / outChannels;
	BlockReader reader(file, info);
	const sf_count_t frames = framesToDecode(info.frames, reader, maxFrames);
	if (frames > maxFrames) {
		refuse();
		return;
	}

	// A file that ends early (cut short) keeps the frames that decode.
	std::vector<std::int16_t> decoded;
	readFrames(reader, frames, info.channels, decoded);
	sf_close(file);
	if (decoded.empty() && info.frames > 0) {
		Log::warn(std::string("Could not decode sound file ") + path);
		return;
	}

	samples = new std::int16_t[decoded.size()];
	std::copy(decoded.begin(), decoded.end(), samples);
	sampleCount = static_cast<int>(decoded.size());
	sampleRate = info.samplerate;
	format = outChannels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
}
