#include "audio/OpenAL_Buffer.h"
#include "audio/OpenAL_Source.h"
#include "audio/OpenAL_SoundStream.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {
constexpr int RATE = 44100;
constexpr int CHANNELS = 2;
constexpr int SECONDS = 180;

// A 3-minute stereo OGG of two tones, made once per run in the temporary folder.
const std::string& threeMinuteOgg() {
	static const std::string path = [] {
		std::string file = (std::filesystem::temp_directory_path() / "vantor-audio-bench.ogg").string();
		SF_INFO info{};
		info.samplerate = RATE;
		info.channels = CHANNELS;
		info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
		SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
		if (out == nullptr) {
			std::fprintf(stderr, "cannot write %s\n", file.c_str());
			std::exit(1);
		}
		std::vector<short> second(static_cast<size_t>(RATE * CHANNELS));
		for (int s = 0; s < SECONDS; ++s) {
			for (int f = 0; f < RATE; ++f) {
				const double t = s + double(f) / RATE;
				second[static_cast<size_t>(f * 2)] = static_cast<short>(8000 * std::sin(2 * M_PI * 220 * t));
				second[static_cast<size_t>(f * 2 + 1)] = static_cast<short>(8000 * std::sin(2 * M_PI * 330 * t));
			}
			sf_write_short(out, second.data(), static_cast<sf_count_t>(second.size()));
		}
		sf_close(out);
		return file;
	}();
	return path;
}

size_t heapInUse() {
	return mallinfo2().uordblks;
}

// Decoding the whole file to 16-bit samples and handing them to OpenAL, as every sound does.
void BM_DecodeThreeMinuteOgg(benchmark::State& state) {
	const char* path = threeMinuteOgg().c_str();
	for (auto _ : state) {
		OpenAL_Buffer buffer(path);
		benchmark::DoNotOptimize(buffer.samples);
	}
	NodeOpenAL::destructOpenAL();
}

// The heap a streamed sound of that length holds once made (the sound assets' 4 x 4410 ring),
// split into the decoded samples kept in memory and the rest (OpenAL's copies and the queue).
void BM_StreamMemory(benchmark::State& state) {
	const char* path = threeMinuteOgg().c_str();
	OpenAL_Buffer warmUp(nullptr);  // OpenAL's own start-up is not the stream's
	for (auto _ : state) {
		const size_t before = heapInUse();
		auto* stream = new OpenAL_SoundStream(path, false, false, 4410, 4, "music");
		stream->play(false);
		const size_t held = heapInUse() - before;
		const double decoded = double(stream->source->buffer->sampleCount) * 2;
		state.counters["held_MiB"] = double(held) / (1 << 20);
		state.counters["decoded_MiB"] = decoded / (1 << 20);
		state.counters["other_MiB"] = (double(held) - decoded) / (1 << 20);
		delete stream;
	}
	NodeOpenAL::destructOpenAL();
}
}

BENCHMARK(BM_DecodeThreeMinuteOgg)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StreamMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
