#include "OggVorbisFile.h"

#include <sndfile.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// Each file holds a single stream, so any fixed number does.
constexpr std::uint32_t SERIAL = 1;

// The page header's fixed part: capture pattern, version, flags, granule position, serial
// number, page sequence number, checksum and segment count; the segment table follows.
constexpr size_t SERIAL_AT = 14;
constexpr size_t CHECKSUM_AT = 22;
constexpr size_t SEGMENTS_AT = 26;
constexpr size_t FIXED_HEADER = 27;

// Ogg's page checksum: CRC-32 with polynomial 0x04c11db7, most significant bit first, starting
// from zero and not inverted at the end.
std::uint32_t pageChecksum(const unsigned char* page, size_t size) {
	std::uint32_t crc = 0;
	for (size_t i = 0; i < size; ++i) {
		crc ^= static_cast<std::uint32_t>(page[i]) << 24;
		for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04c11db7u : crc << 1;
	}
	return crc;
}

void putLittleEndian(unsigned char* at, std::uint32_t value) {
	for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

// Sets every page's serial number and checksum; false if the bytes are not whole Ogg pages.
bool restampPages(std::vector<unsigned char>& bytes) {
	size_t at = 0;
	while (at < bytes.size()) {
		unsigned char* page = bytes.data() + at;
		const size_t left = bytes.size() - at;
		if (left < FIXED_HEADER || std::memcmp(page, "OggS", 4) != 0) return false;
		const size_t header = FIXED_HEADER + page[SEGMENTS_AT];
		if (left < header) return false;
		size_t size = header;
		for (size_t s = FIXED_HEADER; s < header; ++s) size += page[s];
		if (left < size) return false;
		putLittleEndian(page + SERIAL_AT, SERIAL);
		putLittleEndian(page + CHECKSUM_AT, 0);
		putLittleEndian(page + CHECKSUM_AT, pageChecksum(page, size));
		at += size;
	}
	return true;
}

bool encode(const std::string& path, const std::vector<float>& interleaved, int channels, int sampleRate,
			double quality) {
	SF_INFO info{};
	info.samplerate = sampleRate;
	info.channels = channels;
	info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
	SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
	if (!file) return false;
	sf_command(file, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof(quality));
	const sf_count_t frames = static_cast<sf_count_t>(interleaved.size() / channels);
	const sf_count_t written = sf_writef_float(file, interleaved.data(), frames);
	return sf_close(file) == 0 && written == frames;
}

bool restampFile(const std::string& path) {
	std::vector<unsigned char> bytes;
	{
		std::ifstream in(path, std::ios::binary);
		if (!in) return false;
		bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
	}
	if (bytes.empty() || !restampPages(bytes)) return false;
	std::ofstream out(path, std::ios::binary | std::ios::trunc);
	out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
	return static_cast<bool>(out.flush());
}

} // namespace

bool writeOggVorbis(const std::string& path, const std::vector<float>& interleaved, int channels, int sampleRate,
					double quality) {
	return encode(path, interleaved, channels, sampleRate, quality) && restampFile(path);
}
