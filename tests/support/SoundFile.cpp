#include "SoundFile.h"

#include <sndfile.h>

#include <stdexcept>

namespace {
template <typename Sample, typename Write>
void writeWith(const std::string& path, int format, int channels, const std::vector<Sample>& samples, int sampleRate,
			   Write write) {
	SF_INFO info{};
	info.samplerate = sampleRate;
	info.channels = channels;
	info.format = format;
	SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
	if (file == nullptr) throw std::runtime_error("cannot write " + path + ": " + sf_strerror(nullptr));
	sf_count_t written = write(file, samples.data(), static_cast<sf_count_t>(samples.size()));
	sf_close(file);
	if (written != static_cast<sf_count_t>(samples.size())) throw std::runtime_error("short write to " + path);
}
}

void writeSoundFile(const std::string& path, int format, int channels, const std::vector<short>& samples,
					int sampleRate) {
	writeWith(path, format, channels, samples, sampleRate, sf_write_short);
}

void writeSoundFile(const std::string& path, int format, int channels, const std::vector<double>& samples,
					int sampleRate) {
	writeWith(path, format, channels, samples, sampleRate, sf_write_double);
}
