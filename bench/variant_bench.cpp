#include "core/math/transform_3d.h"
#include "core/variant/variant.h"

#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <variant>
#include <vector>

// The dynamic value beside std::variant over comparable payloads: copying a batch of mixed
// values (numbers inline, strings shared by count against std::string's deep copy, a boxed
// transform against an inline array) and hashing a batch of integers.

namespace {

constexpr int BATCH = 1024;

using StdValue = std::variant<std::monostate, int64_t, double, std::string, std::array<float, 12>>;
// std::hash has no array alternative: the hashing peer keeps the hashable ones.
using StdKey = std::variant<std::monostate, int64_t, double, std::string>;

std::vector<Variant> make_values() {
	std::vector<Variant> values;
	for (int i = 0; i < BATCH; i++) {
		switch (i % 4) {
			case 0:
				values.emplace_back(int64_t(i));
				break;
			case 1:
				values.emplace_back(double(i) * 0.5);
				break;
			case 2:
				values.emplace_back(String("a string long enough to leave small-string storage"));
				break;
			default:
				values.emplace_back(Transform3D(Basis(), Vector3(float(i), 0, 0)));
				break;
		}
	}
	return values;
}

std::vector<StdValue> make_std_values() {
	std::vector<StdValue> values;
	for (int i = 0; i < BATCH; i++) {
		switch (i % 4) {
			case 0:
				values.emplace_back(int64_t(i));
				break;
			case 1:
				values.emplace_back(double(i) * 0.5);
				break;
			case 2:
				values.emplace_back(std::string("a string long enough to leave small-string storage"));
				break;
			default:
				values.emplace_back(std::array<float, 12>{ 1, 0, 0, 0, 1, 0, 0, 0, 1, float(i), 0, 0 });
				break;
		}
	}
	return values;
}

void BM_VariantCopyMixed(benchmark::State &state) {
	std::vector<Variant> source = make_values();
	for (auto _ : state) {
		std::vector<Variant> copy = source;
		benchmark::DoNotOptimize(copy.data());
	}
	state.SetItemsProcessed(state.iterations() * BATCH);
}
BENCHMARK(BM_VariantCopyMixed);

void BM_StdVariantCopyMixed(benchmark::State &state) {
	std::vector<StdValue> source = make_std_values();
	for (auto _ : state) {
		std::vector<StdValue> copy = source;
		benchmark::DoNotOptimize(copy.data());
	}
	state.SetItemsProcessed(state.iterations() * BATCH);
}
BENCHMARK(BM_StdVariantCopyMixed);

void BM_VariantHashInts(benchmark::State &state) {
	std::vector<Variant> values;
	for (int i = 0; i < BATCH; i++) {
		values.emplace_back(int64_t(i) * 7919);
	}
	for (auto _ : state) {
		uint32_t h = 0;
		for (const Variant &v : values) {
			h ^= v.hash();
		}
		benchmark::DoNotOptimize(h);
	}
	state.SetItemsProcessed(state.iterations() * BATCH);
}
BENCHMARK(BM_VariantHashInts);

void BM_StdVariantHashInts(benchmark::State &state) {
	std::vector<StdKey> values;
	for (int i = 0; i < BATCH; i++) {
		values.emplace_back(int64_t(i) * 7919);
	}
	std::hash<StdKey> hasher;
	for (auto _ : state) {
		size_t h = 0;
		for (const StdKey &v : values) {
			h ^= hasher(v);
		}
		benchmark::DoNotOptimize(h);
	}
	state.SetItemsProcessed(state.iterations() * BATCH);
}
BENCHMARK(BM_StdVariantHashInts);

} // namespace
