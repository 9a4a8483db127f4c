#include "render/Font.h"

#include "core/FileUtils.h"
#include "core/Log.h"
#include "core/Quen.h"

#include <climits>
#include <cmath>

namespace {
// Truncation toward zero; a size past int's range (or NaN) would make the plain cast undefined.
int truncatedSize(float size) {
	if (std::isnan(size)) return 0;
	if (size >= static_cast<float>(INT_MAX)) return INT_MAX;
	if (size <= static_cast<float>(INT_MIN)) return INT_MIN;
	return static_cast<int>(size);
}
}

Font::Font(std::string src, float requestedSize, bool autoRelease, int sizeUnit)
	: NodeResource(autoRelease), unit(sizeUnit), size(truncatedSize(requestedSize)) {
	if (!isRegularFile(src) || FT_New_Face(quen::freetypeLibrary, normalisedPath(src).c_str(), 0, &face) != 0) {
		face = nullptr;
		Log::error("Couldn't load font: " + src);
	}
}

Font::~Font() {
	if (face) FT_Done_Face(face);
	face = nullptr;
}
