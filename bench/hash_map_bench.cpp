#include "core/templates/hash_map.h"

#include <absl/container/flat_hash_map.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <unordered_map>
#include <vector>

// HashMap beside std::unordered_map (node-based like it) and absl::flat_hash_map (open addressing
// with inline entries), on random 32-bit keys: 1000 keys (tables in L1/L2), 20000 (L2/L3) and
// 200000 (beyond a core's share of L3, where every lookup is a few cache misses).

namespace {

std::vector<uint32_t> random_keys(size_t p_count, uint32_t p_seed) {
	std::mt19937 rng(p_seed);
	std::vector<uint32_t> keys(p_count);
	for (uint32_t &k : keys) {
		k = rng();
	}
	return keys;
}

// One interface over the three maps.
struct EngineMap {
	HashMap<uint32_t, uint32_t> m;
	void insert(uint32_t k, uint32_t v) { m.insert(k, v); }
	const uint32_t *lookup(uint32_t k) const { return m.value_pointer(k); }
	bool erase(uint32_t k) { return m.erase(k); }
};

struct StdMap {
	std::unordered_map<uint32_t, uint32_t> m;
	void insert(uint32_t k, uint32_t v) { m[k] = v; }
	const uint32_t *lookup(uint32_t k) const {
		auto it = m.find(k);
		return it == m.end() ? nullptr : &it->second;
	}
	bool erase(uint32_t k) { return m.erase(k) > 0; }
};

struct AbslMap {
	absl::flat_hash_map<uint32_t, uint32_t> m;
	void insert(uint32_t k, uint32_t v) { m[k] = v; }
	const uint32_t *lookup(uint32_t k) const {
		auto it = m.find(k);
		return it == m.end() ? nullptr : &it->second;
	}
	bool erase(uint32_t k) { return m.erase(k) > 0; }
};

template <typename M>
void BM_Insert(benchmark::State &state) {
	const std::vector<uint32_t> keys = random_keys(state.range(0), 1);
	for (auto _ : state) {
		M map;
		for (uint32_t k : keys) {
			map.insert(k, k);
		}
		benchmark::DoNotOptimize(map);
	}
	state.SetItemsProcessed(state.iterations() * keys.size());
}

template <typename M>
void BM_LookupHit(benchmark::State &state) {
	std::vector<uint32_t> keys = random_keys(state.range(0), 2);
	M map;
	for (uint32_t k : keys) {
		map.insert(k, k);
	}
	std::shuffle(keys.begin(), keys.end(), std::mt19937(3));
	for (auto _ : state) {
		uint32_t sum = 0;
		for (uint32_t k : keys) {
			sum += *map.lookup(k);
		}
		benchmark::DoNotOptimize(sum);
	}
	state.SetItemsProcessed(state.iterations() * keys.size());
}

template <typename M>
void BM_LookupMiss(benchmark::State &state) {
	const std::vector<uint32_t> keys = random_keys(state.range(0), 4);
	const std::vector<uint32_t> absent = random_keys(state.range(0), 5);
	M map;
	for (uint32_t k : keys) {
		map.insert(k, k);
	}
	for (auto _ : state) {
		uint32_t found = 0;
		for (uint32_t k : absent) {
			found += map.lookup(k) != nullptr;
		}
		benchmark::DoNotOptimize(found);
	}
	state.SetItemsProcessed(state.iterations() * absent.size());
}

// Erases and reinserts every key, so the table stays at its size.
template <typename M>
void BM_EraseInsert(benchmark::State &state) {
	std::vector<uint32_t> keys = random_keys(state.range(0), 6);
	M map;
	for (uint32_t k : keys) {
		map.insert(k, k);
	}
	std::shuffle(keys.begin(), keys.end(), std::mt19937(7));
	for (auto _ : state) {
		for (uint32_t k : keys) {
			map.erase(k);
			map.insert(k, k);
		}
		benchmark::ClobberMemory();
	}
	state.SetItemsProcessed(state.iterations() * keys.size());
}

} // namespace

#define HASH_MAP_BENCH(m_fn)                                                                                \
	BENCHMARK_TEMPLATE(m_fn, EngineMap)->Arg(1000)->Arg(20000)->Arg(200000)->Name(#m_fn "/HashMap");        \
	BENCHMARK_TEMPLATE(m_fn, StdMap)->Arg(1000)->Arg(20000)->Arg(200000)->Name(#m_fn "/std_unordered_map"); \
	BENCHMARK_TEMPLATE(m_fn, AbslMap)->Arg(1000)->Arg(20000)->Arg(200000)->Name(#m_fn "/absl_flat_hash_map");

HASH_MAP_BENCH(BM_Insert)
HASH_MAP_BENCH(BM_LookupHit)
HASH_MAP_BENCH(BM_LookupMiss)
HASH_MAP_BENCH(BM_EraseInsert)
