#include "render/ObjLoader.h"

#include "GlContext.h"
#include "LogCapture.h"
#include "TempDir.h"
#include "render/TriMesh.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

void writeFile(const std::string& path, const std::string& text) {
	std::ofstream(path, std::ios::binary) << text;
}

class ObjLoaderTest : public ::testing::Test {
protected:
	void SetUp() override { GlContext::ensure(); }

	void TearDown() override {
		for (TriMesh* mesh : meshes) delete mesh;
	}

	const std::vector<TriMesh*>& load(const std::string& text, bool autoRelease = false) {
		writeFile("model.obj", text);
		for (TriMesh* mesh : meshes) delete mesh;
		meshes = loadObjMeshes("model.obj", autoRelease);
		return meshes;
	}

	TempDir dir;
	LogCapture log;
	std::vector<TriMesh*> meshes;
};

// The triangles of a mesh as sets of positions, so the check does not depend on vertex order.
std::set<std::vector<float>> trianglePositions(const TriMesh& mesh) {
	std::set<std::vector<float>> result;
	for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
		std::vector<float> corners;
		std::vector<std::vector<float>> points;
		for (size_t k = 0; k < 3; ++k) {
			const Vertex& v = mesh.vertices.at(mesh.indices[i + k]);
			points.push_back({v.x, v.y, v.z});
		}
		std::sort(points.begin(), points.end());
		for (const auto& p : points) corners.insert(corners.end(), p.begin(), p.end());
		result.insert(corners);
	}
	return result;
}

} // namespace

TEST_F(ObjLoaderTest, TwoObjectsGiveTwoMeshesIndexedFromZero) {
	load("o first\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"
		 "o second\nv 5 0 0\nv 6 0 0\nv 5 1 0\nv 6 1 0\nf 4 5 6\nf 5 7 6\n",
		 true);
	ASSERT_EQ(meshes.size(), 2u);
	EXPECT_EQ(meshes[0]->vertices.size(), 3u);
	EXPECT_EQ(meshes[0]->indices, (std::vector<GLuint>{0, 1, 2}));
	EXPECT_EQ(meshes[1]->vertices.size(), 4u);
	EXPECT_EQ(meshes[1]->indices, (std::vector<GLuint>{0, 1, 2, 1, 3, 2}));
	EXPECT_FLOAT_EQ(meshes[1]->vertices[0].x, 5.0f);
	EXPECT_FLOAT_EQ(meshes[1]->vertices[3].y, 1.0f);
	for (TriMesh* mesh : meshes) {
		EXPECT_TRUE(mesh->autoRelease);
		EXPECT_EQ(mesh->polygonalDrawMode, static_cast<GLenum>(GL_TRIANGLES));
		// No normals or texture coordinates in the file: white vertices with zeros.
		for (const Vertex& v : mesh->vertices) {
			EXPECT_EQ((std::vector<float>{v.red, v.green, v.blue, v.alpha}), (std::vector<float>{1, 1, 1, 1}));
			EXPECT_EQ((std::vector<float>{v.nx, v.ny, v.nz, v.u, v.v}), (std::vector<float>{0, 0, 0, 0, 0}));
		}
	}
}

TEST_F(ObjLoaderTest, CornersKeepTheirNormalsAndFlippedTextureCoordinates) {
	// Two faces share positions 1 and 3 but not their normals, as on the edge of a flat-shaded
	// solid: each distinct corner becomes its own vertex.
	load("v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\n"
		 "vt 0.25 0.75\nvt 1 0\nvt 0 1\n"
		 "vn 0 0 1\nvn 1 0 0\n"
		 "f 1/1/1 2/2/1 3/3/1\nf 1/1/2 3/3/2 4/2/2\n");
	ASSERT_EQ(meshes.size(), 1u);
	const TriMesh& mesh = *meshes[0];
	ASSERT_EQ(mesh.vertices.size(), 6u);
	EXPECT_EQ(mesh.indices, (std::vector<GLuint>{0, 1, 2, 3, 4, 5}));
	const Vertex& first = mesh.vertices[0];
	EXPECT_FLOAT_EQ(first.u, 0.25f);
	EXPECT_FLOAT_EQ(first.v, 0.25f);
	EXPECT_FLOAT_EQ(mesh.vertices[1].v, 1.0f);
	EXPECT_FLOAT_EQ(mesh.vertices[2].v, 0.0f);
	EXPECT_FLOAT_EQ(first.nz, 1.0f);
	EXPECT_FLOAT_EQ(mesh.vertices[3].nx, 1.0f);
	EXPECT_FLOAT_EQ(mesh.vertices[3].nz, 0.0f);
	EXPECT_FLOAT_EQ(mesh.vertices[3].x, first.x);
}

TEST_F(ObjLoaderTest, QuadsAreSplitIntoTwoTriangles) {
	load("v 0 0 0\nv 2 0 0\nv 2 1 0\nv 0 1 0\nf 1 2 3 4\n");
	ASSERT_EQ(meshes.size(), 1u);
	const TriMesh& mesh = *meshes[0];
	EXPECT_EQ(mesh.vertices.size(), 4u);
	ASSERT_EQ(mesh.indices.size(), 6u);
	for (GLuint index : mesh.indices) EXPECT_LT(index, 4u);
	// Two different triangles that together use all four corners and cover the quad's area.
	const auto triangles = trianglePositions(mesh);
	EXPECT_EQ(triangles.size(), 2u);
	EXPECT_EQ(std::set<GLuint>(mesh.indices.begin(), mesh.indices.end()).size(), 4u);
	float area = 0.0f;
	for (size_t i = 0; i < 6; i += 3) {
		const Vertex& a = mesh.vertices[mesh.indices[i]];
		const Vertex& b = mesh.vertices[mesh.indices[i + 1]];
		const Vertex& c = mesh.vertices[mesh.indices[i + 2]];
		area += 0.5f * std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
	}
	EXPECT_FLOAT_EQ(area, 2.0f);
}

TEST_F(ObjLoaderTest, PositionsReachTheGpuAtTheFirstClean) {
	load("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
	ASSERT_EQ(meshes.size(), 1u);
	TriMesh& mesh = *meshes[0];
	EXPECT_TRUE(mesh.dirty);
	mesh.clean();
	EXPECT_FALSE(mesh.dirty);
	std::vector<Vertex> uploaded(3);
	GLuint indices[3] = {9, 9, 9};
	glBindBuffer(GL_ARRAY_BUFFER, mesh.vboId);
	glGetBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(Vertex) * 3, uploaded.data());
	glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.iboId);
	glGetBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, sizeof(indices), indices);
	glBindBuffer(GL_ARRAY_BUFFER, 0);
	glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
	EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
	EXPECT_FLOAT_EQ(uploaded[1].x, 1.0f);
	EXPECT_FLOAT_EQ(uploaded[2].y, 1.0f);
	EXPECT_FLOAT_EQ(uploaded[2].alpha, 1.0f);
	EXPECT_EQ((std::vector<GLuint>(indices, indices + 3)), (std::vector<GLuint>{0, 1, 2}));
}

TEST_F(ObjLoaderTest, MaterialsAreLookedUpBesideTheObjAndOnlyInRegularFiles) {
	std::filesystem::create_directories("meshes/sub");
	const std::string shape = "usemtl red\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
	writeFile("meshes/sub/red.mtl", "newmtl red\nKd 1 0 0\n");
	const struct {
		const char* mtllib;
		const char* warning;  // part of the warning naming the file not read, or null for none
	} cases[] = {
		{"red.mtl", nullptr},
		// The working folder is not searched.
		{"absent.mtl", "\"meshes/sub/absent.mtl\" could not be opened"},
		// An absolute name stays inside the folder.
		{"/dev/zero", "\"meshes/sub/dev/zero\" could not be opened"},
		// Not regular files: a device read would never end, a FIFO would wait for a writer, a
		// folder cannot be read.
		{"../../../../../../../../../../dev/zero", "dev/zero\" could not be opened"},
		{"pipe.mtl", "\"meshes/sub/pipe.mtl\" could not be opened"},
		{"../sub", "\"meshes/sub\" could not be opened"},
	};
	ASSERT_EQ(mkfifo("meshes/sub/pipe.mtl", 0600), 0);
	writeFile("absent.mtl", "newmtl red\n");
	for (const auto& c : cases) {
		SCOPED_TRACE(c.mtllib);
		log.clear();
		writeFile("meshes/sub/model.obj", std::string("mtllib ") + c.mtllib + "\n" + shape);
		// The folder "nowhere" does not exist: the path is resolved by its text.
		const std::vector<TriMesh*> loaded = loadObjMeshes("meshes/nowhere/../sub/model.obj", false);
		ASSERT_EQ(loaded.size(), 1u);
		EXPECT_EQ(loaded[0]->indices.size(), 3u);
		delete loaded[0];
		EXPECT_TRUE(log.messages(Log::Level::ERROR).empty());
		const std::vector<std::string> warnings = log.messages(Log::Level::WARN);
		if (c.warning == nullptr) {
			EXPECT_TRUE(warnings.empty());
		} else {
			ASSERT_EQ(warnings.size(), 1u);
			EXPECT_NE(warnings[0].find("OBJ file \"meshes/nowhere/../sub/model.obj\""), std::string::npos) << warnings[0];
			EXPECT_NE(warnings[0].find(c.warning), std::string::npos) << warnings[0];
		}
	}
}

TEST_F(ObjLoaderTest, TheEngineLogoLoads) {
	meshes = loadObjMeshes(std::string(VANTOR_SOURCE_DIR) + "/assets/engine basics/Vantor2_logo.obj", false);
	ASSERT_EQ(meshes.size(), 2u);
	EXPECT_TRUE(log.messages(Log::Level::WARN).empty());
	for (TriMesh* mesh : meshes) {
		ASSERT_FALSE(mesh->indices.empty());
		EXPECT_EQ(mesh->indices.size() % 3, 0u);
		EXPECT_LT(*std::max_element(mesh->indices.begin(), mesh->indices.end()), mesh->vertices.size());
	}
}

// A 4 by 4 square with a 2 by 2 hole, as one face: round the outside, along a bridge edge to the
// hole, round the hole the other way and back. The reader's triangles miss part of the ring.
const std::string RING_CORNERS = "v 0 0 0\nv 4 0 0\nv 4 4 0\nv 0 4 0\nv 1 1 0\nv 3 1 0\nv 3 3 0\nv 1 3 0\n";
const std::string RING_FACE = "f 1 2 3 4 1 5 8 7 6 5\n";
const std::string UNIT_QUAD = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n";

TEST_F(ObjLoaderTest, FacesTheTrianglesDoNotAccountForWarnNamingTheFileAndTheFirstSuchFace) {
	const struct {
		const char* name;
		std::string text;
		size_t triangles;     // what the reader makes of the file, kept as it is
		const char* warning;  // the part after the file's name, or null for none
	} cases[] = {
		{"ring with a bridge edge", RING_CORNERS + RING_FACE, 5,
		 "face 1 (10 corners) gives 5 triangles and leaves 1 corner unused; 1 face in the file is incomplete."},
		// Lines ended by a lone CR, corners apart by tabs, a face line indented: read as the reader reads it.
		{"ring in old line ends", "v 0 0 0\rv 4 0 0\rv 4 4 0\rv 0 4 0\rv 1 1 0\rv 3 1 0\rv 3 3 0\rv 1 3 0\r"
		 " \tf\t1\t2 3 4 1 5 8 7 6 5\r", 5,
		 "face 1 (10 corners) gives 5 triangles and leaves 1 corner unused; 1 face in the file is incomplete."},
		// A quad's corners three times over, after a good triangle: the second face is named.
		{"repeated corners", UNIT_QUAD + "f 1 2 3\nf 1 2 3 4 1 2 3 4 1 2 3 4\n", 4,
		 "face 2 (12 corners) gives 3 triangles and leaves 3 corners unused; 1 face in the file is incomplete."},
		// Faces counted through the whole file, across objects, relative indices resolved.
		{"two bad faces in two objects", "o first\n" + RING_CORNERS + "f 1 2 3 4\no second\n" + RING_FACE
		 + "v 5 0 0\nv 6 0 0\nv 6 1 0\nv 5 1 0\nf -4 -3 -2 -1 -4 -3 -2 -1\n", 2 + 5 + 2,
		 "face 2 (10 corners) gives 5 triangles and leaves 1 corner unused; 2 faces in the file are incomplete."},
		{"concave L", "v 0 0 0\nv 2 0 0\nv 2 1 0\nv 1 1 0\nv 1 2 0\nv 0 2 0\nf 1 2 3 4 5 6\n", 4, nullptr},
		{"arrow with a straight corner",
		 "v 0 0 0\nv 1 0.5 0\nv 2 1 0\nv 0 2 0\nv 0.5 1 0\nf 1 2 3 4 5\nf 2 3 4\n", 4, nullptr},
		{"concave star", "v 0 3 0\nv 1 1 0\nv 3 1 0\nv 1.5 0 0\nv 2 -2 0\nv 0 -1 0\nv -2 -2 0\nv -1.5 0 0\n"
		 "v -3 1 0\nv -1 1 0\nf 1 10 9 8 7 6 5 4 3 2\n", 8, nullptr},
		{"quad", UNIT_QUAD + "f 1 2 3 4\n", 2, nullptr},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		log.clear();
		load(c.text);
		size_t indices = 0;
		for (const TriMesh* mesh : meshes) indices += mesh->indices.size();
		EXPECT_EQ(indices, 3 * c.triangles);
		EXPECT_TRUE(log.messages(Log::Level::ERROR).empty());
		const std::vector<std::string> warnings = log.messages(Log::Level::WARN);
		if (c.warning == nullptr) {
			EXPECT_TRUE(warnings.empty()) << warnings.front();
		} else {
			EXPECT_EQ(warnings, std::vector<std::string>{std::string("OBJ file \"model.obj\": ") + c.warning});
		}
	}
}

TEST_F(ObjLoaderTest, FilesWithoutFacesWarn) {
	for (const char* text : {"", "# nothing\n", "v 0 0 0\nv 1 0 0\nv 0 1 0\n", "v 0 0 0\nv 1 0 0\nl 1 2\n"}) {
		SCOPED_TRACE(text);
		log.clear();
		for (TriMesh* mesh : load(text)) EXPECT_TRUE(mesh->indices.empty());
		EXPECT_EQ(log.messages(Log::Level::WARN), std::vector<std::string>{"OBJ file \"model.obj\" has no faces to draw."});
	}
}

const struct {
	const char* text;
	const char* message;
} BROKEN[] = {
	{"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 9\n", "OBJ file \"model.obj\": a face names a vertex"},
	// Faces of every size: the reader triangulates quads on a path of their own.
	{"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3 4\n", "OBJ file \"model.obj\": a face names a vertex"},
	{"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\nf 1 2 3 4\n", "OBJ file \"model.obj\": a face names a vertex"},
	{"v 0 0 0\nv 1 0 0\nv 0 1 0\nf -4 -3 -2 -1\n", "OBJ file \"model.obj\": a face names a vertex"},
	{"v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nf 1 2 4 3 5\n", "OBJ file \"model.obj\": a face names a vertex"},
	{"v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\nf 1//1 2//2 3//1\n", "a face names a vertex, normal"},
	{"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1/4 2/4 3/4\n", "texture coordinate that does not exist"},
	{"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 0 1 2\n", "OBJ file \"model.obj\" could not be read: Failed parse `f' line"},
};

TEST_F(ObjLoaderTest, BrokenFilesAreErrorsNamingTheFileAndGiveNoMeshes) {
	for (const auto& c : BROKEN) {
		SCOPED_TRACE(c.text);
		log.clear();
		EXPECT_TRUE(load(c.text).empty());
		const std::vector<std::string> errors = log.messages(Log::Level::ERROR);
		ASSERT_EQ(errors.size(), 1u);
		EXPECT_NE(errors[0].find(c.message), std::string::npos) << errors[0];
	}
	// Not a regular file: the same error as a missing one.
	std::filesystem::create_directory("folder.obj");
	for (const char* path : {"absent.obj", "folder.obj"}) {
		log.clear();
		EXPECT_TRUE(loadObjMeshes(path, false).empty());
		EXPECT_EQ(log.messages(Log::Level::ERROR),
				  std::vector<std::string>{"File \"" + std::string(path) + "\" could not be opened for reading."});
		EXPECT_TRUE(log.messages(Log::Level::WARN).empty());
	}
}

// With errors fatal, as in the program, a broken file ends the process with status 1 and says why.
// Run in a fresh process without a GL window.
TEST(ObjLoaderDeathTest, BrokenFilesExitWithCodeOneAndSayWhy) {
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	TempDir dir;
	for (const auto& c : BROKEN) {
		writeFile("model.obj", c.text);
		EXPECT_EXIT(
			{
				Log::THROW_ON_ERROR = true;
				loadObjMeshes("model.obj", false);
			},
			::testing::ExitedWithCode(1), c.message)
			<< c.text;
	}
	EXPECT_EXIT(
		{
			Log::THROW_ON_ERROR = true;
			loadObjMeshes("absent.obj", false);
		},
		::testing::ExitedWithCode(1), "File \"absent.obj\" could not be opened for reading.");
}
