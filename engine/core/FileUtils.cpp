#include "core/FileUtils.h"

#include "core/Log.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

std::string readFile(const std::string& path) {
	std::ifstream in;
	if (isRegularFile(path)) in.open(normalisedPath(path));
	if (!in.is_open()) {
		Log::error("File \"" + path + "\" could not be opened for reading.");
		return "";
	}
	Log::info("File \"" + path + "\" opened for reading.");
	std::stringstream buffer;
	buffer << in.rdbuf();
	Log::info("File \"" + path + "\" read.");
	return buffer.str();
}

bool fileExists(const std::string& path) {
	if (!isRegularFile(path)) return false;
	std::ifstream in(normalisedPath(path));
	return in.good();
}

bool createFileIfMissing(const std::string& path) {
	if (fileExists(path)) return true;
	// Append mode creates a missing file but never truncates one that exists
	// and merely could not be opened for reading. Something else under that name
	// (a folder, a FIFO) is never opened for writing.
	std::error_code ignored;
	const bool other = std::filesystem::exists(normalisedPath(path), ignored) && !isRegularFile(path);
	std::ofstream out;
	if (!other) out.open(normalisedPath(path), std::ios::app);
	if (!out.is_open()) {
		Log::error("File \"" + path + "\" could not be created.");
		return false;
	}
	return true;
}

std::string normalisedPath(const std::string& path) {
	if (path.empty()) return path;
	std::string slashed = path;
	std::replace(slashed.begin(), slashed.end(), '\\', '/');
	return std::filesystem::path(slashed).lexically_normal().string();
}

bool isRegularFile(const std::string& path) {
	std::error_code ignored;
	return std::filesystem::is_regular_file(normalisedPath(path), ignored);
}
