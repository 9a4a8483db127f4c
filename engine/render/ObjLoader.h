#pragma once

#include <string>
#include <vector>

class TriMesh;

// Reads an OBJ file (and the material files it names, relative to the working directory) into
// one triangle mesh per shape, in the file's order; the caller owns the meshes. A file the
// reader rejects, or a face naming a vertex that does not exist, ends the process with exit
// code 1 after writing the reason to standard error.
std::vector<TriMesh*> loadObjMeshes(std::string path, bool autoRelease);
