// Loading an exported-looking mesh: a torus of 256 x 128 quads with positions, texture
// coordinates and normals (about 5 MB of text), as it is and with one 64-corner face added, the
// kind of file whose faces are compared with their triangles after reading.
#include "GlContext.h"
#include "render/ObjLoader.h"
#include "render/TriMesh.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {
std::string torus(int around, int across) {
	std::ostringstream obj;
	obj.setf(std::ios::fixed);
	obj.precision(6);
	const auto angle = [](int i, int n) { return 2.0 * M_PI * i / n; };
	for (int i = 0; i < around; ++i) {
		for (int j = 0; j < across; ++j) {
			const double a = angle(i, around), b = angle(j, across);
			obj << "v " << (2 + 0.5 * std::cos(b)) * std::cos(a) << ' ' << (2 + 0.5 * std::cos(b)) * std::sin(a) << ' '
				<< 0.5 * std::sin(b) << '\n';
			obj << "vt " << double(i) / around << ' ' << double(j) / across << '\n';
			obj << "vn " << std::cos(b) * std::cos(a) << ' ' << std::cos(b) * std::sin(a) << ' ' << std::sin(b) << '\n';
		}
	}
	const auto corner = [&](int i, int j) { return std::to_string((i % around) * across + (j % across) + 1); };
	for (int i = 0; i < around; ++i) {
		for (int j = 0; j < across; ++j) {
			obj << 'f';
			for (const auto& [a, b] : {std::pair{i, j}, {i + 1, j}, {i + 1, j + 1}, {i, j + 1}}) {
				const std::string k = corner(a, b);
				obj << ' ' << k << '/' << k << '/' << k;
			}
			obj << '\n';
		}
	}
	return obj.str();
}

// The outer rim of the first 64 steps around, as one face.
std::string rimFace() {
	std::string face = "f";
	for (int i = 0; i < 64; ++i) face += ' ' + std::to_string(i * 128 + 1);
	return face + '\n';
}

void load(benchmark::State& state, const std::string& text) {
	GlContext::ensure();
	const std::string path = (std::filesystem::temp_directory_path() / "vantor-bench-torus.obj").string();
	std::ofstream(path, std::ios::binary) << text;
	size_t triangles = 0;
	for (auto _ : state) {
		triangles = 0;
		for (TriMesh* mesh : loadObjMeshes(path, false)) {
			triangles += mesh->indices.size() / 3;
			delete mesh;
		}
	}
	std::filesystem::remove(path);
	state.counters["triangles"] = static_cast<double>(triangles);
	state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}

void BM_LoadQuadMesh(benchmark::State& state) {
	load(state, torus(256, 128));
}

void BM_LoadQuadMeshWithOneLargeFace(benchmark::State& state) {
	load(state, torus(256, 128) + rimFace());
}
}

BENCHMARK(BM_LoadQuadMesh)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_LoadQuadMeshWithOneLargeFace)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
