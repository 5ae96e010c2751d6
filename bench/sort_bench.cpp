#include "core/templates/sort_array.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

// SortArray beside std::sort on the same inputs; both are introsorts, so the gap is the cost of
// the comparator bound checks and the moves.

static std::vector<int> random_ints(int64_t p_n) {
	std::mt19937 rng(42);
	std::vector<int> v(p_n);
	for (int &x : v) {
		x = int(rng());
	}
	return v;
}

static std::vector<std::string> random_strings(int64_t p_n) {
	std::mt19937 rng(42);
	std::vector<std::string> v(p_n);
	for (std::string &s : v) {
		s = "key_" + std::to_string(rng() % 1000000) + "_suffix_long_enough_to_allocate";
	}
	return v;
}

template <typename T, typename Make>
static void sort_engine(benchmark::State &state, Make p_make) {
	const std::vector<T> input = p_make(state.range(0));
	std::vector<T> v;
	for (auto _ : state) {
		state.PauseTiming();
		v = input;
		state.ResumeTiming();
		SortArray<T>().sort(v.data(), int64_t(v.size()));
		benchmark::ClobberMemory();
	}
	state.SetItemsProcessed(state.iterations() * state.range(0));
}

template <typename T, typename Make>
static void sort_std(benchmark::State &state, Make p_make) {
	const std::vector<T> input = p_make(state.range(0));
	std::vector<T> v;
	for (auto _ : state) {
		state.PauseTiming();
		v = input;
		state.ResumeTiming();
		std::sort(v.begin(), v.end());
		benchmark::ClobberMemory();
	}
	state.SetItemsProcessed(state.iterations() * state.range(0));
}

static void BM_SortArray_Int(benchmark::State &state) {
	sort_engine<int>(state, random_ints);
}
static void BM_StdSort_Int(benchmark::State &state) {
	sort_std<int>(state, random_ints);
}
static void BM_SortArray_String(benchmark::State &state) {
	sort_engine<std::string>(state, random_strings);
}
static void BM_StdSort_String(benchmark::State &state) {
	sort_std<std::string>(state, random_strings);
}

BENCHMARK(BM_SortArray_Int)->Arg(1000)->Arg(100000)->Arg(1000000);
BENCHMARK(BM_StdSort_Int)->Arg(1000)->Arg(100000)->Arg(1000000);
BENCHMARK(BM_SortArray_String)->Arg(1000)->Arg(100000);
BENCHMARK(BM_StdSort_String)->Arg(1000)->Arg(100000);
