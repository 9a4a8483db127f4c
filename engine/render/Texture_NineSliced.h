#pragma once

#include "render/Texture.h"

#include <array>

class Patch;

// A texture whose first row and first column carry guide pixels (last channel 255) marking
// the stretchable middle; the rest of the image is cut into nine patches.
class Texture_NineSliced : public Texture {
public:
	int sliceX1 = 2;
	int sliceX2 = 2;
	int sliceY1 = 2;
	int sliceY2 = 2;
	// Owned; row-major from top-left to bottom-right.
	std::array<Patch*, 9> patches;

	Texture_NineSliced(std::string src, bool autoRelease, bool useMipmaps);
	~Texture_NineSliced() override;

	void load() override;
	void unload() override;

private:
	bool isGuide(int x, int y) const;
	// Scans one guide line from index 2, giving the first guide and the index after the run.
	void findRun(int length, bool alongRow, int& first, int& end) const;
	void slice();
};
