/*
 * Compares RGBA pixels with a stored PNG, or writes that PNG when the environment asks. It also
 * turns GL's bottom-up frame rows into the top-down order the comparison and PNG files use.
 */
#include "ReferenceImage.h"

#include <GL/glew.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cstdlib>
#include <cstring>
#include <sstream>

namespace {
std::string referencePath(const std::string& name) {
	return std::string(VANTOR_SOURCE_DIR) + "/tests/reference/" + name + ".png";
}

bool writePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba) {
	return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}
}

::testing::AssertionResult matchesReference(const std::string& name, int width, int height,
											 const std::vector<unsigned char>& rgba) {
	const std::string path = referencePath(name);
	const char* write = std::getenv("VANTOR_WRITE_REFERENCE");
	// Only the exact value "1" switches to writing; any other value compares.
	if (write != nullptr && std::strcmp(write, "1") == 0) {
		writePng(path, width, height, rgba);
		return ::testing::AssertionFailure() << "reference written to " << path;
	}
	int w = 0, h = 0, channels = 0;
	// Forcing four channels gives the loaded buffer rgba's layout, whatever the PNG holds.
	unsigned char* expected = stbi_load(path.c_str(), &w, &h, &channels, 4);
	if (expected == nullptr) return ::testing::AssertionFailure() << "no reference picture " << path;
	const bool sameSize = w == width && h == height;
	int differing = 0, firstX = -1, firstY = -1, largest = 0;
	// A size mismatch skips the loop and leaves differing at 0, so the size test below decides the
	// failure.
	for (int i = 0; sameSize && i < width * height; ++i) {
		int difference = 0;
		for (int c = 0; c < 4; ++c) difference = std::max(difference, std::abs(rgba[i * 4 + c] - expected[i * 4 + c]));
		if (difference == 0) continue;
		// This is true only for the first differing pixel, whose index gives its place: index 1027
		// in a 256-wide image is (3, 4), counted from the top.
		if (differing++ == 0) {
			firstX = i % width;
			firstY = i / width;
		}
		largest = std::max(largest, difference);
	}
	stbi_image_free(expected);
	if (sameSize && differing == 0) return ::testing::AssertionSuccess();
	writePng(name + ".actual.png", width, height, rgba);
	std::ostringstream why;
	if (!sameSize) {
		why << "size " << width << "x" << height << ", reference " << w << "x" << h;
	} else {
		why << differing << " pixels differ, by up to " << largest << ", the first at (" << firstX << ", " << firstY
			<< ") from the top";
	}
	return ::testing::AssertionFailure() << name << ": " << why.str();
}

std::vector<unsigned char> readFramePixels(int width, int height) {
	std::vector<unsigned char> bottomUp(static_cast<std::size_t>(width * height * 4));
	glPixelStorei(GL_PACK_ALIGNMENT, 1);
	glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
	glPixelStorei(GL_PACK_ALIGNMENT, 4);
	std::vector<unsigned char> topDown(bottomUp.size());
	const std::size_t row = static_cast<std::size_t>(width * 4);
	for (int y = 0; y < height; ++y) {
		// Output row y is GL row height - 1 - y: with height 4, output row 0 is GL row 3, the top
		// of the frame.
		std::memcpy(&topDown[static_cast<std::size_t>(y) * row], &bottomUp[static_cast<std::size_t>(height - 1 - y) * row], row);
	}
	return topDown;
}
