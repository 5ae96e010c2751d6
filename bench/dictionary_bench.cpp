#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant.h"

#include <benchmark/benchmark.h>
#include <tsl/robin_map.h>
#include <xxhash.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// The value-keyed dictionary beside tsl::robin_map and std::unordered_map over integer and
// string keys (insert a batch, then look every key up), and the value hash of a byte buffer
// beside xxHash over the same bytes.

namespace {

constexpr int BATCH = 4096;

std::string key_text(int p_i) {
	return "key number " + std::to_string(p_i * 7919);
}

void BM_DictionaryIntInsertLookup(benchmark::State &state) {
	std::vector<Variant> keys;
	for (int i = 0; i < BATCH; i++) {
		keys.emplace_back(int64_t(i) * 7919);
	}
	for (auto _ : state) {
		Dictionary d;
		for (int i = 0; i < BATCH; i++) {
			d[keys[i]] = i;
		}
		int64_t sum = 0;
		for (int i = 0; i < BATCH; i++) {
			sum += int64_t(*d.get_value_ptr(keys[i]));
		}
		benchmark::DoNotOptimize(sum);
	}
	state.SetItemsProcessed(state.iterations() * BATCH);
}
BENCHMARK(BM_DictionaryIntInsertLookup);

template <typename Map>
void int_map_insert_lookup(benchmark::State &state) {
	for (auto _ : state) {
		Map m;
		for (int i = 0; i < BATCH; i++) {
			m[int64_t(i) * 7919] = i;
		}
		int64_t sum = 0;
		for (int i = 0; i < BATCH; i++) {
			sum += m.find(int64_t(i) * 7919)->second;
		}
		benchmark::DoNotOptimize(sum);
	}
	state.SetItemsProcessed(state.iterations() * BATCH);
}

void BM_RobinMapIntInsertLookup(benchmark::State &state) {
	int_map_insert_lookup<tsl::robin_map<int64_t, int64_t>>(state);
}
BENCHMARK(BM_RobinMapIntInsertLookup);

void BM_UnorderedMapIntInsertLookup(benchmark::State &state) {
	int_map_insert_lookup<std::unordered_map<int64_t, int64_t>>(state);
}
BENCHMARK(BM_UnorderedMapIntInsertLookup);

void BM_DictionaryStringInsertLookup(benchmark::State &state) {
	std::vector<Variant> keys;
	for (int i = 0; i < BATCH; i++) {
		keys.emplace_back(String(key_text(i).c_str()));
	}
	for (auto _ : state) {
		Dictionary d;
		for (int i = 0; i < BATCH; i++) {
			d[keys[i]] = i;
		}
		int64_t sum = 0;
		for (int i = 0; i < BATCH; i++) {
			sum += int64_t(*d.get_value_ptr(keys[i]));
		}
		benchmark::DoNotOptimize(sum);
	}
	state.SetItemsProcessed(state.iterations() * BATCH);
}
BENCHMARK(BM_DictionaryStringInsertLookup);

template <typename Map>
void string_map_insert_lookup(benchmark::State &state) {
	std::vector<std::string> keys;
	for (int i = 0; i < BATCH; i++) {
		keys.push_back(key_text(i));
	}
	for (auto _ : state) {
		Map m;
		for (int i = 0; i < BATCH; i++) {
			m[keys[i]] = i;
		}
		int64_t sum = 0;
		for (int i = 0; i < BATCH; i++) {
			sum += m.find(keys[i])->second;
		}
		benchmark::DoNotOptimize(sum);
	}
	state.SetItemsProcessed(state.iterations() * BATCH);
}

void BM_RobinMapStringInsertLookup(benchmark::State &state) {
	string_map_insert_lookup<tsl::robin_map<std::string, int64_t>>(state);
}
BENCHMARK(BM_RobinMapStringInsertLookup);

void BM_UnorderedMapStringInsertLookup(benchmark::State &state) {
	string_map_insert_lookup<std::unordered_map<std::string, int64_t>>(state);
}
BENCHMARK(BM_UnorderedMapStringInsertLookup);

void BM_VariantHashBytes(benchmark::State &state) {
	PackedByteArray bytes;
	bytes.resize(int(state.range(0)));
	for (int i = 0; i < bytes.size(); i++) {
		bytes.write[i] = uint8_t(i * 31);
	}
	const Variant value = bytes;
	for (auto _ : state) {
		benchmark::DoNotOptimize(value.hash());
	}
	state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_VariantHashBytes)->Arg(64)->Arg(4096);

void BM_XxHash32Bytes(benchmark::State &state) {
	std::vector<uint8_t> bytes(size_t(state.range(0)));
	for (size_t i = 0; i < bytes.size(); i++) {
		bytes[i] = uint8_t(i * 31);
	}
	for (auto _ : state) {
		benchmark::DoNotOptimize(XXH32(bytes.data(), bytes.size(), 0x7F07C65));
	}
	state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_XxHash32Bytes)->Arg(64)->Arg(4096);

} // namespace
