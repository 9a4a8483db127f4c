#pragma once

#include <string>
#include <vector>

// Encodes interleaved float frames as Ogg Vorbis at VBR `quality` (0..1) through libsndfile.
// libsndfile seeds the stream's serial number from the clock, so the file is then given a fixed
// one: the same samples always make the same bytes, and committed sounds change only with them.
bool writeOggVorbis(const std::string& path, const std::vector<float>& interleaved, int channels, int sampleRate,
					double quality);
