#pragma once

#include "render/MeshInterface.h"

// A mesh drawn as quads, four vertices each.
class QuadMesh : public MeshInterface {
public:
	QuadMesh();
};
