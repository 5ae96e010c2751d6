#include "core/string/string_name.h"

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_set>
#include <vector>

// Interned names beside the usual standard-library interning: a set of std::string whose
// element address is the name's identity. Each lookup finds a name that already exists, as
// almost every name lookup in the engine does.

namespace {

// The name table must exist before any benchmark makes a name.
struct NameTableLifetime {
	NameTableLifetime() { StringName::setup(); }
	~NameTableLifetime() { StringName::cleanup(); }
} name_table_lifetime;

const char *const texts[] = {
	"position",
	"rotation",
	"scale",
	"visible",
	"modulate",
	"name",
	"owner",
	"script",
	"_ready",
	"_process",
	"_physics_process",
	"_input",
	"pressed",
	"toggled",
	"text",
	"size",
	"global_position",
	"transform",
	"material",
	"mesh",
	"velocity",
	"collision_layer",
	"collision_mask",
	"process_mode",
	"z_index",
	"texture",
	"offset",
	"theme",
	"custom_minimum_size",
	"mouse_filter",
	"anchor_left",
	"anchor_right",
};
constexpr int text_count = int(sizeof(texts) / sizeof(texts[0]));

} // namespace

static void BM_StringName_FromText(benchmark::State &state) {
	std::vector<StringName> held(texts, texts + text_count);
	int i = 0;
	for (auto _ : state) {
		StringName n(texts[i]);
		benchmark::DoNotOptimize(n);
		i = (i + 1) % text_count;
	}
}
BENCHMARK(BM_StringName_FromText);

static void BM_StringName_FromString(benchmark::State &state) {
	std::vector<StringName> held(texts, texts + text_count);
	std::vector<String> strings(texts, texts + text_count);
	int i = 0;
	for (auto _ : state) {
		StringName n(strings[i]);
		benchmark::DoNotOptimize(n);
		i = (i + 1) % text_count;
	}
}
BENCHMARK(BM_StringName_FromString);

static void BM_StringName_FromStaticText(benchmark::State &state) {
	std::vector<StringName> held(texts, texts + text_count);
	int i = 0;
	for (auto _ : state) {
		StringName n(StaticNameText(texts[i]));
		benchmark::DoNotOptimize(n);
		i = (i + 1) % text_count;
	}
}
BENCHMARK(BM_StringName_FromStaticText);

// The function-local static name: made once, then a copy of the cached name per use.
static void BM_StringName_StaticName(benchmark::State &state) {
	for (auto _ : state) {
		StringName n = SNAME("position");
		benchmark::DoNotOptimize(n);
	}
}
BENCHMARK(BM_StringName_StaticName);

static void BM_StdUnorderedSet_Intern(benchmark::State &state) {
	std::unordered_set<std::string> table(texts, texts + text_count);
	int i = 0;
	for (auto _ : state) {
		const std::string *n = &*table.emplace(texts[i]).first;
		benchmark::DoNotOptimize(n);
		i = (i + 1) % text_count;
	}
}
BENCHMARK(BM_StdUnorderedSet_Intern);

// Names that nobody else holds: each construction makes the entry and its release frees it.
static void BM_StringName_FromTextUnheld(benchmark::State &state) {
	int i = 0;
	for (auto _ : state) {
		StringName n(texts[i]);
		benchmark::DoNotOptimize(n);
		i = (i + 1) % text_count;
	}
}
BENCHMARK(BM_StringName_FromTextUnheld);

static void BM_StdUnorderedSet_InternUnheld(benchmark::State &state) {
	std::unordered_set<std::string> table;
	int i = 0;
	for (auto _ : state) {
		auto it = table.emplace(texts[i]).first;
		benchmark::DoNotOptimize(&*it);
		table.erase(it);
		i = (i + 1) % text_count;
	}
}
BENCHMARK(BM_StdUnorderedSet_InternUnheld);
