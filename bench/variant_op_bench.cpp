// Evaluating "+" and "*" through the generic, validated and pointer forms of the operator table,
// beside Lua 5.4's lua_arith on its own stack values.

#include "core/variant/variant.h"

#include <benchmark/benchmark.h>
#include <lua5.4/lua.hpp>

namespace {

struct Registered {
	Registered() {
		Variant::register_variant_operators();
	}
};

void ensure_operators() {
	static Registered registered;
}

template <Variant::Operator OP>
void BM_EvaluateGeneric(benchmark::State &state) {
	ensure_operators();
	const Variant a = int64_t(12345);
	const Variant b = int64_t(678);
	Variant r;
	bool valid = false;
	for (auto _ : state) {
		Variant::evaluate(OP, a, b, r, valid);
		benchmark::DoNotOptimize(r);
	}
}
BENCHMARK_TEMPLATE(BM_EvaluateGeneric, Variant::OP_ADD);
BENCHMARK_TEMPLATE(BM_EvaluateGeneric, Variant::OP_MULTIPLY);

template <Variant::Operator OP>
void BM_EvaluateValidated(benchmark::State &state) {
	ensure_operators();
	const Variant a = int64_t(12345);
	const Variant b = int64_t(678);
	Variant r = int64_t(0);
	const Variant::ValidatedOperatorEvaluatorFn fn = Variant::get_validated_operator_evaluator(OP, Variant::INT, Variant::INT);
	for (auto _ : state) {
		fn(&a, &b, &r);
		benchmark::DoNotOptimize(r);
	}
}
BENCHMARK_TEMPLATE(BM_EvaluateValidated, Variant::OP_ADD);
BENCHMARK_TEMPLATE(BM_EvaluateValidated, Variant::OP_MULTIPLY);

template <Variant::Operator OP>
void BM_EvaluatePointer(benchmark::State &state) {
	ensure_operators();
	const int64_t a = 12345;
	const int64_t b = 678;
	int64_t r = 0;
	const Variant::PtrOperatorEvaluatorFn fn = Variant::get_ptr_operator_evaluator(OP, Variant::INT, Variant::INT);
	for (auto _ : state) {
		fn(&a, &b, &r);
		benchmark::DoNotOptimize(r);
	}
}
BENCHMARK_TEMPLATE(BM_EvaluatePointer, Variant::OP_ADD);
BENCHMARK_TEMPLATE(BM_EvaluatePointer, Variant::OP_MULTIPLY);

template <int LUA_OP>
void BM_LuaArith(benchmark::State &state) {
	lua_State *L = luaL_newstate();
	for (auto _ : state) {
		lua_pushinteger(L, 12345);
		lua_pushinteger(L, 678);
		lua_arith(L, LUA_OP);
		benchmark::DoNotOptimize(lua_tointeger(L, -1));
		lua_pop(L, 1);
	}
	lua_close(L);
}
BENCHMARK_TEMPLATE(BM_LuaArith, LUA_OPADD);
BENCHMARK_TEMPLATE(BM_LuaArith, LUA_OPMUL);

} // namespace
