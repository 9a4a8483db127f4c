// A field of moving, alpha-blended sprites drawn by the engine, next to a plain GL loop doing
// the same work (per sprite: bind its vertex array, upload its MVP, one indexed draw).
// Each iteration draws one frame of each, so both run under the same conditions; the
// counters give the median ms per frame of both and their ratio.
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
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int WINDOW_SIZE = 512;
constexpr int TEXTURE_SIZE = 16;
constexpr float SPRITE_SIZE = 16.0f;

GLFWwindow* window() {
	static GLFWwindow* made = [] {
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

// The engine's side: sprites in a scene under an orthographic camera, drawn by the game object.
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

GLuint compile(GLenum type, const char* source) {
	GLuint stage = glCreateShader(type);
	glShaderSource(stage, 1, &source, nullptr);
	glCompileShader(stage);
	return stage;
}

// The plain side: the same quads, texture, shader, blending and matrices, with no engine in between.
class PlainField {
public:
	explicit PlainField(int count) : motions(startMotions(count)) {
		window();
		program = glCreateProgram();
		// The engine's own generated GLSL, so both sides shade the same fragments the same way
		// and the difference is the per-draw path alone.
		ComponentShaderBase* generator = makeSpriteShader();
		GLuint vs = compile(GL_VERTEX_SHADER, generator->buildVertexSource().c_str());
		GLuint fs = compile(GL_FRAGMENT_SHADER, generator->buildFragmentSource().c_str());
		delete generator;
		glAttachShader(program, vs);
		glAttachShader(program, fs);
		glBindAttribLocation(program, 0, "aVertexPosition");
		glBindAttribLocation(program, 1, "aVertexColor");
		glBindAttribLocation(program, 3, "aVertexUVs");
		glLinkProgram(program);
		glDeleteShader(vs);
		glDeleteShader(fs);
		mvpLoc = glGetUniformLocation(program, "MVP");
		glUseProgram(program);
		glUniform1i(glGetUniformLocation(program, "numTextures"), 1);
		glUniform1i(glGetUniformLocation(program, "textureSampler"), 0);
		glUseProgram(0);

		glGenTextures(1, &texture);
		glBindTexture(GL_TEXTURE_2D, texture);
		std::vector<unsigned char> pixels = discPixels();
		glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, TEXTURE_SIZE, TEXTURE_SIZE, 0, GL_RGBA, GL_UNSIGNED_BYTE,
					 pixels.data());
		glGenerateMipmap(GL_TEXTURE_2D);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

		const Vertex quad[4] = {Vertex(-0.5f, 0.5f, 0, 1, 1, 1, 1, 0, 0, 1, 0, 0),
								Vertex(0.5f, 0.5f, 0, 1, 1, 1, 1, 0, 0, 1, 1, 0),
								Vertex(0.5f, -0.5f, 0, 1, 1, 1, 1, 0, 0, 1, 1, 1),
								Vertex(-0.5f, -0.5f, 0, 1, 1, 1, 1, 0, 0, 1, 0, 1)};
		const GLuint indices[4] = {0, 1, 2, 3};
		for (int i = 0; i < count; ++i) {
			GLuint vao, buffers[2];
			glGenVertexArrays(1, &vao);
			glGenBuffers(2, buffers);
			glBindVertexArray(vao);
			glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
			glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
			glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
			glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(indices), indices, GL_STATIC_DRAW);
			glEnableVertexAttribArray(0);
			glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
			glEnableVertexAttribArray(1);
			glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
								  reinterpret_cast<const void*>(offsetof(Vertex, red)));
			glEnableVertexAttribArray(3);
			glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
								  reinterpret_cast<const void*>(offsetof(Vertex, u)));
			glBindVertexArray(0);
			vaos.push_back(vao);
			buffers_.push_back(buffers[0]);
			buffers_.push_back(buffers[1]);
		}
		// The same camera as the engine's: x mirrored by the view, negated back by the projection.
		viewProjection = glm::ortho(0.0f, float(WINDOW_SIZE), 0.0f, float(WINDOW_SIZE), -10.0f, 10.0f);
	}

	~PlainField() {
		glDeleteVertexArrays(static_cast<GLsizei>(vaos.size()), vaos.data());
		glDeleteBuffers(static_cast<GLsizei>(buffers_.size()), buffers_.data());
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
		glUseProgram(program);
		glActiveTexture(GL_TEXTURE0);
		glBindTexture(GL_TEXTURE_2D, texture);
		const glm::mat4 scale = glm::scale(glm::mat4(1.0f), glm::vec3(SPRITE_SIZE, SPRITE_SIZE, 1.0f));
		for (std::size_t i = 0; i < vaos.size(); ++i) {
			const glm::mat4 mvp =
				viewProjection * glm::translate(glm::mat4(1.0f), glm::vec3(motions[i].x, motions[i].y, 0)) * scale;
			glBindVertexArray(vaos[i]);
			glUniformMatrix4fv(mvpLoc, 1, GL_FALSE, glm::value_ptr(mvp));
			glDrawElements(GL_QUADS, 4, GL_UNSIGNED_INT, nullptr);
		}
		glBindVertexArray(0);
		glfwSwapBuffers(window());
	}

private:
	std::vector<Motion> motions;
	GLuint program = 0;
	GLint mvpLoc = -1;
	GLuint texture = 0;
	std::vector<GLuint> vaos;
	std::vector<GLuint> buffers_;
	glm::mat4 viewProjection{1.0f};
};

template <typename F>
double millisecondsOf(F&& f) {
	const auto start = std::chrono::steady_clock::now();
	f();
	return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values) {
	std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
	return values[values.size() / 2];
}

// Medians, not means: on a shared machine a few frames stall, and a stall in one side only
// would swing the ratio.
void BM_SpriteField(benchmark::State& state) {
	const int count = static_cast<int>(state.range(0));
	EngineField engine(count);
	PlainField plain(count);
	for (int warm = 0; warm < 3; ++warm) {
		engine.frame();
		plain.frame();
	}
	std::vector<double> engineMs, plainMs;
	for (auto _ : state) {
		const double e = millisecondsOf([&] { engine.frame(); });
		const double p = millisecondsOf([&] { plain.frame(); });
		engineMs.push_back(e);
		plainMs.push_back(p);
		state.SetIterationTime((e + p) / 1000.0);
	}
	const double engineMedian = median(engineMs);
	const double plainMedian = median(plainMs);
	state.counters["engine_ms"] = engineMedian;
	state.counters["plain_ms"] = plainMedian;
	state.counters["ratio"] = engineMedian / plainMedian;
	state.counters["sprites"] = count;
}

}  // namespace

BENCHMARK(BM_SpriteField)->Arg(500)->Arg(2000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);
