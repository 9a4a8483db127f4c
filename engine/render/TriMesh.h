#pragma once

#include "render/MeshInterface.h"

class QuadMesh;

// A mesh drawn as triangles.
class TriMesh : public MeshInterface {
public:
	explicit TriMesh(bool autoRelease);
	// Splits every quad of the source into the triangles (k, k+1, k+2) and (k+2, k+3, k).
	// The source is read only; a trailing incomplete quad throws std::out_of_range.
	explicit TriMesh(QuadMesh* source);
};
