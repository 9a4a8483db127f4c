// A field of moving, alpha-blended sprites drawn by the engine, next to a plain GL loop drawing
// the same quads with the same vertex format, texture and generated shader. Per sprite the plain
// loop makes only the calls a draw needs: bind its vertex array, use the program, upload one
// matrix, bind the texture, draw. Each iteration draws one frame of each side, in alternating
// order, so both run under the same load; the counters give the median wall time and main-thread
// CPU time per frame of both and their ratios. llvmpipe runs two raster threads unless
// LP_NUM_THREADS says otherwise.
#include "core/Game.h"
#include "core/Quen.h"
#include "core/Scene.h"
#include "core/Step.h"
#include "core/Transform.h"
#include "render/ComponentShaderBase.h"
#include "render/OrthographicCamera.h"
#include "render/ShaderComponentMVP.h"
#include "render/ShaderComponentTexture.h"
#include "render/Sprite.h"
#include "render/Texture.h"
#include "render/Vertex.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <benchmark/benchmark.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int WINDOW_SIZE = 512;
constexpr int TEXTURE_SIZE = 16;
constexpr float SPRITE_SIZE = 16.0f;

GLFWwindow* window() {
	static GLFWwindow* made = [] {
		setenv("LP_NUM_THREADS", "2", 0);
		if (!glfwInit()) {
			std::fprintf(stderr, "glfwInit failed (run under xvfb-run)\n");
			std::exit(1);
		}
		GLFWwindow* w = glfwCreateWindow(WINDOW_SIZE, WINDOW_SIZE, "sprite field", nullptr, nullptr);
		if (w == nullptr) std::exit(1);
		glfwMakeContextCurrent(w);
		glewExperimental = GL_TRUE;
		if (glewInit() != GLEW_OK) std::exit(1);
		glGetError();
		glfwSwapInterval(0);
		return w;
	}();
	return made;
}

// A soft disc: opaque centre, transparent corners, so blending has work to do.
std::vector<unsigned char> discPixels() {
	std::vector<unsigned char> pixels(TEXTURE_SIZE * TEXTURE_SIZE * 4);
	for (int y = 0; y < TEXTURE_SIZE; ++y) {
		for (int x = 0; x < TEXTURE_SIZE; ++x) {
			const float dx = x - 7.5f, dy = y - 7.5f;
			const float a = std::max(0.0f, 1.0f - (dx * dx + dy * dy) / 64.0f);
			unsigned char* p = &pixels[(y * TEXTURE_SIZE + x) * 4];
			p[0] = static_cast<unsigned char>(255 * x / TEXTURE_SIZE);
			p[1] = 200;
			p[2] = static_cast<unsigned char>(255 * y / TEXTURE_SIZE);
			p[3] = static_cast<unsigned char>(255 * a);
		}
	}
	return pixels;
}

struct Motion {
	float x, y, dx, dy;

	void step() {
		x += dx;
		y += dy;
		if (x < 0 || x > WINDOW_SIZE) dx = -dx;
		if (y < 0 || y > WINDOW_SIZE) dy = -dy;
	}
};

std::vector<Motion> startMotions(int count) {
	std::mt19937 rng(7);
	std::uniform_real_distribution<float> place(0.0f, WINDOW_SIZE);
	std::uniform_real_distribution<float> speed(-2.0f, 2.0f);
	std::vector<Motion> motions;
	for (int i = 0; i < count; ++i) motions.push_back({place(rng), place(rng), speed(rng), speed(rng)});
	return motions;
}

void clearFrame() {
	glClearColor(0.1f, 0.1f, 0.1f, 1.0f);
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Matrices and texture, no alpha discard: the game's sprite shader.
ComponentShaderBase* makeSpriteShader() {
	ComponentShaderBase* shader = new ComponentShaderBase();
	shader->components.push_back(new ShaderComponentMVP(shader));
	shader->components.push_back(new ShaderComponentTexture(shader, -1.0f));
	shader->compileShader();
	return shader;
}

// The engine's side: sprites in a scene under an orthographic camera, updated and drawn by the game object.
class EngineField {
public:
	explicit EngineField(int count) : motions(startMotions(count)) {
		quen::window = window();
		scene = new Scene(nullptr);
		game = std::make_unique<Game>(scene, true, "field");
		camera = new OrthographicCamera(0, WINDOW_SIZE, 0, WINDOW_SIZE, -10, 10);
		scene->childTransform->addChild(camera, false);
		scene->cameras.push_back(camera);
		scene->activeCamera = camera;

		shader = makeSpriteShader();
		shader->incrementReferenceCount();

		texture = new Texture("", false, false, true);
		std::vector<unsigned char> pixels = discPixels();
		texture->width = texture->height = TEXTURE_SIZE;
		texture->channels = 4;
		texture->numPixels = TEXTURE_SIZE * TEXTURE_SIZE;
		texture->numBytes = texture->numPixels * 4;
		texture->data = static_cast<unsigned char*>(std::malloc(pixels.size()));
		std::memcpy(texture->data, pixels.data(), pixels.size());
		texture->load();

		for (const Motion& m : motions) {
			Sprite* sprite = new Sprite(shader);
			sprite->setPrimaryTexture(texture);
			sprite->childTransform->scale(SPRITE_SIZE, SPRITE_SIZE, 1.0f);
			sprite->childTransform->translate(m.x, m.y, 0.0f, false);
			scene->childTransform->addChild(sprite, false);
			sprites.push_back(sprite);
		}
	}

	~EngineField() {
		game.reset();  // deletes the scene and everything in it
		shader->decrementAndDelete();
		texture->unload();
		delete texture;
		quen::window = nullptr;
	}

	void frame() {
		for (std::size_t i = 0; i < sprites.size(); ++i) {
			motions[i].step();
			sprites[i]->childTransform->translate(motions[i].x, motions[i].y, 0.0f, false);
		}
		quen::step.cycles += 1;
		scene->update(&quen::step);
		clearFrame();
		game->draw();
	}

private:
	std::vector<Motion> motions;
	Scene* scene;
	std::unique_ptr<Game> game;
	OrthographicCamera* camera;
	ComponentShaderBase* shader;
	Texture* texture;
	std::vector<Sprite*> sprites;
};

GLuint compile(GLenum type, const std::string& source) {
	GLuint stage = glCreateShader(type);
	const char* text = source.c_str();
	glShaderSource(stage, 1, &text, nullptr);
	glCompileShader(stage);
	return stage;
}

// The plain side: the same quads, texture, shader, blending and matrices, with no engine in between.
class PlainField {
public:
	explicit PlainField(int count) : motions(startMotions(count)) {
		window();
		makeProgram();
		makeTexture();
		for (int i = 0; i < count; ++i) makeQuad();
		// The same camera as the engine's: x mirrored by the view, negated back by the projection.
		viewProjection = glm::ortho(0.0f, float(WINDOW_SIZE), 0.0f, float(WINDOW_SIZE), -10.0f, 10.0f);
	}

	~PlainField() {
		glDeleteVertexArrays(static_cast<GLsizei>(vaos.size()), vaos.data());
		glDeleteBuffers(static_cast<GLsizei>(buffers.size()), buffers.data());
		glDeleteTextures(1, &texture);
		glDeleteProgram(program);
	}

	void frame() {
		for (Motion& m : motions) m.step();
		clearFrame();
		glViewport(0, 0, WINDOW_SIZE, WINDOW_SIZE);
		glEnable(GL_DEPTH_TEST);
		glDepthFunc(GL_LEQUAL);
		glEnable(GL_BLEND);
		glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
		glActiveTexture(GL_TEXTURE0);
		const glm::mat4 scale = glm::scale(glm::mat4(1.0f), glm::vec3(SPRITE_SIZE, SPRITE_SIZE, 1.0f));
		for (std::size_t i = 0; i < vaos.size(); ++i) {
			const glm::mat4 mvp =
				viewProjection * glm::translate(glm::mat4(1.0f), glm::vec3(motions[i].x, motions[i].y, 0)) * scale;
			glBindVertexArray(vaos[i]);
			glUseProgram(program);
			glUniformMatrix4fv(mvpLoc, 1, GL_FALSE, glm::value_ptr(mvp));
			glBindTexture(GL_TEXTURE_2D, texture);
			glDrawRangeElements(GL_QUADS, 0, 3, 4, GL_UNSIGNED_INT, nullptr);
		}
		glBindVertexArray(0);
		glfwSwapBuffers(window());
	}

private:
	// The engine's own generated GLSL and attribute locations, so both sides shade the same
	// fragments the same way and only the per-draw path differs.
	void makeProgram() {
		ComponentShaderBase* generator = makeSpriteShader();
		GLuint vs = compile(GL_VERTEX_SHADER, generator->buildVertexSource());
		GLuint fs = compile(GL_FRAGMENT_SHADER, generator->buildFragmentSource());
		delete generator;
		program = glCreateProgram();
		glAttachShader(program, vs);
		glAttachShader(program, fs);
		const char* names[4] = {"aVertexPosition", "aVertexColor", "aVertexNormals", "aVertexUVs"};
		for (GLuint i = 0; i < 4; ++i) glBindAttribLocation(program, i, names[i]);
		glLinkProgram(program);
		glDeleteShader(vs);
		glDeleteShader(fs);
		for (GLuint i = 0; i < 4; ++i) attributeActive[i] = glGetAttribLocation(program, names[i]) != -1;
		mvpLoc = glGetUniformLocation(program, "MVP");
		glUseProgram(program);
		glUniform1i(glGetUniformLocation(program, "numTextures"), 1);
		glUniform1i(glGetUniformLocation(program, "textureSampler"), 0);
		glUseProgram(0);
	}

	// Mipmapped with the engine mesh's default wrap and filters.
	void makeTexture() {
		glGenTextures(1, &texture);
		glBindTexture(GL_TEXTURE_2D, texture);
		std::vector<unsigned char> pixels = discPixels();
		glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, TEXTURE_SIZE, TEXTURE_SIZE, 0, GL_RGBA, GL_UNSIGNED_BYTE,
					 pixels.data());
		glGenerateMipmap(GL_TEXTURE_2D);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
	}

	// A unit square like the sprite's plane: one vertex array with its own two buffers.
	void makeQuad() {
		static const Vertex quad[4] = {Vertex(-0.5f, 0.5f, 0, 1, 1, 1, 1, 0, 0, 1, 0, 0),
									   Vertex(0.5f, 0.5f, 0, 1, 1, 1, 1, 0, 0, 1, 1, 0),
									   Vertex(0.5f, -0.5f, 0, 1, 1, 1, 1, 0, 0, 1, 1, 1),
									   Vertex(-0.5f, -0.5f, 0, 1, 1, 1, 1, 0, 0, 1, 0, 1)};
		static const GLuint indices[4] = {0, 1, 2, 3};
		static const struct {
			GLint size;
			std::size_t offset;
		} attributes[4] = {{3, offsetof(Vertex, x)}, {4, offsetof(Vertex, red)}, {3, offsetof(Vertex, nx)}, {2, offsetof(Vertex, u)}};
		GLuint vao, pair[2];
		glGenVertexArrays(1, &vao);
		glGenBuffers(2, pair);
		glBindVertexArray(vao);
		glBindBuffer(GL_ARRAY_BUFFER, pair[0]);
		glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
		glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, pair[1]);
		glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(indices), indices, GL_STATIC_DRAW);
		for (GLuint i = 0; i < 4; ++i) {
			if (!attributeActive[i]) continue;
			glEnableVertexAttribArray(i);
			glVertexAttribPointer(i, attributes[i].size, GL_FLOAT, GL_FALSE, sizeof(Vertex),
								  reinterpret_cast<const void*>(static_cast<std::intptr_t>(attributes[i].offset)));
		}
		glBindVertexArray(0);
		vaos.push_back(vao);
		buffers.push_back(pair[0]);
		buffers.push_back(pair[1]);
	}

	std::vector<Motion> motions;
	GLuint program = 0;
	bool attributeActive[4] = {};
	GLint mvpLoc = -1;
	GLuint texture = 0;
	std::vector<GLuint> vaos;
	std::vector<GLuint> buffers;
	glm::mat4 viewProjection{1.0f};
};

double threadCpuMs() {
	timespec t{};
	clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
	return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct FrameCost {
	double wallMs;
	double cpuMs;
};

template <typename F>
FrameCost costOf(F&& f) {
	const double cpuStart = threadCpuMs();
	const auto start = std::chrono::steady_clock::now();
	f();
	const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
	return {wall, threadCpuMs() - cpuStart};
}

double median(std::vector<double> values) {
	std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
	return values[values.size() / 2];
}

struct Samples {
	std::vector<double> wall, cpu;

	void add(const FrameCost& c) {
		wall.push_back(c.wallMs);
		cpu.push_back(c.cpuMs);
	}
};

// Medians, not means: on a shared machine a few frames stall, and a stall in one side only
// would swing the ratio.
void BM_SpriteField(benchmark::State& state) {
	const int count = static_cast<int>(state.range(0));
	EngineField engine(count);
	PlainField plain(count);
	for (int warm = 0; warm < 5; ++warm) {
		engine.frame();
		plain.frame();
	}
	Samples engineCost, plainCost;
	bool engineFirst = true;
	for (auto _ : state) {
		FrameCost e{}, p{};
		if (engineFirst) {
			e = costOf([&] { engine.frame(); });
			p = costOf([&] { plain.frame(); });
		} else {
			p = costOf([&] { plain.frame(); });
			e = costOf([&] { engine.frame(); });
		}
		engineFirst = !engineFirst;
		engineCost.add(e);
		plainCost.add(p);
		state.SetIterationTime((e.wallMs + p.wallMs) / 1000.0);
	}
	const double engineMs = median(engineCost.wall), plainMs = median(plainCost.wall);
	const double engineCpu = median(engineCost.cpu), plainCpu = median(plainCost.cpu);
	state.counters["engine_ms"] = engineMs;
	state.counters["plain_ms"] = plainMs;
	state.counters["ratio"] = engineMs / plainMs;
	state.counters["engine_cpu_ms"] = engineCpu;
	state.counters["plain_cpu_ms"] = plainCpu;
	state.counters["cpu_ratio"] = engineCpu / plainCpu;
	state.counters["sprites"] = count;
}

}  // namespace

// 300 frames of each side per run, three runs.
BENCHMARK(BM_SpriteField)
	->Arg(500)
	->Arg(2000)
	->Arg(10000)
	->Iterations(300)
	->Repetitions(3)
	->UseManualTime()
	->Unit(benchmark::kMillisecond);
