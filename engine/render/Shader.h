#pragma once

#include "core/NodeResource.h"

#include <GL/glew.h>

#include <string>
#include <vector>

class MatrixStack;
class RenderOptions;
class NodeRenderable;

// A GLSL program: its source texts (from files or generated), the linked program and
// the locations of the standard attributes. `load` builds the program, `unload` deletes it.
class Shader : public NodeResource {
public:
	// Every live shader, in construction order; it owns none of them.
	static std::vector<Shader*> allShaders;

	GLint numLightsLoc = -1;
	GLint aVertexPositionLoc = -1;
	GLint aVertexColorLoc = -1;
	GLint aVertexNormalsLoc = -1;
	GLint aVertexUVsLoc = -1;
	GLuint programId = static_cast<GLuint>(-1);
	bool hasGeometryShader = false;
	bool isDirty = false;
	std::string vertFile;
	std::string fragFile;
	std::string geomFile;
	std::string vertSource;
	std::string fragSource;
	std::string geomSource;
	bool isCompiled = false;

	Shader();
	// Reads baseFileName + ".vert", ".frag" (and ".geom"); compiling waits for `load`.
	Shader(std::string baseFileName, bool hasGeometryShader, bool autoRelease);
	// Deletes the program too when still loaded, so a dropped shader leaks nothing on the GPU.
	~Shader() override;

	virtual void configureUniforms(MatrixStack* matrixStack, RenderOptions* renderOptions, NodeRenderable* node);
	virtual void clean(MatrixStack* matrixStack, RenderOptions* renderOptions, NodeRenderable* node);
	virtual void makeDirty();

	void load() override;
	void unload() override;

	void setSource(std::string vertexSource, std::string fragmentSource);
	void setSource(std::string vertexSource, std::string fragmentSource, std::string geometrySource);
	void loadFromFile(std::string vertexFile, std::string fragmentFile);
	void loadFromFile(std::string vertexFile, std::string fragmentFile, std::string geometryFile);

	GLuint compileStage(GLenum type, const char* source, GLint length);

private:
	void enrol();
	void linkProgram(GLuint vertexStage, GLuint fragmentStage, GLuint geometryStage);
	void lookUpLocations();
	void deleteProgram();
};
