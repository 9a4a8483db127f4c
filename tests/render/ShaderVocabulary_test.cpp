/*
 * Checks that the GLSL string constants join into exact declaration text, that the light, material
 * and attenuation blocks match their expected text line by line, and that those blocks compile and
 * link in a real program.
 */
#include "GlContext.h"
#include "LogCapture.h"
#include "render/Shader.h"
#include "render/ShaderVocabulary.h"

#include <gtest/gtest.h>

TEST(ShaderVocabulary, PiecesComposeIntoDeclarations) {
	EXPECT_EQ(GLSL::SEMI_ENDL, ";\n");
	EXPECT_EQ(GLSL::MATERIAL_TYPES, "materials[].materialType");
	// Pieces carry their own spaces, such as after "uniform", so a plain + gives a well-formed
	// line.
	EXPECT_EQ(GLSL::UNIFORM + GLSL::FLOAT + GLSL::ALPHA + GLSL::SEMI_ENDL, "uniform float alpha;\n");
	EXPECT_EQ(GLSL::DEFINE + GLSL::SHADER_COMPONENT_DEPTH_OFFSET, "#define SHADER_COMPONENT_DEPTH_OFFSET");
	EXPECT_EQ(GLSL::IFNDEF + GLSL::GEO, "#ifndef Geo");
}

TEST(ShaderVocabulary, ComposedBlocksLineByLine) {
	// The #ifndef / #define pair wraps the whole block so that including it twice declares Light
	// only once.
	EXPECT_EQ(GLSL::LIGHT_BLOCK,
			  "#ifndef SHADER_COMPONENT_LIGHT\n"
			  "#define SHADER_COMPONENT_LIGHT\n"
			  "struct Light{\n"
			  "\tint type;\n"
			  "\tvec3 position;\n"
			  "\tvec3 intensities;\n"
			  "\tfloat ambientCoefficient;\n"
			  "\tfloat attenuation;\n"
			  "\tfloat cutoff;\n"
			  "\tfloat coneAngle;\n"
			  "\tvec3  coneDirection;\n"
			  "};\n"
			  "uniform Light lights[32];\n"
			  "uniform int numLights;\n"
			  "#endif\n");
	EXPECT_EQ(GLSL::MATERIAL_BLOCK,
			  "#ifndef SHADER_COMPONENT_MATERIAL\n"
			  "#define SHADER_COMPONENT_MATERIAL\n"
			  "struct Material{\n"
			  "\tfloat shininess;\n"
			  "\tvec3 specularColor;\n"
			  "};\n"
			  "uniform Material materials[5];\n"
			  "uniform int numMaterials;\n"
			  "#endif\n");
	// The attenuation code uses i, surfaceToLight, attenuation and fragWorldPosition, which the
	// enclosing program must declare.
	EXPECT_EQ(GLSL::LIGHT_ATTENUATION,
			  "if(lights[i].type == 1){\n"
			  "\t//DIRECTIONAL\n"
			  "\tsurfaceToLight = normalize(lights[i].position);\n"
			  "\tattenuation = lights[i].attenuation;\n"
			  "} else {\n"
			  "\t//POINT\n"
			  "\tsurfaceToLight = normalize(lights[i].position - fragWorldPosition);\n"
			  "\t//attenuation\n"
			  "\tfloat distanceToLight = length(lights[i].position - fragWorldPosition);\n"
			  "\tif(lights[i].cutoff > 0){\n"
			  "\t\tdistanceToLight = min(distanceToLight, lights[i].cutoff);\n"
			  "\t\tattenuation = 1.0 - distanceToLight / lights[i].cutoff;\n"
			  "\t\tattenuation = pow(lights[i].attenuation * attenuation, 2);\n"
			  "\t}else{\n"
			  "\t\tattenuation = 1.0 / (1.0 + lights[i].attenuation * pow(distanceToLight, 2));\n"
			  "\t}\n"
			  "\t\t//SPOTLIGHT\n"
			  "\t\tfloat lightToSurfaceAngle = degrees(acos(dot(-surfaceToLight, "
			  "normalize(lights[i].coneDirection))));\n"
			  "\t\tif(lightToSurfaceAngle > lights[i].coneAngle){\n"
			  "\t\t\tattenuation = 0.0;\n"
			  "\t\t}\n"
			  "}");
}

// The blocks are GLSL a program can use: the light block twice (its guard), the
// attenuation code in a loop over the lights, the material block beside them.
TEST(ShaderVocabulary, BlocksCompileAndLinkOnTheDriver) {
	// Linking needs a live GL context.
	GlContext::ensure();
	LogCapture capture;
	const std::string vert = "#version 150\nin vec3 aVertexPosition;\nout vec3 fragWorldPosition;\n"
							 "void main(){ fragWorldPosition = aVertexPosition; gl_Position = vec4(aVertexPosition, 1.0); }\n";
	// The light block goes in twice on purpose: the guard must make the second copy empty.
	const std::string frag = "#version 150\n" + GLSL::LIGHT_BLOCK + GLSL::LIGHT_BLOCK + GLSL::MATERIAL_BLOCK +
							 "in vec3 fragWorldPosition;\nout vec4 outColor;\nvoid main(){\n"
							 "float total = 0.0;\n"
							 "for(int i = 0; i < numLights; i++){\n"
							 "vec3 surfaceToLight;\nfloat attenuation;\n" +
							 GLSL::LIGHT_ATTENUATION +
							 "\ntotal += attenuation + surfaceToLight.x;\n}\n"
							 "outColor = vec4(total * materials[0].shininess);\n}\n";
	Shader s;
	s.setSource(vert, frag);
	s.load();
	EXPECT_TRUE(capture.messages(Log::Level::ERROR).empty()) << capture.messages(Log::Level::ERROR)[0];
	// numLights controls the loop, so the linker keeps it and it gets a location.
	EXPECT_NE(s.numLightsLoc, -1);
	// Position is the one attribute the vertex stage uses, and it gets the fixed location 0.
	EXPECT_EQ(s.aVertexPositionLoc, 0);
}
