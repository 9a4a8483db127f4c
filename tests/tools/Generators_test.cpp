// The content generators: their output is committed, so running one again must write the same
// bytes, or every run would show changed binaries with nothing really changed.

#include "TempDir.h"

#include <sndfile.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Runs `program` with the output folder as its only argument; returns its exit status.
int run(const std::string& program, const fs::path& output) {
	std::string folder = output.string();
	std::string name = program;
	char* argv[] = {name.data(), folder.data(), nullptr};
	pid_t pid = 0;
	if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return -1;
	int status = 0;
	if (waitpid(pid, &status, 0) != pid) return -1;
	return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string contents(const fs::path& file) {
	std::ifstream in(file, std::ios::binary);
	return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every file under `root` by its path relative to `root`, with its bytes.
std::map<std::string, std::string> filesUnder(const fs::path& root) {
	std::map<std::string, std::string> files;
	for (const auto& entry : fs::recursive_directory_iterator(root)) {
		if (entry.is_regular_file()) files[fs::relative(entry.path(), root).string()] = contents(entry.path());
	}
	return files;
}

// Decodes the whole sound; false if it does not open or ends short of its length (a page
// dropped for a bad checksum).
bool decodesFully(const fs::path& file) {
	SF_INFO info{};
	SNDFILE* sound = sf_open(file.string().c_str(), SFM_READ, &info);
	if (!sound) return false;
	constexpr sf_count_t BLOCK = 4096;
	std::vector<float> block(static_cast<size_t>(BLOCK * info.channels));
	sf_count_t decoded = 0;
	for (sf_count_t got; (got = sf_readf_float(sound, block.data(), BLOCK)) > 0;) decoded += got;
	sf_close(sound);
	return info.frames > 0 && decoded == info.frames;
}

class Generators : public testing::TestWithParam<const char*> {};

TEST_P(Generators, TwoRunsWriteTheSameBytes) {
	const TempDir temp;
	const fs::path first = temp.path() / "first", second = temp.path() / "second";
	ASSERT_EQ(run(GetParam(), first), 0);
	ASSERT_EQ(run(GetParam(), second), 0);

	const auto a = filesUnder(first), b = filesUnder(second);
	ASSERT_FALSE(a.empty());
	std::vector<std::string> names, differing;
	for (const auto& [name, bytes] : a) {
		names.push_back(name);
		const auto other = b.find(name);
		if (other == b.end() || other->second != bytes) differing.push_back(name);
	}
	for (const auto& [name, bytes] : b) {
		if (!a.count(name)) differing.push_back(name);
	}
	EXPECT_TRUE(differing.empty()) << testing::PrintToString(differing);

	int sounds = 0;
	for (const std::string& name : names) {
		if (fs::path(name).extension() != ".ogg") continue;
		++sounds;
		EXPECT_TRUE(decodesFully(first / name)) << name;
	}
	EXPECT_GT(sounds, 0) << "each generator writes sounds";
}

INSTANTIATE_TEST_SUITE_P(Content, Generators, testing::Values(GENERATE_CONTENT, GENERATE_GAME_CONTENT),
						 [](const testing::TestParamInfo<const char*>& info) {
							 return fs::path(info.param).filename().string() == "generate_content" ? "Engine" : "Game";
						 });

} // namespace
