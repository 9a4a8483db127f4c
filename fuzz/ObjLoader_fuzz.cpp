// An OBJ mesh, with a material file beside it that is the input too; the meshes are uploaded.
#include "FuzzHarness.h"
#include "render/ObjLoader.h"
#include "render/TriMesh.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
	FuzzHarness::start(FuzzHarness::GL);
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
	FuzzHarness::writeInput("meshes/fuzz.obj", data, size);
	FuzzHarness::writeInput("meshes/fuzz.mtl", data, size);
	for (TriMesh* mesh : loadObjMeshes("meshes/fuzz.obj", false)) {
		for (GLuint index : mesh->indices) FuzzHarness::require(index < mesh->vertices.size(), "an index past the vertices");
		mesh->load();
		mesh->clean();
		delete mesh;
	}
	return 0;
}
