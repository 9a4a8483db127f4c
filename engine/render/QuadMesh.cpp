/*
 * A mesh drawn in GL_QUADS mode, with auto-release set on its resource base.
 */
#include "render/QuadMesh.h"

QuadMesh::QuadMesh() : NodeResource(true), MeshInterface(GL_QUADS) {}
