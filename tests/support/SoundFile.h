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

