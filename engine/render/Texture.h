#pragma once

#include "core/NodeResource.h"

#include <GL/glew.h>

#include <string>

// One 2D image: its pixels in memory (kept or dropped after upload) and the GL texture
// made from them. Sampling parameters are set by whoever draws with it.
class Texture : public virtual NodeResource {
public:
	std::string src;
	int width = 0;
	int height = 0;
	int channels = 0;
	int numPixels = 0;
	int numBytes = 0;
	GLuint textureId = 0;
	bool storeData;
	// Rows one after another, first row first; owned, allocated with malloc, freed with free.
	unsigned char* data = nullptr;
	bool useMipmaps;

	Texture(std::string src, bool storeData, bool autoRelease, bool useMipmaps);
	~Texture() override;

	void load() override;
	void unload() override;

	virtual void bufferDataNoAlloc();
	virtual void bufferData();
	virtual void loadImageData();
	virtual void unloadImageData();
	// Writes data/images/<fileName> as TGA; a file that cannot be written is a logged error.
	virtual void saveImageData(const std::string& fileName, bool flip);
	virtual void genTextures();

protected:
	void computeSizes();

private:
	// GL format for both internal and pixel format; throws for a count outside 1-4.
	GLenum format() const;
	// What a missing or undecodable file becomes: one opaque magenta pixel.
	void makePlaceholder();
};
