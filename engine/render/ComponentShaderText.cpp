/*
 * Builds the text shader from text, matrix and depth-offset components, in that order, then
 * compiles and loads it at once.
 */
#include "render/ComponentShaderText.h"

#include "render/ShaderComponentDepthOffset.h"
#include "render/ShaderComponentMVP.h"
#include "render/ShaderComponentText.h"

ComponentShaderText::ComponentShaderText() : textComponent(new ShaderComponentText(this)) {
	components.push_back(textComponent);
	components.push_back(new ShaderComponentMVP(this));
	components.push_back(new ShaderComponentDepthOffset(this));
	compileShader();
	load();
}
