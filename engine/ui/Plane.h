#pragma once

#include "render/MeshEntity.h"

#include <glm/vec3.hpp>

#include <string>

// A square mesh entity for interface backgrounds, drawn with the interface elements'
// shared background shader once that exists.
class Plane : public virtual MeshEntity {
public:
	// A square of side `size` whose vertices are shifted by minus `centre`.
	Plane(float size, glm::vec3 centre);

	virtual std::string getTypeName();
};
