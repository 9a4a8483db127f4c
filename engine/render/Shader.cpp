/*
 * Turns vertex, fragment and optional geometry source, read from files or given directly, into a
 * GL program, and keeps a list of the live shaders. load compiles each stage, links the stages
 * with fixed attribute locations, drops them and looks up attribute and uniform locations. unload
 * deletes the program, resets those locations to -1 and marks the shader dirty and uncompiled. New
 * source reaches GL only after an unload, since load does nothing more while loaded. clean runs
 * configureUniforms once after each makeDirty.
 */
#include "render/Shader.h"

#include "core/FileUtils.h"
#include "core/Log.h"
#include "render/GlStateCache.h"
#include "render/ShaderVocabulary.h"

#include <algorithm>
#include <vector>

// Both constructors enrol the new shader here, and the destructor removes it.
std::vector<Shader*> Shader::allShaders;

namespace {
// The name returned for a stage that failed to compile, set apart from 0.
constexpr GLuint NO_NAME = static_cast<GLuint>(-1);

GLuint compileFrom(Shader& shader, GLenum type, const std::string& source) {
	// A NUL-terminated copy; the length is passed as well, so GL reads exactly source.size()
	// characters.
	std::vector<char> buffer(source.begin(), source.end());
	buffer.push_back('\0');
	return shader.compileStage(type, buffer.data(), static_cast<GLint>(source.size()));
}
}

Shader::Shader() : NodeResource(true) {
	enrol();
}

Shader::Shader(std::string baseFileName, bool geometry, bool autoReleaseFlag) : NodeResource(autoReleaseFlag) {
	hasGeometryShader = geometry;
	// The stage files share one base name: base gives base.vert and base.frag, plus base.geom when
	// there is a geometry stage.
	if (geometry) {
		loadFromFile(baseFileName + ".vert", baseFileName + ".frag", baseFileName + ".geom");
	} else {
		loadFromFile(baseFileName + ".vert", baseFileName + ".frag");
	}
	enrol();
}

Shader::~Shader() {
	// Only a loaded program that GL still knows is deleted; 0 and NO_NAME are skipped.
	if (loaded && programId != 0 && programId != NO_NAME && glIsProgram(programId) == GL_TRUE) deleteProgram();
	auto it = std::find(allShaders.begin(), allShaders.end(), this);
	if (it != allShaders.end()) allShaders.erase(it);
}

void Shader::enrol() {
	allShaders.push_back(this);
}

void Shader::configureUniforms(MatrixStack*, RenderOptions*, NodeRenderable*) {}

void Shader::clean(MatrixStack* matrixStack, RenderOptions* renderOptions, NodeRenderable* node) {
	// Uniforms are set once per dirty period; makeDirty makes the next clean set them again.
	if (!isDirty) return;
	configureUniforms(matrixStack, renderOptions, node);
	isDirty = false;
}

void Shader::makeDirty() {
	isDirty = true;
}

// Marks the shader dirty and uncompiled but leaves any linked program as it is.
void Shader::setSource(std::string vertexSource, std::string fragmentSource) {
	vertSource = std::move(vertexSource);
	fragSource = std::move(fragmentSource);
	hasGeometryShader = false;
	isDirty = true;
	isCompiled = false;
}

void Shader::setSource(std::string vertexSource, std::string fragmentSource, std::string geometrySource) {
	vertSource = std::move(vertexSource);
	fragSource = std::move(fragmentSource);
	geomSource = std::move(geometrySource);
	hasGeometryShader = true;
	isDirty = true;
	isCompiled = false;
}

void Shader::loadFromFile(std::string vertexFile, std::string fragmentFile) {
	vertFile = std::move(vertexFile);
	fragFile = std::move(fragmentFile);
	std::string fragment = readFile(fragFile);
	std::string vertex = readFile(vertFile);
	setSource(std::move(vertex), std::move(fragment));
}

void Shader::loadFromFile(std::string vertexFile, std::string fragmentFile, std::string geometryFile) {
	vertFile = std::move(vertexFile);
	fragFile = std::move(fragmentFile);
	geomFile = std::move(geometryFile);
	std::string geometry = readFile(geomFile);
	std::string fragment = readFile(fragFile);
	std::string vertex = readFile(vertFile);
	setSource(std::move(vertex), std::move(fragment), std::move(geometry));
}

void Shader::load() {
	// Already loaded: nothing is recompiled, only the base's load runs.
	if (loaded) {
		NodeResource::load();
		return;
	}
	GLuint vertexStage = compileFrom(*this, GL_VERTEX_SHADER, vertSource);
	GLuint fragmentStage = compileFrom(*this, GL_FRAGMENT_SHADER, fragSource);
	// 0 stands for no geometry stage; linkProgram attaches it only when hasGeometryShader is set.
	GLuint geometryStage = hasGeometryShader ? compileFrom(*this, GL_GEOMETRY_SHADER, geomSource) : 0;
	linkProgram(vertexStage, fragmentStage, geometryStage);
	glDetachShader(programId, vertexStage);
	glDetachShader(programId, fragmentStage);
	glDeleteShader(vertexStage);
	glDeleteShader(fragmentStage);
	// The geometry stage stays attached and goes away with the program.
	if (hasGeometryShader) glDeleteShader(geometryStage);
	lookUpLocations();
	NodeResource::load();
}

void Shader::linkProgram(GLuint vertexStage, GLuint fragmentStage, GLuint geometryStage) {
	programId = glCreateProgram();
	glAttachShader(programId, vertexStage);
	glAttachShader(programId, fragmentStage);
	if (hasGeometryShader) glAttachShader(programId, geometryStage);
	// Fixed locations: every vertex array fits every program, also after a reload.
	glBindAttribLocation(programId, 0, GLSL::A_VERTEX_POSITION.c_str());
	glBindAttribLocation(programId, 1, GLSL::A_VERTEX_COLOR.c_str());
	glBindAttribLocation(programId, 2, GLSL::A_VERTEX_NORMALS.c_str());
	glBindAttribLocation(programId, 3, GLSL::A_VERTEX_UVS.c_str());
	glLinkProgram(programId);
	GLint status = 0;
	glGetProgramiv(programId, GL_LINK_STATUS, &status);
	// A nonzero status means the program linked; otherwise the log is copied out before the
	// program is deleted.
	if (status != 0) return;
	GLint length = 0;
	glGetProgramiv(programId, GL_INFO_LOG_LENGTH, &length);
	// One extra zero byte keeps the log terminated; a length of 0 gives an empty message.
	std::vector<char> infoLog(static_cast<size_t>(std::max(length, 0)) + 1, '\0');
	glGetProgramInfoLog(programId, length, nullptr, infoLog.data());
	deleteProgram();
	Log::error("Shader could not be loaded" + std::string(infoLog.data()));
}

void Shader::lookUpLocations() {
	// Attributes or uniforms the linked program does not use come back as -1.
	aVertexPositionLoc = glGetAttribLocation(programId, GLSL::A_VERTEX_POSITION.c_str());
	aVertexColorLoc = glGetAttribLocation(programId, GLSL::A_VERTEX_COLOR.c_str());
	aVertexNormalsLoc = glGetAttribLocation(programId, GLSL::A_VERTEX_NORMALS.c_str());
	aVertexUVsLoc = glGetAttribLocation(programId, GLSL::A_VERTEX_UVS.c_str());
	numLightsLoc = glGetUniformLocation(programId, GLSL::NUM_LIGHTS.c_str());
}

GLuint Shader::compileStage(GLenum type, const char* source, GLint length) {
	GLuint stage = glCreateShader(type);
	glShaderSource(stage, 1, &source, &length);
	glCompileShader(stage);
	GLint status = 0;
	glGetShaderiv(stage, GL_COMPILE_STATUS, &status);
	// On failure the source and the compiler log are logged, the stage is deleted and NO_NAME is
	// returned.
	if (status != 0) return stage;
	GLint logLength = 0;
	glGetShaderiv(stage, GL_INFO_LOG_LENGTH, &logLength);
	std::vector<char> infoLog(static_cast<size_t>(std::max(logLength, 0)) + 1, '\0');
	glGetShaderInfoLog(stage, logLength, nullptr, infoLog.data());
	Log::error("Shader could not be compiled.\n\n" + std::string(source, static_cast<size_t>(length)) + "\n\n\t" +
			   std::string(infoLog.data()));
	glDeleteShader(stage);
	return NO_NAME;
}

void Shader::unload() {
	if (loaded) {
		if (glIsProgram(programId) == GL_TRUE) {
			deleteProgram();
			programId = 0;
			// The locations stay at -1, the value GL reports for an absent name, until the next
			// load looks them up again.
			numLightsLoc = aVertexPositionLoc = aVertexColorLoc = aVertexNormalsLoc = aVertexUVsLoc = -1;
			isDirty = true;
			isCompiled = false;
		} else {
			Log::error("not actually a shader?");
		}
	}
	NodeResource::unload();
}

void Shader::deleteProgram() {
	// The cache forgets the id before GL frees it, so no cached binding outlives the program.
	GlStateCache::forgetProgram(programId);
	glDeleteProgram(programId);
}
