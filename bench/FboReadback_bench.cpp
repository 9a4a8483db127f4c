/*
 * Measures an FBOTexture refresh of a square colour buffer at 64, 256 and 1024 pixels a side. A
 * small GLFW window supplies the GL context, and the buffer is cleared to one colour before timing
 * starts. Each iteration ends with glFinish, so the timed span includes the GL work and not only
 * its queuing.
 */
#include "render/FBOTexture.h"
#include "render/StandardFrameBuffer.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {
// Makes the context only once, because the static window is kept. Any failed step exits, since
// nothing here can run without a context.
void ensureContext() {
	static GLFWwindow* window = nullptr;
	if (window != nullptr) return;
	if (!glfwInit()) {
		std::fprintf(stderr, "glfwInit failed (run under xvfb-run)\n");
		std::exit(1);
	}
	window = glfwCreateWindow(64, 64, "fbo read-back", nullptr, nullptr);
	if (window == nullptr) {
		std::fprintf(stderr, "no window\n");
		std::exit(1);
	}
	glfwMakeContextCurrent(window);
	glewExperimental = GL_TRUE;
	if (glewInit() != GLEW_OK) {
		std::fprintf(stderr, "glewInit failed\n");
		std::exit(1);
	}
}

// One refresh: read the colour texture back and upload it again as the texture's own.
void BM_FboTextureRefresh(benchmark::State& state) {
	ensureContext();
	const auto size = static_cast<unsigned>(state.range(0));
	StandardFrameBuffer frameBuffer(false);
	frameBuffer.resize(size, size);
	frameBuffer.bindFrameBuffer();
	glViewport(0, 0, static_cast<GLsizei>(size), static_cast<GLsizei>(size));
	glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
	glClear(GL_COLOR_BUFFER_BIT);
	FrameBufferInterface::popFBO();

	FBOTexture texture(&frameBuffer);
	for (auto _ : state) {
		texture.refresh();
		glFinish();
		benchmark::DoNotOptimize(texture.data);
	}
	// Counts the texture's numBytes per refresh, so the rate reads as bytes moved per second.
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * texture.numBytes);
}
}

BENCHMARK(BM_FboTextureRefresh)->Arg(64)->Arg(256)->Arg(1024)->Unit(benchmark::kMicrosecond);
