#include "core/object/class_db.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <unordered_map>

// Calling a bound method by its bind beside calling it through std::function: the generic call
// (Variant arguments checked, converted and the result wrapped), the pointer call (raw values)
// and the std::function peer, which knows the exact types like the pointer call does. Then
// finding a bind by name beside a std::unordered_map keyed by std::string.
//
// The name table is set up by string_name_bench.cpp's lifetime object; classes are registered
// on first use, after static initialisation.

namespace {

class BenchAdder : public Object {
	QZCLASS(BenchAdder, Object);

public:
	int64_t add(int64_t p_a, int64_t p_b) { return p_a + p_b; }

protected:
	static void _bind_methods() {
		ClassDB::bind_method(D_METHOD("add", "a", "b"), &BenchAdder::add);
	}
};

BenchAdder *adder() {
	static BenchAdder *object = [] {
		ClassDB::register_class<BenchAdder>();
		return memnew(BenchAdder);
	}();
	return object;
}

void BM_MethodBind_Call(benchmark::State &state) {
	BenchAdder *object = adder();
	MethodBind *bind = ClassDB::get_method("BenchAdder", "add");
	Variant a = int64_t(1), b = int64_t(2);
	const Variant *args[] = { &a, &b };
	for (auto _ : state) {
		Callable::CallError ce;
		Variant result = bind->call(object, args, 2, ce);
		benchmark::DoNotOptimize(result);
	}
}
BENCHMARK(BM_MethodBind_Call);

void BM_MethodBind_PtrCall(benchmark::State &state) {
	BenchAdder *object = adder();
	MethodBind *bind = ClassDB::get_method("BenchAdder", "add");
	int64_t a = 1, b = 2, result = 0;
	const void *args[] = { &a, &b };
	for (auto _ : state) {
		bind->ptrcall(object, args, &result);
		benchmark::DoNotOptimize(result);
	}
}
BENCHMARK(BM_MethodBind_PtrCall);

void BM_StdFunction_Call(benchmark::State &state) {
	BenchAdder *object = adder();
	std::function<int64_t(BenchAdder *, int64_t, int64_t)> function = &BenchAdder::add;
	benchmark::DoNotOptimize(function);
	int64_t a = 1, b = 2;
	for (auto _ : state) {
		int64_t result = function(object, a, b);
		benchmark::DoNotOptimize(result);
	}
}
BENCHMARK(BM_StdFunction_Call);

void BM_ClassDB_GetMethod(benchmark::State &state) {
	adder();
	StringName class_name = "BenchAdder";
	StringName method = "add";
	for (auto _ : state) {
		benchmark::DoNotOptimize(ClassDB::get_method(class_name, method));
	}
}
BENCHMARK(BM_ClassDB_GetMethod);

void BM_StdUnorderedMap_FindMethod(benchmark::State &state) {
	std::unordered_map<std::string, std::unordered_map<std::string, void *>> classes;
	classes["BenchAdder"]["add"] = &classes;
	std::string class_name = "BenchAdder";
	std::string method = "add";
	for (auto _ : state) {
		benchmark::DoNotOptimize(classes.find(class_name)->second.find(method)->second);
	}
}
BENCHMARK(BM_StdUnorderedMap_FindMethod);

// The generic call by name through the object (the class's method table is searched every time)
// and the peer every bound call is measured against: a plain virtual call.
void BM_Object_CallByName(benchmark::State &state) {
	BenchAdder *object = adder();
	const StringName method = "add";
	Variant a = int64_t(1), b = int64_t(2);
	const Variant *args[] = { &a, &b };
	for (auto _ : state) {
		Callable::CallError ce;
		Variant result = object->callp(method, args, 2, ce);
		benchmark::DoNotOptimize(result);
	}
}
BENCHMARK(BM_Object_CallByName);

struct VirtualAdder {
	virtual ~VirtualAdder() = default;
	virtual int64_t add(int64_t p_a, int64_t p_b) { return p_a + p_b; }
};

void BM_DirectVirtual_Call(benchmark::State &state) {
	VirtualAdder adder_object;
	VirtualAdder *object = &adder_object;
	benchmark::DoNotOptimize(object);
	int64_t a = 1, b = 2;
	for (auto _ : state) {
		int64_t result = object->add(a, b);
		benchmark::DoNotOptimize(result);
	}
}
BENCHMARK(BM_DirectVirtual_Call);

} // namespace
