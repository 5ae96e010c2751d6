#include "core/templates/rb_map.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

// RBMap beside std::map, both node-based red-black trees, on random 32-bit keys; the in-order
// walk is where RBMap's neighbour links should pay off.

namespace {

std::vector<uint32_t> random_keys(size_t p_count, uint32_t p_seed) {
	std::mt19937 rng(p_seed);
	std::vector<uint32_t> keys(p_count);
	for (uint32_t &k : keys) {
		k = rng();
	}
	return keys;
}

struct EngineTree {
	RBMap<uint32_t, uint32_t> m;
	void insert(uint32_t k, uint32_t v) { m.insert(k, v); }
	const uint32_t *lookup(uint32_t k) const {
		const auto *e = m.find(k);
		return e ? &e->value : nullptr;
	}
	bool erase(uint32_t k) { return m.erase(k); }
	uint64_t sum() const {
		uint64_t s = 0;
		for (const auto *e = m.front(); e; e = e->next()) {
			s += e->value;
		}
		return s;
	}
};

struct StdTree {
	std::map<uint32_t, uint32_t> m;
	void insert(uint32_t k, uint32_t v) { m[k] = v; }
	const uint32_t *lookup(uint32_t k) const {
		auto it = m.find(k);
		return it == m.end() ? nullptr : &it->second;
	}
	bool erase(uint32_t k) { return m.erase(k) > 0; }
	uint64_t sum() const {
		uint64_t s = 0;
		for (const auto &kv : m) {
			s += kv.second;
		}
		return s;
	}
};

template <typename M>
void BM_TreeInsert(benchmark::State &state) {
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
void BM_TreeLookup(benchmark::State &state) {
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
void BM_TreeEraseInsert(benchmark::State &state) {
	std::vector<uint32_t> keys = random_keys(state.range(0), 4);
	M map;
	for (uint32_t k : keys) {
		map.insert(k, k);
	}
	std::shuffle(keys.begin(), keys.end(), std::mt19937(5));
	for (auto _ : state) {
		for (uint32_t k : keys) {
			map.erase(k);
			map.insert(k, k);
		}
		benchmark::ClobberMemory();
	}
	state.SetItemsProcessed(state.iterations() * keys.size());
}

template <typename M>
void BM_TreeIterate(benchmark::State &state) {
	const std::vector<uint32_t> keys = random_keys(state.range(0), 6);
	M map;
	for (uint32_t k : keys) {
		map.insert(k, k);
	}
	for (auto _ : state) {
		benchmark::DoNotOptimize(map.sum());
	}
	state.SetItemsProcessed(state.iterations() * keys.size());
}

} // namespace

#define RB_MAP_BENCH(m_fn)                                                              \
	BENCHMARK_TEMPLATE(m_fn, EngineTree)->Arg(1000)->Arg(100000)->Name(#m_fn "/RBMap"); \
	BENCHMARK_TEMPLATE(m_fn, StdTree)->Arg(1000)->Arg(100000)->Name(#m_fn "/std_map");

RB_MAP_BENCH(BM_TreeInsert)
RB_MAP_BENCH(BM_TreeLookup)
RB_MAP_BENCH(BM_TreeEraseInsert)
RB_MAP_BENCH(BM_TreeIterate)
