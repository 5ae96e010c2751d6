#include "core/templates/local_vector.h"

#include <benchmark/benchmark.h>

#include <vector>

// LocalVector beside std::vector: both own their block alone and grow by doubling, so appending
// and clearing for reuse should cost the same. Fresh appends compare with BM_StdVector_PushBack
// in vector_bench.cpp.

static void BM_LocalVector_PushBack(benchmark::State &state) {
	for (auto _ : state) {
		LocalVector<int> v;
		for (int64_t i = 0; i < state.range(0); i++) {
			v.push_back(int(i));
		}
		benchmark::DoNotOptimize(v.ptr());
	}
	state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LocalVector_PushBack)->Arg(16)->Arg(1000)->Arg(100000);

// The steady state of a per-frame list: cleared and refilled without allocating.
static void BM_LocalVector_ClearRefill(benchmark::State &state) {
	LocalVector<int> v;
	for (auto _ : state) {
		v.clear();
		for (int64_t i = 0; i < state.range(0); i++) {
			v.push_back(int(i));
		}
		benchmark::DoNotOptimize(v.ptr());
	}
	state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LocalVector_ClearRefill)->Arg(1000);

static void BM_StdVector_ClearRefill(benchmark::State &state) {
	std::vector<int> v;
	for (auto _ : state) {
		v.clear();
		for (int64_t i = 0; i < state.range(0); i++) {
			v.push_back(int(i));
		}
		benchmark::DoNotOptimize(v.data());
	}
	state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StdVector_ClearRefill)->Arg(1000);
