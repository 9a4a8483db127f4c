#pragma once

#include "core/Node.h"

#include <vector>

class NodeResource;

// Process-wide lists of content containers, loaded, unloaded and deleted together.
class ResourceManager : public Node {
public:
	static std::vector<NodeResource*> resources;
	static std::vector<ResourceManager*> subManagers;

	static void load();
	static void unload();
	static void deleteResources();
};
