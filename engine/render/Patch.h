#pragma once

#include "render/Texture.h"

// A texture copied out of a rectangle of another texture's pixels: columns x1 up to x2
// and rows y1 up to y2, ends excluded, row 0 being the source's first row.
class Patch : public Texture {
public:
	Texture* source;  // not counted
	int x1 = 0;
	int x2 = 0;
	int y1 = 0;
	int y2 = 0;

	explicit Patch(Texture* source);

	// Copies the rectangle, clamped to the source image.
	void loadImageData() override;

private:
	void clampToSource();
};
