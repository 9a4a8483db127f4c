/*
 * Builds the standard frame buffer's two channels and sizes it from the current GLFW context's
 * window, read once at construction.
 */
#include "render/StandardFrameBuffer.h"

#include <GLFW/glfw3.h>

namespace {
std::vector<FrameBufferChannel> standardChannels() {
	return {
		// Unsigned bytes, so the colour reads back as the 0-255 values drawn.
		{FrameBufferChannel::TEXTURE, GL_RGBA, 4, GL_COLOR_ATTACHMENT0, GL_UNSIGNED_BYTE, GL_RGBA},
		{FrameBufferChannel::RENDER_BUFFER, GL_DEPTH_COMPONENT, 1, GL_DEPTH_ATTACHMENT, 0, GL_DEPTH_COMPONENT},
	};
}

// Both constructor arguments come from here, so the window size is queried twice.
int windowSize(bool wantWidth) {
	int w = 0;
	int h = 0;
	glfwGetWindowSize(glfwGetCurrentContext(), &w, &h);
	return wantWidth ? w : h;
}
}

StandardFrameBuffer::StandardFrameBuffer(bool autoRelease)
	: FrameBufferInterface(standardChannels(), windowSize(true), windowSize(false), autoRelease) {}
