#include "FrameReadback.h"
#include "GlContext.h"
#include "ReferenceImage.h"

#include "core/Entity.h"
#include "core/MatrixStack.h"
#include "core/Quen.h"
#include "core/RenderOptions.h"
#include "core/Scene.h"
#include "core/Transform.h"
#include "render/ComponentShaderBase.h"
#include "render/ComponentShaderText.h"
#include "render/MeshInterface.h"
#include "render/OrthographicCamera.h"
#include "render/ProgrammaticTexture.h"
#include "render/ShaderComponentAlpha.h"
#include "render/ShaderComponentDepthOffset.h"
#include "render/ShaderComponentMVP.h"
#include "render/ShaderComponentText.h"
#include "render/ShaderComponentTexture.h"
#include "render/ShaderComponentTint.h"
#include "render/Sprite.h"
#include "render/TransformIndicator.h"

#include <GL/glew.h>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int SIZE = 256;
using Pixel = std::array<int, 4>;

// Counted by the sprite that shows it, so it goes with the sprite.
Texture* makeTexture(int width, int height, const std::function<Pixel(int x, int y)>& texel) {
	ProgrammaticTexture* texture = new ProgrammaticTexture(true);
	texture->width = width;
	texture->height = height;
	texture->channels = 4;
	texture->numPixels = width * height;
	texture->numBytes = texture->numPixels * 4;
	texture->data = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(texture->numBytes)));
	for (int y = 0; y < height; ++y) {
		for (int x = 0; x < width; ++x) {
			const Pixel p = texel(x, y);
			for (int c = 0; c < 4; ++c) texture->data[(y * width + x) * 4 + c] = static_cast<unsigned char>(p[c]);
		}
	}
	texture->load();
	return texture;
}

Texture* solidTexture(Pixel colour) {
	return makeTexture(4, 4, [colour](int, int) { return colour; });
}

ComponentShaderBase* baseShader() {
	ComponentShaderBase* shader = new ComponentShaderBase();
	shader->components.push_back(new ShaderComponentMVP(shader));
	shader->components.push_back(new ShaderComponentTexture(shader, -1.0f));
	return shader;
}

// A scene with an orthographic camera that maps world units one to one onto the window's pixels.
class SpriteSceneTest : public ::testing::Test {
protected:
	void SetUp() override {
		GlContext::ensure(SIZE, SIZE);
		scene = new Scene(nullptr);
		camera = new OrthographicCamera(0, SIZE, 0, SIZE, -10, 10);
		scene->childTransform->addChild(camera, false);
		scene->cameras.push_back(camera);
		scene->activeCamera = camera;
	}
	void TearDown() override {
		delete scene;
		for (Shader* shader : shaders) shader->decrementAndDelete();
	}

	Shader* keep(ComponentShaderBase* shader) {
		if (!shader->isCompiled) shader->compileShader();
		shader->incrementReferenceCount();
		shaders.push_back(shader);
		return shader;
	}

	// A square sprite of `size` pixels centred at (x, y), under `parent` (the scene's root by default).
	Sprite* addSprite(Shader* shader, Texture* texture, float x, float y, float size, Transform* parent = nullptr) {
		Sprite* sprite = new Sprite(shader);
		sprite->setPrimaryTexture(texture);
		sprite->childTransform->translate(x, y, 0, false);
		sprite->childTransform->scale(size, size, 1);
		(parent != nullptr ? parent : scene->childTransform)->addChild(sprite, false);
		return sprite;
	}

	void drawFrame() {
		glViewport(0, 0, SIZE, SIZE);
		glClearColor(0, 0, 0, 1);
		glClearDepth(1);
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
		MatrixStack matrixStack;
		RenderOptions options;
		options.viewPortWidth = SIZE;
		options.viewPortHeight = SIZE;
		scene->render(&matrixStack, &options);
		frame.read(SIZE, SIZE);
	}

	// Window pixel, counted from the bottom left as GL does.
	FrameReadback::Rgb at(int x, int y) const { return frame.rgb(x, y); }

	Scene* scene = nullptr;
	OrthographicCamera* camera = nullptr;
	std::vector<Shader*> shaders;
	FrameReadback frame;
};

TEST_F(SpriteSceneTest, SpritesLandOnTheirPixelsTheRightWayUp) {
	Shader* shader = keep(baseShader());
	// First texture row red, second blue: the first row belongs at the top.
	Texture* rows = makeTexture(2, 2, [](int, int y) { return y == 0 ? Pixel{255, 0, 0, 255} : Pixel{0, 0, 255, 255}; });
	Sprite* square = addSprite(shader, rows, 64, 96, 32);
	square->mesh->minFilter = GL_NEAREST;
	square->mesh->magFilter = GL_NEAREST;
	// A 64 x 32 texture makes a sprite twice as wide as it is high.
	addSprite(shader, makeTexture(64, 32, [](int, int) { return Pixel{0, 255, 0, 255}; }), 176, 160, 64);
	drawFrame();

	// The square covers x 48..80 and y 80..112.
	EXPECT_TRUE(near(at(64, 104), {255, 0, 0}));
	EXPECT_TRUE(near(at(64, 88), {0, 0, 255}));
	EXPECT_TRUE(near(at(49, 81), {0, 0, 255}));
	EXPECT_TRUE(near(at(78, 110), {255, 0, 0}));
	for (auto outside : {std::make_pair(46, 96), std::make_pair(82, 96), std::make_pair(64, 78), std::make_pair(64, 114)}) {
		EXPECT_TRUE(near(at(outside.first, outside.second), {0, 0, 0})) << outside.first << "," << outside.second;
	}
	// The wide one covers x 144..208 and y 144..176.
	EXPECT_TRUE(near(at(146, 160), {0, 255, 0}));
	EXPECT_TRUE(near(at(206, 174), {0, 255, 0}));
	EXPECT_TRUE(near(at(176, 140), {0, 0, 0}));
	EXPECT_TRUE(near(at(176, 180), {0, 0, 0}));
}

TEST_F(SpriteSceneTest, TintAlphaAndTextColourChangeTheSpriteColour) {
	ComponentShaderBase* tinted = baseShader();
	tinted->components.push_back(new ShaderComponentTint(tinted, 0.2f, 0.0f, 0.4f));
	ComponentShaderBase* faded = baseShader();
	ShaderComponentAlpha* alpha = new ShaderComponentAlpha(faded, 1.0f);
	faded->components.push_back(alpha);
	ComponentShaderText* text = new ComponentShaderText();
	text->textComponent->setColor(0.0f, 1.0f, 0.0f, 1.0f);

	struct Case {
		const char* what;
		Shader* shader;
		Pixel texel;
		float x;
		FrameReadback::Rgb expected;
	} cases[] = {
		{"tint adds to rgb", keep(tinted), {100, 100, 100, 255}, 32, {151, 100, 202}},
		{"alpha halves over black", keep(faded), {200, 0, 0, 255}, 96, {100, 0, 0}},
		{"text colour where red is set", keep(text), {255, 0, 0, 255}, 160, {0, 255, 0}},
		{"no text where red is clear", text, {0, 255, 255, 255}, 224, {0, 0, 0}},
	};
	alpha->setAlpha(0.5f);
	for (const Case& c : cases) addSprite(c.shader, solidTexture(c.texel), c.x, 128, 32);
	drawFrame();
	for (const Case& c : cases) EXPECT_TRUE(near(at(static_cast<int>(c.x), 128), c.expected)) << c.what;
}

// Many sprites over several shaders, textures and sampling settings, overlapping and blended,
// two frames in a row: the second frame's pixels are the ones the engine drew before its
// drawing path was reworked, kept in tests/reference/sprite_scene.png.
TEST_F(SpriteSceneTest, AMixedSceneDrawsTheSamePixelsAsBefore) {
	ShaderComponentDepthOffset::resetSequence();
	Shader* base = keep(baseShader());
	ComponentShaderBase* tinted = baseShader();
	tinted->components.push_back(new ShaderComponentTint(tinted, 0.1f, -0.2f, 0.3f));
	ComponentShaderBase* faded = baseShader();
	faded->components.push_back(new ShaderComponentAlpha(faded, 0.6f));
	ComponentShaderBase* offset = baseShader();
	offset->components.push_back(new ShaderComponentDepthOffset(offset));
	ComponentShaderBase* discarding = new ComponentShaderBase();
	discarding->components.push_back(new ShaderComponentMVP(discarding));
	discarding->components.push_back(new ShaderComponentTexture(discarding, 0.5f));
	ComponentShaderText* text = new ComponentShaderText();
	text->textComponent->setColor(1.0f, 0.8f, 0.1f, 0.9f);
	Shader* shaders[] = {base, keep(tinted), keep(faded), keep(offset), keep(discarding), keep(text)};

	// A disc fading out to transparent corners, with a colour ramp, shared by many sprites.
	Texture* disc = makeTexture(16, 16, [](int x, int y) {
		const int dx = 2 * x - 15, dy = 2 * y - 15;
		return Pixel{x * 16, 255 - y * 16, 128, std::max(0, 255 - (dx * dx + dy * dy))};
	});
	Texture* checker = makeTexture(8, 4, [](int x, int y) { return (x + y) % 2 ? Pixel{255, 255, 255, 255} : Pixel{40, 0, 90, 200}; });
	for (int i = 0; i < 60; ++i) {
		Texture* texture = i % 3 == 0 ? checker : disc;
		Sprite* sprite = addSprite(shaders[i % 6], texture, 16.0f + (i * 37) % 224, 16.0f + (i * 53) % 224, 12.0f + (i % 7) * 6.0f);
		if (i % 4 == 1) {
			sprite->mesh->minFilter = GL_NEAREST;
			sprite->mesh->magFilter = GL_NEAREST;
		}
		if (i % 5 == 2) sprite->mesh->wrapMode = GL_CLAMP_TO_EDGE;
		if (i % 6 == 3) sprite->setUVs(-0.5f, 0.0f, 1.5f, 0.0f, -0.5f, 2.0f, 1.5f, 2.0f);
		if (i % 8 == 5) sprite->childTransform->setOrientation(glm::angleAxis(0.4f * i, glm::vec3(0, 0, 1)));
		if (i % 9 == 4) sprite->mesh->pushTexture(i % 2 ? disc : checker);
		if (i % 11 == 7) sprite->setVisible(false);
		if (i % 13 == 6) sprite->childTransform->translate(0, 0, 0.5f, true);
	}
	drawFrame();
	drawFrame();
	EXPECT_TRUE(matchesReference("sprite_scene", SIZE, SIZE, readFramePixels(SIZE, SIZE)));
	EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// What a scene's drawing leaves behind: the vertex array bound before it is bound again; the
// last mesh's program, its textures on units 0 and 1 with unit 0 active, and its sampling on
// its first texture stay; the options name the last vertex array and program drawn with.
TEST_F(SpriteSceneTest, DrawingLeavesTheLastMeshsStateAndTheCallersVertexArray) {
	Shader* plain = keep(baseShader());
	ComponentShaderBase* tintedShader = baseShader();
	tintedShader->components.push_back(new ShaderComponentTint(tintedShader, 0, 0, 0));
	Shader* tinted = keep(tintedShader);
	Texture* red = solidTexture({255, 0, 0, 255});
	Texture* blue = solidTexture({0, 0, 255, 255});
	addSprite(tinted, red, 64, 64, 32);
	Sprite* last = addSprite(plain, blue, 128, 128, 32);
	last->mesh->pushTexture(red);
	last->mesh->minFilter = GL_NEAREST;
	last->mesh->wrapMode = GL_CLAMP_TO_EDGE;
	addSprite(tinted, red, 200, 200, 32)->setVisible(false);

	GLuint callers = 0;
	glGenVertexArrays(1, &callers);
	glBindVertexArray(callers);
	glUseProgram(0);
	for (int frameNumber = 0; frameNumber < 2; ++frameNumber) {
		MatrixStack matrixStack;
		RenderOptions options;
		options.viewPortWidth = options.viewPortHeight = SIZE;
		scene->render(&matrixStack, &options);
		GLint vao = -1, program = -1, unit = -1, first = -1, second = -1, minFilter = -1, wrap = -1;
		glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
		glGetIntegerv(GL_CURRENT_PROGRAM, &program);
		glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
		glGetIntegerv(GL_TEXTURE_BINDING_2D, &first);
		glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
		glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
		glActiveTexture(GL_TEXTURE1);
		glGetIntegerv(GL_TEXTURE_BINDING_2D, &second);
		glActiveTexture(GL_TEXTURE0);
		EXPECT_EQ(static_cast<GLuint>(vao), callers);
		EXPECT_EQ(static_cast<GLuint>(program), plain->programId);
		EXPECT_EQ(unit, GL_TEXTURE0);
		EXPECT_EQ(static_cast<GLuint>(first), blue->textureId);
		EXPECT_EQ(static_cast<GLuint>(second), red->textureId);
		EXPECT_EQ(minFilter, GL_NEAREST);
		EXPECT_EQ(wrap, GL_CLAMP_TO_EDGE);
		EXPECT_EQ(options.vao, last->mesh->vaoId);
		EXPECT_EQ(options.program, plain->programId);
		EXPECT_EQ(options.shader, nullptr);
	}
	glBindVertexArray(0);
	glDeleteVertexArrays(1, &callers);
	EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

namespace {
// GLEW's entry points swapped for counters while alive, so a test can see which calls a frame makes.
struct CallCounts {
	int useProgram = 0, bindVertexArray = 0, uniformMatrix = 0, uniformInt = 0, draws = 0;
};
CallCounts counted;
PFNGLUSEPROGRAMPROC realUseProgram;
PFNGLBINDVERTEXARRAYPROC realBindVertexArray;
PFNGLUNIFORMMATRIX4FVPROC realUniformMatrix4fv;
PFNGLUNIFORM1IVPROC realUniform1iv;
PFNGLDRAWRANGEELEMENTSPROC realDrawRangeElements;

class GlCallCounter {
public:
	GlCallCounter() {
		counted = CallCounts();
		realUseProgram = __glewUseProgram;
		realBindVertexArray = __glewBindVertexArray;
		realUniformMatrix4fv = __glewUniformMatrix4fv;
		realUniform1iv = __glewUniform1iv;
		realDrawRangeElements = __glewDrawRangeElements;
		__glewUseProgram = [](GLuint p) { ++counted.useProgram, realUseProgram(p); };
		__glewBindVertexArray = [](GLuint a) { ++counted.bindVertexArray, realBindVertexArray(a); };
		__glewUniformMatrix4fv = [](GLint l, GLsizei n, GLboolean t, const GLfloat* v) {
			++counted.uniformMatrix, realUniformMatrix4fv(l, n, t, v);
		};
		__glewUniform1iv = [](GLint l, GLsizei n, const GLint* v) { ++counted.uniformInt, realUniform1iv(l, n, v); };
		__glewDrawRangeElements = [](GLenum m, GLuint s, GLuint e, GLsizei n, GLenum t, const void* i) {
			++counted.draws, realDrawRangeElements(m, s, e, n, t, i);
		};
	}
	~GlCallCounter() {
		__glewUseProgram = realUseProgram;
		__glewBindVertexArray = realBindVertexArray;
		__glewUniformMatrix4fv = realUniformMatrix4fv;
		__glewUniform1iv = realUniform1iv;
		__glewDrawRangeElements = realDrawRangeElements;
	}
	GlCallCounter(const GlCallCounter&) = delete;
	GlCallCounter& operator=(const GlCallCounter&) = delete;
};

}

// Within a scene, a sprite like the one before it costs a bind of its vertex array, one matrix
// and its draw: the program and sampler slots are already set (and so are its texture and
// sampling, through GL 1.1 entry points that cannot be counted here).
TEST_F(SpriteSceneTest, ASpriteLikeThePreviousOneSetsOnlyItsVertexArrayAndMatrix) {
	Shader* shader = keep(baseShader());
	Texture* disc = solidTexture({10, 200, 30, 255});
	for (int i = 0; i < 10; ++i) addSprite(shader, disc, 20.0f + 20 * i, 128, 16);
	drawFrame();
	MatrixStack matrixStack;
	RenderOptions options;
	options.viewPortWidth = options.viewPortHeight = SIZE;
	{
		GlCallCounter counter;
		scene->render(&matrixStack, &options);
	}
	EXPECT_EQ(counted.draws, 10);
	EXPECT_EQ(counted.useProgram, 1);
	EXPECT_EQ(counted.bindVertexArray, 10 + 1);  // one per sprite, one to put the caller's back
	EXPECT_EQ(counted.uniformMatrix, 10);
	EXPECT_EQ(counted.uniformInt, 1);
	EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Values written into the program between two frames by someone else are sent again in the next.
TEST_F(SpriteSceneTest, UniformsChangedBetweenFramesAreSentAgain) {
	Shader* shader = keep(baseShader());
	addSprite(shader, solidTexture({0, 0, 255, 255}), 128, 128, 32);
	for (int frameNumber = 0; frameNumber < 2; ++frameNumber) {
		drawFrame();
		EXPECT_TRUE(near(at(128, 128), {0, 0, 255})) << "frame " << frameNumber;
		glUseProgram(shader->programId);
		const glm::mat4 away = glm::mat4(0.0f);
		glUniformMatrix4fv(glGetUniformLocation(shader->programId, "MVP"), 1, GL_FALSE, &away[0][0]);
		glUniform1i(glGetUniformLocation(shader->programId, "textureSampler[0]"), 3);
		glUseProgram(0);
	}
	EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

namespace {
GLuint boundArray() {
	GLint id = -1;
	glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &id);
	return static_cast<GLuint>(id);
}

// A node of the game's own that draws by itself: its one GL call comes before its children draw.
class HandDrawn : public Entity {
public:
	using Call = void (*)(const HandDrawn&);
	Call call = nullptr;
	GLuint ownArray = 0;
	GLuint ownTexture = 0;
	GLuint arrayOnEntry = 0, arrayBeforeChildren = 0, arrayAfterChildren = 0;

	void render(MatrixStack* matrixStack, RenderOptions* renderOptions) override {
		arrayOnEntry = boundArray();
		if (call != nullptr) call(*this);
		arrayBeforeChildren = boundArray();
		Entity::render(matrixStack, renderOptions);
		arrayAfterChildren = boundArray();
	}
};

struct RawCall {
	const char* name;
	// The sprite after the node shows the texture of the one before it.
	bool sharedTexture;
	HandDrawn::Call call;
};

const RawCall RAW_CALLS[] = {
	{"NoProgramAsImmediateModeLeavesIt", false, [](const HandDrawn&) { glUseProgram(0); }},
	{"ItsOwnTextureOnUnit0", true, [](const HandDrawn& n) { glBindTexture(GL_TEXTURE_2D, n.ownTexture); }},
	{"Unit1LeftActive", false, [](const HandDrawn&) { glActiveTexture(GL_TEXTURE1); }},
	{"NearestOnTheSharedTexture", true,
	 [](const HandDrawn&) { glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST); }},
	{"ItsOwnVertexArrayAroundAChildSprite", true, [](const HandDrawn& n) { glBindVertexArray(n.ownArray); }},
};

void PrintTo(const RawCall& raw, std::ostream* out) {
	*out << raw.name;
}

class HandDrawnNodeTest : public SpriteSceneTest, public ::testing::WithParamInterface<RawCall> {
protected:
	void TearDown() override {
		glBindVertexArray(0);
		glDeleteVertexArrays(1, &callers);
		glDeleteVertexArrays(1, &ownArray);
		glActiveTexture(GL_TEXTURE0);
		glUseProgram(0);
		SpriteSceneTest::TearDown();
	}

	// Drawn with the caller's own vertex array bound, as a game may leave it.
	void drawFrameFromCallersArray() {
		glBindVertexArray(callers);
		drawFrame();
	}

	GLuint callers = 0;
	GLuint ownArray = 0;
};
}

// Between two sprites a node of the game's own makes one GL call and draws a child sprite. It
// finds the state meshes leave (the caller's vertex array bound), its child puts back the array
// it had bound, and the sprites after it draw as they do without the call.
TEST_P(HandDrawnNodeTest, ANodesOwnGlCallsChangeNoEngineDrawing) {
	const RawCall& raw = GetParam();
	glGenVertexArrays(1, &callers);
	glGenVertexArrays(1, &ownArray);
	Shader* shader = keep(baseShader());
	Texture* checker = makeTexture(2, 2, [](int x, int y) {
		static const Pixel texels[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
		return texels[y * 2 + x];
	});
	addSprite(shader, checker, 64, 128, 32);
	HandDrawn* node = new HandDrawn();
	node->ownArray = ownArray;
	const std::unique_ptr<Texture> magenta(solidTexture({255, 0, 255, 255}));
	node->ownTexture = magenta->textureId;
	addSprite(shader, checker, 128, 200, 32, node->childTransform);
	scene->childTransform->addChild(node, false);
	addSprite(shader, raw.sharedTexture ? checker : solidTexture({0, 255, 0, 255}), 192, 128, 32);
	const std::pair<int, int> probes[] = {{192, 128}, {128, 200}};

	drawFrameFromCallersArray();
	std::vector<FrameReadback::Rgb> without;
	for (const auto& probe : probes) without.push_back(at(probe.first, probe.second));
	ASSERT_FALSE(near(without[0], {0, 0, 0}, 20)) << "the sprite after the node is not drawn at all";

	node->call = raw.call;
	drawFrameFromCallersArray();
	for (std::size_t i = 0; i < without.size(); ++i) {
		EXPECT_TRUE(near(at(probes[i].first, probes[i].second), without[i])) << "probe " << i;
	}
	EXPECT_EQ(node->arrayOnEntry, callers);
	EXPECT_EQ(node->arrayAfterChildren, node->arrayBeforeChildren);
	EXPECT_EQ(boundArray(), node->arrayAfterChildren) << "the array the node left is the caller's after it";
	EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(RawCalls, HandDrawnNodeTest, ::testing::ValuesIn(RAW_CALLS),
						 [](const ::testing::TestParamInfo<RawCall>& info) { return std::string(info.param.name); });

namespace {
// Fades one node of its shader: the alpha for each node is written straight into the field
// before the uniforms go up, as a game's shader may do.
struct Fader {
	ShaderComponentAlpha* alpha = nullptr;
	const NodeRenderable* faded = nullptr;
	int callsForFaded = 0;

	void before(const NodeRenderable* node) {
		if (node == nullptr) return;
		if (node == faded) ++callsForFaded;
		alpha->alpha = node == faded ? 0.0f : 1.0f;
	}
};

class FadingShader : public ComponentShaderBase {
public:
	explicit FadingShader(Fader& f) : fader(f) {}
	void configureUniforms(MatrixStack* matrixStack, RenderOptions* renderOptions, NodeRenderable* node) override {
		fader.before(node);
		ComponentShaderBase::configureUniforms(matrixStack, renderOptions, node);
	}

private:
	Fader& fader;
};

class FadingAlpha : public ShaderComponentAlpha {
public:
	FadingAlpha(ComponentShaderBase* owner, Fader& f) : ShaderComponentAlpha(owner, 1.0f), fader(f) {}
	void configureUniforms(MatrixStack* matrixStack, RenderOptions* renderOptions, NodeRenderable* node) override {
		fader.before(node);
		ShaderComponentAlpha::configureUniforms(matrixStack, renderOptions, node);
	}

private:
	Fader& fader;
};
}

// A shader or a component of the game's own that uploads per node, in a shader whose texture
// component keeps it dirty: its configureUniforms runs for every mesh, every frame.
TEST_F(SpriteSceneTest, SubclassesUploadForEveryMesh) {
	Fader byShader, byComponent;
	FadingShader* fadingShader = new FadingShader(byShader);
	fadingShader->components.push_back(new ShaderComponentMVP(fadingShader));
	fadingShader->components.push_back(new ShaderComponentTexture(fadingShader, -1.0f));
	byShader.alpha = new ShaderComponentAlpha(fadingShader, 1.0f);
	fadingShader->components.push_back(byShader.alpha);
	ComponentShaderBase* plainShader = baseShader();
	byComponent.alpha = new FadingAlpha(plainShader, byComponent);
	plainShader->components.push_back(byComponent.alpha);

	struct Case {
		const char* what;
		Fader& fader;
		Shader* shader;
		float y;
	} cases[] = {{"shader subclass", byShader, keep(fadingShader), 64}, {"component subclass", byComponent, keep(plainShader), 192}};
	for (Case& c : cases) {
		addSprite(c.shader, solidTexture({0, 255, 0, 255}), 64, c.y, 32);
		c.fader.faded = addSprite(c.shader, solidTexture({0, 255, 0, 255}), 192, c.y, 32)->mesh;
	}
	for (int frameNumber = 0; frameNumber < 2; ++frameNumber) {
		drawFrame();
		for (const Case& c : cases) {
			EXPECT_TRUE(near(at(64, static_cast<int>(c.y)), {0, 255, 0})) << c.what << ", frame " << frameNumber;
			EXPECT_TRUE(near(at(192, static_cast<int>(c.y)), {0, 0, 0})) << c.what << ", frame " << frameNumber;
		}
	}
	for (const Case& c : cases) EXPECT_EQ(c.fader.callsForFaded, 2) << c.what;
}

// A shader with a texture component sends every component again at each draw, so values written
// straight into the engine's own components' fields, without their setters, show at the next one.
TEST_F(SpriteSceneTest, FieldsWrittenDirectlyShowAtTheNextDraw) {
	ComponentShaderBase* shader = baseShader();
	auto* alpha = new ShaderComponentAlpha(shader, 1.0f);
	auto* tint = new ShaderComponentTint(shader, 0.0f, 0.0f, 0.0f);
	shader->components.push_back(alpha);
	shader->components.push_back(tint);
	Shader* kept = keep(shader);
	Texture* grey = solidTexture({128, 128, 128, 255});
	addSprite(kept, grey, 64, 128, 32);
	addSprite(kept, grey, 192, 128, 32);

	// Each field changes alone, from a frame in which the shader was sent everything.
	struct Write {
		const char* what;
		std::function<void()> write;
		FrameReadback::Rgb expected;
	} writes[] = {
		{"as made", [] {}, {128, 128, 128}},
		{"alpha 0", [&] { alpha->alpha = 0.0f; }, {0, 0, 0}},
		{"alpha 1", [&] { alpha->alpha = 1.0f; }, {128, 128, 128}},
		{"red tint", [&] { tint->red = 0.5f; }, {255, 128, 128}},
		{"red tint off", [&] { tint->red = 0.0f; }, {128, 128, 128}},
		{"green tint", [&] { tint->green = 0.5f; }, {128, 255, 128}},
		{"green tint off", [&] { tint->green = 0.0f; }, {128, 128, 128}},
		{"blue tint", [&] { tint->blue = 0.5f; }, {128, 128, 255}},
	};
	for (const Write& step : writes) {
		step.write();
		drawFrame();
		EXPECT_TRUE(near(at(64, 128), step.expected)) << step.what;
		EXPECT_TRUE(near(at(192, 128), step.expected)) << step.what;
	}
}

namespace {
// A game's shader that samples a second texture: its clean leaves that texture bound on unit 1,
// and unit 1 active.
class SecondTextureShader : public ComponentShaderBase {
public:
	GLuint second = 0;
	void clean(MatrixStack* matrixStack, RenderOptions* renderOptions, NodeRenderable* node) override {
		ComponentShaderBase::clean(matrixStack, renderOptions, node);
		glActiveTexture(GL_TEXTURE1);
		glBindTexture(GL_TEXTURE_2D, second);
	}
};
}

// What a game's shader sets in its clean is not taken for what the engine set: the engine's sprite
// after it binds its texture on unit 0 and draws with it.
TEST_F(SpriteSceneTest, AGameShadersOwnGlCallsChangeNoEngineDrawing) {
	auto* own = new SecondTextureShader();
	own->components.push_back(new ShaderComponentMVP(own));
	own->components.push_back(new ShaderComponentTexture(own, -1.0f));
	const std::unique_ptr<Texture> magenta(solidTexture({255, 0, 255, 255}));
	own->second = magenta->textureId;
	addSprite(keep(own), solidTexture({255, 0, 0, 255}), 64, 128, 32);
	addSprite(keep(baseShader()), solidTexture({0, 255, 0, 255}), 192, 128, 32);

	drawFrame();
	EXPECT_TRUE(near(at(64, 128), {255, 0, 0}));
	EXPECT_TRUE(near(at(192, 128), {0, 255, 0}));
	glActiveTexture(GL_TEXTURE0);
	EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

namespace {
// The game's code below makes its one GL call only while this is set, with this texture.
bool gameCallsGl = false;
GLuint gamesTexture = 0;

// What a component sampling a texture of its own may do: bind it on unit 1, leaving unit 1 active.
void bindTheGamesTextureOnUnit1() {
	if (!gameCallsGl) return;
	glActiveTexture(GL_TEXTURE1);
	glBindTexture(GL_TEXTURE_2D, gamesTexture);
}

class TextureComponentOfTheGame : public ShaderComponentTexture {
public:
	using ShaderComponentTexture::ShaderComponentTexture;
	void clean(MatrixStack* matrixStack, RenderOptions* renderOptions, NodeRenderable* node) override {
		ShaderComponentTexture::clean(matrixStack, renderOptions, node);
		bindTheGamesTextureOnUnit1();
	}
};

class ComponentOfTheGame : public ShaderComponent {
public:
	using ShaderComponent::ShaderComponent;
	std::string getVertexVariablesString() override { return ""; }
	std::string getFragmentVariablesString() override { return ""; }
	std::string getVertexBodyString() override { return ""; }
	std::string getFragmentBodyString() override { return ""; }
	std::string getOutColorMod() override { return ""; }
	void configureUniforms(MatrixStack*, RenderOptions*, NodeRenderable*) override {}
	void clean(MatrixStack* matrixStack, RenderOptions* renderOptions, NodeRenderable* node) override {
		ShaderComponent::clean(matrixStack, renderOptions, node);
		bindTheGamesTextureOnUnit1();
	}
};

class TransformOfTheGame : public Transform {
public:
	void render(MatrixStack* matrixStack, RenderOptions* renderOptions) override {
		if (gameCallsGl) glUseProgram(0);
		Transform::render(matrixStack, renderOptions);
	}
};

ComponentShaderBase* shaderWithTheGamesTextureComponent() {
	ComponentShaderBase* shader = new ComponentShaderBase();
	shader->components.push_back(new ShaderComponentMVP(shader));
	shader->components.push_back(new TextureComponentOfTheGame(shader, -1.0f));
	return shader;
}

ComponentShaderBase* shaderWithAComponentOfTheGame() {
	ComponentShaderBase* shader = baseShader();
	shader->components.push_back(new ComponentOfTheGame(shader));
	return shader;
}

void addEntityWithTheGamesTransform(Transform* parent) {
	Entity* entity = new Entity();
	delete entity->childTransform;
	entity->childTransform = new TransformOfTheGame();
	parent->addChild(entity, false);
}

void indicatorOfTheGame(Transform*, MatrixStack*, RenderOptions*) {
	if (gameCallsGl) glUseProgram(0);
}

// In place of the indicator's mesh, which the engine's drawer draws at every transform (the first
// sprite's among them) while debug drawing is on. It draws no lines over the sprites.
class IndicatorMeshOfTheGame : public MeshInterface {
public:
	IndicatorMeshOfTheGame() : NodeResource(true), MeshInterface(GL_LINES) {}
	void render(MatrixStack*, RenderOptions*) override { bindTheGamesTextureOnUnit1(); }
};

MeshInterface* indicatorMeshOfTheGame() {
	return new IndicatorMeshOfTheGame();
}

// A place where the game's code runs while a scene draws: in the shader both sprites use, in a
// node drawn between them, as the indicator hook, or as the indicator's mesh.
struct GameCode {
	const char* name;
	ComponentShaderBase* (*shader)();
	void (*addBetween)(Transform* parent);
	Transform::IndicatorDrawer indicator;
	MeshInterface* (*indicatorMesh)();
};

const GameCode GAME_CODE[] = {
	{"ASubclassOfTheTextureComponent", shaderWithTheGamesTextureComponent, nullptr, nullptr, nullptr},
	{"AComponentOfItsOwnAfterTheTexture", shaderWithAComponentOfTheGame, nullptr, nullptr, nullptr},
	{"ATransformOfItsOwnAsAnEntitysChildTransform", baseShader, addEntityWithTheGamesTransform, nullptr, nullptr},
	{"AnIndicatorDrawerOfItsOwn", baseShader, nullptr, indicatorOfTheGame, nullptr},
	{"AnIndicatorMeshOfItsOwn", baseShader, nullptr, nullptr, indicatorMeshOfTheGame},
};

void PrintTo(const GameCode& code, std::ostream* out) {
	*out << code.name;
}

class GameCodeTest : public SpriteSceneTest, public ::testing::WithParamInterface<GameCode> {
protected:
	void TearDown() override {
		gameCallsGl = false;
		Transform::drawIndicator = TransformIndicator::draw;
		if (gamesIndicatorMesh != nullptr) {
			quen::debugDrawing = false;
			Transform::transformIndicatorMesh = enginesIndicatorMesh;
			gamesIndicatorMesh->decrementAndDelete();
		}
		glActiveTexture(GL_TEXTURE0);
		glUseProgram(0);
		SpriteSceneTest::TearDown();
	}

	// The engine's mesh is only set aside: its count stays as it is, and it comes back afterwards.
	void drawIndicatorsWith(MeshInterface* mesh) {
		enginesIndicatorMesh = Transform::transformIndicatorMesh;
		gamesIndicatorMesh = mesh;
		mesh->incrementReferenceCount();  // held as the engine holds its own
		Transform::transformIndicatorMesh = mesh;
		quen::debugDrawing = true;
	}

	MeshInterface* enginesIndicatorMesh = nullptr;
	MeshInterface* gamesIndicatorMesh = nullptr;
};
}

// The game's code makes one GL call where the engine calls it while drawing; the sprites around
// it draw as they do without the call.
TEST_P(GameCodeTest, ItsGlCallsChangeNoEngineDrawing) {
	const GameCode& code = GetParam();
	const std::unique_ptr<Texture> magenta(solidTexture({255, 0, 255, 255}));
	gamesTexture = magenta->textureId;
	Shader* shader = keep(code.shader());
	addSprite(shader, solidTexture({255, 0, 0, 255}), 64, 128, 32);
	if (code.addBetween != nullptr) code.addBetween(scene->childTransform);
	addSprite(shader, solidTexture({0, 255, 0, 255}), 192, 128, 32);
	if (code.indicator != nullptr) Transform::drawIndicator = code.indicator;
	if (code.indicatorMesh != nullptr) drawIndicatorsWith(code.indicatorMesh());

	drawFrame();
	ASSERT_TRUE(near(at(64, 128), {255, 0, 0}));
	ASSERT_TRUE(near(at(192, 128), {0, 255, 0}));
	gameCallsGl = true;
	for (int frameNumber = 0; frameNumber < 2; ++frameNumber) {
		drawFrame();
		EXPECT_TRUE(near(at(64, 128), {255, 0, 0})) << "frame " << frameNumber;
		EXPECT_TRUE(near(at(192, 128), {0, 255, 0})) << "frame " << frameNumber;
	}
	EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(ExtensionPoints, GameCodeTest, ::testing::ValuesIn(GAME_CODE),
						 [](const ::testing::TestParamInfo<GameCode>& info) { return std::string(info.param.name); });

namespace {
// A node of the game's own that draws a scene of its own (a drawing scope inside the engine's
// drawing), then makes one GL call before its children draw.
class SceneDrawingNode : public Entity {
public:
	using Call = void (*)(const SceneDrawingNode&);
	Scene* own = nullptr;
	Call call = nullptr;
	GLuint ownTexture = 0;

	~SceneDrawingNode() override { delete own; }
	void render(MatrixStack* matrixStack, RenderOptions* renderOptions) override {
		MatrixStack stack;
		RenderOptions options;
		options.viewPortWidth = SIZE;
		options.viewPortHeight = SIZE;
		own->render(&stack, &options);
		call(*this);
		Entity::render(matrixStack, renderOptions);
	}
};
}

// The node's scene draws with the shader and texture of the node's child sprite. Its scope ends
// while the node still has the drawing, so what it set is not taken on trust: after the node's
// call the child binds what it needs again and draws.
TEST_F(SpriteSceneTest, AGameNodesOwnSceneLeavesNothingTrustedForItsChildren) {
	struct Case {
		const char* name;
		SceneDrawingNode::Call call;
	} cases[] = {
		{"no program", [](const SceneDrawingNode&) { glUseProgram(0); }},
		{"its own texture on unit 0", [](const SceneDrawingNode& n) { glBindTexture(GL_TEXTURE_2D, n.ownTexture); }},
	};
	Shader* shader = keep(baseShader());
	Texture* green = solidTexture({0, 255, 0, 255});
	const std::unique_ptr<Texture> magenta(solidTexture({255, 0, 255, 255}));
	auto* node = new SceneDrawingNode();
	node->ownTexture = magenta->textureId;
	node->own = new Scene(nullptr);
	auto* ownCamera = new OrthographicCamera(0, SIZE, 0, SIZE, -10, 10);
	node->own->childTransform->addChild(ownCamera, false);
	node->own->cameras.push_back(ownCamera);
	node->own->activeCamera = ownCamera;
	addSprite(shader, green, 32, 128, 32, node->own->childTransform);
	addSprite(shader, green, 224, 128, 32, node->childTransform);
	scene->childTransform->addChild(node, false);

	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		node->call = c.call;
		drawFrame();
		EXPECT_TRUE(near(at(32, 128), {0, 255, 0})) << "the node's own scene";
		EXPECT_TRUE(near(at(224, 128), {0, 255, 0})) << "the node's child";
		EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
	}
}

namespace {
// Matrices that also send a brightness of their own, as a game may add a uniform to a kind.
class ShadedMatrices : public ShaderComponentMVP {
public:
	using ShaderComponentMVP::ShaderComponentMVP;
	std::string getFragmentVariablesString() override {
		return ShaderComponentMVP::getFragmentVariablesString() + "uniform float shade;\n";
	}
	std::string getOutColorMod() override { return "outColor.rgb *= shade;\n"; }
	void load() override {
		ShaderComponentMVP::load();
		shadeLoc = uniformLocation("shade");
	}
	void configureUniforms(MatrixStack* matrixStack, RenderOptions* renderOptions, NodeRenderable* node) override {
		ShaderComponentMVP::configureUniforms(matrixStack, renderOptions, node);
		glUniform1f(shadeLoc, 1.0f);
	}

private:
	GLint shadeLoc = -1;
};
}

// Without a texture component nothing marks the shader dirty between meshes: the matrices still
// go up for each, a subclass's included.
TEST_F(SpriteSceneTest, ASubclassOfTheMatricesPlacesEveryMeshInAShaderWithoutTextures) {
	auto* shader = new ComponentShaderBase();
	shader->components.push_back(new ShadedMatrices(shader));
	Shader* kept = keep(shader);
	for (float x : {64.0f, 192.0f}) {
		Sprite* square = new Sprite(kept);
		square->childTransform->translate(x, 128, 0, false);
		square->childTransform->scale(32, 32, 1);
		scene->childTransform->addChild(square, false);
	}
	for (int frameNumber = 0; frameNumber < 2; ++frameNumber) {
		drawFrame();
		EXPECT_TRUE(near(at(64, 128), {255, 255, 255})) << "frame " << frameNumber;
		EXPECT_TRUE(near(at(192, 128), {255, 255, 255})) << "frame " << frameNumber;
	}
}

namespace {
// A node of the game's own that draws from its own vertex array and buffer: it binds them, lets
// its children draw, then uploads its own vertices.
class BufferUser : public Entity {
public:
	GLuint array = 0, buffer = 0;

	void render(MatrixStack* matrixStack, RenderOptions* renderOptions) override {
		glBindVertexArray(array);
		glBindBuffer(GL_ARRAY_BUFFER, buffer);
		Entity::render(matrixStack, renderOptions);
		const std::vector<float> own(16, 0.0f);
		glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(own.size() * sizeof(float)), own.data(), GL_STATIC_DRAW);
		glBindBuffer(GL_ARRAY_BUFFER, 0);
	}
};

GLint bufferSize(GLuint buffer) {
	GLint saved = 0, size = -1;
	glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &saved);
	glBindBuffer(GL_ARRAY_BUFFER, buffer);
	glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
	glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(saved));
	return size;
}
}

// A child sprite whose mesh changed uploads it while the node's own buffer is bound; the node's
// upload after it still goes to the node's buffer, and the sprite stays.
TEST_F(SpriteSceneTest, AnUploadWhileDrawingLeavesTheCallersArrayBuffer) {
	auto* node = new BufferUser();
	glGenVertexArrays(1, &node->array);
	glGenBuffers(1, &node->buffer);
	const GLuint array = node->array, buffer = node->buffer;
	Sprite* child = addSprite(keep(baseShader()), solidTexture({0, 255, 0, 255}), 128, 128, 32, node->childTransform);
	scene->childTransform->addChild(node, false);
	const GLint spriteBytes = static_cast<GLint>(child->mesh->vertices.size() * sizeof(Vertex));

	for (int frameNumber = 0; frameNumber < 2; ++frameNumber) {
		child->mesh->setUV(0, 0, 0);  // changed: its next draw uploads
		drawFrame();
		EXPECT_TRUE(near(at(128, 128), {0, 255, 0})) << "frame " << frameNumber;
		EXPECT_EQ(bufferSize(buffer), 16 * static_cast<GLint>(sizeof(float))) << "frame " << frameNumber;
		EXPECT_EQ(bufferSize(child->mesh->vboId), spriteBytes) << "frame " << frameNumber;
	}
	glBindVertexArray(0);
	glDeleteBuffers(1, &buffer);
	glDeleteVertexArrays(1, &array);
	EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
