#pragma once

#include "core/Node.h"

#include <cstdint>
#include <vector>

class Shader;
class Light;
class MeshInterface;

// Render state handed down the tree with every render call; one per frame.
class RenderOptions : public Node {
public:
	std::vector<Light*>* lights = nullptr;
	// OpenGL object names (GLuint), kept as plain integers so this header needs no GL headers.
	unsigned int vao = 0;
	unsigned int program = 0;
	Shader* shader = nullptr;
	Shader* overrideShader = nullptr;
	// The mesh being drawn while its shader cleans, so components reach it without a cast.
	MeshInterface* mesh = nullptr;
	bool blendEnabled = true;
	bool depthEnabled = true;
	std::int32_t viewPortX = 0;
	std::int32_t viewPortY = 0;
	std::int32_t viewPortWidth = 1;
	std::int32_t viewPortHeight = 1;
	float clearColour[4] = {0.0f, 0.0f, 0.0f, 1.0f};

	// The arguments are not used; callers pass nulls.
	RenderOptions(Shader* shader = nullptr, std::vector<Light*>* lights = nullptr, Shader* overrideShader = nullptr);
};
