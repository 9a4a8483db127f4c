#pragma once

#include <GL/glew.h>

// One attachment of a frame buffer: a texture (type 0) or a render buffer (type 1).
struct FrameBufferChannel {
	enum Type : int { TEXTURE = 0, RENDER_BUFFER = 1 };

	int type;
	// Internal format of the storage; also the pixel format of a read-back.
	GLenum internalFormat;
	unsigned bytesPerPixel;
	GLenum attachment;
	// Pixel type and format given when a texture is allocated.
	GLenum dataType;
	GLenum format;
	GLuint id = 0;

	FrameBufferChannel(int type, GLenum internalFormat, unsigned bytesPerPixel, GLenum attachment, GLenum dataType,
					   GLenum format)
		: type(type), internalFormat(internalFormat), bytesPerPixel(bytesPerPixel), attachment(attachment),
		  dataType(dataType), format(format) {}
};
