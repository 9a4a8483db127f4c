#include "render/ObjLoader.h"

#include "core/FileUtils.h"
#include "render/TriMesh.h"

#include <tiny_obj_loader.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <tuple>

namespace {

[[noreturn]] void fail(const std::string& message) {
	std::fputs(message.c_str(), stderr);
	std::fputc('\n', stderr);
	std::fflush(stderr);
	// Like the log's fatal stop: no shut-down, no static destructors.
	std::_Exit(1);
}

// -1 means "absent" for normals and texture coordinates; a position is always required.
bool inRange(int index, size_t count, bool optional) {
	if (index < 0) return optional && index == -1;
	return static_cast<size_t>(index) < count;
}

// The reader only warns about faces that name data the file does not have; reading them would
// run past its arrays. Checked for every shape before any mesh is made.
void checkCorners(const std::vector<tinyobj::shape_t>& shapes, const tinyobj::attrib_t& attrib, const std::string& path) {
	for (const tinyobj::shape_t& shape : shapes) {
		for (const tinyobj::index_t& corner : shape.mesh.indices) {
			if (!inRange(corner.vertex_index, attrib.vertices.size() / 3, false)
				|| !inRange(corner.normal_index, attrib.normals.size() / 3, true)
				|| !inRange(corner.texcoord_index, attrib.texcoords.size() / 2, true)) {
				fail("OBJ file \"" + path + "\": a face names a vertex, normal or texture coordinate that does not exist.");
			}
		}
	}
}

// White, with the corner's normal and texture coordinates, or zeros where the file has none.
Vertex cornerVertex(const tinyobj::index_t& corner, const tinyobj::attrib_t& attrib) {
	const float* p = &attrib.vertices[3 * static_cast<size_t>(corner.vertex_index)];
	Vertex vertex(p[0], p[1], p[2]);
	if (corner.normal_index >= 0) {
		const float* n = &attrib.normals[3 * static_cast<size_t>(corner.normal_index)];
		vertex.nx = n[0];
		vertex.ny = n[1];
		vertex.nz = n[2];
	}
	if (corner.texcoord_index >= 0) {
		const float* t = &attrib.texcoords[2 * static_cast<size_t>(corner.texcoord_index)];
		// The file's v axis points up; image rows run top first.
		vertex.u = t[0];
		vertex.v = 1.0f - t[1];
	}
	return vertex;
}

// The reader shares positions, normals and texture coordinates across the file and indexes each
// corner into all three; a mesh wants its own vertices with one index each. Every distinct
// corner becomes one vertex of the shape's mesh, numbered from 0 in order of first use.
TriMesh* buildMesh(const tinyobj::shape_t& shape, const tinyobj::attrib_t& attrib, bool autoRelease) {
	TriMesh* mesh = new TriMesh(autoRelease);
	std::map<std::tuple<int, int, int>, GLuint> vertexOf;
	for (const tinyobj::index_t& corner : shape.mesh.indices) {
		const auto key = std::make_tuple(corner.vertex_index, corner.normal_index, corner.texcoord_index);
		const auto [found, added] = vertexOf.emplace(key, static_cast<GLuint>(mesh->vertices.size()));
		if (added) mesh->vertices.push_back(cornerVertex(corner, attrib));
		mesh->indices.push_back(found->second);
	}
	mesh->dirty = true;
	return mesh;
}

}

std::vector<TriMesh*> loadObjMeshes(std::string path, bool autoRelease) {
	// Only for its log lines and its fatal error on a file that cannot be opened.
	readFile(path);

	tinyobj::attrib_t attrib;
	std::vector<tinyobj::shape_t> shapes;
	std::vector<tinyobj::material_t> materials;
	std::string warnings, error;
	const std::string file = normalisedPath(path);
	// A missing material file is only a warning of the reader's, never an error here.
	const bool read = tinyobj::LoadObj(&attrib, &shapes, &materials, &warnings, &error, file.c_str(), nullptr, true);
	if (!error.empty()) fail(error);
	if (!read) fail("OBJ file \"" + path + "\" could not be read.");
	checkCorners(shapes, attrib, path);

	std::vector<TriMesh*> meshes;
	for (const tinyobj::shape_t& shape : shapes) meshes.push_back(buildMesh(shape, attrib, autoRelease));
	return meshes;
}
