/*
 * Builds triangle meshes from nothing or from quads: each quad's four vertices are copied as 0, 1,
 * 2, 2, 3, 0, so 3 quads give 18 vertices.
 */
#include "render/TriMesh.h"

#include "render/QuadMesh.h"

TriMesh::TriMesh(bool autoRelease) : NodeResource(autoRelease), MeshInterface(GL_TRIANGLES) {}

TriMesh::TriMesh(QuadMesh* source) : TriMesh(false) {
	static const unsigned QUAD_SPLIT[] = {0, 1, 2, 2, 3, 0};
	for (std::size_t k = 0; k < source->vertices.size(); k += 4) {
		for (unsigned corner : QUAD_SPLIT) {
			pushVert(source->vertices.at(k + corner));
		}
	}
}
