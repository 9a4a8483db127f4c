/*
 * Builds plane and cube meshes vertex by vertex; pushVert also appends one index per vertex, so
 * index i names vertex i in push order.
 */
#include "render/MeshFactory.h"

#include "render/QuadMesh.h"

#include <glm/vec3.hpp>

QuadMesh* makePlaneMesh(float halfWidth, float halfHeight) {
	QuadMesh* mesh = new QuadMesh();
	// Corners run clockwise as seen from +z, starting top left, and the UVs below follow the same
	// order.
	mesh->pushVert(Vertex(-halfWidth, halfHeight, 0.0f));
	mesh->pushVert(Vertex(halfWidth, halfHeight, 0.0f));
	mesh->pushVert(Vertex(halfWidth, -halfHeight, 0.0f));
	mesh->pushVert(Vertex(-halfWidth, -halfHeight, 0.0f));
	for (unsigned i = 0; i < 4; ++i) {
		mesh->setNormal(i, 0.0f, 0.0f, 1.0f);
	}
	mesh->setUV(0, 0.0f, 0.0f);
	mesh->setUV(1, 1.0f, 0.0f);
	mesh->setUV(2, 1.0f, 1.0f);
	mesh->setUV(3, 0.0f, 1.0f);
	return mesh;
}

QuadMesh* makeCubeMesh(float halfSize) {
	struct Face {
		glm::vec3 corners[4];
		glm::vec3 normal;
	};
	const float s = halfSize;
	const Face faces[6] = {
		{{{-s, s, s}, {-s, s, -s}, {s, s, -s}, {s, s, s}}, {0, 1, 0}},
		{{{-s, -s, s}, {s, -s, s}, {s, -s, -s}, {-s, -s, -s}}, {0, -1, 0}},
		{{{-s, s, s}, {s, s, s}, {s, -s, s}, {-s, -s, s}}, {0, 0, 1}},
		{{{s, s, -s}, {-s, s, -s}, {-s, -s, -s}, {s, -s, -s}}, {0, 0, -1}},
		{{{-s, s, -s}, {-s, s, s}, {-s, -s, s}, {-s, -s, -s}}, {-1, 0, 0}},
		{{{s, s, s}, {s, s, -s}, {s, -s, -s}, {s, -s, s}}, {1, 0, 0}},
	};
	const float faceUVs[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
	QuadMesh* mesh = new QuadMesh();
	for (const Face& face : faces) {
		// Each face's four vertices start where the previous face ended, at 0, 4, 8 and so on up
		// to 20, so normals and UVs address them as first plus i.
		const unsigned first = static_cast<unsigned>(mesh->vertices.size());
		for (const glm::vec3& corner : face.corners) {
			mesh->pushVert(Vertex(corner.x, corner.y, corner.z));
		}
		for (unsigned i = 0; i < 4; ++i) {
			mesh->setNormal(first + i, face.normal.x, face.normal.y, face.normal.z);
			mesh->setUV(first + i, faceUVs[i][0], faceUVs[i][1]);
		}
	}
	return mesh;
}
