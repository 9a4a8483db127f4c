/*
 * Loads, unloads and deletes the shared resource list, with the scenario DEFAULT assets loaded
 * after the resources and unloaded before them.
 */
#include "content/ResourceManager.h"

#include "content/Asset.h"
#include "content/Scenario.h"
#include "core/NodeResource.h"

std::vector<NodeResource*> ResourceManager::resources;
std::vector<ResourceManager*> ResourceManager::subManagers;

void ResourceManager::load() {
	for (NodeResource* resource : resources) resource->load();
	for (Asset* asset : Scenario::defaultAssets) asset->load();
}

void ResourceManager::unload() {
	for (Asset* asset : Scenario::defaultAssets) asset->unload();
	for (NodeResource* resource : resources) resource->unload();
}

void ResourceManager::deleteResources() {
	while (!resources.empty()) {
		// Entries are taken from the back, so resources are deleted in reverse order of
		// registration.
		delete static_cast<Node*>(resources.back());
		resources.pop_back();
	}
}
