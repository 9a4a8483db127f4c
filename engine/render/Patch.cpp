/*
 * Copies a rectangle of another texture, clamped to the source image, row by row into a buffer of
 * its own.
 */
#include "render/Patch.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

Patch::Patch(Texture* sourceTexture)
	: NodeResource(false), Texture("", false, false, sourceTexture->useMipmaps), source(sourceTexture) {}

void Patch::loadImageData() {
	// Borrow the source's pixels for the copy only when it has none in memory.
	const bool borrowed = source->data == nullptr;
	if (borrowed) source->loadImageData();
	clampToSource();
	width = x2 - x1;
	height = y2 - y1;
	channels = source->channels;
	computeSizes();
	// At least one byte is allocated, so an empty rectangle still gets a buffer.
	data = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(std::max(numBytes, 1))));
	const size_t rowBytes = static_cast<size_t>(width * channels);
	for (int y = y1; y < y2; ++y) {
		// Row y starts at byte (sourceWidth * y + x1) * channels; e.g. width 10, 4 channels, y 2
		// and x1 3 give byte 92.
		const unsigned char* from = source->data + (static_cast<size_t>(source->width) * y + x1) * channels;
		std::memcpy(data + static_cast<size_t>(y - y1) * rowBytes, from, rowBytes);
	}
	if (borrowed) source->unloadImageData();
}

void Patch::clampToSource() {
	x1 = std::clamp(x1, 0, source->width);
	// x2 and y2 are clamped from x1 and y1, so width and height are never negative.
	x2 = std::clamp(x2, x1, source->width);
	y1 = std::clamp(y1, 0, source->height);
	y2 = std::clamp(y2, y1, source->height);
}
