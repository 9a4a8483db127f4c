#include "core/FileUtils.h"

#include "core/Log.h"

#include <fstream>
#include <sstream>

std::string readFile(const std::string& path) {
	std::ifstream in(path);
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
	std::ifstream in(path);
	return in.good();
}

bool createFileIfMissing(const std::string& path) {
	if (fileExists(path)) return true;
	// Append mode creates a missing file but never truncates one that exists
	// and merely could not be opened for reading.
	std::ofstream out(path, std::ios::app);
	if (!out.is_open()) {
		Log::error("File \"" + path + "\" could not be created.");
		return false;
	}
	return true;
}
