#pragma once

class QuadMesh;

// The unit geometry of the engine. The caller owns the new mesh.
// A plane in z = 0 facing +z; texture coordinate v = 0 lies on its +y edge.
QuadMesh* makePlaneMesh(float halfWidth, float halfHeight);
// Six faces of four vertices (top, bottom, front, back, left, right), normals pointing out.
QuadMesh* makeCubeMesh(float halfSize);
