/*
 * A texture filled from code: load calls genTextures only while unloaded, and setImageData reloads
 * to upload new pixels.
 */
#include "render/ProgrammaticTexture.h"

ProgrammaticTexture::ProgrammaticTexture(bool mipmaps) : NodeResource(true), Texture("", true, true, mipmaps) {}

void ProgrammaticTexture::load() {
	if (!loaded) genTextures();
	loaded = true;
}

void ProgrammaticTexture::setImageData(unsigned char* pixels) {
	data = pixels;
	unload();
	load();
}
