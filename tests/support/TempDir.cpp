/*
 * Makes a unique temporary folder with mkdtemp and switches into it. The destructor switches back
 * and removes the folder, ignoring errors.
 */
#include "TempDir.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

TempDir::TempDir() {
	std::string pattern = (std::filesystem::temp_directory_path() / "vantor-test-XXXXXX").string();
	// mkdtemp rewrites the trailing XXXXXX in place, so the string must be writable.
	if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
	dir = pattern;
	previous = std::filesystem::current_path();
	std::filesystem::current_path(dir);
}

TempDir::~TempDir() {
	std::error_code ignored;
	std::filesystem::current_path(previous, ignored);
	std::filesystem::remove_all(dir, ignored);
}
