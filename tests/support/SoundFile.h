#pragma once

#include <string>
#include <vector>

// Writes a sound file with libsndfile: `format` is an SF_FORMAT_* container and encoding,
// `samples` are interleaved frames of `channels` 16-bit samples.
void writeSoundFile(const std::string& path, int format, int channels, const std::vector<short>& samples,
					int sampleRate = 44100);

// The same from floating-point samples, full scale at 1.0, stored as they are in a float or
// double file.
void writeSoundFile(const std::string& path, int format, int channels, const std::vector<double>& samples,
					int sampleRate = 44100);

// Writes `frames` of silence as 16-bit stereo FLAC at 44.1 kHz, made here byte by byte: every FLAC
// frame holds 65535 frames (the last one fewer) as one constant per channel, so even half a billion
// frames write at once and decode in seconds, where libsndfile's encoder would take half a minute.
// `statedFrames` is the length the header gives; 0 leaves it unknown, as a stream written to a pipe
// leaves it.
void writeSilentFlac(const std::string& path, long long frames, long long statedFrames);
