/*
 * Gives each test an assets folder inside the shared engine working directory. SetUp starts the
 * engine once, links the project's engine basics and creates the asset subfolders. TearDown clears
 * the main scenario and the default assets. The helpers create parent folders before writing.
 */
#include "ContentFixture.h"

#include "EngineStart.h"
#include "content/Scenario.h"

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

void ContentFixture::SetUp() {
	EngineStart::ensure();
	fs::create_directories("assets");
	const fs::path basics = fs::path("assets") / "engine basics";
	// Linked only when absent: the working folder lasts across tests, so a later SetUp finds the
	// link already there.
	if (!fs::exists(basics)) fs::create_directory_symlink(fs::path(VANTOR_SOURCE_DIR) / "assets" / "engine basics", basics);
	for (const char* folder : {"assets/textures", "assets/audio", "assets/fonts", "assets/meshes"}) {
		fs::create_directories(folder);
	}
	Scenario::mainScenario = nullptr;
}

void ContentFixture::TearDown() {
	Scenario::mainScenario = nullptr;
	Scenario::deleteDefaultAssets();
}

void ContentFixture::writeFile(const std::string& path, const std::string& text) {
	fs::create_directories(fs::path(path).parent_path());
	std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

void ContentFixture::copyFile(const std::string& from, const std::string& to) {
	fs::create_directories(fs::path(to).parent_path());
	fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

void ContentFixture::writeScenario(const std::string& text) {
	writeFile("assets/scenario.json", text);
}
