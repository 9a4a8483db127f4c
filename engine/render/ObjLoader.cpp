#include "render/ObjLoader.h"

#include "core/FileUtils.h"
#include "core/Log.h"
#include "render/TriMesh.h"

#include <tiny_obj_loader.h>

#include <algorithm>
#include <cstring>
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

// The reader leaves a quad naming a position it does not have out of its triangles, so the check
// above never sees it; this line of its warnings is the only trace. Names taken from the file
// reach the warnings too, but never at the end of a line.
bool droppedQuadOfMissingVertex(const std::string& warnings) {
	return warnings.find("Face with invalid vertex index found.\n") != std::string::npos;
}

bool isBlank(char c) {
	return c == ' ' || c == '\t';
}

// Lines end as the reader ends them: at "\n", "\r\n" or a lone "\r".
bool endsLine(char c) {
	return c == '\n' || c == '\r';
}

// Whether the "f" at the given place starts a face line with more than four corners, counted as
// the reader separates them; like the reader, a NUL ends the line.
bool startsLargeFace(const std::string& text, size_t f) {
	size_t before = f;
	while (before > 0 && isBlank(text[before - 1])) --before;
	if ((before > 0 && !endsLine(text[before - 1])) || f + 1 >= text.size() || !isBlank(text[f + 1])) return false;
	size_t corners = 0;
	for (const char* at = text.c_str() + f + 1;; at += std::strcspn(at, " \t\r\n")) {
		at += std::strspn(at, " \t");
		if (*at == '\0' || endsLine(*at)) return false;
		if (++corners > 4) return true;
	}
}

// Triangles and quads always come out of the reader whole; only a face of five or more corners
// goes through its general triangulation, which can drop part of a concave face. A glance at the
// face lines spares ordinary meshes the second reading that the comparison needs.
bool hasFaceOfMoreThanFourCorners(const std::string& text) {
	for (size_t f = text.find('f'); f != std::string::npos; f = text.find('f', f + 1)) {
		if (startsLargeFace(text, f)) return true;
	}
	return false;
}

// Every face of the file before triangulation, in the file's order, as the reader reads it.
struct FileFaces {
	std::vector<tinyobj::index_t> corners;  // all faces' corners, one face after another
	std::vector<size_t> ends;               // where each face's corners end
	int positions = 0, normals = 0, texcoords = 0;  // read so far, for relative indices
};

// The reader's numbering: from 1, or backwards from the last one read when negative; 0 is absent.
int fromFileIndex(int index, int readSoFar) {
	if (index > 0) return index - 1;
	return index < 0 ? readSoFar + index : -1;
}

FileFaces readFaces(const std::string& content) {
	tinyobj::callback_t callbacks;
	callbacks.vertex_cb = [](void* faces, tinyobj::real_t, tinyobj::real_t, tinyobj::real_t, tinyobj::real_t) {
		++static_cast<FileFaces*>(faces)->positions;
	};
	callbacks.normal_cb = [](void* faces, tinyobj::real_t, tinyobj::real_t, tinyobj::real_t) {
		++static_cast<FileFaces*>(faces)->normals;
	};
	callbacks.texcoord_cb = [](void* faces, tinyobj::real_t, tinyobj::real_t, tinyobj::real_t) {
		++static_cast<FileFaces*>(faces)->texcoords;
	};
	callbacks.index_cb = [](void* data, tinyobj::index_t* corners, int count) {
		FileFaces& faces = *static_cast<FileFaces*>(data);
		for (const tinyobj::index_t* corner = corners; corner != corners + count; ++corner) {
			faces.corners.push_back({fromFileIndex(corner->vertex_index, faces.positions),
									 fromFileIndex(corner->normal_index, faces.normals),
									 fromFileIndex(corner->texcoord_index, faces.texcoords)});
		}
		faces.ends.push_back(faces.corners.size());
	};
	FileFaces faces;
	std::istringstream text(content);
	tinyobj::LoadObjWithCallback(text, callbacks, &faces);
	return faces;
}

bool cornerBefore(const tinyobj::index_t& a, const tinyobj::index_t& b) {
	return std::tie(a.vertex_index, a.normal_index, a.texcoord_index)
		 < std::tie(b.vertex_index, b.normal_index, b.texcoord_index);
}

// A face's share of the reader's triangles: how many, and how many of its corners have a position
// that none of them uses.
struct FaceCover {
	size_t triangles = 0;
	size_t unusedCorners = 0;
};

// The reader writes each face's triangles in the file's order, at most corners - 2 of them and
// only from that face's corners; each face takes the next triangles made of its own corners, up to
// that many. When the triangles fall short of the faces, some face therefore comes out short; only
// a face that repeats three corners of the face before it could be named in that face's place.
class FaceCoverage {
public:
	explicit FaceCoverage(const std::vector<tinyobj::shape_t>& shapes) {
		for (const tinyobj::shape_t& shape : shapes) {
			triangles.insert(triangles.end(), shape.mesh.indices.begin(), shape.mesh.indices.end());
		}
	}

	FaceCover next(const tinyobj::index_t* corners, size_t count) {
		own.assign(corners, corners + count);
		std::sort(own.begin(), own.end(), cornerBefore);
		used.clear();
		FaceCover cover;
		while (cover.triangles + 2 < count && taken + 3 <= triangles.size() && owned(taken) && owned(taken + 1)
			   && owned(taken + 2)) {
			for (size_t k = 0; k < 3; ++k) used.push_back(triangles[taken + k].vertex_index);
			taken += 3;
			++cover.triangles;
		}
		std::sort(used.begin(), used.end());
		cover.unusedCorners = static_cast<size_t>(std::count_if(corners, corners + count, [&](const tinyobj::index_t& c) {
			return !std::binary_search(used.begin(), used.end(), c.vertex_index);
		}));
		return cover;
	}

private:
	bool owned(size_t at) const { return std::binary_search(own.begin(), own.end(), triangles[at], cornerBefore); }

	std::vector<tinyobj::index_t> triangles;  // all shapes' triangles, in order
	size_t taken = 0;
	// Kept from face to face: no allocation per face of a large mesh.
	std::vector<tinyobj::index_t> own;
	std::vector<int> used;
};

std::string counted(size_t count, const std::string& noun) {
	return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

// One warning for the file, naming its first incomplete face: a broken export may have thousands.
void warnOfIncompleteFaces(const std::string& named, const std::string& content,
						   const std::vector<tinyobj::shape_t>& shapes) {
	if (!hasFaceOfMoreThanFourCorners(content)) return;
	const FileFaces faces = readFaces(content);
	FaceCoverage coverage(shapes);
	std::string first;
	size_t incomplete = 0, start = 0;
	for (size_t face = 0; face < faces.ends.size(); start = faces.ends[face++]) {
		const size_t count = faces.ends[face] - start;
		// The reader drops a face of fewer than three corners and says so itself.
		if (count < 3) continue;
		const FaceCover cover = coverage.next(&faces.corners[start], count);
		if (cover.triangles + 2 == count && cover.unusedCorners == 0) continue;
		if (incomplete++ == 0) {
			first = "face " + std::to_string(face + 1) + " (" + counted(count, "corner") + ") gives "
				  + counted(cover.triangles, "triangle") + " and leaves " + counted(cover.unusedCorners, "corner")
				  + " unused";
		}
	}
	if (incomplete == 0) return;
	Log::warn(named + ": " + first + "; " + counted(incomplete, "face") + " in the file "
			  + (incomplete == 1 ? "is" : "are") + " incomplete.");
}

bool hasTriangles(const std::vector<tinyobj::shape_t>& shapes) {
	return std::any_of(shapes.begin(), shapes.end(),
					   [](const tinyobj::shape_t& shape) { return !shape.mesh.indices.empty(); });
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
	const std::string content = readFile(path);
	// A file that cannot be opened is readFile's error: no meshes, and nothing more to say.
	if (content.empty() && !fileExists(path)) return {};
	std::istringstream text(content);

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
	if (droppedQuadOfMissingVertex(warnings) || !cornersExist(shapes, attrib)) {
		Log::error(named + ": a face names a vertex, normal or texture coordinate that does not exist.");
		return {};
	}
	warnOfIncompleteFaces(named, content, shapes);
	if (!hasTriangles(shapes)) Log::warn(named + " has no faces to draw.");

	std::vector<TriMesh*> meshes;
	for (const tinyobj::shape_t& shape : shapes) meshes.push_back(buildMesh(shape, attrib, autoRelease));
	return meshes;
}
