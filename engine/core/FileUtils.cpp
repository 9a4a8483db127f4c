#include "core/FileUtils.h"

#include "core/Log.h"

#include <filesystem>
#include <fstream>
#include <sstream>

std::string readFile(const std::string& path) {
	std::ifstream in(normalisedPath(path));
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
	std::ifstream in(normalisedPath(path));
	return in.good();
}

bool createFileIfMissing(const std::string& path) {
	if (fileExists(path)) return true;
	// Append mode creates a missing file but never truncates one that exists
	// and merely could not be opened for reading.
	std::ofstream out(normalisedPath(path), std::ios::app);
	if (!out.is_open()) {
		Log::error("File \"" + path + "\" could not be created.");
		return false;
	}
	return true;
}

std::string normalisedPath(const std::string& path) {
	if (path.empty()) return path;
	return std::filesystem::path(path).lexically_normal().string();
}
