#include "core/os/memory.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

// The engine allocator beside the system allocator it wraps: the header and counters are its cost.
static void BM_Memory_AllocFree(benchmark::State &state) {
	for (auto _ : state) {
		void *p = Memory::alloc_static(state.range(0));
		benchmark::DoNotOptimize(p);
		Memory::free_static(p);
	}
}
BENCHMARK(BM_Memory_AllocFree)->Arg(16)->Arg(256)->Arg(4096);

static void BM_Malloc_AllocFree(benchmark::State &state) {
	for (auto _ : state) {
		void *p = malloc(state.range(0));
		benchmark::DoNotOptimize(p);
		free(p);
	}
}
BENCHMARK(BM_Malloc_AllocFree)->Arg(16)->Arg(256)->Arg(4096);
