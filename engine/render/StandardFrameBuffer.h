#pragma once

#include "render/FrameBufferInterface.h"

// The ready-made frame buffer: an RGBA colour texture (channel 0) and a depth render
// buffer (channel 1), the size of the current context's window.
class StandardFrameBuffer : public FrameBufferInterface {
public:
	explicit StandardFrameBuffer(bool autoRelease);
};
