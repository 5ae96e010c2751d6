// Calling a value type's built-in method in its three forms: by name (generic: the name is looked
// up and the arguments checked and converted on every call), validated (the function is found
// once, argument types are trusted) and pointer (raw values in and out). The peer is Lua 5.4
// calling a C function that does the same work on the same engine value, found by name in the
// globals on every call like the generic form. Then finding a method by name beside an
// absl::flat_hash_map from std::string to the function.

#include "core/math/vector2.h"
#include "core/object/property_info.h"
#include "core/templates/list.h"
#include "core/variant/array.h"
#include "core/variant/variant.h"

#include <absl/container/flat_hash_map.h>
#include <benchmark/benchmark.h>
#include <lua5.4/lua.hpp>

#include <string>

namespace {

struct Registered {
	Registered() {
		Variant::register_variant_constructors();
		Variant::register_variant_methods();
	}
};

void ensure_methods() {
	static Registered registered;
}

// The array benchmarks empty the array now and then so every form pays the same growth.
constexpr int ARRAY_RESET = 1024;

const StringName &name_length() {
	static const StringName name = "length";
	return name;
}
const StringName &name_dot() {
	static const StringName name = "dot";
	return name;
}
const StringName &name_push_back() {
	static const StringName name = "push_back";
	return name;
}

// --- String.length ---

void BM_VariantCall_StringLength_Generic(benchmark::State &state) {
	ensure_methods();
	Variant base = String("the quick brown fox");
	for (auto _ : state) {
		Variant ret;
		Callable::CallError ce;
		base.callp(name_length(), nullptr, 0, ret, ce);
		benchmark::DoNotOptimize(ret);
	}
}
BENCHMARK(BM_VariantCall_StringLength_Generic);

void BM_VariantCall_StringLength_Validated(benchmark::State &state) {
	ensure_methods();
	Variant base = String("the quick brown fox");
	const Variant::ValidatedBuiltInMethod fn = Variant::get_validated_builtin_method(Variant::STRING, name_length());
	Variant ret;
	for (auto _ : state) {
		fn(&base, nullptr, 0, &ret);
		benchmark::DoNotOptimize(ret);
	}
}
BENCHMARK(BM_VariantCall_StringLength_Validated);

void BM_VariantCall_StringLength_Pointer(benchmark::State &state) {
	ensure_methods();
	String base = "the quick brown fox";
	const Variant::PTRBuiltInMethod fn = Variant::get_ptr_builtin_method(Variant::STRING, name_length());
	int64_t ret = 0;
	for (auto _ : state) {
		fn(&base, nullptr, &ret, 0);
		benchmark::DoNotOptimize(ret);
	}
}
BENCHMARK(BM_VariantCall_StringLength_Pointer);

// --- Vector2.dot ---

void BM_VariantCall_Vector2Dot_Generic(benchmark::State &state) {
	ensure_methods();
	Variant base = Vector2(1.5, 2.5);
	const Variant arg = Vector2(3.0, -1.0);
	const Variant *args[] = { &arg };
	for (auto _ : state) {
		Variant ret;
		Callable::CallError ce;
		base.callp(name_dot(), args, 1, ret, ce);
		benchmark::DoNotOptimize(ret);
	}
}
BENCHMARK(BM_VariantCall_Vector2Dot_Generic);

void BM_VariantCall_Vector2Dot_Validated(benchmark::State &state) {
	ensure_methods();
	Variant base = Vector2(1.5, 2.5);
	const Variant arg = Vector2(3.0, -1.0);
	const Variant *args[] = { &arg };
	const Variant::ValidatedBuiltInMethod fn = Variant::get_validated_builtin_method(Variant::VECTOR2, name_dot());
	Variant ret;
	for (auto _ : state) {
		fn(&base, args, 1, &ret);
		benchmark::DoNotOptimize(ret);
	}
}
BENCHMARK(BM_VariantCall_Vector2Dot_Validated);

void BM_VariantCall_Vector2Dot_Pointer(benchmark::State &state) {
	ensure_methods();
	Vector2 base(1.5, 2.5);
	const Vector2 arg(3.0, -1.0);
	const void *args[] = { &arg };
	const Variant::PTRBuiltInMethod fn = Variant::get_ptr_builtin_method(Variant::VECTOR2, name_dot());
	double ret = 0;
	for (auto _ : state) {
		fn(&base, args, &ret, 1);
		benchmark::DoNotOptimize(ret);
	}
}
BENCHMARK(BM_VariantCall_Vector2Dot_Pointer);

// --- Array.push_back ---

void BM_VariantCall_ArrayPushBack_Generic(benchmark::State &state) {
	ensure_methods();
	Array array;
	Variant base = array;
	const Variant arg = int64_t(7);
	const Variant *args[] = { &arg };
	int n = 0;
	for (auto _ : state) {
		Variant ret;
		Callable::CallError ce;
		base.callp(name_push_back(), args, 1, ret, ce);
		if (++n == ARRAY_RESET) {
			array.clear();
			n = 0;
		}
	}
}
BENCHMARK(BM_VariantCall_ArrayPushBack_Generic);

void BM_VariantCall_ArrayPushBack_Validated(benchmark::State &state) {
	ensure_methods();
	Array array;
	Variant base = array;
	const Variant arg = int64_t(7);
	const Variant *args[] = { &arg };
	const Variant::ValidatedBuiltInMethod fn = Variant::get_validated_builtin_method(Variant::ARRAY, name_push_back());
	Variant ret;
	int n = 0;
	for (auto _ : state) {
		fn(&base, args, 1, &ret);
		if (++n == ARRAY_RESET) {
			array.clear();
			n = 0;
		}
	}
}
BENCHMARK(BM_VariantCall_ArrayPushBack_Validated);

void BM_VariantCall_ArrayPushBack_Pointer(benchmark::State &state) {
	ensure_methods();
	Array base;
	const Variant arg = int64_t(7);
	const void *args[] = { &arg };
	const Variant::PTRBuiltInMethod fn = Variant::get_ptr_builtin_method(Variant::ARRAY, name_push_back());
	int n = 0;
	for (auto _ : state) {
		fn(&base, args, nullptr, 1);
		if (++n == ARRAY_RESET) {
			base.clear();
			n = 0;
		}
	}
}
BENCHMARK(BM_VariantCall_ArrayPushBack_Pointer);

// --- Lua 5.4 calling C functions that do the same work on engine values held as userdata ---

int lua_string_length(lua_State *L) {
	const String *s = static_cast<const String *>(lua_touserdata(L, 1));
	lua_pushinteger(L, s->length());
	return 1;
}

int lua_vector2_dot(lua_State *L) {
	const Vector2 *a = static_cast<const Vector2 *>(lua_touserdata(L, 1));
	const Vector2 *b = static_cast<const Vector2 *>(lua_touserdata(L, 2));
	lua_pushnumber(L, a->dot(*b));
	return 1;
}

int lua_array_push_back(lua_State *L) {
	Array *a = static_cast<Array *>(lua_touserdata(L, 1));
	a->push_back(int64_t(lua_tointeger(L, 2)));
	return 0;
}

void BM_Lua_StringLength(benchmark::State &state) {
	String base = "the quick brown fox";
	lua_State *L = luaL_newstate();
	lua_register(L, "length", lua_string_length);
	for (auto _ : state) {
		lua_getglobal(L, "length");
		lua_pushlightuserdata(L, &base);
		lua_call(L, 1, 1);
		benchmark::DoNotOptimize(lua_tointeger(L, -1));
		lua_pop(L, 1);
	}
	lua_close(L);
}
BENCHMARK(BM_Lua_StringLength);

void BM_Lua_Vector2Dot(benchmark::State &state) {
	Vector2 base(1.5, 2.5);
	Vector2 arg(3.0, -1.0);
	lua_State *L = luaL_newstate();
	lua_register(L, "dot", lua_vector2_dot);
	for (auto _ : state) {
		lua_getglobal(L, "dot");
		lua_pushlightuserdata(L, &base);
		lua_pushlightuserdata(L, &arg);
		lua_call(L, 2, 1);
		benchmark::DoNotOptimize(lua_tonumber(L, -1));
		lua_pop(L, 1);
	}
	lua_close(L);
}
BENCHMARK(BM_Lua_Vector2Dot);

void BM_Lua_ArrayPushBack(benchmark::State &state) {
	Array base;
	lua_State *L = luaL_newstate();
	lua_register(L, "push_back", lua_array_push_back);
	int n = 0;
	for (auto _ : state) {
		lua_getglobal(L, "push_back");
		lua_pushlightuserdata(L, &base);
		lua_pushinteger(L, 7);
		lua_call(L, 2, 0);
		if (++n == ARRAY_RESET) {
			base.clear();
			n = 0;
		}
	}
	lua_close(L);
}
BENCHMARK(BM_Lua_ArrayPushBack);

// --- Finding a method by name ---

void BM_VariantCall_LookupByName(benchmark::State &state) {
	ensure_methods();
	const StringName names[] = { name_length(), name_dot(), name_push_back() };
	const Variant::Type types[] = { Variant::STRING, Variant::VECTOR2, Variant::ARRAY };
	int i = 0;
	for (auto _ : state) {
		benchmark::DoNotOptimize(Variant::get_validated_builtin_method(types[i], names[i]));
		i = i == 2 ? 0 : i + 1;
	}
}
BENCHMARK(BM_VariantCall_LookupByName);

void BM_AbslFlatHashMap_LookupByName(benchmark::State &state) {
	ensure_methods();
	// One table per type, as the engine keeps them, filled with the same methods.
	const Variant::Type types[] = { Variant::STRING, Variant::VECTOR2, Variant::ARRAY };
	absl::flat_hash_map<std::string, Variant::ValidatedBuiltInMethod> tables[3];
	for (int t = 0; t < 3; t++) {
		Callable::CallError ce;
		Variant sample;
		Variant::construct(types[t], sample, nullptr, 0, ce);
		List<MethodInfo> methods;
		sample.get_method_list(&methods);
		for (const MethodInfo &m : methods) {
			tables[t][m.name.utf8().get_data()] = Variant::get_validated_builtin_method(types[t], StringName(m.name));
		}
	}
	const std::string names[] = { "length", "dot", "push_back" };
	int i = 0;
	for (auto _ : state) {
		benchmark::DoNotOptimize(tables[i].find(names[i])->second);
		i = i == 2 ? 0 : i + 1;
	}
}
BENCHMARK(BM_AbslFlatHashMap_LookupByName);

} // namespace
