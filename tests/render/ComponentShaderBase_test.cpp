/*
 * Tests how ComponentShaderBase builds GLSL source from its ordered component list, then compiles,
 * links, unloads and frees it. makeShader fills a bare shader and calls compileShader, which only
 * writes the source strings; load creates the GL program and has components look up uniform
 * locations. unload frees the program and marks the shader and every component dirty so the next
 * load builds it again. The tests pin exact source text, check that every listed component set
 * links without logged errors, and cover discard-line formatting under a comma locale,
 * geometry-shader hooks, destruction order, dirty flags and the depth-offset sequence shared
 * across shaders.
 */
#include "GlContext.h"
#include "LogCapture.h"
#include "core/Log.h"
#include "core/MatrixStack.h"
#include "core/Step.h"
#include "render/ComponentShaderBase.h"
#include "render/ComponentShaderText.h"
#include "render/GeometryComponent.h"
#include "render/ShaderComponentAlpha.h"
#include "render/ShaderComponentDepthOffset.h"
#include "render/ShaderComponentMVP.h"
#include "render/ShaderComponentText.h"
#include "render/ShaderComponentTexture.h"
#include "render/ShaderComponentTint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <locale>
#include <memory>

namespace {
// This is the exact vertex source for MVP followed by Texture; the texture component contributes
// only its define here. Any whitespace change in a component's strings breaks the comparison.
const std::string BASE_VERTEX =
	"#version 150\n"
	"in vec3 aVertexPosition;\n"
	"in vec3 aVertexNormals;\n"
	"in vec4 aVertexColor;\n"
	"in vec2 aVertexUVs;\n"
	"out vec3 fragVert;\n"
	"out vec3 fragNormal;\n"
	"out vec4 fragColor;\n"
	"out vec2 fragUV;\n"
	"#define SHADER_COMPONENT_MVP\n"
	"uniform mat4 modelMat;\n"
	"uniform mat4 viewMat;\n"
	"uniform mat4 projectionMat;\n"
	"uniform mat4 MVP;\n"
	"#define SHADER_COMPONENT_TEXTURE\n"
	"void main(){\n"
	"\tfragVert= aVertexPosition;\n"
	"\tfragNormal = aVertexNormals;\n"
	"\tfragColor= aVertexColor;\n"
	"\tfragUV = aVertexUVs;\n"
	"\tgl_Position = MVP * vec4(aVertexPosition, 1.0);\n"
	"}";

// The fragment output starts from the vertex colour, multiplies by the texture result only when
// numTextures > 0, and has no discard line because the threshold is -1.
const std::string BASE_FRAGMENT =
	"#version 150\n"
	"in vec3 fragVert;\n"
	"in vec3 fragNormal;\n"
	"in vec4 fragColor;\n"
	"in vec2 fragUV;\n"
	"out vec4 outColor;\n"
	"#define SHADER_COMPONENT_MVP\n"
	"uniform mat4 modelMat;\n"
	"uniform mat4 viewMat;\n"
	"uniform mat4 projectionMat;\n"
	"uniform mat4 MVP;\n"
	"#define SHADER_COMPONENT_TEXTURE\n"
	"uniform sampler2D textureSampler[5];\n"
	"uniform int numTextures;\n"
	"void main(){\n"
	"vec4 modFrag = fragColor;\n"
	"if(numTextures > 0){\n"
	"vec4 textureRes;\n"
	"\tif (numTextures > 0){\n"
	"\t\ttextureRes = vec4(texture(textureSampler[0], fragUV).rgba);\n"
	"\t}\n"
	"\tif (numTextures > 1){\n"
	"\t\ttextureRes = mix(textureRes, texture(textureSampler[1], fragUV).rgba, 0);\n"
	"\t}\n"
	"\tif (numTextures > 2){\n"
	"\t\ttextureRes = mix(textureRes, texture(textureSampler[2], fragUV).rgba, 0);\n"
	"\t}\n"
	"\tif (numTextures > 3){\n"
	"\t\ttextureRes = mix(textureRes, texture(textureSampler[3], fragUV).rgba, 0);\n"
	"\t}\n"
	"\tif (numTextures > 4){\n"
	"\t\ttextureRes = mix(textureRes, texture(textureSampler[4], fragUV).rgba, 0);\n"
	"\t}\n"
	"modFrag *= textureRes;\n"
	"}\n"
	"outColor = vec4(1);\n"
	"outColor *= modFrag;\n"
	"}";

using Filler = std::function<void(ComponentShaderBase*)>;

struct EngineList {
	// owner labels a failure message so the failing list can be told apart.
	const char* owner;
	Filler fill;
};

// Every component list the engine and the game build.
const std::vector<EngineList> ENGINE_LISTS = {
	{"base, indicator, debug drawer",
	 [](ComponentShaderBase* s) {
		 s->components.push_back(new ShaderComponentMVP(s));
		 // A threshold of -1 produces no discard line.
		 s->components.push_back(new ShaderComponentTexture(s, -1));
	 }},
	{"interface layer",
	 [](ComponentShaderBase* s) {
		 // The reversed order is checked later: each stage's pieces follow the list order.
		 s->components.push_back(new ShaderComponentTexture(s, -1));
		 s->components.push_back(new ShaderComponentMVP(s));
	 }},
	{"interface background",
	 [](ComponentShaderBase* s) {
		 s->components.push_back(new ShaderComponentMVP(s));
		 s->components.push_back(new ShaderComponentTexture(s, -1));
		 s->components.push_back(new ShaderComponentTint(s, 0, 0, 0));
		 s->components.push_back(new ShaderComponentAlpha(s, 1));
		 s->components.push_back(new ShaderComponentDepthOffset(s));
	 }},
	{"splash scene",
	 [](ComponentShaderBase* s) {
		 s->components.push_back(new ShaderComponentMVP(s));
		 s->components.push_back(new ShaderComponentTexture(s, -1));
		 s->components.push_back(new ShaderComponentAlpha(s, 0));
	 }},
	{"texture with discard",
	 [](ComponentShaderBase* s) {
		 s->components.push_back(new ShaderComponentMVP(s));
		 s->components.push_back(new ShaderComponentTexture(s, 0.5f));
	 }},
};

// The returned shader has source strings but no GL program; load must be called to build one.
std::unique_ptr<ComponentShaderBase> makeShader(const Filler& fill) {
	auto shader = std::make_unique<ComponentShaderBase>();
	fill(shader.get());
	shader->compileShader();
	return shader;
}

// Decimal comma and digit grouping, as some users' locales have.
struct CommaPunct : std::numpunct<char> {
	char do_decimal_point() const override { return ','; }
	char do_thousands_sep() const override { return '.'; }
	std::string do_grouping() const override { return "\3"; }
};

// Each Tracked appends its id to the shared vector when destroyed, which records the deletion
// order.
struct Tracked : ShaderComponentAlpha {
	std::vector<int>* order;
	int id;
	Tracked(ComponentShaderBase* s, std::vector<int>* deleted, int n) : ShaderComponentAlpha(s, 1), order(deleted), id(n) {}
	~Tracked() override { order->push_back(id); }
};

// Marker strings make each geometry piece easy to locate in the generated vertex source, and
// cleaned counts clean calls.
struct Geometry : GeometryComponent {
	int cleaned = 0;
	std::string getGeometryShader() override { return "GEOM"; }
	std::string getVertexVariablesString() override { return "GVARS\n"; }
	std::string getVertexBodyString() override { return "GBODY\n"; }
	void clean(MatrixStack*, RenderOptions*, NodeRenderable*) override { ++cleaned; }
};

class ComponentShaderTest : public ::testing::Test {
protected:
	void SetUp() override {
		GlContext::ensure();
		Log::reset();
	}
};
}

TEST_F(ComponentShaderTest, BaseShaderSourcesMatchByteForByte) {
	auto shader = makeShader(ENGINE_LISTS[0].fill);
	EXPECT_EQ(shader->vertSource, BASE_VERTEX);
	EXPECT_EQ(shader->fragSource, BASE_FRAGMENT);
	EXPECT_TRUE(shader->isCompiled);
	EXPECT_TRUE(shader->isDirty);
	EXPECT_FALSE(shader->loaded);
	// Generating source leaves programId at the unsigned value of -1, its value before any load.
	EXPECT_EQ(shader->programId, static_cast<GLuint>(-1));  // generating touches no GL
}

TEST_F(ComponentShaderTest, SkeletonAloneAndOrderOfPieces) {
	ComponentShaderBase empty;
	// With no components, the vertex source has no gl_Position and the fragment source ends with
	// the bare skeleton.
	const std::string vertex = empty.buildVertexSource();
	const std::string fragment = empty.buildFragmentSource();
	EXPECT_EQ(vertex.find("gl_Position"), std::string::npos);
	const std::string tail = "void main(){\nvec4 modFrag = fragColor;\noutColor = vec4(1);\n}";
	EXPECT_EQ(fragment.substr(fragment.size() - tail.size()), tail);

	auto layer = makeShader(ENGINE_LISTS[1].fill);
	for (const std::string& source : {layer->vertSource, layer->fragSource}) {
		// In both stages the texture define comes before the MVP uniforms, as in the list.
		EXPECT_LT(source.find("#define SHADER_COMPONENT_TEXTURE"), source.find("uniform mat4 modelMat;"));
	}
}

TEST_F(ComponentShaderTest, GeometryComponentRenamesVertexOutputs) {
	Geometry geometry;
	ComponentShaderBase shader;
	shader.geometryComponent = &geometry;
	shader.components.push_back(new ShaderComponentMVP(&shader));
	// With a geometry component set, vertex outputs gain a Geo suffix and fragment inputs keep
	// their plain names. GVARS follows the outputs, and GBODY follows the gl_Position line at the
	// end of main.
	shader.compileShader();
	EXPECT_TRUE(shader.hasGeometryShader);
	EXPECT_EQ(shader.geomSource, "GEOM");
	const std::string& v = shader.vertSource;
	for (const char* line : {"out vec3 fragVertGeo;\n", "out vec4 fragColorGeo;\n", "\tfragVertGeo= aVertexPosition;\n",
							 "\tfragUVGeo = aVertexUVs;\n"}) {
		EXPECT_NE(v.find(line), std::string::npos) << line;
	}
	EXPECT_LT(v.find("out vec2 fragUVGeo;\nGVARS\n#define SHADER_COMPONENT_MVP"), v.size());
	EXPECT_LT(v.find("gl_Position = MVP * vec4(aVertexPosition, 1.0);\nGBODY\n}"), v.size());
	EXPECT_EQ(shader.fragSource.find("Geo"), std::string::npos);
	MatrixStack stack;
	// Cleaning the shader calls its geometry component's clean once.
	shader.clean(&stack, nullptr, nullptr);
	EXPECT_EQ(geometry.cleaned, 1);
}

TEST_F(ComponentShaderTest, DiscardLineFollowsTheThreshold) {
	struct Case {
		float threshold;
		std::string line;  // empty: no discard line at all
	};
	const float nan = std::numeric_limits<float>::quiet_NaN();
	const float inf = std::numeric_limits<float>::infinity();
	// -1, NaN and infinity give no line. Other values print with up to six significant digits, so
	// 0.1234567 becomes 0.123457, 0 prints as plain 0, and 1234.5 prints without grouping.
	const std::vector<Case> cases = {
		{-1.0f, ""},
		{0.5f, "if(modFrag.a <= 0.5){discard;}\n"},
		{0.0f, "if(modFrag.a <= 0){discard;}\n"},
		{0.1234567f, "if(modFrag.a <= 0.123457){discard;}\n"},
		{1234.5f, "if(modFrag.a <= 1234.5){discard;}\n"},
		{nan, ""},
		{inf, ""},
	};
	const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
	for (const Case& c : cases) {
		ComponentShaderBase shader;
		ShaderComponentTexture texture(&shader, c.threshold);
		const std::string body = texture.getFragmentBodyString();
		const std::string tail = "modFrag *= textureRes;\n}\n";
		const size_t end = body.find(tail);
		ASSERT_NE(end, std::string::npos);
		EXPECT_EQ(body.substr(end + tail.size()), c.line) << c.threshold;
	}
	std::locale::global(previous);
}

TEST_F(ComponentShaderTest, EveryEngineListCompilesAndLinks) {
	LogCapture capture;
	for (const EngineList& list : ENGINE_LISTS) {
		auto shader = makeShader(list.fill);
		// Every list must link without logged errors; a failure names the list and shows its first
		// error. The position attribute is expected at location 0.
		shader->load();
		EXPECT_TRUE(capture.messages(Log::Level::ERROR).empty()) << list.owner << ":\n"
																	 << capture.messages(Log::Level::ERROR).front();
		capture.clear();
		EXPECT_EQ(glIsProgram(shader->programId), GL_TRUE) << list.owner;
		EXPECT_EQ(shader->aVertexPositionLoc, 0) << list.owner;
		for (ShaderComponent* c : shader->components) EXPECT_TRUE(c->loaded) << list.owner;
	}
	// A text shader builds and loads itself on construction with text, MVP and depth-offset
	// components, and its text colour starts at opaque black.
	ComponentShaderText text;
	EXPECT_TRUE(capture.messages(Log::Level::ERROR).empty());
	EXPECT_TRUE(text.loaded);
	ASSERT_EQ(text.components.size(), 3u);
	EXPECT_EQ(text.components[0], text.textComponent);
	EXPECT_NE(dynamic_cast<ShaderComponentMVP*>(text.components[1]), nullptr);
	EXPECT_NE(dynamic_cast<ShaderComponentDepthOffset*>(text.components[2]), nullptr);
	EXPECT_NE(text.textComponent->textColorLoc, -1);
	const float black[4] = {0, 0, 0, 1};
	EXPECT_TRUE(std::equal(black, black + 4, text.textComponent->textColor));
}

TEST_F(ComponentShaderTest, TextComponentMustFollowTheTextureComponent) {
	LogCapture capture;
	auto after = makeShader([](ComponentShaderBase* s) {
		s->components.push_back(new ShaderComponentMVP(s));
		s->components.push_back(new ShaderComponentTexture(s, -1));
		s->components.push_back(new ShaderComponentText(s));
	});
	after->load();
	EXPECT_TRUE(capture.messages(Log::Level::ERROR).empty());

	auto before = makeShader([](ComponentShaderBase* s) {
		s->components.push_back(new ShaderComponentMVP(s));
		// The text component placed before the texture component fails to compile. The error
		// begins with a fixed prefix followed by the full fragment source; rfind(..., 0) == 0
		// tests for that prefix.
		s->components.push_back(new ShaderComponentText(s));
		s->components.push_back(new ShaderComponentTexture(s, -1));
	});
	before->load();
	const std::vector<std::string> errors = capture.messages(Log::Level::ERROR);
	ASSERT_FALSE(errors.empty());
	EXPECT_EQ(errors[0].rfind("Shader could not be compiled.\n\n" + before->fragSource, 0), 0u);
}

TEST_F(ComponentShaderTest, LoadUnloadCycleRegeneratesAndRelooksLocations) {
	auto shader = makeShader(ENGINE_LISTS[3].fill);
	auto* mvp = static_cast<ShaderComponentMVP*>(shader->components[0]);
	auto* texture = static_cast<ShaderComponentTexture*>(shader->components[1]);
	auto* alpha = static_cast<ShaderComponentAlpha*>(shader->components[2]);
	shader->load();
	const GLuint first = shader->programId;
	EXPECT_NE(mvp->mvpLoc, -1);
	EXPECT_NE(texture->numTexturesLoc, -1);
	EXPECT_NE(alpha->alphaLoc, -1);
	EXPECT_TRUE(shader->isCompiled);

	// Loading again changes nothing, not even the sources.
	shader->components.push_back(new ShaderComponentTint(shader.get(), 0, 0, 0));
	shader->load();
	EXPECT_EQ(shader->programId, first);
	EXPECT_EQ(shader->fragSource.find("tintRed"), std::string::npos);
	// The shader deletes its components when destroyed, so the tint is deleted here and dropped
	// from the list.
	delete shader->components.back();
	shader->components.pop_back();

	// Flags are cleared first so the checks below show that unload sets them again.
	mvp->dirty = false;
	alpha->dirty = false;
	shader->isDirty = false;
	shader->unload();
	EXPECT_EQ(glIsProgram(first), GL_FALSE);
	EXPECT_FALSE(shader->isCompiled);
	EXPECT_TRUE(shader->isDirty);
	EXPECT_EQ(mvp->mvpLoc, -1);
	EXPECT_EQ(texture->numTexturesLoc, -1);
	for (ShaderComponent* c : shader->components) {
		EXPECT_FALSE(c->loaded);
		EXPECT_TRUE(c->dirty);
	}
	shader->unload();  // a second unload does nothing and reports nothing
	EXPECT_FALSE(shader->loaded);

	// Loading after unload regenerates the program and looks up the uniform locations again.
	shader->load();
	EXPECT_TRUE(shader->isCompiled);
	EXPECT_EQ(glIsProgram(shader->programId), GL_TRUE);
	EXPECT_NE(mvp->mvpLoc, -1);
	EXPECT_NE(alpha->alphaLoc, -1);
}

TEST_F(ComponentShaderTest, DeletingTheShaderDeletesComponentsLastFirstAndItsProgram) {
	std::vector<int> order;
	auto shader = std::make_unique<ComponentShaderBase>();
	shader->components.push_back(new ShaderComponentMVP(shader.get()));
	for (int i = 1; i <= 3; ++i) shader->components.push_back(new Tracked(shader.get(), &order, i));
	shader->compileShader();
	shader->load();
	const GLuint program = shader->programId;
	ASSERT_EQ(glIsProgram(program), GL_TRUE);
	shader.reset();
	// Components are deleted from last to first, and the program is deleted as well.
	EXPECT_EQ(order, (std::vector<int>{3, 2, 1}));
	EXPECT_EQ(glIsProgram(program), GL_FALSE);
}

TEST_F(ComponentShaderTest, SettersMarkComponentAndShaderDirty) {
	// In this list, index 2 is the tint and index 3 is the alpha component.
	auto shader = makeShader(ENGINE_LISTS[2].fill);
	shader->load();
	auto* tint = static_cast<ShaderComponentTint*>(shader->components[2]);
	auto* alpha = static_cast<ShaderComponentAlpha*>(shader->components[3]);
	for (ShaderComponent* c : shader->components) c->dirty = false;
	shader->isDirty = false;
	tint->setTint(0.1f, 0.2f, 0.3f);
	EXPECT_TRUE(tint->dirty);
	EXPECT_TRUE(shader->isDirty);
	EXPECT_FLOAT_EQ(tint->green, 0.2f);
	shader->isDirty = false;
	alpha->setAlpha(0.25f);
	EXPECT_TRUE(alpha->dirty);
	EXPECT_TRUE(shader->isDirty);

	ComponentShaderText text;
	text.isDirty = false;
	text.textComponent->setColor(1, 0.5f, 0, 1);
	EXPECT_TRUE(text.isDirty);
	EXPECT_FLOAT_EQ(text.textComponent->textColor[1], 0.5f);
}

// Every depth-offset component of every shader draws from one sequence per step.
TEST_F(ComponentShaderTest, DepthOffsetsRunAcrossShadersAndRestartEachStep) {
	// Each upload takes the next value, 0, -1e-5, -2e-5 and so on, whichever shader it belongs to.
	// A new step.cycles value restarts the sequence at 0.
	ShaderComponentDepthOffset::resetSequence();
	std::vector<std::unique_ptr<ComponentShaderBase>> shaders;
	std::vector<ShaderComponentDepthOffset*> offsets;
	for (int i = 0; i < 2; ++i) {
		shaders.push_back(makeShader([&](ComponentShaderBase* s) {
			s->components.push_back(new ShaderComponentMVP(s));
			offsets.push_back(new ShaderComponentDepthOffset(s));
			s->components.push_back(offsets.back());
		}));
		shaders.back()->load();
	}
	auto uploadAndRead = [&](int which) {
		glUseProgram(shaders[which]->programId);
		offsets[which]->configureUniforms(nullptr, nullptr, nullptr);
		GLfloat value = 1.0f;
		glGetUniformfv(shaders[which]->programId, glGetUniformLocation(shaders[which]->programId, "depthOffset"),
					   &value);
		return value;
	};
	quen::step.cycles = 41;
	EXPECT_FLOAT_EQ(uploadAndRead(0), 0.0f);
	EXPECT_FLOAT_EQ(uploadAndRead(1), -1e-5f);
	EXPECT_FLOAT_EQ(uploadAndRead(0), -2e-5f);
	EXPECT_FLOAT_EQ(uploadAndRead(1), -3e-5f);
	quen::step.cycles = 42;
	EXPECT_FLOAT_EQ(uploadAndRead(1), 0.0f);
	EXPECT_FLOAT_EQ(uploadAndRead(0), -1e-5f);
	// The bound program and the global step count are reset because they outlast this test.
	glUseProgram(0);
	quen::step.cycles = 0;
}
