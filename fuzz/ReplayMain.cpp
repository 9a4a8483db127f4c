// Runs a fuzz target without libFuzzer: every file named on the command line, or found in a
// folder named there, is fed to it once, as libFuzzer replays a corpus. The committed corpora
// run this way in every test pass, so a fault once found stays fixed.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fs = std::filesystem;

namespace {
std::vector<fs::path> inputsNamedBy(int argc, char** argv) {
	std::vector<fs::path> inputs;
	for (int i = 1; i < argc; ++i) {
		const fs::path named(argv[i]);
		if (!fs::is_directory(named)) {
			inputs.push_back(fs::absolute(named));
			continue;
		}
		std::vector<fs::path> folder;
		for (const fs::directory_entry& entry : fs::directory_iterator(named)) folder.push_back(fs::absolute(entry.path()));
		std::sort(folder.begin(), folder.end());
		inputs.insert(inputs.end(), folder.begin(), folder.end());
	}
	return inputs;
}

std::vector<std::uint8_t> bytesOf(const fs::path& path) {
	std::ifstream in(path, std::ios::binary);
	return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}
}

int main(int argc, char** argv) {
	// Named before the target starts: it works in a folder of its own.
	const std::vector<fs::path> inputs = inputsNamedBy(argc, argv);
	if (inputs.empty()) {
		std::fprintf(stderr, "usage: %s FILE_OR_FOLDER...; no input found\n", argv[0]);
		return 1;
	}
	LLVMFuzzerInitialize(&argc, &argv);
	for (const fs::path& input : inputs) {
		if (!fs::is_regular_file(input)) {
			std::fprintf(stderr, "not a file: %s\n", input.c_str());
			return 1;
		}
		std::printf("%s\n", input.c_str());
		std::fflush(stdout);
		const std::vector<std::uint8_t> bytes = bytesOf(input);
		LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
	}
	std::printf("%zu inputs replayed\n", inputs.size());
	return 0;
}
