/*
 * Builds an asset's meshes from an OBJ file under assets/meshes, or a single cube when "src" is
 * missing. Every mesh is loaded and unloaded with the asset.
 */
#include "content/AssetMesh.h"

#include "content/JsonFields.h"
#include "core/Log.h"
#include "render/MeshFactory.h"
#include "render/ObjLoader.h"
#include "render/QuadMesh.h"
#include "render/TriMesh.h"

AssetMesh::AssetMesh(Scenario* owner, Json::Value definition) : Asset(owner, definition) {
	const std::string src = quen::json::getString(definition, "src", "NO_MESH", "mesh \"" + id + "\"");
	if (src == "NO_MESH") {
		Log::warn("Loaded mesh without a src: Cube substitution in effect.");
		QuadMesh* cube = makeCubeMesh(0.5f);
		// The quad cube is deleted once the TriMesh has been made from it.
		meshes.push_back(new TriMesh(cube));
		delete cube;
		return;
	}
	meshes = loadObjMeshes("assets/meshes/" + src, false);
}

AssetMesh::~AssetMesh() {
	// Meshes are deleted in reverse order.
	for (auto mesh = meshes.rbegin(); mesh != meshes.rend(); ++mesh) delete *mesh;
	meshes.clear();
}

AssetMesh* AssetMesh::create(Json::Value definition, Scenario* scenario) {
	return new AssetMesh(scenario, definition);
}

void AssetMesh::load() {
	if (loaded) return;
	for (TriMesh* mesh : meshes) mesh->load();
	Asset::load();
}

void AssetMesh::unload() {
	if (!loaded) return;
	for (TriMesh* mesh : meshes) mesh->unload();
	Asset::unload();
}
