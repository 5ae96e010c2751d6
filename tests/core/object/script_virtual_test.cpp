#include "core/object/script_virtual.h"

#include "core/object/ref_counted.h"
#include "tests/core/object/fake_script_instance.h"
#include "tests/core/object/object_test_env.h"
#include "tests/test_utils.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// A class with scriptable virtuals. Its extension class and instance stand in for those a native
// extension would give the object: the callers read them through the declaring class.
class VirtualProbe : public Object {
	QZCLASS(VirtualProbe, Object);

public:
	ExtensionClassRecord *fake_extension_class = nullptr;
	void *fake_extension_instance = nullptr;
	ExtensionClassRecord *get_extension_class() const { return fake_extension_class; }
	void *get_extension_instance() const { return fake_extension_instance; }

	QZVIRTUAL_REQUIRED(_get_name, String());
	QZVIRTUAL_REQUIRED(_finish, void());
	QZVIRTUAL_REQUIRED(_get_error, Error());
	QZVIRTUAL_REQUIRED(_is_ready, bool());
	QZVIRTUAL(_step, bool(double));
	QZVIRTUAL(_scale, int(int, int64_t));
	QZVIRTUAL(_keep, Ref<RefCounted>(const Ref<RefCounted> &));
	QZVIRTUAL(_pick, Object *(Object *));

	String get_name() const {
		String ret;
		_qzvirtual__get_name_call(ret);
		return ret;
	}
	// An optional virtual's caller leaves the class's own default in place.
	int scale(int p_value, int64_t p_factor) const {
		int ret = -1;
		_qzvirtual__scale_call(p_value, p_factor, ret);
		return ret;
	}

protected:
	static void _bind_methods() {
		QZVIRTUAL_BIND(_get_name, true);
		QZVIRTUAL_BIND(_step, false, "delta");
		QZVIRTUAL_BIND(_keep, false, "resource");
	}
};

// Answers methods through one lambda per name; a method can refuse its arguments.
class ProbeScript : public FakeScriptInstance {
public:
	struct Method {
		StringName name;
		std::function<Variant(const Variant **, int)> body;
		int arity = -1; // -1 accepts any count.
	};
	std::vector<Method> table;

	void add(const char *p_name, std::function<Variant(const Variant **, int)> p_body, int p_arity = -1) {
		table.push_back({ StringName(p_name), std::move(p_body), p_arity });
	}
	bool has_method(const StringName &p_method) const override {
		for (const Method &method : table) {
			if (method.name == p_method) {
				return true;
			}
		}
		return false;
	}
	Variant callp(const StringName &p_method, const Variant **p_args, int p_argcount, Callable::CallError &r_error) override {
		for (const Method &method : table) {
			if (method.name == p_method) {
				if (method.arity >= 0 && method.arity != p_argcount) {
					r_error.error = Callable::CallError::CALL_ERROR_TOO_MANY_ARGUMENTS;
					r_error.argument = method.arity;
					return Variant();
				}
				r_error.error = Callable::CallError::CALL_OK;
				return method.body(p_args, p_argcount);
			}
		}
		r_error.error = Callable::CallError::CALL_ERROR_INVALID_METHOD;
		return Variant();
	}
};

// A native extension class: which names it implements and how often it was asked.
struct FakeExtension {
	ExtensionClassRecord record;
	std::atomic<int> lookups{ 0 };
	int calls = 0;
	int64_t last_int = 0;
	int rc_during_call = 0;

	explicit FakeExtension(const char *p_class_name) {
		record.class_name = StringName(p_class_name);
		record.class_userdata = this;
		record.get_virtual = &get_virtual;
	}

	static void scale(void *p_instance, const void **p_args, void *r_ret) {
		FakeExtension *self = static_cast<FakeExtension *>(p_instance);
		self->calls++;
		self->last_int = *static_cast<const int64_t *>(p_args[0]);
		int64_t factor = *static_cast<const int64_t *>(p_args[1]);
		*static_cast<int64_t *>(r_ret) = self->last_int * factor;
	}
	static void keep(void *p_instance, const void **p_args, void *r_ret) {
		FakeExtension *self = static_cast<FakeExtension *>(p_instance);
		const Ref<RefCounted> &held = *static_cast<const Ref<RefCounted> *>(p_args[0]);
		self->rc_during_call = held->get_reference_count();
		*static_cast<Ref<RefCounted> *>(r_ret) = held;
	}
	static ExtensionVirtualCall get_virtual(void *p_userdata, const char *p_name) {
		FakeExtension *self = static_cast<FakeExtension *>(p_userdata);
		self->lookups++;
		if (String(p_name) == "_scale") {
			return &scale;
		}
		if (String(p_name) == "_keep") {
			return &keep;
		}
		return nullptr;
	}

	void attach(VirtualProbe *p_probe) {
		p_probe->fake_extension_class = &record;
		p_probe->fake_extension_instance = this;
	}
};

struct ProbeHolder {
	VirtualProbe *probe = memnew(VirtualProbe);
	~ProbeHolder() { memdelete(probe); }
	ProbeScript *script() {
		ProbeScript *script = memnew(ProbeScript);
		probe->replace_script_instance(script);
		return script;
	}
};

TEST(ScriptVirtual, Hello) {
	ProbeHolder holder;
	holder.script()->add("_get_name", [](const Variant **, int) { return Variant("probe"); });
	EXPECT_EQ(holder.probe->get_name(), "probe");
}

TEST(ScriptVirtual, ScriptArgumentsAndResultConversions) {
	ProbeHolder holder;
	ProbeScript *script = holder.script();
	Variant step_answer;
	double seen_delta = 0;
	script->add("_step", [&](const Variant **p_args, int p_count) {
		EXPECT_EQ(p_count, 1);
		seen_delta = double(*p_args[0]);
		return step_answer;
	});
	script->add("_scale", [](const Variant **p_args, int) { return Variant(int64_t(*p_args[0]) * int64_t(*p_args[1])); });

	struct Case {
		Variant answer;
		bool expected;
	};
	const Case cases[] = { { Variant(5), true }, { Variant(""), false }, { Variant("x"), true }, { Variant(0), false }, { Variant(), false } };
	for (const Case &c : cases) {
		step_answer = c.answer;
		bool ret = !c.expected;
		EXPECT_TRUE(holder.probe->_qzvirtual__step_call(0.25, ret));
		EXPECT_EQ(ret, c.expected);
	}
	EXPECT_EQ(seen_delta, 0.25);
	EXPECT_EQ(holder.probe->scale(-6, int64_t(7)), -42);
}

TEST(ScriptVirtual, ObjectResultOfAnotherClassIsNull) {
	ProbeHolder holder;
	Object *plain = memnew(Object);
	ProbeScript *script = holder.script();
	script->add("_pick", [&](const Variant **, int) { return Variant(plain); });
	script->add("_keep", [&](const Variant **, int) { return Variant(plain); });
	Object *picked = nullptr;
	EXPECT_TRUE(holder.probe->_qzvirtual__pick_call(holder.probe, picked));
	EXPECT_EQ(picked, plain);
	Ref<RefCounted> kept;
	EXPECT_TRUE(holder.probe->_qzvirtual__keep_call(Ref<RefCounted>(), kept));
	EXPECT_TRUE(kept.is_null());
	memdelete(plain);
}

TEST(ScriptVirtual, OptionalVirtualsKeepTheDefaultsSilently) {
	ReportCapture capture;
	ProbeHolder holder;
	bool stepped = true;
	EXPECT_FALSE(holder.probe->_qzvirtual__step_call(1.0, stepped));
	EXPECT_TRUE(stepped);
	EXPECT_EQ(holder.probe->scale(2, 3), -1);
	EXPECT_EQ(capture.count(), 0u);
}

TEST(ScriptVirtual, ExtensionIsAskedOnceAndCalledWithSlots) {
	FakeExtension extension("NativeProbe");
	ProbeHolder holder;
	extension.attach(holder.probe);
	EXPECT_FALSE(holder.probe->_qzvirtual__scale.is_looked_up());
	// The 64-bit slot carries the sign-extended int; the 32-bit result keeps the low bits.
	EXPECT_EQ(holder.probe->scale(-3, int64_t(1) << 32 | 5), -15);
	EXPECT_EQ(extension.last_int, -3);
	EXPECT_EQ(holder.probe->scale(4, 2), 8);
	EXPECT_EQ(extension.lookups, 1);
	EXPECT_EQ(extension.calls, 2);
	EXPECT_TRUE(holder.probe->_qzvirtual__scale.is_looked_up());
}

TEST(ScriptVirtual, ScriptWinsAndTheExtensionIsNeverAsked) {
	FakeExtension extension("NativeProbe");
	ProbeHolder holder;
	extension.attach(holder.probe);
	holder.script()->add("_scale", [](const Variant **, int) { return Variant(99); });
	EXPECT_EQ(holder.probe->scale(1, 1), 99);
	EXPECT_EQ(extension.lookups, 0);
	EXPECT_FALSE(holder.probe->_qzvirtual__scale.is_looked_up());
}

TEST(ScriptVirtual, FailingScriptCallFallsThroughToTheExtension) {
	FakeExtension extension("NativeProbe");
	ProbeHolder holder;
	extension.attach(holder.probe);
	holder.script()->add(
			"_scale", [](const Variant **, int) { return Variant(99); }, 1);
	EXPECT_EQ(holder.probe->scale(2, 5), 10);
	EXPECT_EQ(extension.calls, 1);
}

TEST(ScriptVirtual, ImplementedQuery) {
	FakeExtension extension("NativeProbe");
	ProbeHolder holder;
	extension.attach(holder.probe);
	EXPECT_TRUE(holder.probe->_qzvirtual__scale_overridden());
	EXPECT_FALSE(holder.probe->_qzvirtual__step_overridden());
	EXPECT_EQ(extension.lookups, 2);
	EXPECT_TRUE(holder.probe->_qzvirtual__scale_overridden());
	EXPECT_EQ(extension.lookups, 2);
	// A script that lacks the method hides the extension from the query, not from the call.
	holder.script()->add("_step", [](const Variant **, int) { return Variant(true); });
	EXPECT_FALSE(holder.probe->_qzvirtual__scale_overridden());
	EXPECT_TRUE(holder.probe->_qzvirtual__step_overridden());
	EXPECT_EQ(holder.probe->scale(3, 3), 9);
}

TEST(ScriptVirtual, CountedReferenceArgumentLeavesTheCountAsFound) {
	Ref<RefCounted> resource(memnew(RefCounted));
	ASSERT_EQ(resource->get_reference_count(), 1);
	{
		FakeExtension extension("NativeProbe");
		ProbeHolder holder;
		extension.attach(holder.probe);
		Ref<RefCounted> kept;
		EXPECT_TRUE(holder.probe->_qzvirtual__keep_call(resource, kept));
		EXPECT_EQ(extension.rc_during_call, 2);
		EXPECT_EQ(kept, resource);
	}
	EXPECT_EQ(resource->get_reference_count(), 1);
	{
		ProbeHolder holder;
		holder.script()->add("_keep", [](const Variant **p_args, int) { return *p_args[0]; });
		Ref<RefCounted> kept;
		EXPECT_TRUE(holder.probe->_qzvirtual__keep_call(resource, kept));
		EXPECT_EQ(kept, resource);
	}
	EXPECT_EQ(resource->get_reference_count(), 1);
}

TEST(ScriptVirtual, FirstCallsFromManyThreadsAskTheExtensionOnce) {
	FakeExtension extension("NativeProbe");
	ProbeHolder holder;
	extension.attach(holder.probe);
	std::vector<std::thread> threads;
	std::atomic<int> found{ 0 };
	std::atomic<bool> go{ false };
	for (int i = 0; i < 8; i++) {
		threads.emplace_back([&]() {
			while (!go.load()) {
			}
			if (holder.probe->_qzvirtual__scale_overridden()) {
				found++;
			}
		});
	}
	go = true;
	for (std::thread &thread : threads) {
		thread.join();
	}
	EXPECT_EQ(found, 8);
	EXPECT_EQ(extension.lookups, 1);
}

// Usage is sampled inside the calls, while the caller's arguments and names are alive.
TEST(ScriptVirtual, CachedCallsAllocateNothing) {
	FakeExtension extension("NativeProbe");
	ProbeHolder native;
	extension.attach(native.probe);
	ProbeHolder scripted;
	uint64_t base = 0;
	uint64_t most = 0;
	scripted.script()->add("_step", [&](const Variant **, int) {
		most = std::max(most, Memory::get_static_usage());
		return Variant(true);
	});
	native.probe->scale(1, 1);
	base = Memory::get_static_usage();
	int64_t sum = 0;
	bool stepped = false;
	for (int i = 0; i < 1000000; i++) {
		sum += native.probe->scale(i & 7, 1);
		scripted.probe->_qzvirtual__step_call(0.5, stepped);
		most = std::max(most, Memory::get_static_usage());
	}
	EXPECT_EQ(most, base);
	EXPECT_EQ(Memory::get_static_usage(), base);
	EXPECT_EQ(sum, 3500000);
	EXPECT_EQ(extension.lookups, 1);
}

TEST(ScriptVirtual, DeclaredToTheClassDatabase) {
	VirtualProbe::initialize_class();
	List<MethodInfo> methods;
	ClassDB::get_method_list("VirtualProbe", &methods, true);
	ASSERT_EQ(methods.size(), 3);
	const MethodInfo &name = methods.front()->get();
	EXPECT_EQ(name.name, "_get_name");
	EXPECT_EQ(name.flags, uint32_t(METHOD_FLAG_VIRTUAL | METHOD_FLAG_CONST));
	EXPECT_EQ(name.return_val.type, Variant::STRING);
	const MethodInfo &step = methods.front()->next()->get();
	EXPECT_EQ(step.flags, uint32_t(METHOD_FLAG_VIRTUAL));
	ASSERT_EQ(step.arguments.size(), 1);
	EXPECT_EQ(step.arguments.front()->get().name, "delta");
	EXPECT_EQ(step.arguments.front()->get().type, Variant::FLOAT);
	const MethodInfo &keep = methods.back()->get();
	EXPECT_EQ(keep.return_val.hint, PROPERTY_HINT_RESOURCE_TYPE);
	EXPECT_EQ(keep.return_val.hint_string, "RefCounted");
}

// The once-flags live for the process, so every missing-operation report is checked here, in
// one test, in the order they first happen.
TEST(ScriptVirtual, RequiredVirtualReportedOncePerProcess) {
	ReportCapture capture;
	FakeExtension extension("NativeProbe");
	ProbeHolder first;
	ProbeHolder second;
	extension.attach(second.probe);
	EXPECT_EQ(first.probe->get_name(), "");
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.reports[0].error, "Required virtual method VirtualProbe::_get_name must be overridden before calling.");
	EXPECT_EQ(capture.reports[0].function, "_qzvirtual__get_name_call");
	EXPECT_EQ(capture.reports[0].file, "tests/core/object/script_virtual_test.cpp");
	EXPECT_EQ(capture.reports[0].type, ERR_REPORT_ERROR);
	EXPECT_EQ(second.probe->get_name(), "");
	EXPECT_EQ(capture.count(), 1u);

	// An extension class's own name is the one reported; it is asked once per object.
	int lookups = extension.lookups;
	EXPECT_FALSE(second.probe->_qzvirtual__finish_call());
	EXPECT_FALSE(second.probe->_qzvirtual__finish_call());
	EXPECT_EQ(extension.lookups, lookups + 1);
	ASSERT_EQ(capture.count(), 2u);
	EXPECT_EQ(capture.reports[1].error, "Required virtual method NativeProbe::_finish must be overridden before calling.");

	// A script that takes the wrong number of arguments does not count as an implementation.
	first.script()->add(
			"_get_error", [](const Variant **, int) { return Variant(int64_t(ERR_BUSY)); }, 2);
	Error error = OK;
	EXPECT_FALSE(first.probe->_qzvirtual__get_error_call(error));
	EXPECT_EQ(error, OK);
	bool ready = false;
	EXPECT_FALSE(first.probe->_qzvirtual__is_ready_call(ready));
	EXPECT_FALSE(ready);
	ASSERT_EQ(capture.count(), 4u);
	EXPECT_EQ(capture.reports[2].error, "Required virtual method VirtualProbe::_get_error must be overridden before calling.");
	EXPECT_EQ(capture.reports[3].error, "Required virtual method VirtualProbe::_is_ready must be overridden before calling.");
	EXPECT_FALSE(first.probe->_qzvirtual__finish_call());
	EXPECT_EQ(capture.count(), 4u);
}

} // namespace
