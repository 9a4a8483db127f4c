#pragma once

#include <string>

// Whole-file helpers; paths are used as given, relative to the working directory.
std::string readFile(const std::string& path);
bool fileExists(const std::string& path);
bool createFileIfMissing(const std::string& path);
// The path with "." and "folder/.." resolved by text alone, so "a/missing/../b" opens "a/b"
// whether "a/missing" exists or not. Files are opened through this; stored paths keep their text.
std::string normalisedPath(const std::string& path);
