/*
 * Builds a plane mesh from size × 0.5 on each axis, drawn with the shared background shader, moves
 * each vertex by minus centre, then flags the mesh dirty.
 */
#include "ui/Plane.h"

#include "ui/NodeUI.h"
#include "render/ComponentShaderBase.h"
#include "render/MeshFactory.h"
#include "render/QuadMesh.h"

Plane::Plane(float size, glm::vec3 centre) : MeshEntity(makePlaneMesh(size * 0.5f, size * 0.5f), NodeUI::bgShader) {
	for (std::size_t i = 0; i < mesh->vertices.size(); ++i) {
		Vertex& v = mesh->vertices.at(i);
		v.x -= centre.x;
		v.y -= centre.y;
		v.z -= centre.z;
	}
	mesh->dirty = true;
}

std::string Plane::getTypeName() {
	return "Plane";
}
