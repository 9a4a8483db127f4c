/*
 * Copies a rectangle of the bound frame buffer into memory once, then answers pixel queries from
 * that copy.
 */
#include "FrameReadback.h"

#include <GL/glew.h>

void FrameReadback::read(int frameWidth, int frameHeight) {
	width = frameWidth;
	bytes.assign(static_cast<std::size_t>(frameWidth * frameHeight * 4), 0);
	glReadPixels(0, 0, frameWidth, frameHeight, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
}

const unsigned char* FrameReadback::pixel(int x, int y) const {
	// Rows are packed bottom-up at four bytes a pixel: (2, 1) in a 10-wide read starts at byte (10
	// + 2) * 4 = 48. Reads past the end throw through at().
	return &bytes.at(static_cast<std::size_t>((y * width + x) * 4));
}

FrameReadback::Rgb FrameReadback::rgb(int x, int y) const {
	const unsigned char* p = pixel(x, y);
	return {p[0], p[1], p[2]};
}

int FrameReadback::litPixels() const {
	int lit = 0;
	// Alpha is ignored: a pixel counts as lit when any of red, green or blue is nonzero.
	for (std::size_t i = 0; i < bytes.size(); i += 4) lit += (bytes[i] | bytes[i + 1] | bytes[i + 2]) != 0;
	return lit;
}
