#include "render/Texture_NineSliced.h"

#include "render/Patch.h"

#include <algorithm>

Texture_NineSliced::Texture_NineSliced(std::string source, bool autoRelease, bool mipmaps)
	: NodeResource(autoRelease), Texture(std::move(source), true, autoRelease, mipmaps) {
	for (Patch*& patch : patches) patch = new Patch(this);
}

Texture_NineSliced::~Texture_NineSliced() {
	for (Patch*& patch : patches) {
		delete patch;
		patch = nullptr;
	}
}

void Texture_NineSliced::load() {
	const bool wasLoaded = loaded;
	Texture::load();
	// The guides are read from row 0 and column 0: an image without pixels has neither.
	if (wasLoaded || data == nullptr || width <= 0 || height <= 0) return;
	findRun(width, true, sliceX1, sliceX2);
	findRun(height, false, sliceY1, sliceY2);
	slice();
}

void Texture_NineSliced::unload() {
	if (loaded) {
		for (Patch* patch : patches) patch->unload();
		Texture::unload();
	}
	loaded = false;
}

bool Texture_NineSliced::isGuide(int x, int y) const {
	return data[(static_cast<size_t>(y) * width + x) * channels + channels - 1] == 255;
}

void Texture_NineSliced::findRun(int length, bool alongRow, int& first, int& end) const {
	// Starting at 2 means a run that begins at index 2 is recorded from 3.
	first = 2;
	for (end = 2; end < length - 1; ++end) {
		const bool guide = alongRow ? isGuide(end, 0) : isGuide(0, end);
		if (first == 2) {
			if (guide) first = end;
		} else if (!guide) {
			return;
		}
	}
}

void Texture_NineSliced::slice() {
	const int xs[4] = {1, sliceX1, sliceX2, width};
	const int ys[4] = {1, sliceY1, sliceY2, height};
	for (int row = 0; row < 3; ++row) {
		for (int column = 0; column < 3; ++column) {
			Patch* patch = patches[static_cast<size_t>(row * 3 + column)];
			// Tiny images give rectangles past the edge: clamp them and skip what is left empty.
			patch->x1 = std::min(xs[column], width);
			patch->x2 = std::clamp(xs[column + 1], patch->x1, width);
			patch->y1 = std::min(ys[row], height);
			patch->y2 = std::clamp(ys[row + 1], patch->y1, height);
			if (patch->x2 > patch->x1 && patch->y2 > patch->y1) patch->load();
		}
	}
}
