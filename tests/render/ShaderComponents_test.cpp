/*
 * Builds ComponentShaderBase programs from lists of shader components and draws a half-size plane
 * with each into the test window. The colour read at the window's centre shows what the components
 * did, and a corner must keep the green clear colour. The tests cover how vertex colour, textures,
 * tint, alpha and text colour combine, setters reaching the next draw and surviving a reload, the
 * uploads of the sampler array and texture count, and the depth offset that puts later draws in
 * front within one step. shaderOf always puts the MVP component at index 0 and the texture
 * component at index 1, so extra components start at index 2.
 */
#include "GlContext.h"
#include "LogCapture.h"
#include "TempDir.h"
#include "core/MatrixStack.h"
#include "core/RenderOptions.h"
#include "core/Step.h"
#include "render/ComponentShaderBase.h"
#include "render/ComponentShaderText.h"
#include "render/MeshFactory.h"
#include "render/QuadMesh.h"
#include "render/ShaderComponentAlpha.h"
#include "render/ShaderComponentDepthOffset.h"
#include "render/ShaderComponentMVP.h"
#include "render/ShaderComponentText.h"
#include "render/ShaderComponentTexture.h"
#include "render/ShaderComponentTint.h"
#include "render/Texture.h"

#include <GLFW/glfw3.h>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <array>
#include <functional>
#include <memory>

namespace {
using Pixel = std::array<int, 4>;
// The clear colour set in SetUp, with full alpha; any fully transparent draw leaves this.
const Pixel CLEAR = {0, 255, 0, 255};

// Draws meshes with generated shaders into the test window: the model matrix halves the
// unit plane, so the centre shows the mesh and a corner keeps the clear colour.
class ShaderComponentsTest : public ::testing::Test {
protected:
	TempDir dir;

	void SetUp() override {
		GlContext::ensure();
		glViewport(0, 0, 256, 256);
		glDisable(GL_DEPTH_TEST);
		// Source-alpha blending lets the alpha component mix the plane with the green behind it.
		glEnable(GL_BLEND);
		glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
		glClearColor(0, 1, 0, 1);
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
	}

	// A 2x2 RGB texture of the given colour, loaded, without mipmaps. Its sampling stays at GL's
	// defaults, a mipmap minifying filter, which leaves it incomplete (a 1x1 image would be complete
	// anyway): only the filters the mesh sets make it drawable.
	Texture* solidTexture(unsigned char r, unsigned char g, unsigned char b) {
		// One file per colour, so textures of different colours never share a file in the temp
		// directory.
		const std::string path = "t" + std::to_string(r) + "_" + std::to_string(g) + "_" + std::to_string(b) + ".png";
		const unsigned char rgb[12] = {r, g, b, r, g, b, r, g, b, r, g, b};
		// Stride 6 = 2 pixels x 3 bytes per row.
		stbi_write_png(path.c_str(), 2, 2, 3, rgb, 6);
		Texture* t = new Texture(path, false, true, false);
		t->load();
		return t;
	}

	static std::unique_ptr<QuadMesh> plane(float grey = 1.0f) {
		std::unique_ptr<QuadMesh> mesh(makePlaneMesh(1, 1));
		for (Vertex& v : mesh->vertices) v.red = v.green = v.blue = grey;
		// Marked dirty so the changed vertex colours are uploaded at the next render.
		mesh->dirty = true;
		mesh->minFilter = GL_NEAREST;
		mesh->magFilter = GL_NEAREST;
		return mesh;
	}

	static void draw(MeshInterface* mesh, Shader* shader) {
		// Loading first gives the program its attribute locations, which
		// configureDefaultVertexAttributes needs: before load they are -1.
		shader->load();
		mesh->configureDefaultVertexAttributes(shader);
		MatrixStack stack;
		// Scaling by 0.5 makes the plane cover only the middle of the window, so pixel (128, 128)
		// is inside it and (5, 5) is outside.
		stack.currentModelMatrix = glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));
		// Without this flag the stack would not rebuild its MVP from the new model matrix.
		stack.mvpDirty = true;
		RenderOptions options;
		options.shader = shader;
		mesh->render(&stack, &options);
	}

	static Pixel pixel(int x, int y) {
		unsigned char p[4] = {};
		glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
		return {p[0], p[1], p[2], p[3]};
	}
};

void expectNear(const Pixel& actual, const Pixel& expected, const std::string& what) {
	// Compares r, g and b within 2 to allow for rounding; alpha is not compared.
	for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], 2) << what << " channel " << i;
}

std::unique_ptr<ComponentShaderBase> shaderOf(const std::function<void(ComponentShaderBase*)>& fill) {
	auto shader = std::make_unique<ComponentShaderBase>();
	shader->components.push_back(new ShaderComponentMVP(shader.get()));
	shader->components.push_back(new ShaderComponentTexture(shader.get(), -1));
	fill(shader.get());
	shader->compileShader();
	return shader;
}
}

TEST_F(ShaderComponentsTest, ComponentsShapeTheDrawnColour) {
	struct Case {
		const char* what;
		float vertexGrey;
		std::vector<Pixel> textures;
		std::function<void(ComponentShaderBase*)> extra;
		Pixel centre;
	};
	// Worked values: grey 0.5 x yellow gives 128, 128, 0; tint on grey 0.2 gives 51 + 102 = 153
	// red, 51 green and 51 + 51 = 102 blue; alpha 0.5 over green gives 128, 255, 128.
	const auto none = [](ComponentShaderBase*) {};
	const std::vector<Case> cases = {
		{"vertex colour only", 1.0f, {}, none, {255, 255, 255}},
		{"one texture", 1.0f, {{255, 0, 0}}, none, {255, 0, 0}},
		{"only the first texture counts", 1.0f, {{255, 0, 0}, {0, 0, 255}}, none, {255, 0, 0}},
		{"texture times vertex colour", 0.5f, {{255, 255, 0}}, none, {128, 128, 0}},
		{"tint adds", 0.2f, {}, [](ComponentShaderBase* s) { s->components.push_back(new ShaderComponentTint(s, 0.4f, 0, 0.2f)); },
		 {153, 51, 102}},
		{"alpha blends", 1.0f, {}, [](ComponentShaderBase* s) { s->components.push_back(new ShaderComponentAlpha(s, 0.5f)); },
		 {128, 255, 128}},
	};
	for (const Case& c : cases) {
		// Each case starts from a freshly cleared window so an earlier case's colour can't pass
		// for this one.
		glClear(GL_COLOR_BUFFER_BIT);
		auto mesh = plane(c.vertexGrey);
		for (const Pixel& t : c.textures) {
			mesh->pushTexture(solidTexture(static_cast<unsigned char>(t[0]), static_cast<unsigned char>(t[1]),
										   static_cast<unsigned char>(t[2])));
		}
		// Built after the textures are pushed, though nothing here shows whether the order
		// matters.
		auto shader = shaderOf(c.extra);
		draw(mesh.get(), shader.get());
		expectNear(pixel(128, 128), c.centre, c.what);
		expectNear(pixel(5, 5), CLEAR, std::string(c.what) + " (corner)");
	}
}

// components[2] is the tint and components[3] is the alpha, from shaderOf's MVP-then-texture
// order.
TEST_F(ShaderComponentsTest, SettersReachTheNextDraw) {
	auto mesh = plane();
	auto shader = shaderOf([](ComponentShaderBase* s) {
		s->components.push_back(new ShaderComponentTint(s, 0, 0, 0));
		s->components.push_back(new ShaderComponentAlpha(s, 0));
	});
	draw(mesh.get(), shader.get());
	// Alpha 0 makes the white plane fully transparent, so green shows through.
	expectNear(pixel(128, 128), CLEAR, "alpha 0");
	static_cast<ShaderComponentAlpha*>(shader->components[3])->setAlpha(1);
	draw(mesh.get(), shader.get());
	expectNear(pixel(128, 128), {255, 255, 255}, "alpha 1");

	auto grey = plane(0.25f);
	static_cast<ShaderComponentTint*>(shader->components[2])->setTint(0.5f, 0, 0);
	draw(grey.get(), shader.get());
	// White at 0.25 gives 64 per channel; the 0.5 red tint adds 128, giving 191, 64, 64.
	expectNear(pixel(128, 128), {191, 64, 64}, "tinted");

	// After unload and load every uniform is uploaded into the new program again.
	shader->unload();
	shader->load();
	glClear(GL_COLOR_BUFFER_BIT);
	draw(grey.get(), shader.get());
	expectNear(pixel(128, 128), {191, 64, 64}, "tinted after reload");
}

// The text shader draws its colour with coverage taken from the texture's red channel: red 255
// shows the full blue, red 0 shows nothing, and no texture at all is transparent.
TEST_F(ShaderComponentsTest, TextColourTakesCoverageFromTheRedChannel) {
	ComponentShaderText text;
	text.textComponent->setColor(0, 0, 1, 1);
	auto covered = plane();
	covered->pushTexture(solidTexture(255, 0, 0));
	draw(covered.get(), &text);
	expectNear(pixel(128, 128), {0, 0, 255}, "full coverage");

	glClear(GL_COLOR_BUFFER_BIT);
	auto bare = plane();
	bare->pushTexture(solidTexture(0, 255, 255));
	draw(bare.get(), &text);
	expectNear(pixel(128, 128), CLEAR, "no coverage");

	glClear(GL_COLOR_BUFFER_BIT);
	auto untextured = plane();
	draw(untextured.get(), &text);
	expectNear(pixel(128, 128), CLEAR, "no texture: transparent");
}

// Writing the sampler array element by element at "location + i" would land on other
// uniforms where the compiler trimmed unused elements.
TEST_F(ShaderComponentsTest, SamplerArrayLeavesItsNeighboursAlone) {
	ComponentShaderText text;
	text.textComponent->setColor(0.25f, 0.5f, 0.75f, 1);
	auto base = shaderOf([](ComponentShaderBase*) {});
	base->load();
	auto mesh = plane();
	// Six textures with red 0, 40, ... 200, more than a single sampler.
	for (int i = 0; i < 6; ++i) mesh->pushTexture(solidTexture(static_cast<unsigned char>(40 * i), 0, 0));

	for (Shader* shader : {static_cast<Shader*>(&text), static_cast<Shader*>(base.get())}) {
		draw(mesh.get(), shader);
		const GLuint p = shader->programId;
		GLint count = -1;
		glGetUniformiv(p, glGetUniformLocation(p, "numTextures"), &count);
		EXPECT_EQ(count, 6);
		GLint unit = -1;
		glGetUniformiv(p, glGetUniformLocation(p, "textureSampler[0]"), &unit);
		EXPECT_EQ(unit, 0);
		const GLint second = glGetUniformLocation(p, "textureSampler[1]");
		// The compiler may drop unused array elements, in which case textureSampler[1] has no
		// location and is skipped.
		if (second != -1) {
			glGetUniformiv(p, second, &unit);
			EXPECT_EQ(unit, 1);
		}
		// Writing to a location that doesn't exist would raise an error here.
		EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
	}
	GLfloat colour[4] = {};
	// textColor must still hold what setColor gave it, so no sampler write landed on it.
	glGetUniformfv(text.programId, glGetUniformLocation(text.programId, "textColor"), colour);
	EXPECT_FLOAT_EQ(colour[0], 0.25f);
	EXPECT_FLOAT_EQ(colour[2], 0.75f);
	// All six are bound, the sixth to unit 5.
	GLint bound = 0;
	// Texture bindings are per unit, so unit 5 has to be made active before reading its binding.
	glActiveTexture(GL_TEXTURE5);
	glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
	EXPECT_EQ(static_cast<GLuint>(bound), mesh->textures[5]->textureId);

	// The per-frame clean without a mesh sends the last count again and binds nothing.
	const GLuint p = base->programId;
	const GLint countLoc = glGetUniformLocation(p, "numTextures");
	glUseProgram(p);
	// A foreign value written into the program, to see that clean overwrites it.
	glUniform1i(countLoc, 9);
	// Unbinding first shows whether clean binds any texture without a mesh.
	glBindTexture(GL_TEXTURE_2D, 0);
	MatrixStack stack;
	RenderOptions options;
	// A null node stands for a clean with no mesh.
	base->clean(&stack, &options, nullptr);
	GLint count = -1;
	glGetUniformiv(p, countLoc, &count);
	// 6 is the count of the last mesh drawn with this shader.
	EXPECT_EQ(count, 6);
	glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
	EXPECT_EQ(bound, 0);
	glUseProgram(0);
	glActiveTexture(GL_TEXTURE0);
}

// Within one step a later element at the same depth still passes a strict depth test.
TEST_F(ShaderComponentsTest, DepthOffsetPutsLaterDrawsInFront) {
	// Resets the shared sequence so the offsets depend only on this test's draws.
	ShaderComponentDepthOffset::resetSequence();
	glEnable(GL_DEPTH_TEST);
	// GL_LESS is strict: at an equal depth the later plane would fail, so only an offset lets it
	// through.
	glDepthFunc(GL_LESS);
	auto first = shaderOf([](ComponentShaderBase* s) { s->components.push_back(new ShaderComponentDepthOffset(s)); });
	auto second = shaderOf([](ComponentShaderBase* s) { s->components.push_back(new ShaderComponentDepthOffset(s)); });
	auto red = plane();
	red->pushTexture(solidTexture(255, 0, 0));
	auto blue = plane();
	blue->pushTexture(solidTexture(0, 0, 255));

	// Both draws happen within one step, so the second shader's element gets a later place in the
	// sequence.
	quen::step.cycles = 10;
	draw(red.get(), first.get());
	draw(blue.get(), second.get());
	expectNear(pixel(128, 128), {0, 0, 255}, "same step: later in front");

	// A new step starts again at 0: with the depth kept, nothing new gets through.
	quen::step.cycles = 11;
	auto white = plane();
	draw(white.get(), first.get());
	expectNear(pixel(128, 128), {0, 0, 255}, "new step starts at 0");

	glDisable(GL_DEPTH_TEST);
	// Puts the state and step count back for the tests that follow.
	quen::step.cycles = 0;
}
