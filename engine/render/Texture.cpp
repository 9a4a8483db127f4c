#include "render/Texture.h"

#include "core/FileUtils.h"
#include "core/Log.h"
#include "render/GlStateCache.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cstdlib>
#include <cstring>

namespace {
// Rows of 1-3 channel images are not multiples of 4 bytes: upload them unpadded.
class UnpackAlignment1 {
public:
	UnpackAlignment1() {
		glGetIntegerv(GL_UNPACK_ALIGNMENT, &previous);
		glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
	}
	~UnpackAlignment1() { glPixelStorei(GL_UNPACK_ALIGNMENT, previous); }

private:
	GLint previous = 4;
};
}

Texture::Texture(std::string source, bool keepData, bool autoRelease, bool mipmaps)
	: NodeResource(autoRelease), src(std::move(source)), storeData(keepData), useMipmaps(mipmaps) {
	name = "Texture " + src;
}

Texture::~Texture() {
	Texture::unload();
	std::free(data);
	data = nullptr;
}

void Texture::load() {
	if (!loaded) {
		if (data == nullptr) loadImageData();
		genTextures();
		if (!storeData) unloadImageData();
	}
	loaded = true;
}

void Texture::unload() {
	if (!loaded) return;
	Log::info("Unloading texture: " + src);
	GlStateCache::forgetTexture(textureId);
	glDeleteTextures(1, &textureId);
	textureId = 0;
	loaded = false;
}

GLenum Texture::format() const {
	switch (channels) {
	case 1: return GL_RED;
	case 2: return GL_RG;
	case 3: return GL_RGB;
	case 4: return GL_RGBA;
	default: throw "Invalid number of image channels";
	}
}

void Texture::bufferData() {
	GlStateCache::bindTexture(textureId);
	GLenum glFormat = format();
	UnpackAlignment1 alignment;
	glTexImage2D(GL_TEXTURE_2D, 0, glFormat, width, height, 0, glFormat, GL_UNSIGNED_BYTE, data);
	if (useMipmaps) glGenerateMipmap(GL_TEXTURE_2D);
}

void Texture::bufferDataNoAlloc() {
	GlStateCache::bindTexture(textureId);
	GLenum glFormat = format();
	UnpackAlignment1 alignment;
	glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, glFormat, GL_UNSIGNED_BYTE, data);
	if (useMipmaps) glGenerateMipmap(GL_TEXTURE_2D);
}

void Texture::genTextures() {
	glGenTextures(1, &textureId);
	bufferData();
}

void Texture::loadImageData() {
	int w = 0;
	int h = 0;
	int c = 0;
	unloadImageData();  // decoding again replaces, never orphans, the pixels held
	data = stbi_load(normalisedPath(src).c_str(), &w, &h, &c, 0);
	if (data == nullptr) {
		Log::warn("Texture \"" + src + "\" could not be decoded (" + stbi_failure_reason() + "); using a placeholder");
		makePlaceholder();
		return;
	}
	width = w;
	height = h;
	channels = c;
	computeSizes();
}

void Texture::makePlaceholder() {
	static const unsigned char magenta[4] = {255, 0, 255, 255};
	width = 1;
	height = 1;
	channels = 4;
	computeSizes();
	data = static_cast<unsigned char*>(std::malloc(sizeof magenta));
	std::memcpy(data, magenta, sizeof magenta);
}

void Texture::computeSizes() {
	numPixels = width * height;
	numBytes = numPixels * channels;
}

void Texture::unloadImageData() {
	std::free(data);
	data = nullptr;
}

bool Texture::saveImageData(const std::string& fileName, bool flip) {
	// Resolved as text, so "../screenshots/x.tga" does not need data/images to exist.
	const std::string path = normalisedPath("data/images/" + fileName);
	const std::string quoted = "Texture \"" + path + "\"";
	if (data == nullptr || width <= 0 || height <= 0) {
		Log::warn(quoted + " not saved: no pixel data");
		return false;
	}
	if (channels < 1 || channels > 4) {
		// The writer would put out a header alone and call it a success.
		Log::warn(quoted + " not saved: " + std::to_string(channels) + " channels");
		return false;
	}
	// stb keeps these as process-wide switches: set them for this call only.
	const int previousRle = stbi_write_tga_with_rle;
	stbi_write_tga_with_rle = 0;
	stbi_flip_vertically_on_write(flip ? 1 : 0);
	const int written = stbi_write_tga(path.c_str(), width, height, channels, data);
	stbi_flip_vertically_on_write(0);
	stbi_write_tga_with_rle = previousRle;
	if (written) {
		Log::info(quoted + " saved");
	} else {
		Log::error(quoted + " not saved");
	}
	return written != 0;
}
