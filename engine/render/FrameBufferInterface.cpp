/*
 * Builds a GL frame buffer with one texture or render buffer per channel, all at the buffer's
 * width and height, and tears it down again. Binding goes through a process-wide stack of frame
 * buffer names: bindFrameBuffer pushes and binds, and popFBO pops and binds whatever is then on
 * top, or the window's 0 when the stack is empty, so the two calls must pair up. load binds its
 * own buffer only while it attaches the channels. resize and getPixelData work on loaded storage.
 */
#include "render/FrameBufferInterface.h"

#include "core/Log.h"
#include "render/GlStateCache.h"

#include <cstdlib>
#include <sstream>

std::deque<GLuint> FrameBufferInterface::fboStack;

FrameBufferInterface::FrameBufferInterface(std::vector<FrameBufferChannel> fboChannels, unsigned w, unsigned h,
										   bool autoRelease)
	: NodeResource(autoRelease), channels(std::move(fboChannels)), width(w), height(h) {
	load();
}

FrameBufferInterface::~FrameBufferInterface() {
	FrameBufferInterface::unload();
}

void FrameBufferInterface::load() {
	// A second load would orphan the GL objects made by the first.
	if (loaded) return;
	glGenFramebuffers(1, &frameBufferId);
	// Pushed so the attachments made below go to this buffer; the pop after checkComplete binds
	// again whatever was bound before load.
	bindFrameBuffer();
	for (FrameBufferChannel& channel : channels) createChannel(channel);
	checkComplete();
	popFBO();
	loaded = true;
}

void FrameBufferInterface::createChannel(FrameBufferChannel& channel) {
	if (channel.type == FrameBufferChannel::TEXTURE) {
		glGenTextures(1, &channel.id);
		GlStateCache::bindTexture(channel.id);
		glTexImage2D(GL_TEXTURE_2D, 0, channel.internalFormat, width, height, 0, channel.format, channel.dataType,
					 nullptr);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
		// The filters were set with plain GL, so any sampling the cache recorded for a reused
		// texture name is dropped.
		GlStateCache::forgetSampling(channel.id);
		glFramebufferTexture2D(GL_FRAMEBUFFER, channel.attachment, GL_TEXTURE_2D, channel.id, 0);
	} else if (channel.type == FrameBufferChannel::RENDER_BUFFER) {
		glGenRenderbuffers(1, &channel.id);
		glBindRenderbuffer(GL_RENDERBUFFER, channel.id);
		glRenderbufferStorage(GL_RENDERBUFFER, channel.internalFormat, width, height);
		glFramebufferRenderbuffer(GL_FRAMEBUFFER, channel.attachment, GL_RENDERBUFFER, channel.id);
	}
}

// An incomplete frame buffer would silently draw nothing: say so once, when it is made.
void FrameBufferInterface::checkComplete() {
	const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
	if (status == GL_FRAMEBUFFER_COMPLETE) return;
	std::stringstream message;
	message << "Frame buffer " << frameBufferId << " is incomplete (status 0x" << std::hex << status << ")";
	Log::warn(message.str());
}

void FrameBufferInterface::unload() {
	// GL ignores name 0 in deletes, so this also runs harmlessly on an unloaded buffer, as the
	// destructor may call it.
	glDeleteFramebuffers(1, &frameBufferId);
	frameBufferId = 0;
	for (FrameBufferChannel& channel : channels) {
		if (channel.type == FrameBufferChannel::TEXTURE) {
			// Forgotten before deletion, since deleting unbinds the texture and GL may hand the
			// name out again.
			GlStateCache::forgetTexture(channel.id);
			glDeleteTextures(1, &channel.id);
			channel.id = 0;
		} else if (channel.type == FrameBufferChannel::RENDER_BUFFER) {
			glDeleteRenderbuffers(1, &channel.id);
			channel.id = 0;
		}
	}
	loaded = false;
}

void FrameBufferInterface::bindFrameBuffer() {
	fboStack.push_back(frameBufferId);
	bindTop();
}

void FrameBufferInterface::popFBO() {
	if (!fboStack.empty()) fboStack.pop_back();
	bindTop();
}

void FrameBufferInterface::bindTop() {
	// Both targets always move together, so reading back and drawing use the same buffer.
	const GLuint id = fboStack.empty() ? 0 : fboStack.back();
	glBindFramebuffer(GL_READ_FRAMEBUFFER, id);
	glBindFramebuffer(GL_DRAW_FRAMEBUFFER, id);
}

void FrameBufferInterface::resize(unsigned w, unsigned h) {
	if (w == width && h == height) return;
	width = w;
	height = h;
	// Attachments cannot change size in place: the storage is made anew, so channel ids change and
	// earlier contents are lost.
	unload();
	load();
}

unsigned char* FrameBufferInterface::getPixelData(unsigned channelIndex) {
	const FrameBufferChannel& channel = channels.at(channelIndex);
	// A render-buffer name is no texture name: reading it as one could overflow the buffer.
	if (channel.type != FrameBufferChannel::TEXTURE) {
		Log::warn("Frame buffer channel " + std::to_string(channelIndex) + " is not a texture; nothing read back");
		return nullptr;
	}
	// Example: a 4-byte channel at 256 by 128 needs 4 × 256 × 128 = 131072 bytes.
	auto* pixels = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(channel.bytesPerPixel) * width * height));
	GlStateCache::bindTexture(channel.id);
	GLint previousAlignment = 4;
	// The pack alignment is read here and restored after the read-back, so later reads keep the
	// caller's setting.
	glGetIntegerv(GL_PACK_ALIGNMENT, &previousAlignment);
	// Rows packed without padding, as the buffer above is sized.
	glPixelStorei(GL_PACK_ALIGNMENT, 1);
	glGetTexImage(GL_TEXTURE_2D, 0, channel.internalFormat, GL_UNSIGNED_BYTE, pixels);
	glPixelStorei(GL_PACK_ALIGNMENT, previousAlignment);
	return pixels;
}
