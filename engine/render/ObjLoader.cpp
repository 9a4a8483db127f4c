#include "render/ObjLoader.h"

#include "core/FileUtils.h"
#include "core/Log.h"
#include "render/TriMesh.h"

#include <tiny_obj_loader.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>

namespace {

// Material files named by an OBJ are looked up in the OBJ's own folder, and only regular files
// are read: a name such as /dev/zero would otherwise be read as one endless line.
class MaterialsBesideObj : public tinyobj::MaterialReader {
public:
	explicit MaterialsBesideObj(const std::string& objPath)
		: folder(std::filesystem::path(normalisedPath(objPath)).parent_path().string()) {}

	bool operator()(const std::string& name, std::vector<tinyobj::material_t>* materials,
					std::map<std::string, int>* byName, std::string* warnings, std::string* errors) override {
		// Joined as text, so an absolute name stays inside the folder too.
		const std::string path = normalisedPath(folder.empty() ? name : folder + "/" + name);
		std::ifstream in;
		if (isRegularFile(path)) in.open(path);
		if (!in.is_open()) {
			*warnings += "Material file \"" + path + "\" could not be opened.\n";
			return false;
		}
		tinyobj::LoadMtl(byName, materials, &in, warnings, errors);
		return true;
	}

private:
	std::string folder;
};

std::string withoutFinalNewline(std::string text) {
	while (!text.empty() && text.back() == '\n') text.pop_back();
	return text;
}

// -1 means "absent" for normals and texture coordinates; a position is always required.
bool inRange(int index, size_t count, bool optional) {
	if (index < 0) return optional && index == -1;
	return static_cast<size_t>(index) < count;
}

// The reader only warns about faces that name data the file does not have; reading them would
// run past its arrays. Checked for every shape before any mesh is made.
bool cornersExist(const std::vector<tinyobj::shape_t>& shapes, const tinyobj::attrib_t& attrib) {
	for (const tinyobj::shape_t& shape : shapes) {
		for (const tinyobj::index_t& corner : shape.mesh.indices) {
			if (!inRange(corner.vertex_index, attrib.vertices.size() / 3, false)
				|| !inRange(corner.normal_index, attrib.normals.size() / 3, true)
				|| !inRange(corner.texcoord_index, attrib.texcoords.size() / 2, true)) {
				return false;
			}
		}
	}
	return true;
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
	// A file that cannot be opened is readFile's error and reads as an empty file: no meshes.
	std::istringstream text(readFile(path));

	tinyobj::attrib_t attrib;
	std::vector<tinyobj::shape_t> shapes;
	std::vector<tinyobj::material_t> materials;
	std::string warnings, error;
	MaterialsBesideObj materialFiles(path);
	const bool read = tinyobj::LoadObj(&attrib, &shapes, &materials, &warnings, &error, &text, &materialFiles, true);
	const std::string named = "OBJ file \"" + path + "\"";
	// Missing material files are only warnings: the engine does not use materials.
	if (!warnings.empty()) Log::warn(named + ": " + withoutFinalNewline(warnings));
	if (!read || !error.empty()) {
		Log::error(named + " could not be read: " + withoutFinalNewline(error));
		return {};
	}
	if (!cornersExist(shapes, attrib)) {
		Log::error(named + ": a face names a vertex, normal or texture coordinate that does not exist.");
		return {};
	}

	std::vector<TriMesh*> meshes;
	for (const tinyobj::shape_t& shape : shapes) meshes.push_back(buildMesh(shape, attrib, autoRelease));
	return meshes;
}
