#include "core/Entity.h"
#include "core/MatrixStack.h"
#include "core/RenderOptions.h"
#include "core/Step.h"
#include "core/Transform.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {
constexpr int kEntities = 10000;

// A root holding 10,000 entities, each under a wrapping transform placed on a 100 x 100 grid.
struct Scene {
	Transform root;
	std::vector<Entity*> entities;

	Scene() {
		for (int i = 0; i < kEntities; ++i) {
			Entity* entity = new Entity();
			root.addChild(entity, true)->translate(static_cast<float>(i % 100), static_cast<float>(i / 100), 0.0f, false);
			entities.push_back(entity);
		}
		readWorldMatrices();
	}

	float readWorldMatrices() {
		float sum = 0.0f;
		for (Entity* e : entities) sum += e->childTransform->getCumulativeModelMatrix()[3][0];
		return sum;
	}

	void render() {
		MatrixStack stack;
		RenderOptions options;
		root.render(&stack, &options);
	}
};

// Reports the time per entity besides the time per walk.
void perEntity(benchmark::State& state) {
	state.counters["per_entity"] = benchmark::Counter(kEntities, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_UpdateUnchanged(benchmark::State& state) {
	Scene scene;
	for (auto _ : state) scene.root.update(&quen::step);
	perEntity(state);
}

void BM_RenderUnchanged(benchmark::State& state) {
	Scene scene;
	for (auto _ : state) scene.render();
	perEntity(state);
}

void BM_WorldMatricesUnchanged(benchmark::State& state) {
	Scene scene;
	for (auto _ : state) benchmark::DoNotOptimize(scene.readWorldMatrices());
	perEntity(state);
}

// Moving the root marks every cached world matrix below it; reading them all recomputes each.
void BM_WorldMatricesAfterMovingRoot(benchmark::State& state) {
	Scene scene;
	float step = 1.0f;
	for (auto _ : state) {
		scene.root.translate(step, 0.0f, 0.0f, true);
		step = -step;
		benchmark::DoNotOptimize(scene.readWorldMatrices());
	}
	perEntity(state);
}

// A whole frame's walk after the root moved: update, render and every world matrix.
void BM_FrameAfterMovingRoot(benchmark::State& state) {
	Scene scene;
	float step = 1.0f;
	for (auto _ : state) {
		scene.root.translate(step, 0.0f, 0.0f, true);
		step = -step;
		scene.root.update(&quen::step);
		scene.render();
		benchmark::DoNotOptimize(scene.readWorldMatrices());
	}
	perEntity(state);
}
}

BENCHMARK(BM_UpdateUnchanged);
BENCHMARK(BM_RenderUnchanged);
BENCHMARK(BM_WorldMatricesUnchanged);
BENCHMARK(BM_WorldMatricesAfterMovingRoot);
BENCHMARK(BM_FrameAfterMovingRoot);
