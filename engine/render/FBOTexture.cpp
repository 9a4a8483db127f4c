/*
 * Copies one colour attachment of a frame buffer into this texture's image data, sized from the
 * frame buffer, and does so again at each refresh.
 */
#include "render/FBOTexture.h"

#include "render/FrameBufferInterface.h"

FBOTexture::FBOTexture(FrameBufferInterface* source)
	: NodeResource(true), ProgrammaticTexture(false), frameBuffer(source) {
	refresh();
}

void FBOTexture::refresh() {
	if (data != nullptr) unloadImageData();
	width = static_cast<int>(frameBuffer->width);
	height = static_cast<int>(frameBuffer->height);
	channels = static_cast<int>(frameBuffer->channels.at(channelIndex).bytesPerPixel);
	computeSizes();
	setImageData(frameBuffer->getPixelData(channelIndex));
}
