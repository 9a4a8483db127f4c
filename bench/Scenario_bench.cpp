// Constructing and loading a scenario of 50 textures and 10 sounds, then freeing it.
#include "content/Scenario.h"
#include "core/Quen.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {
// The engine's own assets, found through VANTOR_SOURCE_DIR set at build time; the copied image and
// sound come from here.
const fs::path source = fs::path(VANTOR_SOURCE_DIR) / "assets" / "engine basics";

// A working folder with the scenario and its files; the engine started in it.
void prepare() {
	// mkdtemp fills in the trailing XXXXXX in place, so afterwards the pattern holds the new
	// folder's path.
	std::string pattern = (fs::temp_directory_path() / "vantor-bench-XXXXXX").string();
	if (mkdtemp(pattern.data()) == nullptr) std::abort();
	fs::current_path(pattern);
	fs::create_directories("assets/textures");
	fs::create_directories("assets/audio");
	// The engine's basic assets are linked here, not copied.
	fs::create_directory_symlink(source, "assets/engine basics");
	std::string assets;
	for (int i = 0; i < 50; ++i) {
		const std::string name = "t" + std::to_string(i) + ".jpg";
		fs::copy_file(source / "img_dorit.jpg", "assets/textures/" + name);
		assets += "{\"id\": \"t" + std::to_string(i) + "\", \"type\": \"texture\", \"src\": \"" + name + "\"},";
	}
	for (int i = 0; i < 10; ++i) {
		const std::string name = "s" + std::to_string(i) + ".ogg";
		fs::copy_file(source / "SCENE.ogg", "assets/audio/" + name);
		assets += "{\"id\": \"s" + std::to_string(i) + "\", \"type\": \"audio\", \"src\": \"" + name + "\"},";
	}
	// Drops the comma after the last of the 60 entries so the JSON array is valid.
	assets.pop_back();
	std::ofstream("assets/scenario.json") << "{\"assets\": [" << assets << "]}";
	quen::initialize();
}

void BM_ConstructAndLoadScenario(benchmark::State& state) {
	// Preparation runs once per process, though this function runs again for each of the three
	// repetitions.
	static bool prepared = false;
	if (!prepared) {
		prepare();
		delete new Scenario("assets/scenario.json");  // the DEFAULT assets are made once per process
		prepared = true;
	}
	for (auto _ : state) {
		auto* scenario = new Scenario("assets/scenario.json");
		scenario->load();
		benchmark::DoNotOptimize(scenario);
		// Freeing stays outside the timed span, so the time covers construction and loading only.
		state.PauseTiming();
		delete scenario;
		state.ResumeTiming();
	}
	// 60 is the 50 textures plus the 10 sounds written by prepare.
	state.counters["assets"] = 60;
}
}

BENCHMARK(BM_ConstructAndLoadScenario)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3);
