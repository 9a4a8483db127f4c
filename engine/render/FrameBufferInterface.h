#pragma once

#include "core/NodeResource.h"
#include "render/FrameBufferChannel.h"

#include <GL/glew.h>

#include <deque>
#include <vector>

// A frame buffer object and its attachments, all of one size. Which frame buffer receives
// drawing follows one process-wide stack, so off-screen passes nest.
class FrameBufferInterface : public NodeResource {
public:
	// Back = bound for reading and drawing; empty = the window.
	static std::deque<GLuint> fboStack;

	GLuint frameBufferId = 0;
	std::vector<FrameBufferChannel> channels;
	unsigned width;
	unsigned height;
	GLint magFilter = GL_LINEAR;
	GLint minFilter = GL_LINEAR;

	// Creates the GL objects at once: needs a current context.
	FrameBufferInterface(std::vector<FrameBufferChannel> channels, unsigned width, unsigned height, bool autoRelease);
	~FrameBufferInterface() override;

	void load() override;
	// Deletes the frame buffer and every attachment, loaded or not.
	void unload() override;

	void bindFrameBuffer();
	static void popFBO();
	void resize(unsigned width, unsigned height);

	// A fresh malloc'd buffer, rows bottom first, that the caller frees; null (with a warning)
	// for a channel that is not a texture. Throws std::out_of_range past the channel list.
	unsigned char* getPixelData(unsigned channelIndex);

private:
	static void bindTop();
	void createChannel(FrameBufferChannel& channel);
	void checkComplete();
};
