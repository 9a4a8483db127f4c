#pragma once

#include <filesystem>

// A fresh folder that becomes the working directory while alive; removed afterwards.
class TempDir {
public:
	TempDir();
	~TempDir();
	TempDir(const TempDir&) = delete;
	TempDir& operator=(const TempDir&) = delete;

	const std::filesystem::path& path() const { return dir; }

private:
	std::filesystem::path dir;
	std::filesystem::path previous;
};
