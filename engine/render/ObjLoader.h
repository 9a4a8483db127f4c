#pragma once

#include <string>
#include <vector>

class TriMesh;

// Reads an OBJ file (and the material files it names, relative to the OBJ's folder) into one
// triangle mesh per shape, in the file's order; the caller owns the meshes. A file that cannot
// be opened, one the reader rejects, or a face naming a vertex that does not exist is an error
// naming the file (fatal in the program: exit status 1 with the message on standard error);
// when errors are not fatal it gives no meshes. The reader triangulates; a face its triangles do not
// account for (fewer than corners - 2 of them, or a corner none of them uses) and a file without
// faces are warnings naming the file, and the meshes are kept as read.
std::vector<TriMesh*> loadObjMeshes(std::string path, bool autoRelease);
