#pragma once

#include "render/ComponentShaderBase.h"

class ShaderComponentText;

// Ready-made shader for text: text colour, matrices and depth offset. It is compiled and
// loaded by its constructor, so a current OpenGL context is needed to build one.
class ComponentShaderText : public ComponentShaderBase {
public:
	// Kept so owners can set the text colour; owned through `components`.
	ShaderComponentText* textComponent;

	ComponentShaderText();
};
