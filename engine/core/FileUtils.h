#pragma once

#include <string>

// Whole-file helpers; paths are relative to the working directory and opened through
// normalisedPath. Content is read from regular files only (see isRegularFile).
std::string readFile(const std::string& path);
bool fileExists(const std::string& path);
bool createFileIfMissing(const std::string& path);
// The path with backslashes taken as separators (content written on Windows names
// "textures\p1.png") and "." and "folder/.." resolved by text alone, so "a/missing/../b" opens
// "a/b" whether "a/missing" exists or not. Files are opened through this; stored paths keep their text.
std::string normalisedPath(const std::string& path);
// True when the path names a regular file, or a link to one. A folder cannot be read, a device
// may never end and opening a FIFO waits for a writer: each counts as a file that is not there.
bool isRegularFile(const std::string& path);
