/*
 * GLSL vocabulary: string constants for keywords, type prefixes, uniform and attribute names and
 * component defines, plus three prebuilt blocks for lights and materials. Components build their
 * shader texts by joining these and look up locations with the same constants, so renaming one
 * entry renames the uniform in the generated source and in its lookups together.
 */
#include "render/ShaderVocabulary.h"

// One translation unit, so the composed entries are built after the ones they use.
namespace GLSL {
const std::string DEFINE = "#define ";
const std::string IFDEF = "#ifdef ";
const std::string IFNDEF = "#ifndef ";
const std::string ENDIF = "#endif";
const std::string ELSE = "#else";
const std::string ENDL = "\n";
const std::string TAB = "\t";
const std::string SEMI = ";";
const std::string EMPTY = "";
// It is built from SEMI and ENDL, so it must stay below them in this file.
const std::string SEMI_ENDL = SEMI + ENDL;
const std::string GEO = "Geo";

const std::string UNIFORM = "uniform ";
const std::string OUT = "out ";
const std::string IN = "in ";
// The type prefixes end in a space, so prefix plus name plus SEMI_ENDL forms a whole declaration.
const std::string VEC4 = "vec4 ";
const std::string VEC3 = "vec3 ";
const std::string VEC2 = "vec2 ";
const std::string MAT4 = "mat4 ";
const std::string MAT3 = "mat3 ";
const std::string FLOAT = "float ";
const std::string INT = "int ";

const std::string MODEL_MAT = "modelMat";
const std::string VIEW_MAT = "viewMat";
const std::string PROJECTION_MAT = "projectionMat";
const std::string MVP = "MVP";
const std::string VP = "VP";
const std::string DEPTH_OFFSET = "depthOffset";
const std::string TEXTURE_SAMPLER = "textureSampler";
const std::string NUM_TEXTURES = "numTextures";
const std::string NUM_LIGHTS = "numLights";
const std::string LIGHTS = "lights";
const std::string DEPTH_MVP = "depthMVP";
const std::string SHADOW_MAP_SAMPLER = "shadowMapSampler";
const std::string NUM_MATERIALS = "numMaterials";
const std::string MATERIALS = "materials";
// It is composed from MATERIALS, giving "materials[].materialType".
const std::string MATERIAL_TYPES = MATERIALS + "[].materialType";
const std::string TINT_RED = "tintRed";
const std::string TINT_GREEN = "tintGreen";
const std::string TINT_BLUE = "tintBlue";
const std::string HUE = "hue";
const std::string SATURATION = "saturation";
const std::string VALUE = "value";
const std::string ALPHA = "alpha";
const std::string MASK_TEX = "maskTex";
const std::string TEXT_COLOR = "textColor";
const std::string TOON_LEVELS = "toonLevels";
const std::string TOON_TEXTURE = "toonTexture";

const std::string A_VERTEX_POSITION = "aVertexPosition";
const std::string A_VERTEX_COLOR = "aVertexColor";
const std::string A_VERTEX_NORMALS = "aVertexNormals";
const std::string A_VERTEX_UVS = "aVertexUVs";

const std::string OUT_COLOR = "outColor";
const std::string FRAG_COLOR = "fragColor";
const std::string FRAG_UV = "fragUV";
const std::string SHADOW_COORD = "shadowCoord";

// Each component writes its define into the source, so other texts can test for it with IFDEF or
// IFNDEF.
const std::string SHADER_COMPONENT_TEXTURE = "SHADER_COMPONENT_TEXTURE";
const std::string SHADER_COMPONENT_WORLDSPACEUVS = "SHADER_COMPONENT_WORLDSPACEUVS";
const std::string SHADER_COMPONENT_UV_OFFSET = "SHADER_COMPONENT_UV_OFFSET";
const std::string SHADER_COMPONENT_MASK_RENDER = "SHADER_COMPONENT_MASK_RENDER";
const std::string SHADER_COMPONENT_SHADOW = "SHADER_COMPONENT_SHADOW";
const std::string SHADER_COMPONENT_LIGHT = "SHADER_COMPONENT_LIGHT";
const std::string SHADER_COMPONENT_PHONG = "SHADER_COMPONENT_PHONG";
const std::string SHADER_COMPONENT_MATERIAL = "SHADER_COMPONENT_MATERIAL";
const std::string SHADER_COMPONENT_AMBIENT = "SHADER_COMPONENT_AMBIENT";
const std::string SHADER_COMPONENT_DIFFUSE = "SHADER_COMPONENT_DIFFUSE";
const std::string SHADER_COMPONENT_BLINN = "SHADER_COMPONENT_BLINN";
const std::string SHADER_COMPONENT_VOXEL = "SHADER_COMPONENT_VOXEL";
const std::string SHADER_COMPONENT_TINT = "SHADER_COMPONENT_TINT";
const std::string SHADER_COMPONENT_HSV = "SHADER_COMPONENT_HSV";
const std::string SHADER_COMPONENT_ALPHA = "SHADER_COMPONENT_ALPHA";
const std::string SHADER_COMPONENT_TEXT = "SHADER_COMPONENT_TEXT";
const std::string SHADER_COMPONENT_NORMAL = "SHADER_COMPONENT_NORMAL";
const std::string SHADER_COMPONENT_DEPTH = "SHADER_COMPONENT_DEPTH";
const std::string SHADER_COMPONENT_SSAO = "SHADER_COMPONENT_SSAO";
const std::string SHADER_COMPONENT_MASK = "SHADER_COMPONENT_MASK";
const std::string SHADER_COMPONENT_MVP = "SHADER_COMPONENT_MVP";
const std::string SHADER_COMPONENT_DEPTH_OFFSET = "SHADER_COMPONENT_DEPTH_OFFSET";
const std::string SHADER_COMPONENT_TOON = "SHADER_COMPONENT_TOON";

// The guard lets several components splice this block into one source while declaring the struct
// and uniforms only once.
const std::string LIGHT_BLOCK =
	IFNDEF + SHADER_COMPONENT_LIGHT + ENDL +
	DEFINE + SHADER_COMPONENT_LIGHT + ENDL +
	"struct Light{" + ENDL +
	TAB + INT + "type" + SEMI_ENDL +
	TAB + VEC3 + "position" + SEMI_ENDL +
	TAB + VEC3 + "intensities" + SEMI_ENDL +
	TAB + FLOAT + "ambientCoefficient" + SEMI_ENDL +
	TAB + FLOAT + "attenuation" + SEMI_ENDL +
	TAB + FLOAT + "cutoff" + SEMI_ENDL +
	TAB + FLOAT + "coneAngle" + SEMI_ENDL +
	TAB + VEC3 + " coneDirection" + SEMI_ENDL +
	"}" + SEMI_ENDL +
	UNIFORM + "Light " + LIGHTS + "[" + std::to_string(32) + "]" + SEMI_ENDL +
	UNIFORM + INT + NUM_LIGHTS + SEMI_ENDL +
	ENDIF + ENDL;

// This snippet relies on the surrounding code to declare i, surfaceToLight, attenuation and
// fragWorldPosition. Type 1 is directional, and every other type is treated as a point light.
const std::string LIGHT_ATTENUATION =
	"if(lights[i].type == 1){" + ENDL +
	TAB + "//DIRECTIONAL" + ENDL +
	TAB + "surfaceToLight = normalize(lights[i].position)" + SEMI_ENDL +
	TAB + "attenuation = lights[i].attenuation" + SEMI_ENDL +
	"} else {" + ENDL +
	TAB + "//POINT" + ENDL +
	TAB + "surfaceToLight = normalize(lights[i].position - fragWorldPosition)" + SEMI_ENDL +
	TAB + "//attenuation" + ENDL +
	TAB + "float distanceToLight = length(lights[i].position - fragWorldPosition)" + SEMI_ENDL +
	TAB + "if(lights[i].cutoff > 0){" + ENDL +
	TAB + TAB + "distanceToLight = min(distanceToLight, lights[i].cutoff)" + SEMI_ENDL +
	TAB + TAB + "attenuation = 1.0 - distanceToLight / lights[i].cutoff" + SEMI_ENDL +
	TAB + TAB + "attenuation = pow(lights[i].attenuation * attenuation, 2)" + SEMI_ENDL +
	TAB + "}else{" + ENDL +
	TAB + TAB + "attenuation = 1.0 / (1.0 + lights[i].attenuation * pow(distanceToLight, 2))" + SEMI_ENDL +
	TAB + "}" + ENDL +
	TAB + TAB + "//SPOTLIGHT" + ENDL +
	TAB + TAB +
	"float lightToSurfaceAngle = degrees(acos(dot(-surfaceToLight, normalize(lights[i].coneDirection))))" +
	SEMI_ENDL +
	TAB + TAB + "if(lightToSurfaceAngle > lights[i].coneAngle){" + ENDL +
	TAB + TAB + TAB + "attenuation = 0.0" + SEMI_ENDL +
	TAB + TAB + "}" + ENDL +
	"}";

// Guarded like the light block, so several components can include it; it holds up to 5 materials,
// with numMaterials giving how many are in use.
const std::string MATERIAL_BLOCK =
	IFNDEF + SHADER_COMPONENT_MATERIAL + ENDL +
	DEFINE + SHADER_COMPONENT_MATERIAL + ENDL +
	"struct Material{" + ENDL +
	TAB + FLOAT + "shininess" + SEMI_ENDL +
	TAB + VEC3 + "specularColor" + SEMI_ENDL +
	"}" + SEMI_ENDL +
	UNIFORM + "Material " + MATERIALS + "[" + std::to_string(5) + "]" + SEMI_ENDL +
	UNIFORM + INT + NUM_MATERIALS + SEMI_ENDL +
	ENDIF + ENDL;
}
