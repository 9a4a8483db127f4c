#pragma once

#include "content/ResourceManager.h"

// Reads the game's one scenario, makes it the main scenario and loads everything in it.
// Made before the game object and deleted after it.
class MY_ResourceManager : public ResourceManager {
public:
	MY_ResourceManager();
	~MY_ResourceManager() override;
};
