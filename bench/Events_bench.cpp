#include "core/EventManager.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int EVENTS = 1000;
constexpr int LISTENERS = 4;

void addListeners(quen::EventManager& manager, long& heard) {
	for (int i = 0; i < LISTENERS; ++i) manager.addEventListener("tick", [&heard](quen::Event* e) { heard += e->tag.size(); });
}

// Queuing 1,000 events and dispatching them to 4 listeners each: the whole cost of a busy step.
void BM_QueueAndDispatch(benchmark::State& state) {
	quen::EventManager manager;
	long heard = 0;
	addListeners(manager, heard);
	for (auto _ : state) {
		for (int i = 0; i < EVENTS; ++i) manager.triggerEvent("tick");
		manager.update(nullptr);
	}
	benchmark::DoNotOptimize(heard);
	state.SetItemsProcessed(state.iterations() * EVENTS);
}
BENCHMARK(BM_QueueAndDispatch);

// The dispatch alone: 1,000 events already queued, 4 listeners each, events freed afterwards.
void BM_Dispatch(benchmark::State& state) {
	quen::EventManager manager;
	long heard = 0;
	addListeners(manager, heard);
	for (auto _ : state) {
		state.PauseTiming();
		for (int i = 0; i < EVENTS; ++i) manager.triggerEvent("tick");
		state.ResumeTiming();
		manager.update(nullptr);
	}
	benchmark::DoNotOptimize(heard);
	state.SetItemsProcessed(state.iterations() * EVENTS);
}
BENCHMARK(BM_Dispatch);

}
