/*
 * Checks Shader on its own: the registry of live shaders, reading sources from files, compiling
 * and linking with the standard attributes at fixed locations, what load, unload and deletion do
 * to the program and to the flags, when clean calls configureUniforms, and the error messages for
 * failed compiles and links, which end the process once Log::THROW_ON_ERROR is set. Sources are
 * only compiled by load, and a loaded shader keeps its program until unload, so new texts reach GL
 * through unload and then load.
 */
#include "GlContext.h"
#include "LogCapture.h"
#include "TempDir.h"
#include "core/Log.h"
#include "render/Shader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

namespace {
// Declares the attributes in an order a linker would number differently, and uses only two.
const char* const VERT = R"(#version 150
in vec2 aVertexUVs;
in vec4 aVertexColor;
out vec4 fragColor;
void main(){
	fragColor = aVertexColor;
	gl_Position = vec4(aVertexUVs, 0.0, 1.0);
}
)";
// numLights is used in the output, so the linker keeps the uniform and it gets a location.
const char* const FRAG = R"(#version 150
in vec4 fragColor;
uniform int numLights;
out vec4 outColor;
void main(){
	outColor = fragColor * float(numLights);
}
)";

void writeFile(const std::string& path, const std::string& text) {
	// The temporary stream is closed at the end of the statement, so the file is complete before a
	// shader reads it.
	std::ofstream(path) << text;
}

struct CountingShader : Shader {
	int configured = 0;
	// Starts at a non-null value so a later check can tell that clean passed nullptr, not that
	// nothing was stored.
	NodeRenderable* lastNode = reinterpret_cast<NodeRenderable*>(1);
	void configureUniforms(MatrixStack*, RenderOptions*, NodeRenderable* node) override {
		++configured;
		lastNode = node;
	}
};

class ShaderTest : public ::testing::Test {
protected:
	void SetUp() override {
		GlContext::ensure();
		Log::reset();
	}
};
}

TEST_F(ShaderTest, NewShaderIsRegisteredUnloadedAndClean) {
	Shader s;
	// The never-loaded value is -1, which differs from the 0 that unload leaves.
	EXPECT_EQ(s.programId, static_cast<GLuint>(-1));
	for (GLint loc : {s.numLightsLoc, s.aVertexPositionLoc, s.aVertexColorLoc, s.aVertexNormalsLoc, s.aVertexUVsLoc}) {
		EXPECT_EQ(loc, -1);
	}
	EXPECT_TRUE(s.autoRelease);
	EXPECT_EQ(s.referenceCount, 0);
	EXPECT_FALSE(s.loaded);
	EXPECT_FALSE(s.isDirty);
	EXPECT_FALSE(s.isCompiled);
	EXPECT_FALSE(s.hasGeometryShader);
	EXPECT_EQ(s.nodeType, Node::NODE | Node::RESOURCE | Node::LOADABLE);
	ASSERT_FALSE(Shader::allShaders.empty());
	// Construction appends the shader to allShaders.
	EXPECT_EQ(Shader::allShaders.back(), &s);
}

// Removing b from the middle must leave a, c and d in their order, with no gaps.
TEST_F(ShaderTest, DestroyingOneKeepsTheOthersInOrder) {
	const size_t before = Shader::allShaders.size();
	auto a = std::make_unique<Shader>();
	auto b = std::make_unique<Shader>();
	auto c = std::make_unique<Shader>();
	auto d = std::make_unique<Shader>();
	b.reset();
	ASSERT_EQ(Shader::allShaders.size(), before + 3);
	EXPECT_EQ(Shader::allShaders[before], a.get());
	EXPECT_EQ(Shader::allShaders[before + 1], c.get());
	EXPECT_EQ(Shader::allShaders[before + 2], d.get());
	a.reset();
	c.reset();
	d.reset();
	EXPECT_EQ(Shader::allShaders.size(), before);
}

TEST_F(ShaderTest, FileConstructorReadsTwoOrThreeFilesWithoutCompiling) {
	TempDir dir;
	writeFile("s.vert", "V");
	writeFile("s.frag", "F");
	writeFile("s.geom", "G");
	struct Case {
		bool geometry;
		std::vector<std::string> readOrder;
	};
	// The log shows the order in which the files are read: fragment then vertex, with the geometry
	// file first when there is one.
	for (const Case& c : {Case{false, {"s.frag", "s.vert"}}, Case{true, {"s.geom", "s.frag", "s.vert"}}}) {
		LogCapture capture;
		Shader s("s", c.geometry, false);
		std::vector<std::string> expected;
		for (const std::string& f : c.readOrder) expected.push_back("File \"" + f + "\" opened for reading.");
		std::vector<std::string> opened;
		for (const std::string& m : capture.messages(Log::Level::INFO)) {
			if (m.find("opened") != std::string::npos) opened.push_back(m);
		}
		EXPECT_EQ(opened, expected) << "geometry " << c.geometry;
		EXPECT_EQ(s.vertSource, "V");
		EXPECT_EQ(s.fragSource, "F");
		EXPECT_EQ(s.geomSource, c.geometry ? "G" : "");
		EXPECT_EQ(s.vertFile, "s.vert");
		EXPECT_EQ(s.fragFile, "s.frag");
		EXPECT_EQ(s.geomFile, c.geometry ? "s.geom" : "");
		EXPECT_EQ(s.hasGeometryShader, c.geometry);
		// With the third argument false the shader is not autoRelease, unlike a
		// default-constructed one.
		EXPECT_FALSE(s.autoRelease);
		EXPECT_TRUE(s.isDirty);
		EXPECT_FALSE(s.loaded);
		EXPECT_EQ(s.programId, static_cast<GLuint>(-1));
		EXPECT_EQ(Shader::allShaders.back(), &s);
	}
}

TEST_F(ShaderTest, LoadBindsTheStandardAttributesToFixedLocations) {
	Shader s;
	s.setSource(VERT, FRAG);
	s.load();
	ASSERT_TRUE(s.loaded);
	ASSERT_EQ(glIsProgram(s.programId), GL_TRUE);
	// Only attributes the program uses get a location; unused ones read -1 even though their
	// places are fixed.
	EXPECT_EQ(s.aVertexPositionLoc, -1);  // not in this program
	EXPECT_EQ(s.aVertexColorLoc, 1);
	EXPECT_EQ(s.aVertexNormalsLoc, -1);
	// UVs go to 3 and colour to 1 whatever order the source declares them in.
	EXPECT_EQ(s.aVertexUVsLoc, 3);
	EXPECT_NE(s.numLightsLoc, -1);

	s.unload();
	EXPECT_FALSE(s.loaded);
	// Unload leaves programId at 0, not at the -1 of a shader that was never loaded.
	EXPECT_EQ(s.programId, 0u);
	EXPECT_EQ(s.aVertexColorLoc, -1);
	EXPECT_EQ(s.aVertexUVsLoc, -1);
	EXPECT_EQ(s.numLightsLoc, -1);
	// Unload marks the shader dirty so the next clean configures the uniforms again.
	EXPECT_TRUE(s.isDirty);

	s.load();
	EXPECT_EQ(s.aVertexColorLoc, 1);
	EXPECT_EQ(s.aVertexUVsLoc, 3);
	EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ShaderTest, SourcesTakeEffectOnlyThroughUnloadAndLoad) {
	TempDir dir;
	writeFile("r.vert", VERT);
	writeFile("r.frag", FRAG);
	Shader s("r", false, true);
	s.load();
	const GLuint first = s.programId;

	// A second load keeps the running program, even with new texts.
	writeFile("r.frag", std::string(FRAG).replace(std::string(FRAG).find("uniform int numLights;"), 22, "int numLights = 1;"));
	s.loadFromFile(s.vertFile, s.fragFile);
	s.load();
	// Loading a shader that is already loaded keeps its program and ignores the new texts.
	EXPECT_EQ(s.programId, first);
	EXPECT_NE(s.numLightsLoc, -1);

	s.unload();
	// Unload deletes the program name in GL.
	EXPECT_EQ(glIsProgram(first), GL_FALSE);
	s.loadFromFile(std::string(s.vertFile), std::string(s.fragFile));
	s.load();
	EXPECT_TRUE(s.loaded);
	EXPECT_EQ(s.numLightsLoc, -1);  // the reloaded program has no such uniform
}

TEST_F(ShaderTest, UnloadWithoutLoadOnlyClearsTheFlag) {
	LogCapture capture;
	Shader s;
	s.unload();
	EXPECT_FALSE(s.loaded);
	EXPECT_EQ(s.programId, static_cast<GLuint>(-1));
	// With no program to delete, nothing changes but the flag: isDirty stays false and nothing is
	// logged.
	EXPECT_FALSE(s.isDirty);
	EXPECT_TRUE(capture.entries().empty());
}

TEST_F(ShaderTest, UnloadOfAForeignNameReportsAndStillClearsTheFlag) {
	LogCapture capture;
	Shader s;
	s.setSource(VERT, FRAG);
	s.load();
	// Deletes the program behind the shader's back so unload finds a name that is no longer a
	// program.
	glDeleteProgram(s.programId);
	s.unload();
	EXPECT_TRUE(capture.contains(Log::Level::ERROR, "not actually a shader?"));
	EXPECT_FALSE(s.loaded);
}

TEST_F(ShaderTest, DeletingALoadedShaderDeletesItsProgram) {
	auto s = std::make_unique<Shader>();
	s->setSource(VERT, FRAG);
	s->load();
	const GLuint program = s->programId;
	ASSERT_EQ(glIsProgram(program), GL_TRUE);
	s.reset();
	EXPECT_EQ(glIsProgram(program), GL_FALSE);

	// The counted road ends in the same place.
	Shader* counted = new Shader();
	counted->setSource(VERT, FRAG);
	counted->load();
	const GLuint countedProgram = counted->programId;
	counted->incrementReferenceCount();
	// One increment then decrementAndDelete takes the count back to 0 and deletes the shader, and
	// the program with it.
	counted->decrementAndDelete();
	EXPECT_EQ(glIsProgram(countedProgram), GL_FALSE);
}

TEST_F(ShaderTest, CleanConfiguresOnlyWhenDirty) {
	CountingShader s;
	// A new shader isn't dirty, so clean doesn't configure it.
	s.clean(nullptr, nullptr, nullptr);
	EXPECT_EQ(s.configured, 0);
	// setSource marks the shader dirty.
	s.setSource(VERT, FRAG);
	s.clean(nullptr, nullptr, nullptr);
	EXPECT_EQ(s.configured, 1);
	EXPECT_EQ(s.lastNode, nullptr);
	// Clean clears the dirty flag, so the next clean does nothing until makeDirty.
	EXPECT_FALSE(s.isDirty);
	s.clean(nullptr, nullptr, nullptr);
	EXPECT_EQ(s.configured, 1);
	s.makeDirty();
	s.clean(nullptr, nullptr, nullptr);
	EXPECT_EQ(s.configured, 2);
}

TEST_F(ShaderTest, SetSourceSwitchesTheGeometryStage) {
	Shader s;
	s.setSource("v", "f", "g");
	EXPECT_TRUE(s.hasGeometryShader);
	EXPECT_EQ(s.geomSource, "g");
	// Set by hand to show that setSource clears it, so the new texts get compiled.
	s.isCompiled = true;
	s.setSource("v2", "f2");
	EXPECT_FALSE(s.hasGeometryShader);
	EXPECT_FALSE(s.isCompiled);
	EXPECT_TRUE(s.isDirty);
	EXPECT_EQ(s.vertSource, "v2");
	EXPECT_EQ(s.fragSource, "f2");
}

TEST_F(ShaderTest, GeometryStageTakesPartInTheProgram) {
	const char* vert = "#version 150\nin vec3 aVertexPosition;\nvoid main(){ gl_Position = vec4(aVertexPosition, 1.0); }\n";
	const char* geom = "#version 150\nlayout(points) in;\nlayout(points, max_vertices = 1) out;\n"
					   "void main(){ gl_Position = gl_in[0].gl_Position; EmitVertex(); EndPrimitive(); }\n";
	const char* frag = "#version 150\nout vec4 outColor;\nvoid main(){ outColor = vec4(1); }\n";
	Shader s;
	s.setSource(vert, frag, geom);
	s.load();
	ASSERT_EQ(glIsProgram(s.programId), GL_TRUE);
	GLint attached = 0;
	glGetProgramiv(s.programId, GL_ATTACHED_SHADERS, &attached);
	// The vertex and fragment shaders are detached after linking; only the geometry shader stays
	// attached.
	EXPECT_EQ(attached, 1);  // vertex and fragment detached; geometry goes with the program
	EXPECT_EQ(s.aVertexPositionLoc, 0);
}

TEST_F(ShaderTest, FailureMessagesCarrySourceAndInfoLog) {
	LogCapture capture;
	const std::string broken = "#version 150\nvoid main(){ this is not glsl }\n";
	Shader s;
	const GLuint name = s.compileStage(GL_FRAGMENT_SHADER, broken.c_str(), static_cast<GLint>(broken.size()));
	// A failed compile returns the -1 name and logs exactly one error.
	EXPECT_EQ(name, static_cast<GLuint>(-1));
	const std::vector<std::string> errors = capture.messages(Log::Level::ERROR);
	ASSERT_EQ(errors.size(), 1u);
	// The message is a header line, a blank line, the source, a blank line and a tab, followed by
	// the compiler's log.
	const std::string head = "Shader could not be compiled.\n\n" + broken + "\n\n\t";
	EXPECT_EQ(errors[0].substr(0, head.size()), head);
	EXPECT_GT(errors[0].size(), head.size());  // the compiler's log follows

	capture.clear();
	// Both stages compile; neither has a main, so linking fails.
	Shader unlinkable;
	// Both stages compile because each is a valid function; with no main anywhere, the link fails.
	unlinkable.setSource("#version 150\nvoid helper(){}\n", "#version 150\nvoid other(){}\n");
	unlinkable.load();
	const std::vector<std::string> linkErrors = capture.messages(Log::Level::ERROR);
	ASSERT_EQ(linkErrors.size(), 1u);
	const std::string prefix = "Shader could not be loaded";
	EXPECT_EQ(linkErrors[0].substr(0, prefix.size()), prefix);
	ASSERT_GT(linkErrors[0].size(), prefix.size());
	// The linker's text follows the prefix directly, with no space or newline in between.
	EXPECT_NE(linkErrors[0][prefix.size()], ' ');
	EXPECT_NE(linkErrors[0][prefix.size()], '\n');
}

TEST(ShaderDeathTest, CompileOrLinkFailureEndsTheProgram) {
	// The threadsafe style runs each statement in a fresh child process, so the context and the
	// flag are set inside the statement and never reach this process.
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(
		{
			GlContext::ensure();
			Log::THROW_ON_ERROR = true;
			Shader s;
			s.setSource("#version 150\nvoid main(){ nonsense }\n", "#version 150\nvoid main(){}\n");
			s.load();
		},
		::testing::ExitedWithCode(EXIT_FAILURE), "Shader could not be compiled\\.");
	// Same as above for a link failure, which must also exit with EXIT_FAILURE.
	EXPECT_EXIT(
		{
			GlContext::ensure();
			Log::THROW_ON_ERROR = true;
			Shader s;
			s.setSource("#version 150\nvoid helper(){}\n", "#version 150\nvoid other(){}\n");
			s.load();
		},
		::testing::ExitedWithCode(EXIT_FAILURE), "Shader could not be loaded");
}
