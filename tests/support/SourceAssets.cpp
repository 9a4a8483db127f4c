/*
 * Creates an assets symlink to the source tree unless an assets entry already exists.
 */
#include "SourceAssets.h"

#include <filesystem>

void linkSourceAssets() {
	if (std::filesystem::exists("assets")) return;
	std::filesystem::create_directory_symlink(std::filesystem::path(VANTOR_SOURCE_DIR) / "assets", "assets");
}
