#include "core/object/object_id.h"
#include "core/os/memory.h"
#include "core/variant/array.h"
#include "core/variant/callable.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant.h"

#include "builtin_call_probe.h"
#include "test_utils.h"

#include <functional>
#include <initializer_list>

namespace {

typedef Callable::CallError CE;

class ContainerMethodTest : public BuiltinMethodTest {};

Array make(std::initializer_list<Variant> p_values) {
	Array a;
	for (const Variant &v : p_values) {
		a.push_back(v);
	}
	return a;
}

std::string text(const Variant &p_value) {
	return std_text(p_value.stringify());
}

// A callable of a fixed number of arguments running a test function.
class FixedCallable : public CallableCustom {
public:
	int argc = 0;
	std::function<Variant(const Variant **)> body;

	static bool equal(const CallableCustom *p_a, const CallableCustom *p_b) { return p_a == p_b; }
	static bool less(const CallableCustom *p_a, const CallableCustom *p_b) { return p_a < p_b; }
	uint32_t hash() const override { return 1; }
	String get_as_text() const override { return "FixedCallable"; }
	CompareEqualFunc get_equal_function() const override { return equal; }
	CompareLessFunc get_less_function() const override { return less; }
	ObjectID get_object_id() const override { return ObjectID(); }
	StringName get_method() const override { return StringName("fixed"); }
	void call(const Variant **p_arguments, int p_argcount, Variant &r_return_value, Callable::CallError &r_call_error) const override {
		if (p_argcount != argc) {
			r_call_error.error = p_argcount > argc ? CE::CALL_ERROR_TOO_MANY_ARGUMENTS : CE::CALL_ERROR_TOO_FEW_ARGUMENTS;
			r_call_error.argument = argc;
			return;
		}
		r_call_error.error = CE::CALL_OK;
		r_return_value = body(p_arguments);
	}
};

Callable takes(int p_argc, std::function<Variant(const Variant **)> p_body) {
	FixedCallable *c = memnew(FixedCallable);
	c->argc = p_argc;
	c->body = p_body;
	return Callable(c);
}

} // namespace

TEST_F(ContainerMethodTest, Hello) {
	Array shared;
	Variant v = shared;
	call_on(v, "push_back", { 1 });
	call_on(v, "append", { "two" });
	EXPECT_EQ(text(shared), "[1, \"two\"]");
	EXPECT_EQ(call_on(v, "size", {}), Variant(2));
}

// Names, argument names and types, defaults, results and flags, in registration order.

TEST_F(ContainerMethodTest, DictionarySignatures) {
	const std::vector<std::string> expected = {
		"size() -> int const",
		"is_empty() -> bool const",
		"clear() -> void",
		"merge(dictionary: Dictionary, overwrite: bool = false) -> void",
		"has(key: any) -> bool const",
		"has_all(keys: Array) -> bool const",
		"erase(key: any) -> bool",
		"hash() -> int const",
		"keys() -> Array const",
		"values() -> Array const",
		"duplicate(deep: bool = false) -> Dictionary const",
		"get(key: any, default: any = null) -> any const",
	};
	EXPECT_EQ(method_signatures(Dictionary()), expected);
}

TEST_F(ContainerMethodTest, ArraySignatures) {
	const std::vector<std::string> expected = {
		"size() -> int const",
		"is_empty() -> bool const",
		"clear() -> void",
		"hash() -> int const",
		"push_back(value: any) -> void",
		"push_front(value: any) -> void",
		"append(value: any) -> void",
		"append_array(array: Array) -> void",
		"resize(size: int) -> int",
		"insert(position: int, value: any) -> int",
		"remove_at(position: int) -> void",
		"fill(value: any) -> void",
		"erase(value: any) -> void",
		"front() -> any const",
		"back() -> any const",
		"find(what: any, from: int = 0) -> int const",
		"rfind(what: any, from: int = -1) -> int const",
		"find_last(value: any) -> int const",
		"count(value: any) -> int const",
		"has(value: any) -> bool const",
		"pop_back() -> any",
		"pop_front() -> any",
		"pop_at(position: int) -> any",
		"sort() -> void",
		"sort_custom(func: Callable) -> void",
		"shuffle() -> void",
		"bsearch(value: any, before: bool = true) -> int",
		"bsearch_custom(value: any, func: Callable, before: bool = true) -> int",
		"reverse() -> void",
		"duplicate(deep: bool = false) -> Array const",
		"slice(begin: int, end: int = 2147483647, step: int = 1, deep: bool = false) -> Array const",
		"filter(method: Callable) -> Array const",
		"map(method: Callable) -> Array const",
		"reduce(method: Callable, accum: any = null) -> any const",
		"any(method: Callable) -> bool const",
		"all(method: Callable) -> bool const",
		"max() -> any const",
		"min() -> any const",
	};
	EXPECT_EQ(method_signatures(Array()), expected);
}

// Reading calls, with their defaults.

TEST_F(ContainerMethodTest, ArrayQueries) {
	const Array abc = make({ 1, 2, 3, 2 });
	const Array empty;
	const struct {
		Array base;
		const char *method;
		std::vector<Variant> args;
		Variant expected;
	} cases[] = {
		{ abc, "find", { 2 }, 1 },
		{ abc, "find", { 2.0 }, -1 },
		{ abc, "find", { 2, 2 }, 3 },
		{ abc, "find", { 2, -1 }, -1 },
		{ abc, "rfind", { 2 }, 3 },
		{ abc, "rfind", { 2, -2 }, 1 },
		{ abc, "rfind", { 2, -100 }, 3 },
		{ abc, "find_last", { 1 }, 0 },
		{ abc, "count", { 2 }, 2 },
		{ abc, "has", { 3 }, true },
		{ abc, "has", { 3.0 }, false },
		{ abc, "front", {}, 1 },
		{ abc, "back", {}, 2 },
		{ abc, "max", {}, 3 },
		{ abc, "min", {}, 1 },
		{ make({ 1, "a" }), "max", {}, Variant() },
		{ empty, "min", {}, Variant() },
		{ abc, "slice", { 1 }, make({ 2, 3, 2 }) },
		{ abc, "slice", { -2 }, make({ 3, 2 }) },
		{ abc, "slice", { 3, 0, -1 }, make({ 2, 3, 2 }) },
		{ abc, "duplicate", {}, abc },
		{ make({ 1, 2, 2, 3 }), "bsearch", { 2 }, 1 },
		{ make({ 1, 2, 2, 3 }), "bsearch", { 2, false }, 3 },
		{ empty, "bsearch", { 2 }, 0 },
		{ empty, "is_empty", {}, true },
	};
	for (const auto &c : cases) {
		const Variant r = call_on_copy(c.base, c.method, c.args);
		EXPECT_EQ(r.get_type(), c.expected.get_type()) << c.method;
		EXPECT_EQ(r, c.expected) << c.method << ": " << text(r);
	}
	// Hashes follow the contents, not the handle, and are never negative.
	const int64_t h = call_on_copy(abc, "hash");
	EXPECT_EQ(h, int64_t(call_on_copy(make({ 1, 2, 3, 2 }), "hash")));
	EXPECT_GE(h, 0);
	EXPECT_EQ(h, int64_t(abc.hash()));
}

TEST_F(ContainerMethodTest, DictionaryQueries) {
	Dictionary d;
	d["a"] = 1;
	d[2] = "two";
	const Variant v = d;
	EXPECT_EQ(call_on_copy(v, "get", { "a" }), Variant(1));
	EXPECT_EQ(call_on_copy(v, "get", { "missing" }).get_type(), Variant::NIL);
	EXPECT_EQ(call_on_copy(v, "get", { "missing", 5 }), Variant(5));
	EXPECT_EQ(d.size(), 2);
	EXPECT_EQ(call_on_copy(v, "has", { StringName("a") }), Variant(true));
	EXPECT_EQ(call_on_copy(v, "has", { 2.0 }), Variant(false));
	EXPECT_EQ(call_on_copy(v, "has_all", { make({ "a", 2 }) }), Variant(true));
	EXPECT_EQ(call_on_copy(v, "has_all", { Array() }), Variant(true));
	EXPECT_EQ(call_on_copy(v, "has_all", { make({ "a", 3 }) }), Variant(false));
	EXPECT_EQ(text(call_on_copy(v, "keys")), "[\"a\", 2]");
	EXPECT_EQ(text(call_on_copy(v, "values")), "[1, \"two\"]");
	EXPECT_EQ(call_on_copy(v, "size"), Variant(2));
	const int64_t h = call_on_copy(v, "hash");
	EXPECT_EQ(h, int64_t(d.hash()));
	EXPECT_GE(h, 0);
	// A duplicate does not share.
	Variant copy = call_on_copy(v, "duplicate");
	call_on(copy, "clear", {});
	EXPECT_EQ(d.size(), 2);
}

// Changing calls change the container every handle shares.

TEST_F(ContainerMethodTest, ArrayChangesReachEveryHandle) {
	Array shared = make({ 3, 1, 2 });
	Variant v = shared;
	call_on(v, "push_front", { 0 });
	EXPECT_EQ(call_on(v, "insert", { 4, "end" }), Variant(int64_t(OK)));
	EXPECT_EQ(text(shared), "[0, 3, 1, 2, \"end\"]");
	EXPECT_EQ(call_on(v, "pop_at", { -1 }), Variant("end"));
	EXPECT_EQ(call_on(v, "pop_front", {}), Variant(0));
	call_on(v, "sort", {});
	EXPECT_EQ(text(shared), "[1, 2, 3]");
	call_on(v, "sort_custom", { takes(2, [](const Variant **a) { return Variant(int64_t(*a[0]) > int64_t(*a[1])); }) });
	EXPECT_EQ(text(shared), "[3, 2, 1]");
	call_on(v, "reverse", {});
	call_on(v, "append_array", { make({ 4 }) });
	call_on(v, "remove_at", { 0 });
	call_on(v, "erase", { 3 });
	EXPECT_EQ(text(shared), "[2, 4]");
	EXPECT_EQ(call_on(v, "resize", { 3 }), Variant(int64_t(OK)));
	EXPECT_EQ(call_on(v, "pop_back", {}).get_type(), Variant::NIL);
	call_on(v, "fill", { 7 });
	EXPECT_EQ(text(shared), "[7, 7]");
	call_on(v, "shuffle", {});
	call_on(v, "clear", {});
	EXPECT_TRUE(shared.is_empty());
}

TEST_F(ContainerMethodTest, DictionaryChangesReachEveryHandle) {
	Dictionary shared;
	shared["a"] = 0;
	shared["b"] = 2;
	Variant v = shared;
	Dictionary other;
	other["a"] = 1;
	other["c"] = 3;
	call_on(v, "merge", { other });
	EXPECT_EQ(text(shared), "{\"a\":0, \"b\":2, \"c\":3}");
	call_on(v, "merge", { other, true });
	EXPECT_EQ(int(shared["a"]), 1);
	EXPECT_EQ(call_on(v, "erase", { "b" }), Variant(true));
	EXPECT_EQ(call_on(v, "erase", { "b" }), Variant(false));
	EXPECT_EQ(call_on(v, "keys", {}), Variant(make({ "a", "c" })));
	call_on(v, "clear", {});
	EXPECT_TRUE(shared.is_empty());
}

TEST_F(ContainerMethodTest, FunctionalMethodsThroughCalls) {
	const Variant a = make({ 1, 2, 3, 4 });
	const Callable is_even = takes(1, [](const Variant **p) { return Variant(int64_t(*p[0]) % 2 == 0); });
	const Callable doubled = takes(1, [](const Variant **p) { return Variant(int64_t(*p[0]) * 2); });
	const Callable sum = takes(2, [](const Variant **p) { return Variant(int64_t(*p[0]) + int64_t(*p[1])); });
	EXPECT_EQ(text(call_on_copy(a, "filter", { is_even })), "[2, 4]");
	EXPECT_EQ(text(call_on_copy(a, "map", { doubled })), "[2, 4, 6, 8]");
	EXPECT_EQ(call_on_copy(a, "reduce", { sum }), Variant(10));
	EXPECT_EQ(call_on_copy(a, "reduce", { sum, 5 }), Variant(15));
	EXPECT_EQ(call_on_copy(Array(), "reduce", { sum }).get_type(), Variant::NIL);
	EXPECT_EQ(call_on_copy(a, "any", { is_even }), Variant(true));
	EXPECT_EQ(call_on_copy(a, "all", { is_even }), Variant(false));
	EXPECT_EQ(call_on_copy(make({ 4, 3, 1 }), "bsearch_custom", { 2, takes(2, [](const Variant **p) { return Variant(int64_t(*p[0]) > int64_t(*p[1])); }) }), Variant(2));

	// A failed callable call is reported once; the method stops with its fixed result.
	ReportCapture rc;
	EXPECT_EQ(text(call_on_copy(a, "filter", { sum })), "[]");
	ASSERT_EQ(rc.count(), 1u);
	EXPECT_EQ(rc.reports[0].error, "Method/function failed. Returning: Array()");
	EXPECT_EQ(rc.reports[0].message.rfind("Error calling method from 'filter': ", 0), 0u);
}

// The constant form refuses every changing method, the two searches included.

TEST_F(ContainerMethodTest, ConstantCallsRefuseChangingMethods) {
	Array shared = make({ 1, 2 });
	Variant v = shared;
	for (const char *method : { "push_back", "bsearch", "sort", "pop_back" }) {
		CE error;
		const std::vector<Variant> args = (std::string(method) == "push_back" || std::string(method) == "bsearch") ? std::vector<Variant>{ 1 } : std::vector<Variant>{};
		call_on(v, method, args, &error, true);
		EXPECT_EQ(error.error, CE::CALL_ERROR_METHOD_NOT_CONST) << method;
	}
	EXPECT_EQ(text(shared), "[1, 2]");
	CE error;
	EXPECT_EQ(call_on(v, "find", { 2 }, &error, true), Variant(1));
	EXPECT_EQ(error.error, CE::CALL_OK);
	Variant d = Dictionary();
	call_on(d, "erase", { 1 }, &error, true);
	EXPECT_EQ(error.error, CE::CALL_ERROR_METHOD_NOT_CONST);
}

// Failures: read-only containers refuse changes with the container's own reports.

TEST_F(ContainerMethodTest, ReadOnlyContainersRefuseChanges) {
	// Made read-only while the value shares it: assigning a read-only array would copy it.
	Array ro = make({ 2, 1 });
	Variant v = ro;
	ro.make_read_only();
	const struct {
		const char *method;
		std::vector<Variant> args;
		Variant expected;
		const char *error;
	} cases[] = {
		{ "push_back", { 3 }, Variant(), "Condition \"_p->read_only\" is true." },
		{ "append", { 3 }, Variant(), "Condition \"_p->read_only\" is true." },
		{ "sort", {}, Variant(), "Condition \"_p->read_only\" is true." },
		{ "resize", { 5 }, int64_t(ERR_LOCKED), "Condition \"_p->read_only\" is true. Returning: ERR_LOCKED" },
		{ "insert", { 0, 3 }, int64_t(ERR_LOCKED), "Condition \"_p->read_only\" is true. Returning: ERR_LOCKED" },
		{ "pop_at", { 0 }, Variant(), "Condition \"_p->read_only\" is true. Returning: Variant()" },
	};
	for (const auto &c : cases) {
		ReportCapture rc;
		EXPECT_EQ(call_on(v, c.method, c.args), c.expected) << c.method;
		ASSERT_EQ(rc.count(), 1u) << c.method;
		EXPECT_EQ(rc.reports[0].error, c.error);
		EXPECT_EQ(rc.reports[0].message, "Array is in read-only state.");
	}
	EXPECT_EQ(text(ro), "[2, 1]");

	Dictionary d;
	d["a"] = 1;
	Variant dv = d;
	d.make_read_only();
	ReportCapture rc;
	EXPECT_EQ(call_on(dv, "erase", { "a" }), Variant(false));
	ASSERT_EQ(rc.count(), 1u);
	EXPECT_EQ(rc.reports[0].error, "Condition \"_p->read_only\" is true. Returning: false");
	EXPECT_EQ(rc.reports[0].message, "Dictionary is in read-only state.");
	Dictionary other;
	other["a"] = 2;
	other["b"] = 3;
	call_on(dv, "merge", { other, true });
	ASSERT_EQ(rc.count(), 2u);
	EXPECT_EQ(rc.reports[1].message, "Dictionary is in read-only state.");
	EXPECT_EQ(text(d), "{\"a\":1}");
}

TEST_F(ContainerMethodTest, ArrayErrors) {
	Variant v = make({ 1, 2, 3 });
	{
		ReportCapture rc;
		EXPECT_EQ(call_on(v, "insert", { -1, 0 }), Variant(int64_t(ERR_INVALID_PARAMETER)));
		EXPECT_EQ(call_on(v, "resize", { -1 }), Variant(int64_t(ERR_INVALID_PARAMETER)));
		EXPECT_EQ(call_on(v, "pop_at", { 5 }).get_type(), Variant::NIL);
		ASSERT_EQ(rc.count(), 3u);
		EXPECT_EQ(rc.reports[1].error, "Condition \"p_size < 0\" is true. Returning: ERR_INVALID_PARAMETER");
		EXPECT_EQ(rc.reports[2].message, "The calculated index 5 is out of bounds (the array has 3 elements). Leaving the array untouched and returning `null`.");
	}
	{
		ReportCapture rc;
		EXPECT_EQ(call_on(v, "slice", { 1, 2, 0 }), Variant(Array()));
		EXPECT_EQ(call_on_copy(Array(), "front").get_type(), Variant::NIL);
		ASSERT_EQ(rc.count(), 2u);
		EXPECT_EQ(rc.reports[0].message, "Slice step cannot be zero.");
		EXPECT_EQ(rc.reports[1].message, "Can't take value from empty array.");
	}
	EXPECT_EQ(text(v), "[1, 2, 3]");

	// Argument checks come first: nothing runs.
	CE error;
	call_on(v, "insert", { "0", 9 }, &error);
	EXPECT_EQ(error.error, CE::CALL_ERROR_INVALID_ARGUMENT);
	EXPECT_EQ(error.argument, 0);
	EXPECT_EQ(error.expected, Variant::INT);
	call_on(v, "resize", { "abc" }, &error);
	EXPECT_EQ(error.error, CE::CALL_ERROR_INVALID_ARGUMENT);
	EXPECT_EQ(text(v), "[1, 2, 3]");
	call_on(v, "sort_custom", { 1 }, &error);
	EXPECT_EQ(error.error, CE::CALL_ERROR_INVALID_ARGUMENT);
	EXPECT_EQ(error.expected, Variant::CALLABLE);
	call_on(v, "bsearch_custom", { 1 }, &error);
	EXPECT_EQ(error.error, CE::CALL_ERROR_TOO_FEW_ARGUMENTS);
	EXPECT_EQ(error.argument, 3);
	EXPECT_EQ(text(v), "[1, 2, 3]");
}
