#include "core/variant/array.h"
#include "core/variant/variant.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <variant>
#include <vector>

// Copy-constructing, assigning and clearing one value of each of int, String and Array beside
// std::variant holding int64_t, std::string and a shared vector (an Array is shared by count).

namespace {

using StdArray = std::shared_ptr<std::vector<int64_t>>;
using StdValue = std::variant<std::monostate, int64_t, std::string, StdArray>;

const char *const TEXT = "a string long enough to leave small-string storage";

template <typename V>
void copy_assign_clear(benchmark::State &state, const V &p_source, const V &p_empty) {
	V target = p_empty;
	for (auto _ : state) {
		V copy(p_source);
		target = copy;
		benchmark::DoNotOptimize(&target);
		target = p_empty;
		benchmark::DoNotOptimize(&copy);
	}
	state.SetItemsProcessed(state.iterations());
}

void BM_VariantCopyAssignClearInt(benchmark::State &state) {
	copy_assign_clear(state, Variant(int64_t(42)), Variant());
}
BENCHMARK(BM_VariantCopyAssignClearInt);

void BM_StdVariantCopyAssignClearInt(benchmark::State &state) {
	copy_assign_clear(state, StdValue(int64_t(42)), StdValue());
}
BENCHMARK(BM_StdVariantCopyAssignClearInt);

void BM_VariantCopyAssignClearString(benchmark::State &state) {
	copy_assign_clear(state, Variant(String(TEXT)), Variant());
}
BENCHMARK(BM_VariantCopyAssignClearString);

void BM_StdVariantCopyAssignClearString(benchmark::State &state) {
	copy_assign_clear(state, StdValue(std::string(TEXT)), StdValue());
}
BENCHMARK(BM_StdVariantCopyAssignClearString);

void BM_VariantCopyAssignClearArray(benchmark::State &state) {
	Array a;
	for (int i = 0; i < 16; i++) {
		a.push_back(i);
	}
	copy_assign_clear(state, Variant(a), Variant());
}
BENCHMARK(BM_VariantCopyAssignClearArray);

void BM_StdVariantCopyAssignClearArray(benchmark::State &state) {
	StdArray a = std::make_shared<std::vector<int64_t>>();
	for (int i = 0; i < 16; i++) {
		a->push_back(i);
	}
	copy_assign_clear(state, StdValue(a), StdValue());
}
BENCHMARK(BM_StdVariantCopyAssignClearArray);

} // namespace
