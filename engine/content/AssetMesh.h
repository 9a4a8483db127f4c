/*
 * Declares the mesh asset, which owns every TriMesh in meshes and deletes them with itself.
 */
#pragma once

#include "content/Asset.h"

#include <vector>

class TriMesh;

class AssetMesh : public Asset {
public:
	std::vector<TriMesh*> meshes;

	AssetMesh(Scenario* scenario, Json::Value definition);
	~AssetMesh() override;

	static AssetMesh* create(Json::Value definition, Scenario* scenario);

	void load() override;
	void unload() override;
};
