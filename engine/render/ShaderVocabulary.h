#pragma once

#include <string>

// Every GLSL word, name and switch the shader code spells, in one place, so that the
// generator, the components and the program object agree on each name.
namespace GLSL {
// Preprocessor words, punctuation and suffix
extern const std::string DEFINE;
extern const std::string IFDEF;
extern const std::string IFNDEF;
extern const std::string ENDIF;
extern const std::string ELSE;
extern const std::string ENDL;
extern const std::string TAB;
extern const std::string SEMI;
extern const std::string EMPTY;
extern const std::string SEMI_ENDL;
extern const std::string GEO;

// Types and qualifiers, each with one trailing space
extern const std::string UNIFORM;
extern const std::string OUT;
extern const std::string IN;
extern const std::string VEC4;
extern const std::string VEC3;
extern const std::string VEC2;
extern const std::string MAT4;
extern const std::string MAT3;
extern const std::string FLOAT;
extern const std::string INT;

// Uniform names
extern const std::string MODEL_MAT;
extern const std::string VIEW_MAT;
extern const std::string PROJECTION_MAT;
extern const std::string MVP;
extern const std::string VP;
extern const std::string DEPTH_OFFSET;
extern const std::string TEXTURE_SAMPLER;
extern const std::string NUM_TEXTURES;
extern const std::string NUM_LIGHTS;
extern const std::string LIGHTS;
extern const std::string DEPTH_MVP;
extern const std::string SHADOW_MAP_SAMPLER;
extern const std::string NUM_MATERIALS;
extern const std::string MATERIALS;
extern const std::string MATERIAL_TYPES;
extern const std::string TINT_RED;
extern const std::string TINT_GREEN;
extern const std::string TINT_BLUE;
extern const std::string HUE;
extern const std::string SATURATION;
extern const std::string VALUE;
extern const std::string ALPHA;
extern const std::string MASK_TEX;
extern const std::string TEXT_COLOR;
extern const std::string TOON_LEVELS;
extern const std::string TOON_TEXTURE;

// Vertex attributes, bound to locations 0-3 in this order
extern const std::string A_VERTEX_POSITION;
extern const std::string A_VERTEX_COLOR;
extern const std::string A_VERTEX_NORMALS;
extern const std::string A_VERTEX_UVS;

// Outputs and varyings
extern const std::string OUT_COLOR;
extern const std::string FRAG_COLOR;
extern const std::string FRAG_UV;
extern const std::string SHADOW_COORD;

// Component switches
extern const std::string SHADER_COMPONENT_TEXTURE;
extern const std::string SHADER_COMPONENT_WORLDSPACEUVS;
extern const std::string SHADER_COMPONENT_UV_OFFSET;
extern const std::string SHADER_COMPONENT_MASK_RENDER;
extern const std::string SHADER_COMPONENT_SHADOW;
extern const std::string SHADER_COMPONENT_LIGHT;
extern const std::string SHADER_COMPONENT_PHONG;
extern const std::string SHADER_COMPONENT_MATERIAL;
extern const std::string SHADER_COMPONENT_AMBIENT;
extern const std::string SHADER_COMPONENT_DIFFUSE;
extern const std::string SHADER_COMPONENT_BLINN;
extern const std::string SHADER_COMPONENT_VOXEL;
extern const std::string SHADER_COMPONENT_TINT;
extern const std::string SHADER_COMPONENT_HSV;
extern const std::string SHADER_COMPONENT_ALPHA;
extern const std::string SHADER_COMPONENT_TEXT;
extern const std::string SHADER_COMPONENT_NORMAL;
extern const std::string SHADER_COMPONENT_DEPTH;
extern const std::string SHADER_COMPONENT_SSAO;
extern const std::string SHADER_COMPONENT_MASK;
extern const std::string SHADER_COMPONENT_MVP;
extern const std::string SHADER_COMPONENT_DEPTH_OFFSET;
extern const std::string SHADER_COMPONENT_TOON;

// Composed blocks for lights and materials
extern const std::string LIGHT_BLOCK;
// Goes inside a loop over the lights with index i; ends without a line feed.
extern const std::string LIGHT_ATTENUATION;
extern const std::string MATERIAL_BLOCK;
}
