#include "core/templates/vector.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

// Vector beside std::vector. Vector grows by powers of two of its byte size and copies by sharing,
// so a copy costs one atomic increment until the first write; the "copy and write" pair measures
// the full private copy a write then makes.

static void BM_Vector_PushBack(benchmark::State &state) {
	for (auto _ : state) {
		Vector<int> v;
		for (int64_t i = 0; i < state.range(0); i++) {
			v.push_back(int(i));
		}
		benchmark::DoNotOptimize(v.ptr());
	}
	state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Vector_PushBack)->Arg(16)->Arg(1000)->Arg(100000);

static void BM_StdVector_PushBack(benchmark::State &state) {
	for (auto _ : state) {
		std::vector<int> v;
		for (int64_t i = 0; i < state.range(0); i++) {
			v.push_back(int(i));
		}
		benchmark::DoNotOptimize(v.data());
	}
	state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StdVector_PushBack)->Arg(16)->Arg(1000)->Arg(100000);

static void BM_Vector_Copy(benchmark::State &state) {
	Vector<int> src;
	src.resize(int(state.range(0)));
	for (auto _ : state) {
		Vector<int> copy = src;
		benchmark::DoNotOptimize(copy.ptr());
	}
}
BENCHMARK(BM_Vector_Copy)->Arg(16)->Arg(1000)->Arg(100000);

static void BM_Vector_CopyAndWrite(benchmark::State &state) {
	Vector<int> src;
	src.resize(int(state.range(0)));
	for (auto _ : state) {
		Vector<int> copy = src;
		copy.write[0] = 1;
		benchmark::DoNotOptimize(copy.ptr());
	}
}
BENCHMARK(BM_Vector_CopyAndWrite)->Arg(16)->Arg(1000)->Arg(100000);

static void BM_StdVector_Copy(benchmark::State &state) {
	std::vector<int> src(state.range(0));
	for (auto _ : state) {
		std::vector<int> copy = src;
		benchmark::DoNotOptimize(copy.data());
	}
}
BENCHMARK(BM_StdVector_Copy)->Arg(16)->Arg(1000)->Arg(100000);

static void BM_Vector_CopyStrings(benchmark::State &state) {
	Vector<std::string> src;
	src.resize(int(state.range(0)));
	for (auto _ : state) {
		Vector<std::string> copy = src;
		copy.write[0] = "x";
		benchmark::DoNotOptimize(copy.ptr());
	}
}
BENCHMARK(BM_Vector_CopyStrings)->Arg(1000);

static void BM_StdVector_CopyStrings(benchmark::State &state) {
	std::vector<std::string> src(state.range(0));
	for (auto _ : state) {
		std::vector<std::string> copy = src;
		copy[0] = "x";
		benchmark::DoNotOptimize(copy.data());
	}
}
BENCHMARK(BM_StdVector_CopyStrings)->Arg(1000);
