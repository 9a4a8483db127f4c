#include "render/Texture.h"

#include "core/FileUtils.h"
#include "core/Log.h"
#include "render/GlStateCache.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {
// Largest picture decoded: 4096 x 4096 pixels, 64 MB at four channels. A file's header is read
// before its pixels, so a few bytes that claim a huge picture cost nothing.
constexpr long long MAX_IMAGE_PIXELS = 4096LL * 4096LL;

struct FileCloser {
	void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Why a picture of this size cannot become a texture; empty when it can.
std::string sizeProblem(int w, int h) {
	if (w <= 0 || h <= 0) return "has no pixels (" + std::to_string(w) + " x " + std::to_string(h) + ")";
	GLint glMaximum = 0;  // stays 0 without a current context: no limit known
	glGetIntegerv(GL_MAX_TEXTURE_SIZE, &glMaximum);
	const std::string size = std::to_string(w) + " x " + std::to_string(h);
	if (glMaximum > 0 && (w > glMaximum || h > glMaximum)) {
		return "is too large (" + size + "; the GL takes at most " + std::to_string(glMaximum) + " a side)";
	}
	if (static_cast<long long>(w) * h > MAX_IMAGE_PIXELS) {
		return "is too large (" + size + "; at most " + std::to_string(MAX_IMAGE_PIXELS) + " pixels)";
	}
	return "";
}

std::string decodeFailure() {
	return std::string("could not be decoded (") + stbi_failure_reason() + ")";
}

// The file's pixels, or null with the reason; the size is checked from the header first.
unsigned char* decodeImage(const std::string& src, int& w, int& h, int& c, std::string& problem) {
	const File file(isRegularFile(src) ? std::fopen(normalisedPath(src).c_str(), "rb") : nullptr);
	if (!file) {
		problem = "could not be opened";
		return nullptr;
	}
	if (!stbi_info_from_file(file.get(), &w, &h, &c)) {
		problem = decodeFailure();
		return nullptr;
	}
	problem = sizeProblem(w, h);
	if (!problem.empty()) return nullptr;
	unsigned char* pixels = stbi_load_from_file(file.get(), &w, &h, &c, 0);
	if (pixels == nullptr) {
		problem = decodeFailure();
		return nullptr;
	}
	// The decoder may report a size of its own (a zero side still gives pixels).
	problem = sizeProblem(w, h);
	if (!problem.empty()) {
		stbi_image_free(pixels);
		return nullptr;
	}
	return pixels;
}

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
	std::string problem;
	data = decodeImage(src, w, h, c, problem);
	if (data == nullptr) {
		Log::warn("Texture \"" + src + "\" " + problem + "; using a placeholder");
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

void Texture::saveImageData(const std::string& fileName, bool flip) {
	// Resolved as text, so "../screenshots/x.tga" does not need data/images to exist.
	const std::string path = normalisedPath("data/images/" + fileName);
	const std::string quoted = "Texture \"" + path + "\"";
	if (data == nullptr || width <= 0 || height <= 0) {
		Log::warn(quoted + " not saved: no pixel data");
		return;
	}
	if (channels < 1 || channels > 4) {
		// The writer would put out a header alone and call it a success.
		Log::warn(quoted + " not saved: " + std::to_string(channels) + " channels");
		return;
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
}
