#pragma once

#include "core/NodeResource.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

// An open FreeType face with the size, unit and anti-aliasing a font asset asked for.
// It holds no GL objects: load and unload only move the loaded flag.
class Font : public NodeResource {
public:
	// Null when the file could not be opened.
	FT_Face face = nullptr;
	// 0 percent, 1 points, 2 pixels.
	int unit;
	bool antiAliased = false;
	int size;

	// Opens face 0 of `src` with the engine's FreeType library; `size` is truncated toward zero.
	Font(std::string src, float size, bool autoRelease, int unit);
	~Font() override;
};
