#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdlib>
#include <vector>

// What the bound frame buffer shows, read back once so a test can probe many pixels of one
// frame. Pixels are counted from the bottom left, as GL does.
class FrameReadback {
public:
	using Rgb = std::array<int, 3>;

	// The lower-left width x height pixels.
	void read(int width, int height);
	Rgb rgb(int x, int y) const;
	// Pixels whose colour is anything but black.
	int litPixels() const;

private:
	const unsigned char* pixel(int x, int y) const;

	int width = 0;
	std::vector<unsigned char> bytes;
};

// Every channel within `tolerance` of the expected one: rasterisers round blends and filters.
template <std::size_t N>
::testing::AssertionResult near(const std::array<int, N>& actual, const std::array<int, N>& expected,
								int tolerance = 2) {
	for (std::size_t c = 0; c < N; ++c) {
		if (std::abs(actual[c] - expected[c]) > tolerance) {
			::testing::AssertionResult failure = ::testing::AssertionFailure() << "got (";
			for (std::size_t i = 0; i < N; ++i) failure << (i ? ", " : "") << actual[i];
			failure << "), want (";
			for (std::size_t i = 0; i < N; ++i) failure << (i ? ", " : "") << expected[i];
			return failure << ")";
		}
	}
	return ::testing::AssertionSuccess();
}
