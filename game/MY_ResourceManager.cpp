/*
 * The scenario is registered as a resource, so the destructor's unload and deleteResources release
 * it.
 */
#include "game/MY_ResourceManager.h"

#include "content/Scenario.h"

MY_ResourceManager::MY_ResourceManager() {
	Scenario* scenario = new Scenario("assets/scenario.json");
	Scenario::mainScenario = scenario;
	resources.push_back(scenario);
	load();
}

MY_ResourceManager::~MY_ResourceManager() {
	unload();
	deleteResources();
}
