#include "TempDir.h"
#include "game/AssetsFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

// Forked without a new start, so the dying copy runs in the same temporary folder.
TEST(AssetsFolderDeathTest, StartedOutsideTheRootItStopsSayingWhereItLookedAndHowToStart) {
	TempDir dir;
	const std::string looked = (dir.path() / "assets").string();
	EXPECT_EXIT(requireAssetsFolder(), ::testing::ExitedWithCode(EXIT_FAILURE),
				"No folder \"" + looked + "\".*Start it from the repository root with ./run.sh.");
	// A file of that name is no folder either.
	{ std::ofstream("assets") << "not a folder"; }
	EXPECT_EXIT(requireAssetsFolder(), ::testing::ExitedWithCode(EXIT_FAILURE), "No folder");

	// With the folder there it returns; a stop here would end this test's process.
	std::filesystem::remove("assets");
	std::filesystem::create_directory("assets");
	requireAssetsFolder();
}
