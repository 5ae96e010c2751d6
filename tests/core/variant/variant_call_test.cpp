// Built-in methods of the value types: the registry, its three call forms and signature
// queries, the methods of RID, NodePath, Callable and Signal, and the constants of the types.

#include "core/object/class_db.h"
#include "core/object/message_queue.h"
#include "core/object/object.h"
#include "core/templates/list.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant_call_internal.h"

#include "test_utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Answers every call by recording its method name and arguments.
class Recorder : public Object {
	QZCLASS(Recorder, Object);

public:
	String last_method;
	Vector<Variant> last_args;
	int calls = 0;

	Variant callp(const StringName &p_method, const Variant **p_args, int p_argcount, Callable::CallError &r_error) override {
		if (p_method == "free") {
			return Object::callp(p_method, p_args, p_argcount, r_error);
		}
		calls++;
		last_method = p_method;
		last_args.clear();
		for (int i = 0; i < p_argcount; i++) {
			last_args.push_back(*p_args[i]);
		}
		r_error.error = Callable::CallError::CALL_OK;
		return p_argcount;
	}
};

// Test-only methods, registered on RID under names no real method uses.
int64_t rid_sum3(const ::RID *p_self, int64_t p_a, int64_t p_b, int64_t p_c) {
	return int64_t(p_self->get_id()) + p_a * 100 + p_b * 10 + p_c;
}
void rid_reset(::RID *p_self, int64_t p_id) {
	*p_self = ::RID::from_uint64(uint64_t(p_id));
}
int64_t rid_twice(int64_t p_value) {
	return p_value * 2;
}
Variant rid_count_args(const ::RID *, const Variant **, int p_argcount, Callable::CallError &) {
	return p_argcount;
}

class VariantCall : public testing::Test {
protected:
	void SetUp() override {
		Variant::register_variant_operators();
		Variant::register_variant_methods();
	}
	void TearDown() override { Variant::unregister_variant_methods(); }

	static Variant call(Variant &p_base, const char *p_method, std::initializer_list<Variant> p_args, Callable::CallError &r_error, const Variant &p_ret = Variant()) {
		Vector<Variant> args(p_args);
		const Variant *ptrs[8];
		for (int i = 0; i < args.size(); i++) {
			ptrs[i] = &args[i];
		}
		Variant ret = p_ret;
		p_base.callp(StringName(p_method), ptrs, args.size(), ret, r_error);
		return ret;
	}
	static Variant call_ok(Variant p_base, const char *p_method, std::initializer_list<Variant> p_args = {}) {
		Callable::CallError ce;
		Variant ret = call(p_base, p_method, p_args, ce);
		EXPECT_EQ(ce.error, Callable::CallError::CALL_OK) << p_method;
		return ret;
	}
	static int count_methods(const Variant &p_value, const char *p_name) {
		List<MethodInfo> list;
		p_value.get_method_list(&list);
		int count = 0;
		for (const MethodInfo &mi : list) {
			count += mi.name == p_name;
		}
		return count;
	}
	static void register_test_methods() {
		bind_function<::RID, rid_sum3>("_sum3", sarray("a", "b", "c"), varray(7));
		bind_function<::RID, rid_reset>("_reset", sarray("id"));
		bind_static<::RID, rid_twice>("_twice", sarray("value"));
		bind_vararg<::RID, rid_count_args>("_count");
	}
};

TEST_F(VariantCall, Hello) {
	EXPECT_EQ(call_ok(::RID(), "is_valid"), Variant(false));
	EXPECT_EQ(call_ok(::RID::from_uint64(42), "get_id"), Variant(42));
	Variant path = NodePath("/root/Node:position:x");
	EXPECT_TRUE(path.has_method("get_concatenated_names"));
	EXPECT_EQ(call_ok(path, "get_concatenated_names"), Variant(StringName("root/Node")));
}

TEST_F(VariantCall, DefaultsFillTheLastParameters) {
	register_test_methods();
	const ::RID rid = ::RID::from_uint64(1000);
	EXPECT_EQ(call_ok(rid, "_sum3", { 1, 2, 3 }), Variant(1123));
	EXPECT_EQ(call_ok(rid, "_sum3", { 1, 2 }), Variant(1127));
	// A float converts to an int parameter.
	EXPECT_EQ(call_ok(rid, "_sum3", { 1.0, 2, 3 }), Variant(1123));

	struct Case {
		std::initializer_list<Variant> args;
		Callable::CallError::Error error;
		int argument;
	};
	const Case cases[] = {
		{ { 1 }, Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS, 3 },
		{ {}, Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS, 3 },
		{ { 1, 2, 3, 4 }, Callable::CallError::CALL_ERROR_TOO_MANY_ARGUMENTS, 3 },
	};
	for (const Case &c : cases) {
		Variant base = rid;
		Callable::CallError ce;
		EXPECT_EQ(call(base, "_sum3", c.args, ce, "untouched"), Variant("untouched"));
		EXPECT_EQ(ce.error, c.error);
		EXPECT_EQ(ce.argument, c.argument);
	}
}

TEST_F(VariantCall, RefusedArgumentsStopTheCall) {
	register_test_methods();
	Variant base = ::RID::from_uint64(5);
	Callable::CallError ce;
	EXPECT_EQ(call(base, "_sum3", { 1, "x", 3 }, ce, "untouched"), Variant("untouched"));
	EXPECT_EQ(ce.error, Callable::CallError::CALL_ERROR_INVALID_ARGUMENT);
	EXPECT_EQ(ce.argument, 1);
	EXPECT_EQ(ce.expected, Variant::INT);
	// Several failures: the lowest index is named.
	call(base, "_sum3", { "x", "y" }, ce);
	EXPECT_EQ(ce.argument, 0);
	// A mutating method that was refused left the value as it was.
	call(base, "_reset", { Vector2() }, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_ERROR_INVALID_ARGUMENT);
	EXPECT_EQ(::RID(base).get_id(), 5u);
	call(base, "_reset", { 9 }, ce);
	EXPECT_EQ(::RID(base).get_id(), 9u);
}

TEST_F(VariantCall, CallFormsByName) {
	register_test_methods();
	Callable::CallError ce;
	Variant nil;
	call(nil, "anything", {}, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_ERROR_INVALID_METHOD);
	Variant rid = ::RID::from_uint64(3);
	EXPECT_EQ(call(rid, "missing", {}, ce, 1), Variant(1));
	EXPECT_EQ(ce.error, Callable::CallError::CALL_ERROR_INVALID_METHOD);

	// A static method runs on any value and without one.
	EXPECT_EQ(call_ok(rid, "_twice", { 21 }), Variant(42));
	const Variant arg = 4;
	const Variant *args[] = { &arg };
	Variant ret;
	Variant::call_static(Variant::RID, "_twice", args, 1, ret, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_OK);
	EXPECT_EQ(ret, Variant(8));
	Variant::call_static(Variant::RID, "get_id", nullptr, 0, ret, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_ERROR_INSTANCE_IS_NULL);
	Variant::call_static(Variant::RID, "missing", nullptr, 0, ret, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_ERROR_INVALID_METHOD);

	// Constant calls refuse methods that change the value.
	rid.call_const("_reset", args, 1, ret, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_ERROR_METHOD_NOT_CONST);
	EXPECT_EQ(::RID(rid).get_id(), 3u);
	rid.call_const("get_id", nullptr, 0, ret, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_OK);
	EXPECT_EQ(ret, Variant(3));

	// Vararg methods receive every argument unchecked.
	EXPECT_EQ(call_ok(rid, "_count", { 1, "a", Vector2() }), Variant(3));
}

TEST_F(VariantCall, ValidatedAndPointerCalls) {
	register_test_methods();
	Variant base = ::RID::from_uint64(7);
	Variant ret = 0;
	Variant::get_validated_builtin_method(Variant::RID, "get_id")(&base, nullptr, 0, &ret);
	EXPECT_EQ(ret, Variant(7));
	// A result value of another type is replaced as a whole.
	Variant wrong = "text";
	Variant::get_validated_builtin_method(Variant::RID, "get_id")(&base, nullptr, 0, &wrong);
	EXPECT_EQ(wrong, Variant(7));

	::RID raw = ::RID::from_uint64(2);
	const int64_t a = 1, b = 2, c = 3;
	const void *args[] = { &a, &b, &c };
	int64_t result = 0;
	Variant::get_ptr_builtin_method(Variant::RID, "_sum3")(&raw, args, &result, 3);
	EXPECT_EQ(result, 125);
	uint8_t valid = 7;
	Variant::get_ptr_builtin_method(Variant::RID, "is_valid")(&raw, nullptr, &valid, 0);
	EXPECT_EQ(valid, 1);

	NodePath path("a/b:c");
	const int64_t idx = 1;
	const void *idx_args[] = { &idx };
	StringName name;
	Variant::get_ptr_builtin_method(Variant::NODE_PATH, "get_name")(&path, idx_args, &name, 1);
	EXPECT_EQ(name, StringName("b"));

	ReportCapture capture;
	EXPECT_EQ(Variant::get_ptr_builtin_method(Variant::CALLABLE, "call"), nullptr);
	EXPECT_TRUE(capture.reports.empty());
}

TEST_F(VariantCall, MethodListFollowsRegistrationWithFlags) {
	Variant callable = Callable();
	List<MethodInfo> list;
	callable.get_method_list(&list);
	const char *expected[] = { "is_null", "is_custom", "is_standard", "is_valid", "get_object", "get_object_id", "get_method", "hash", "unbind", "call", "call_deferred", "rpc", "rpc_id", "bind" };
	ASSERT_EQ(list.size(), int(sizeof(expected) / sizeof(expected[0])));
	int i = 0;
	for (const MethodInfo &mi : list) {
		EXPECT_EQ(mi.name, expected[i++]);
		if (mi.name == "call") {
			EXPECT_EQ(mi.flags, uint32_t(METHOD_FLAG_NORMAL | METHOD_FLAG_CONST | METHOD_FLAG_VARARG));
			EXPECT_EQ(mi.return_val.type, Variant::NIL);
			EXPECT_EQ(mi.return_val.usage, uint32_t(PROPERTY_USAGE_DEFAULT | PROPERTY_USAGE_NIL_IS_VARIANT));
		}
		if (mi.name == "call_deferred") {
			EXPECT_EQ(mi.return_val.usage, uint32_t(PROPERTY_USAGE_DEFAULT));
		}
		if (mi.name == "rpc_id") {
			ASSERT_EQ(mi.arguments.size(), 1);
			EXPECT_EQ(mi.arguments.front()->get().name, "peer_id");
			EXPECT_EQ(mi.arguments.front()->get().type, Variant::INT);
		}
	}

	Variant signal = Signal();
	list.clear();
	signal.get_method_list(&list);
	for (const MethodInfo &mi : list) {
		if (mi.name == "connect") {
			EXPECT_EQ(mi.flags, uint32_t(METHOD_FLAG_NORMAL));
			EXPECT_EQ(mi.return_val.type, Variant::INT);
			ASSERT_EQ(mi.arguments.size(), 2);
			EXPECT_EQ(mi.arguments.front()->get().type, Variant::CALLABLE);
			ASSERT_EQ(mi.default_arguments.size(), 1);
			EXPECT_EQ(mi.default_arguments[0], Variant(0));
		}
	}

	register_test_methods();
	list.clear();
	Variant(::RID()).get_method_list(&list);
	EXPECT_EQ(list.back()->get().name, "_count");
	for (const MethodInfo &mi : list) {
		if (mi.name == "_twice") {
			EXPECT_EQ(mi.flags, uint32_t(METHOD_FLAG_NORMAL | METHOD_FLAG_STATIC));
		}
	}
}

TEST_F(VariantCall, SignatureQueries) {
	register_test_methods();
	EXPECT_EQ(Variant::get_builtin_method_argument_count(Variant::RID, "_sum3"), 3);
	EXPECT_EQ(Variant::get_builtin_method_argument_type(Variant::RID, "_sum3", 2), Variant::INT);
	EXPECT_EQ(Variant::get_builtin_method_argument_name(Variant::RID, "_sum3", 1), "b");
	EXPECT_EQ(Variant::get_builtin_method_default_arguments(Variant::RID, "_sum3"), Vector<Variant>({ 7 }));
	EXPECT_TRUE(Variant::has_builtin_method_return_value(Variant::RID, "_sum3"));
	EXPECT_FALSE(Variant::has_builtin_method_return_value(Variant::RID, "_reset"));
	EXPECT_EQ(Variant::get_builtin_method_return_type(Variant::SIGNAL, "get_name"), Variant::STRING_NAME);
	EXPECT_TRUE(Variant::is_builtin_method_const(Variant::RID, "_sum3"));
	EXPECT_FALSE(Variant::is_builtin_method_const(Variant::RID, "_reset"));
	EXPECT_TRUE(Variant::is_builtin_method_static(Variant::RID, "_twice"));
	EXPECT_TRUE(Variant::is_builtin_method_vararg(Variant::CALLABLE, "bind"));
	EXPECT_EQ(Variant::get_builtin_method_return_type(Variant::CALLABLE, "bind"), Variant::CALLABLE);
}

TEST_F(VariantCall, SignatureHashIgnoresNamesOnly) {
	register_test_methods();
	// Same flags, result and parameters: is_valid of RID and is_absolute of NodePath.
	EXPECT_EQ(Variant::get_builtin_method_hash(Variant::RID, "is_valid"), Variant::get_builtin_method_hash(Variant::NODE_PATH, "is_absolute"));
	// A parameter type changes it: NodePath.get_name(int) against Signal.disconnect(Callable)
	// differ also by result and constness, so compare two RID methods instead.
	EXPECT_NE(Variant::get_builtin_method_hash(Variant::RID, "_reset"), Variant::get_builtin_method_hash(Variant::SIGNAL, "disconnect"));
	EXPECT_NE(Variant::get_builtin_method_hash(Variant::RID, "is_valid"), Variant::get_builtin_method_hash(Variant::RID, "get_id"));
	// Native extensions are built against these values: they must never change.
	EXPECT_EQ(Variant::get_builtin_method_hash(Variant::RID, "is_valid"), 3918633141u);
	EXPECT_EQ(Variant::get_builtin_method_hash(Variant::CALLABLE, "rpc_id"), 2270047679u);
}

TEST_F(VariantCall, RegistrationRefusesDuplicatesAndBadNameLists) {
	ReportCapture capture;
	bind_function<::RID, rid_sum3>("get_id", sarray("a", "b", "c"));
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].function, "register_builtin_method");
	EXPECT_EQ(capture.last_error(), "Condition \"builtin_method_info[T::get_base_type()].has(name)\" is true.");
	EXPECT_EQ(Variant::get_builtin_method_argument_count(Variant::RID, "get_id"), 0);
	EXPECT_EQ(count_methods(::RID(), "get_id"), 1);

	bind_function<::RID, rid_sum3>("_short", sarray("a", "b"));
	ASSERT_EQ(capture.reports.size(), 2u);
	EXPECT_EQ(capture.reports[1].function, "register_builtin_method");
	EXPECT_EQ(capture.last_error(), "Condition \"!imi.is_vararg && imi.argument_count != imi.argument_names.size()\" is true.");
	EXPECT_FALSE(Variant(::RID()).has_method("_short"));
	EXPECT_EQ(count_methods(::RID(), "_short"), 0);
}

TEST_F(VariantCall, QueryErrorTexts) {
	ReportCapture capture;
	const Variant::Type bad_type = Variant::VARIANT_MAX;
	EXPECT_EQ(Variant::get_builtin_method_argument_count(bad_type, "x"), 0);
	EXPECT_EQ(capture.last_error(), "Index p_type = 35 is out of bounds (Variant::VARIANT_MAX = 35).");
	for (const Variant::Type type : { bad_type, Variant::Type(100) }) {
		capture.clear();
		Variant ret = 4;
		Callable::CallError ce;
		Variant::call_static(type, "get_id", nullptr, 0, ret, ce);
		EXPECT_EQ(ce.error, Callable::CallError::CALL_ERROR_INVALID_METHOD);
		EXPECT_EQ(ret, Variant(4));
		ASSERT_EQ(capture.count(), 1u);
		EXPECT_EQ(capture.last_error(), "Index p_type = " + std::to_string(int(type)) + " is out of bounds (Variant::VARIANT_MAX = 35).");
	}

	struct Case {
		std::function<void()> query;
		const char *text;
	};
	const Case cases[] = {
		{ [] { EXPECT_EQ(Variant::get_validated_builtin_method(Variant::RID, "x"), nullptr); }, "Condition \"!method\" is true. Returning: nullptr" },
		{ [] { EXPECT_EQ(Variant::get_ptr_builtin_method(Variant::RID, "x"), nullptr); }, "Condition \"!method\" is true. Returning: nullptr" },
		{ [] { EXPECT_EQ(Variant::get_builtin_method_argument_count(Variant::RID, "x"), 0); }, "Condition \"!method\" is true. Returning: 0" },
		{ [] { EXPECT_EQ(Variant::get_builtin_method_argument_type(Variant::RID, "x", 0), Variant::NIL); }, "Condition \"!method\" is true. Returning: Variant::NIL" },
		{ [] { EXPECT_EQ(Variant::get_builtin_method_argument_name(Variant::RID, "x", 0), ""); }, "Condition \"!method\" is true. Returning: String()" },
		{ [] { EXPECT_TRUE(Variant::get_builtin_method_default_arguments(Variant::RID, "x").is_empty()); }, "Condition \"!method\" is true. Returning: Vector<Variant>()" },
		{ [] { EXPECT_FALSE(Variant::has_builtin_method_return_value(Variant::RID, "x")); }, "Condition \"!method\" is true. Returning: false" },
		{ [] { EXPECT_EQ(Variant::get_builtin_method_return_type(Variant::RID, "x"), Variant::NIL); }, "Condition \"!method\" is true. Returning: Variant::NIL" },
		{ [] { EXPECT_FALSE(Variant::is_builtin_method_const(Variant::RID, "x")); }, "Condition \"!method\" is true. Returning: false" },
		{ [] { EXPECT_FALSE(Variant::is_builtin_method_static(Variant::RID, "x")); }, "Condition \"!method\" is true. Returning: false" },
		{ [] { EXPECT_FALSE(Variant::is_builtin_method_vararg(Variant::RID, "x")); }, "Condition \"!method\" is true. Returning: false" },
		{ [] { EXPECT_EQ(Variant::get_builtin_method_hash(Variant::RID, "x"), 0u); }, "Condition \"!method\" is true. Returning: 0" },
		{ [] { EXPECT_EQ(Variant::get_builtin_method_argument_type(Variant::NODE_PATH, "get_name", 1), Variant::NIL); }, "Index p_argument = 1 is out of bounds (method->argument_count = 1)." },
		{ [] { EXPECT_EQ(Variant::get_builtin_method_argument_name(Variant::NODE_PATH, "get_name", -1), ""); }, "Index p_argument = -1 is out of bounds (method->argument_count = 1)." },
	};
	for (const Case &c : cases) {
		const size_t before = capture.reports.size();
		c.query();
		ASSERT_EQ(capture.reports.size(), before + 1) << c.text;
		EXPECT_EQ(capture.last_error(), c.text);
	}
}

TEST_F(VariantCall, NodePathMethods) {
	Variant path = NodePath("/root/Node:position:x");
	EXPECT_EQ(call_ok(path, "is_absolute"), Variant(true));
	EXPECT_EQ(call_ok(path, "get_name_count"), Variant(2));
	EXPECT_EQ(call_ok(path, "get_subname", { 1 }), Variant(StringName("x")));
	EXPECT_EQ(call_ok(path, "get_concatenated_subnames"), Variant(StringName("position:x")));
	EXPECT_EQ(call_ok(path, "get_as_property_path"), Variant(NodePath(":root/Node:position:x")));
	EXPECT_EQ(call_ok(path, "hash"), Variant(int64_t(NodePath("/root/Node:position:x").hash())));

	Variant empty = NodePath();
	EXPECT_EQ(call_ok(empty, "is_empty"), Variant(true));
	EXPECT_EQ(call_ok(empty, "hash"), Variant(0));
	ReportCapture capture;
	EXPECT_EQ(call_ok(empty, "get_name", { 0 }), Variant(StringName()));
	EXPECT_EQ(capture.reports.back().function, "get_name");
	EXPECT_EQ(capture.last_error(), "Condition \"!data\" is true. Returning: StringName()");
	call_ok(path, "get_subname", { 2 });
	EXPECT_EQ(capture.last_error(), "Index p_idx = 2 is out of bounds (data->subpath.size() = 2).");
}

TEST_F(VariantCall, CallableMethods) {
	Recorder *recorder = memnew(Recorder);
	Variant c = Callable(recorder, "hit");
	EXPECT_EQ(call_ok(c, "is_standard"), Variant(true));
	EXPECT_EQ(call_ok(c, "get_object_id"), Variant(int64_t(uint64_t(recorder->get_instance_id()))));
	EXPECT_EQ(call_ok(c, "get_method"), Variant(StringName("hit")));

	EXPECT_EQ(call_ok(c, "call", { 1, 2 }), Variant(2));
	EXPECT_EQ(recorder->last_args, Vector<Variant>({ 1, 2 }));
	// Bound values come after the call's own arguments; unbind drops the last ones.
	Variant bound = call_ok(c, "bind", { 1, 2 });
	call_ok(bound, "call", { 0 });
	EXPECT_EQ(recorder->last_args, Vector<Variant>({ 0, 1, 2 }));
	Variant unbound = call_ok(c, "unbind", { 1 });
	call_ok(unbound, "call", { 0, 1 });
	EXPECT_EQ(recorder->last_args, Vector<Variant>({ 0 }));
	Callable::CallError ce;
	Variant unbound2 = call_ok(c, "unbind", { 2 });
	call(unbound2, "call", { 0 }, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS);
	EXPECT_EQ(ce.expected, 2);
	{
		// A negative count would hand on more arguments than given: refused.
		ReportCapture capture;
		EXPECT_EQ(call_ok(c, "unbind", { -1 }), Variant(Callable()));
		EXPECT_EQ(capture.reports.size(), 1u);
	}

	// Deferred calls copy their arguments when queued.
	MessageQueue *queue = memnew(MessageQueue);
	Variant arg = 5;
	const Variant *argp[] = { &arg };
	Variant ret;
	c.callp("call_deferred", argp, 1, ret, ce);
	arg = 6;
	const int before = recorder->calls;
	queue->flush();
	EXPECT_EQ(recorder->calls, before + 1);
	EXPECT_EQ(recorder->last_args, Vector<Variant>({ 5 }));
	memdelete(queue);

	struct Case {
		Variant callable;
		const char *method;
		std::initializer_list<Variant> args;
		Callable::CallError::Error error;
		int argument;
		int expected;
	};
	const Case cases[] = {
		{ Callable(), "call", {}, Callable::CallError::CALL_ERROR_INSTANCE_IS_NULL, 0, 0 },
		{ Callable(), "rpc", {}, Callable::CallError::CALL_ERROR_INSTANCE_IS_NULL, 0, 0 },
		{ c, "rpc", {}, Callable::CallError::CALL_ERROR_INVALID_METHOD, 0, 0 },
		{ c, "rpc_id", {}, Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS, 1, 1 },
		{ c, "rpc_id", { 1.0 }, Callable::CallError::CALL_ERROR_INVALID_ARGUMENT, 0, Variant::INT },
	};
	for (const Case &k : cases) {
		Variant base = k.callable;
		Callable::CallError err;
		EXPECT_EQ(call(base, k.method, k.args, err, "untouched").get_type(), String(k.method) == "call" ? Variant::NIL : Variant::STRING);
		EXPECT_EQ(err.error, k.error) << k.method;
		EXPECT_EQ(err.argument, k.argument) << k.method;
		EXPECT_EQ(err.expected, k.expected) << k.method;
	}

	memdelete(recorder);
	const Variant gone = call_ok(c, "get_object");
	EXPECT_EQ(gone.get_type(), Variant::OBJECT);
	EXPECT_EQ(static_cast<Object *>(gone), nullptr);
	EXPECT_EQ(call_ok(c, "is_valid"), Variant(false));
	call(c, "call", {}, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_ERROR_INSTANCE_IS_NULL);
}

TEST_F(VariantCall, SignalMethods) {
	Recorder *owner = memnew(Recorder);
	owner->add_user_signal(MethodInfo("fired"));
	Recorder *listener = memnew(Recorder);
	Variant signal = Signal(owner, "fired");
	const Variant target = Callable(listener, "on_fired");

	EXPECT_EQ(call_ok(signal, "connect", { target }), Variant(int64_t(OK)));
	EXPECT_EQ(call_ok(signal, "is_connected", { target }), Variant(true));
	call_ok(signal, "emit", { 1, "two" });
	EXPECT_EQ(listener->last_args, Vector<Variant>({ 1, "two" }));
	Array connections = call_ok(signal, "get_connections");
	ASSERT_EQ(connections.size(), 1);
	Dictionary connection = connections[0];
	EXPECT_EQ(connection["flags"], Variant(0));
	EXPECT_TRUE(connection.has("binds"));

	// Connecting changes the signal's object: constant calls refuse it.
	Callable::CallError ce;
	const Variant *argp[] = { &target };
	Variant ret;
	signal.call_const("disconnect", argp, 1, ret, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_ERROR_METHOD_NOT_CONST);
	signal.call_const("is_connected", argp, 1, ret, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_OK);
	call_ok(signal, "disconnect", { target });
	EXPECT_EQ(call_ok(signal, "is_connected", { target }), Variant(false));

	memdelete(owner);
	ReportCapture capture;
	call_ok(signal, "emit");
	EXPECT_EQ(call_ok(signal, "get_connections"), Variant(Array()));
	EXPECT_TRUE(capture.reports.empty());
	EXPECT_EQ(call_ok(signal, "connect", { target }), Variant(int64_t(ERR_UNCONFIGURED)));
	EXPECT_EQ(capture.reports.back().function, "connect");
	EXPECT_EQ(capture.last_error(), "Condition \"!object\" is true. Returning: ERR_UNCONFIGURED");
	memdelete(listener);
}

TEST_F(VariantCall, Constants) {
	struct Case {
		Variant::Type type;
		const char *name;
		Variant value;
	};
	const Case cases[] = {
		{ Variant::VECTOR2, "UP", Vector2(0, -1) },
		{ Variant::VECTOR3, "UP", Vector3(0, 1, 0) },
		{ Variant::VECTOR3, "AXIS_Y", 1 },
		{ Variant::VECTOR3I, "BACK", Vector3i(0, 0, 1) },
		{ Variant::BASIS, "EULER_ORDER_YXZ", 2 },
		{ Variant::TRANSFORM3D, "FLIP_Y", Transform3D(Basis(1, 0, 0, 0, -1, 0, 0, 0, 1), Vector3()) },
		{ Variant::TRANSFORM2D, "FLIP_X", Transform2D(Vector2(-1, 0), Vector2(0, 1), Vector2()) },
		{ Variant::PLANE, "PLANE_XZ", Plane(Vector3(0, 1, 0), 0) },
		{ Variant::QUATERNION, "IDENTITY", Quaternion(0, 0, 0, 1) },
		{ Variant::COLOR, "TRANSPARENT", Color(1, 1, 1, 0) },
	};
	for (const Case &c : cases) {
		bool valid = false;
		EXPECT_EQ(Variant::get_constant_value(c.type, c.name, &valid), c.value) << c.name;
		EXPECT_TRUE(valid) << c.name;
	}
	Vector2 inf = Variant::get_constant_value(Variant::VECTOR2, "INF");
	EXPECT_TRUE(std::isinf(inf.x) && inf.x > 0);

	const struct {
		Variant::Type type;
		const char *name;
	} missing[] = { { Variant::STRING, "ZERO" }, { Variant::VECTOR2I, "INF" }, { Variant::VECTOR3I, "INF" } };
	for (const auto &m : missing) {
		bool valid = true;
		EXPECT_EQ(Variant::get_constant_value(m.type, m.name, &valid), Variant(-1));
		EXPECT_FALSE(valid);
	}

	List<StringName> names;
	Variant::get_constants_for_type(Variant::VECTOR2, &names);
	const char *vector2[] = { "AXIS_X", "AXIS_Y", "ZERO", "ONE", "INF", "LEFT", "RIGHT", "UP", "DOWN" };
	ASSERT_EQ(names.size(), 9);
	int i = 0;
	for (const StringName &name : names) {
		EXPECT_EQ(name, StringName(vector2[i++]));
	}
	names.clear();
	Variant::get_constants_for_type(Variant::BASIS, &names);
	ASSERT_EQ(names.size(), 10);
	EXPECT_EQ(names.front()->get(), StringName("EULER_ORDER_XYZ"));
	EXPECT_EQ(names.back()->get(), StringName("FLIP_Z"));
	names.clear();
	Variant::get_constants_for_type(Variant::COLOR, &names);
	ASSERT_EQ(names.size(), 146);
	EXPECT_EQ(names.front()->get(), StringName("ALICE_BLUE"));
	EXPECT_EQ(names.back()->get(), StringName("YELLOW_GREEN"));

	ReportCapture capture;
	bool valid = true;
	EXPECT_EQ(Variant::get_constant_value(Variant::VARIANT_MAX, "UP", &valid), Variant(0));
	EXPECT_FALSE(valid);
	EXPECT_EQ(capture.reports.back().function, "get_constant_value");
	EXPECT_EQ(capture.last_error(), "Index p_type = 35 is out of bounds (Variant::VARIANT_MAX = 35).");
	names.clear();
	Variant::get_constants_for_type(Variant::VARIANT_MAX, &names);
	EXPECT_EQ(capture.reports.back().function, "get_constants_for_type");
	EXPECT_TRUE(names.is_empty());
}

} // namespace

namespace {

// An object value answers by name through its class's bound methods.
TEST_F(VariantCall, ObjectStateQueriesByName) {
	Object *object = memnew(Object);
	Variant value = object;
	EXPECT_EQ(call_ok(value, "get_instance_id"), Variant(object->get_instance_id()));
	EXPECT_EQ(call_ok(value, "has_meta", { "missing" }), Variant(false));
	EXPECT_EQ(call_ok(value, "is_blocking_signals"), Variant(false));
	call_ok(value, "set_block_signals", { true });
	EXPECT_EQ(call_ok(value, "is_blocking_signals"), Variant(true));
	EXPECT_EQ(call_ok(value, "get_script"), Variant());
	EXPECT_EQ(call_ok(value, "is_queued_for_deletion"), Variant(false));
	call_ok(value, "set_message_translation", { false });
	EXPECT_EQ(call_ok(value, "can_translate_messages"), Variant(false));
	object->add_user_signal(MethodInfo("added"));
	EXPECT_EQ(call_ok(value, "has_user_signal", { "added" }), Variant(true));
	EXPECT_EQ(call_ok(value, "has_user_signal", { "script_changed" }), Variant(false));
	EXPECT_TRUE(value.has_method("get_instance_id"));

	memdelete(object);
	Callable::CallError ce;
	call(value, "get_instance_id", {}, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_ERROR_INSTANCE_IS_NULL);
	EXPECT_FALSE(value.has_method("get_instance_id"));
}

} // namespace
