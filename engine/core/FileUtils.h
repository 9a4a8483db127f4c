#pragma once

#include <string>

// Whole-file helpers; paths are used as given, relative to the working directory.
std::string readFile(const std::string& path);
bool fileExists(const std::string& path);
bool createFileIfMissing(const std::string& path);
