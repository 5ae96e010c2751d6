#include "core/object/script_virtual.h"

#include <benchmark/benchmark.h>

// What a scriptable virtual costs the engine beside a plain C++ virtual doing the same work
// (scale an int by a 64-bit factor): through the cached caller when a native extension
// implements it (argument slots, one cached function pointer), when a script instance does
// (arguments and result boxed as Variants, the call looked up by interned name), and when
// nothing does (the caller's checks alone). The script and the extension here do no more than
// the multiplication, so what is measured is the caller's own overhead.
//
// The name table is set up by string_name_bench.cpp's lifetime object.

// The C++ peer lives outside the unnamed namespace, where the compiler would see every override
// and drop the dispatch; its body is kept out of line, as a virtual defined in another file would
// be, so that each path pays for one real call into the implementation.
class ScalerBase {
public:
	virtual int scale(int p_value, int64_t p_factor) const = 0;
	virtual ~ScalerBase() {}
};

class NativeScaler : public ScalerBase {
public:
	__attribute__((noinline)) int scale(int p_value, int64_t p_factor) const override { return int(p_value * p_factor); }
};

namespace {

// Hides where a pointer came from, so that the compiler can neither devirtualize the call nor
// hoist it out of the loop.
template <typename T>
T *opaque(T *p_pointer) {
	asm volatile(""
				 : "+r"(p_pointer)
				 :
				 : "memory");
	return p_pointer;
}

// An engine class whose scaling a script or an extension implements. The extension class and
// instance stand in for those an extension library would give the object.
class ScriptedScaler : public Object {
	QZCLASS(ScriptedScaler, Object);

public:
	ExtensionClassRecord *bench_extension_class = nullptr;
	void *bench_extension_instance = nullptr;
	ExtensionClassRecord *get_extension_class() const { return bench_extension_class; }
	void *get_extension_instance() const { return bench_extension_instance; }

	QZVIRTUAL(_scale, int(int, int64_t));

	int scale(int p_value, int64_t p_factor) const {
		int ret = 0;
		_qzvirtual__scale_call(p_value, p_factor, ret);
		return ret;
	}
};

// Answers only `_scale`, by comparing interned names: the least a script language could do.
class ScaleScript : public ScriptInstance {
public:
	StringName scale_name{ "_scale" };

	bool set(const StringName &, const Variant &) override { return false; }
	bool get(const StringName &, Variant &) const override { return false; }
	void get_property_list(List<PropertyInfo> *) const override {}
	void get_method_list(List<MethodInfo> *) const override {}
	bool has_method(const StringName &p_method) const override { return p_method == scale_name; }
	Variant callp(const StringName &p_method, const Variant **p_args, int p_argcount, Callable::CallError &r_error) override {
		if (p_method != scale_name || p_argcount != 2) {
			r_error.error = Callable::CallError::CALL_ERROR_INVALID_METHOD;
			return Variant();
		}
		r_error.error = Callable::CallError::CALL_OK;
		return Variant(int64_t(*p_args[0]) * int64_t(*p_args[1]));
	}
	void notification(int) override {}
	Variant get_script() const override { return Variant(); }
};

struct ScaleExtension {
	ExtensionClassRecord record;

	ScaleExtension() {
		record.class_name = StringName("NativeScaler");
		record.class_userdata = this;
		record.get_virtual = &get_virtual;
	}

	static void scale(void *, const void **p_args, void *r_ret) {
		*static_cast<int64_t *>(r_ret) = *static_cast<const int64_t *>(p_args[0]) * *static_cast<const int64_t *>(p_args[1]);
	}
	static ExtensionVirtualCall get_virtual(void *, const char *p_name) {
		return String(p_name) == "_scale" ? &scale : nullptr;
	}
};

void BM_CppVirtual_Scale(benchmark::State &state) {
	NativeScaler native;
	int i = 0;
	for (auto _ : state) {
		benchmark::DoNotOptimize(opaque<const ScalerBase>(&native)->scale(i & 7, 3));
		i++;
	}
}
BENCHMARK(BM_CppVirtual_Scale);

void BM_ScriptVirtual_Extension_Scale(benchmark::State &state) {
	ScaleExtension extension;
	ScriptedScaler *object = memnew(ScriptedScaler);
	object->bench_extension_class = &extension.record;
	object->bench_extension_instance = &extension;
	object->scale(1, 1); // The first call asks the extension; the loop measures the cached path.
	int i = 0;
	for (auto _ : state) {
		benchmark::DoNotOptimize(opaque(object)->scale(i & 7, 3));
		i++;
	}
	memdelete(object);
}
BENCHMARK(BM_ScriptVirtual_Extension_Scale);

void BM_ScriptVirtual_Script_Scale(benchmark::State &state) {
	ScriptedScaler *object = memnew(ScriptedScaler);
	object->replace_script_instance(memnew(ScaleScript));
	int i = 0;
	for (auto _ : state) {
		benchmark::DoNotOptimize(opaque(object)->scale(i & 7, 3));
		i++;
	}
	memdelete(object);
}
BENCHMARK(BM_ScriptVirtual_Script_Scale);

void BM_ScriptVirtual_Unimplemented_Scale(benchmark::State &state) {
	ScriptedScaler *object = memnew(ScriptedScaler);
	int i = 0;
	for (auto _ : state) {
		benchmark::DoNotOptimize(opaque(object)->scale(i & 7, 3));
		i++;
	}
	memdelete(object);
}
BENCHMARK(BM_ScriptVirtual_Unimplemented_Scale);

} // namespace
