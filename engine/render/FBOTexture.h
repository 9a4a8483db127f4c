#pragma once

#include "render/ProgrammaticTexture.h"

class FrameBufferInterface;

// A texture holding a copy of a frame buffer's colour attachment, rows bottom first.
class FBOTexture : public ProgrammaticTexture {
public:
	FrameBufferInterface* frameBuffer;  // not counted
	unsigned channelIndex = 0;

	explicit FBOTexture(FrameBufferInterface* frameBuffer);

	// Reads the frame buffer back again and recreates the GL texture.
	void refresh();
};
