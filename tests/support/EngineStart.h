#pragma once

#include <filesystem>

// The engine started once per test process, in a temporary working folder that stays until
// the process ends.
class EngineStart {
public:
	static void ensure();
	// Shows the cursor, as the program's entry does once its game is made.
	static void showCursor();
	// Shuts the engine down and starts it again in the same folder.
	static void restart();
	static const std::filesystem::path& folder();
};
