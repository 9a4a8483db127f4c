/*
 * Stops the program with a fatal log naming the absolute path it checked, unless the working
 * folder has an assets directory.
 */
#include "game/AssetsFolder.h"

#include "core/Log.h"

#include <filesystem>

void requireAssetsFolder() {
	std::error_code ignored;
	if (std::filesystem::is_directory("assets", ignored)) return;
	const std::filesystem::path looked = std::filesystem::absolute("assets", ignored);
	Log::fatal("No folder \"" + looked.string() + "\": the program reads its content from assets/ in the folder "
			   "it is started from. Start it from the repository root with ./run.sh.");
}
