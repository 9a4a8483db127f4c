#include "SoundFile.h"

#include <sndfile.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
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

constexpr long long FLAC_BLOCK = 65535;

// FLAC's checks, most significant bit first from zero: CRC-8 (polynomial 0x07) closes a frame
// header, CRC-16 (polynomial 0x8005) the frame.
unsigned crc(const std::vector<unsigned char>& bytes, size_t from, int width, unsigned polynomial) {
	const unsigned top = 1u << (width - 1);
	const unsigned mask = (top << 1) - 1;
	unsigned value = 0;
	for (size_t i = from; i < bytes.size(); ++i) {
		value ^= static_cast<unsigned>(bytes[i]) << (width - 8);
		for (int bit = 0; bit < 8; ++bit) value = ((value & top) ? (value << 1) ^ polynomial : value << 1) & mask;
	}
	return value;
}

void putBigEndian(std::vector<unsigned char>& out, std::uint64_t value, int bytes) {
	for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// A frame's number, in the UTF-8 style coding FLAC uses (up to 65535 here).
void putFrameNumber(std::vector<unsigned char>& out, unsigned number) {
	if (number < 0x80) {
		out.push_back(static_cast<unsigned char>(number));
	} else if (number < 0x800) {
		out.push_back(static_cast<unsigned char>(0xC0 | number >> 6));
		out.push_back(static_cast<unsigned char>(0x80 | (number & 0x3F)));
	} else {
		out.push_back(static_cast<unsigned char>(0xE0 | number >> 12));
		out.push_back(static_cast<unsigned char>(0x80 | ((number >> 6) & 0x3F)));
		out.push_back(static_cast<unsigned char>(0x80 | (number & 0x3F)));
	}
}

void putSilentFrame(std::vector<unsigned char>& out, unsigned number, long long frames) {
	const size_t start = out.size();
	// Sync code and fixed block size; block size given at the end of the header, 44.1 kHz;
	// two independent channels of 16 bits.
	out.insert(out.end(), {0xFF, 0xF8, 0x79, 0x18});
	putFrameNumber(out, number);
	putBigEndian(out, static_cast<std::uint64_t>(frames - 1), 2);
	out.push_back(static_cast<unsigned char>(crc(out, start, 8, 0x07)));
	// Per channel: a constant subframe holding 0.
	for (int channel = 0; channel < 2; ++channel) out.insert(out.end(), {0x00, 0x00, 0x00});
	putBigEndian(out, crc(out, start, 16, 0x8005), 2);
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

void writeSilentFlac(const std::string& path, long long frames, long long statedFrames) {
	std::vector<unsigned char> out = {'f', 'L', 'a', 'C'};
	// The only metadata block, stream information (34 bytes): block sizes, frame sizes unknown,
	// then 44.1 kHz, 2 channels and 16 bits before the 36-bit length, and no checksum of the samples.
	out.insert(out.end(), {0x80, 0x00, 0x00, 34});
	putBigEndian(out, FLAC_BLOCK, 2);
	putBigEndian(out, FLAC_BLOCK, 2);
	putBigEndian(out, 0, 6);
	putBigEndian(out, 44100ULL << 44 | 1ULL << 41 | 15ULL << 36 | static_cast<std::uint64_t>(statedFrames), 8);
	out.insert(out.end(), 16, 0);
	unsigned number = 0;
	for (long long left = frames; left > 0; left -= FLAC_BLOCK) putSilentFrame(out, number++, std::min(left, FLAC_BLOCK));
	std::ofstream file(path, std::ios::binary);
	file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
}
