/*
 * Holds one reference on its texture from construction to destruction and forwards load and unload
 * to it, so unloading a sampler unloads the texture it shares.
 */
#include "render/TextureSampler.h"

#include "render/Texture.h"

TextureSampler::TextureSampler(Texture* sampled, float left, float top, float across, float down)
	: NodeResource(true), texture(sampled), u(left), v(top), w(across), h(down) {
	texture->incrementReferenceCount();
}

TextureSampler::~TextureSampler() {
	texture->decrementAndDelete();
	texture = nullptr;
}

void TextureSampler::load() {
	texture->load();
	loaded = true;
}

void TextureSampler::unload() {
	texture->unload();
	loaded = false;
}
