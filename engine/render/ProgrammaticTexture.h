#pragma once

#include "render/Texture.h"

// A texture whose pixels come from code. The creator sets the size, channels and a
// malloc'd buffer before the first load; the texture frees it.
class ProgrammaticTexture : public Texture {
public:
	explicit ProgrammaticTexture(bool useMipmaps);

	// Never decodes a file and never drops its data.
	void load() override;
	// Takes ownership of the buffer and uploads it as a new GL texture; the previous
	// buffer is not freed here.
	virtual void setImageData(unsigned char* data);
};
