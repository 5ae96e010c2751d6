#include "core/variant/array.h"

#include "core/math/math_funcs.h"
#include "core/object/class_db.h"
#include "core/object/object.h"
#include "core/object/object_id.h"
#include "core/os/memory.h"
#include "core/string/string_name.h"
#include "core/variant/callable.h"
#include "core/variant/dictionary.h"
#include "tests/test_utils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <cmath>
#include <functional>
#include <initializer_list>

namespace {

Array make(std::initializer_list<Variant> p_values) {
	Array a;
	for (const Variant &v : p_values) {
		a.push_back(v);
	}
	return a;
}

std::string text(const Array &p_array) {
	return Variant(p_array).stringify().utf8().get_data();
}

Array typed(Variant::Type p_type) {
	Array a;
	a.set_typed(p_type, StringName(), Variant());
	return a;
}

Array read_only(std::initializer_list<Variant> p_values) {
	Array a = make(p_values);
	a.make_read_only();
	return a;
}

} // namespace

TEST(Array, Hello) {
	Array a;
	a.push_back(1);
	a.push_back("two");
	EXPECT_EQ(a.size(), 2);
	EXPECT_EQ(text(a), "[1, \"two\"]");

	// Handles share one list; duplicate makes one that doesn't.
	Array b = a;
	b.push_back(3.5);
	EXPECT_EQ(a.size(), 3);
	Array c = a.duplicate();
	c.push_back(4);
	EXPECT_EQ(a.size(), 3);
	EXPECT_EQ(text(c), "[1, \"two\", 3.5, 4]");
}

TEST(Array, ChangingOperations) {
	struct Case {
		const char *name;
		std::function<void(Array &)> op;
		const char *expected;
	};
	const Case cases[] = {
		{ "push_front", [](Array &a) { a.push_front(0); }, "[0, 1, 2, 3]" },
		{ "insert in the middle", [](Array &a) { EXPECT_EQ(a.insert(1, 9), OK); }, "[1, 9, 2, 3]" },
		{ "insert at size appends", [](Array &a) { EXPECT_EQ(a.insert(3, 9), OK); }, "[1, 2, 3, 9]" },
		{ "set", [](Array &a) { a.set(2, "x"); }, "[1, 2, \"x\"]" },
		{ "remove_at", [](Array &a) { a.remove_at(0); }, "[2, 3]" },
		{ "pop_back", [](Array &a) { EXPECT_EQ(int(a.pop_back()), 3); }, "[1, 2]" },
		{ "pop_front", [](Array &a) { EXPECT_EQ(int(a.pop_front()), 1); }, "[2, 3]" },
		{ "pop_at counts negative positions from the end", [](Array &a) { EXPECT_EQ(int(a.pop_at(-1)), 3); }, "[1, 2]" },
		{ "erase removes the first equal element only", [](Array &a) { a.push_back(2); a.erase(2); }, "[1, 3, 2]" },
		{ "erase needs the same type", [](Array &a) { a.erase(1.0); }, "[1, 2, 3]" },
		{ "fill", [](Array &a) { a.fill(0); }, "[0, 0, 0]" },
		{ "fill with one of its own elements", [](Array &a) { a.fill(a[2]); }, "[3, 3, 3]" },
		{ "push_front one of its own elements", [](Array &a) { a.push_front(a[2]); }, "[3, 1, 2, 3]" },
		{ "resize grows with nils", [](Array &a) { EXPECT_EQ(a.resize(5), OK); }, "[1, 2, 3, null, null]" },
		{ "resize shrinks", [](Array &a) { EXPECT_EQ(a.resize(1), OK); }, "[1]" },
		{ "append_array", [](Array &a) { a.append_array(make({ 4, 5 })); }, "[1, 2, 3, 4, 5]" },
		{ "append_array of itself doubles it", [](Array &a) { a.append_array(a); }, "[1, 2, 3, 1, 2, 3]" },
		{ "clear", [](Array &a) { a.clear(); }, "[]" },
		{ "reverse", [](Array &a) { a.reverse(); }, "[3, 2, 1]" },
	};
	for (const Case &c : cases) {
		ReportCapture rc;
		Array a = make({ 1, 2, 3 });
		c.op(a);
		EXPECT_EQ(text(a), c.expected) << c.name;
		EXPECT_EQ(rc.count(), 0u) << c.name;
	}
}

TEST(Array, EmptyArraysGiveNilWithoutReports) {
	ReportCapture rc;
	Array a;
	EXPECT_EQ(a.pop_back().get_type(), Variant::NIL);
	EXPECT_EQ(a.pop_front().get_type(), Variant::NIL);
	EXPECT_EQ(a.pop_at(0).get_type(), Variant::NIL);
	a.fill(1);
	a.erase(1);
	a.reverse();
	EXPECT_TRUE(a.is_empty());
	EXPECT_EQ(rc.count(), 0u);
}

TEST(Array, FrontAndBack) {
	const Array a = make({ 1, "two", 3.5 });
	EXPECT_EQ(a.front(), Variant(1));
	EXPECT_EQ(a.back(), Variant(3.5));
	ReportCapture rc;
	EXPECT_EQ(Array().front().get_type(), Variant::NIL);
	EXPECT_EQ(Array().back().get_type(), Variant::NIL);
	ASSERT_EQ(rc.count(), 2u);
	for (const CapturedReport &r : rc.reports) {
		EXPECT_EQ(r.error, "Condition \"_p->array.size() == 0\" is true. Returning: Variant()");
		EXPECT_EQ(r.message, "Can't take value from empty array.");
	}
	EXPECT_EQ(rc.reports[0].function, "front");
	EXPECT_EQ(rc.reports[1].function, "back");
}

TEST(Array, Searching) {
	const Array a = make({ 1, 1.0, "a", 1, NAN, StringName("a") });
	struct Case {
		const char *name;
		int result;
		int expected;
	};
	const Case cases[] = {
		{ "find int", a.find(1), 0 },
		{ "find from 1", a.find(1, 1), 3 },
		{ "find float", a.find(1.0), 1 },
		{ "find negative start", a.find(1, -1), -1 },
		{ "find start past end", a.find(1, 6), -1 },
		{ "find string is not a name", a.find("a"), 2 },
		{ "find name", a.find(StringName("a")), 5 },
		{ "find NaN", a.find(NAN), 4 },
		{ "rfind from the end", a.rfind(1), 3 },
		{ "rfind from 2", a.rfind(1, 2), 0 },
		{ "rfind negative start counts from the end", a.rfind(1, -4), 0 },
		{ "rfind far below -size starts at the end", a.rfind(1, -100), 3 },
		{ "rfind start past the end starts at the end", a.rfind(1, 100), 3 },
		{ "find_last", a.find_last(1), 3 },
		{ "count int", a.count(1), 2 },
		{ "count float", a.count(1.0), 1 },
		{ "count absent", a.count(7), 0 },
		{ "has", a.has(NAN), 1 },
		{ "has absent", a.has(2), 0 },
		{ "rfind on empty", Array().rfind(1), -1 },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(c.result, c.expected) << c.name;
	}
}

TEST(Array, Slice) {
	const Array a = make({ 0, 1, 2, 3, 4 });
	struct Case {
		int begin, end, step;
		const char *expected;
	};
	const Case cases[] = {
		{ 1, 3, 1, "[1, 2]" },
		{ -2, INT32_MAX, 1, "[3, 4]" },
		{ 4, 0, -2, "[4, 2]" },
		{ -100, 100, 1, "[0, 1, 2, 3, 4]" },
		{ 0, 5, 2, "[0, 2, 4]" },
		{ 1, 5, 3, "[1, 4]" },
		{ 4, -6, -3, "[4, 1]" },
		{ 4, -100, -1, "[4, 3, 2, 1]" },
		{ 0, 5, INT32_MAX, "[0]" },
		{ 4, 0, INT32_MIN, "[4]" },
		{ 2, 2, 1, "[]" },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(text(a.slice(c.begin, c.end, c.step)), c.expected) << c.begin << " " << c.end << " " << c.step;
	}
	for (int b : { -3, 0, 3 }) {
		EXPECT_TRUE(Array().slice(b, -b).is_empty());
	}
}

TEST(Array, SliceOfATypedArrayIsUntyped) {
	Array a = typed(Variant::INT);
	a.push_back(1);
	a.push_back(2);
	EXPECT_FALSE(a.slice(0).is_typed());
	EXPECT_TRUE(a.duplicate().is_typed());
	EXPECT_EQ(a.duplicate().get_typed_builtin(), uint32_t(Variant::INT));
}

TEST(Array, DuplicateShallowSharesNestedContainersDeepCopiesThem) {
	Array inner = make({ 1 });
	Array outer = make({ inner });
	Array shallow = outer.duplicate(false);
	Array deep = outer.duplicate(true);
	inner.push_back(2);
	EXPECT_EQ(text(shallow), "[[1, 2]]");
	EXPECT_EQ(text(deep), "[[1]]");

	Array sliced = outer.slice(0, 1, 1, true);
	inner.push_back(3);
	EXPECT_EQ(text(sliced), "[[1, 2]]");
}

TEST(Array, DeepCopyStopsBelowAHundredLevels) {
	// A chain of 102 arrays, each holding the next: the one 101 levels down comes out empty.
	Array top;
	Array level = top;
	for (int i = 0; i < 101; i++) {
		Array next;
		level.push_back(next);
		level = next;
	}
	level.push_back(7);

	ReportCapture rc;
	Array copy = top.duplicate(true);
	ASSERT_EQ(rc.count(), 1u);
	EXPECT_EQ(rc.reports[0].error, "Max recursion reached");
	EXPECT_EQ(rc.reports[0].function, "recursive_duplicate");
	EXPECT_EQ(rc.reports[0].file, "core/variant/array.cpp");

	Array walk = copy;
	for (int i = 0; i < 101; i++) {
		ASSERT_EQ(walk.size(), 1) << i;
		walk = walk[0];
	}
	EXPECT_TRUE(walk.is_empty());
}

TEST(Array, SelfContainingArraysStop) {
	// Holding itself twice: walking it down to the depth limit would take 2^100 steps.
	Array a;
	a.push_back(a);
	a.push_back(a);

	ReportCapture rc;
	Array copy = a.duplicate(true);
	EXPECT_EQ(rc.count(), 0u);
	ASSERT_EQ(copy.size(), 2);
	// The copy holds itself where the original held itself.
	EXPECT_TRUE(Array(copy[0]).recursive_equal(copy, 0));
	copy.push_back(1);
	EXPECT_EQ(a.size(), 2);

	rc.clear();
	a.hash();
	EXPECT_GE(rc.count(), 1u);
	EXPECT_EQ(rc.last_error(), "Max recursion reached");

	Array b;
	b.push_back(b);
	b.push_back(b);
	// A walk that would never end counts as unequal, as past the depth limit.
	rc.clear();
	EXPECT_FALSE(Variant(a).hash_compare(Variant(b), 0));
	EXPECT_GE(rc.count(), 1u);
	EXPECT_TRUE(Variant(a).hash_compare(Variant(a), 0));

	// Break the cycles so that every block is freed.
	a.clear();
	b.clear();
	copy.clear();
}

TEST(Array, Hashes) {
	EXPECT_EQ(Array().hash(), 0x10D8B672u);
	EXPECT_EQ(make({ 1 }).hash(), 0x4723E5BBu);
	EXPECT_EQ(make({ 1, 2 }).hash(), make({ 1, 2 }).hash());
	EXPECT_NE(make({ 1, 2 }).hash(), make({ 2, 1 }).hash());
	EXPECT_EQ(Variant(make({ 1 })).hash(), 0x4723E5BBu);
}

// Hashing and comparing count nesting alike: equal up to the limit, unequal past it.
TEST(Array, NestedKeyEqualityUsesOneDepthScale) {
	struct DepthCase {
		int depth;
		bool equal;
	};
	const DepthCase cases[] = { { 60, true }, { 100, true }, { 101, false }, { 150, false } };
	for (const DepthCase &c : cases) {
		Array x;
		Array y;
		Array wx = x;
		Array wy = y;
		for (int i = 0; i < c.depth; i++) {
			Array nx;
			Array ny;
			wx.push_back(nx);
			wy.push_back(ny);
			wx = nx;
			wy = ny;
		}
		wx.push_back(1);
		wy.push_back(1);
		ReportCapture rc;
		EXPECT_EQ(Variant(x).hash_compare(Variant(y)), c.equal) << c.depth;
		EXPECT_EQ(rc.count(), c.equal ? 0u : 1u) << c.depth;
		if (c.equal) {
			EXPECT_EQ(Variant(x).hash(), Variant(y).hash()) << c.depth;
		}
	}
}

TEST(Array, KeyEquality) {
	EXPECT_TRUE(make({ 1, "a" }).recursive_equal(make({ 1, "a" }), 0));
	EXPECT_FALSE(make({ 1 }).recursive_equal(make({ 1.0 }), 0));
	EXPECT_FALSE(make({ 1 }).recursive_equal(make({ 1, 2 }), 0));
	EXPECT_TRUE(make({ NAN }).recursive_equal(make({ NAN }), 0));
	EXPECT_TRUE(make({ make({ 1 }) }).recursive_equal(make({ make({ 1 }) }), 0));
}

// Typing.

TEST(Array, TypedArraysRefuseOtherTypesWithTwoReports) {
	Array a = typed(Variant::FLOAT);
	ReportCapture rc;
	a.push_back(1);
	EXPECT_TRUE(a.is_empty());
	ASSERT_EQ(rc.count(), 2u);
	EXPECT_EQ(rc.reports[0].function, "validate");
	EXPECT_EQ(rc.reports[0].file, "core/variant/container_type_validate.cpp");
	EXPECT_EQ(rc.reports[0].error, "Condition \"type != p_variant.get_type()\" is true. Returning: false");
	EXPECT_EQ(rc.reports[0].message, "Attempted to push_back a variable of type 'int' into a TypedArray of type 'float'.");
	EXPECT_EQ(rc.reports[1].function, "push_back");
	EXPECT_EQ(rc.reports[1].error, "Condition \"!_p->typed.validate(p_value, \"push_back\")\" is true.");
	EXPECT_EQ(rc.reports[1].message, "");

	struct Case {
		const char *operation;
		std::function<void(Array &)> op;
		const char *error;
	};
	const Case cases[] = {
		{ "push_front", [](Array &t) { t.push_front("s"); }, "Condition \"!_p->typed.validate(p_value, \"push_front\")\" is true." },
		{ "insert", [](Array &t) { EXPECT_EQ(t.insert(0, "s"), ERR_INVALID_PARAMETER); }, "Condition \"!_p->typed.validate(p_value, \"insert\")\" is true. Returning: ERR_INVALID_PARAMETER" },
		{ "set", [](Array &t) { t.set(0, "s"); }, "Condition \"!_p->typed.validate(p_value, \"set\")\" is true." },
		{ "append_array", [](Array &t) { t.append_array(make({ 1.0, 2.0, "s" })); }, "Condition \"!_p->typed.validate(p_array[i], \"append_array\")\" is true." },
		{ "find", [](Array &t) { EXPECT_EQ(t.find("s"), -1); }, "Condition \"!_p->typed.validate(p_value, \"find\")\" is true. Returning: -1" },
		{ "rfind", [](Array &t) { EXPECT_EQ(t.rfind("s"), -1); }, "Condition \"!_p->typed.validate(p_value, \"rfind\")\" is true. Returning: -1" },
		{ "count", [](Array &t) { EXPECT_EQ(t.count("s"), 0); }, "Condition \"!_p->typed.validate(p_value, \"count\")\" is true. Returning: 0" },
		{ "use 'has'", [](Array &t) { EXPECT_FALSE(t.has("s")); }, "Condition \"!_p->typed.validate(p_value, \"use 'has'\")\" is true. Returning: false" },
		{ "erase", [](Array &t) { t.erase("s"); }, "Condition \"!_p->typed.validate(p_value, \"erase\")\" is true." },
		{ "fill", [](Array &t) { t.fill("s"); }, "Condition \"!_p->typed.validate(p_value, \"fill\")\" is true." },
	};
	for (const Case &c : cases) {
		Array t = typed(Variant::FLOAT);
		t.push_back(0.5);
		rc.clear();
		c.op(t);
		EXPECT_EQ(text(t), "[0.5]") << c.operation;
		ASSERT_EQ(rc.count(), 2u) << c.operation;
		EXPECT_EQ(rc.reports[0].message, std::string("Attempted to ") + c.operation + " a variable of type 'String' into a TypedArray of type 'float'.");
		EXPECT_EQ(rc.reports[1].error, c.error);
	}
}

TEST(Array, SearchesOnEmptyTypedArrays) {
	Array a = typed(Variant::INT);
	ReportCapture rc;
	EXPECT_EQ(a.rfind("s"), -1);
	EXPECT_EQ(rc.count(), 0u);
	EXPECT_EQ(a.find_last("s"), -1);
	ASSERT_EQ(rc.count(), 2u);
	EXPECT_EQ(rc.reports[1].error, "Condition \"!_p->typed.validate(p_value, \"find_last\")\" is true. Returning: -1");
	EXPECT_FALSE(Array().has("s"));
}

TEST(Array, TypedArraysKeepNilSlotsFromResize) {
	Array a = typed(Variant::INT);
	EXPECT_EQ(a.resize(2), OK);
	EXPECT_EQ(text(a), "[null, null]");
}

TEST(Array, SetTypedRefusals) {
	struct Case {
		std::function<void(Array &)> prepare;
		uint32_t type;
		const char *class_name;
		const char *error;
		const char *message;
	};
	Array keep;
	const Case cases[] = {
		{ [](Array &a) { a.make_read_only(); }, Variant::INT, "", "Condition \"_p->read_only\" is true.", "Array is in read-only state." },
		{ [](Array &a) { a.push_back(1); }, Variant::INT, "", "Condition \"_p->array.size() > 0\" is true.", "Type can only be set when array is empty." },
		{ [&keep](Array &a) { keep = a; }, Variant::INT, "", "Condition \"_p->refcount.get() > 1\" is true.", "Type can only be set when array has no more than one user." },
		{ [](Array &a) { a.set_typed(Variant::INT, StringName(), Variant()); }, Variant::FLOAT, "", "Condition \"_p->typed.type != Variant::NIL\" is true.", "Type can only be set once." },
		{ [](Array &) {}, Variant::INT, "Node", "Condition \"p_class_name != StringName() && p_type != Variant::OBJECT\" is true.", "Class names can only be set for type OBJECT" },
	};
	for (const Case &c : cases) {
		Array a;
		c.prepare(a);
		const uint32_t before = a.get_typed_builtin();
		ReportCapture rc;
		a.set_typed(c.type, StringName(c.class_name), Variant());
		ASSERT_EQ(rc.count(), 1u) << c.message;
		EXPECT_EQ(rc.reports[0].function, "set_typed");
		EXPECT_EQ(rc.reports[0].file, "core/variant/array.cpp");
		EXPECT_EQ(rc.reports[0].error, c.error);
		EXPECT_EQ(rc.reports[0].message, c.message);
		EXPECT_EQ(a.get_typed_builtin(), before);
	}
}

TEST(Array, Assign) {
	// Same type: the handle shares the source's block.
	Array ints = typed(Variant::INT);
	ints.push_back(1);
	Array dest = typed(Variant::INT);
	EXPECT_TRUE(dest._assign(ints));
	ints.push_back(2);
	EXPECT_EQ(text(dest), "[1, 2]");

	// Untyped from typed: the elements are shared, the destination stays untyped.
	Array untyped;
	EXPECT_TRUE(untyped._assign(ints));
	EXPECT_FALSE(untyped.is_typed());
	EXPECT_EQ(text(untyped), "[1, 2]");

	// Typed from an untyped array holding the right type: taken.
	Array from_untyped = typed(Variant::INT);
	EXPECT_TRUE(from_untyped._assign(make({ 3, 4 })));
	EXPECT_EQ(text(from_untyped), "[3, 4]");

	ReportCapture rc;
	Array floats = typed(Variant::FLOAT);
	EXPECT_FALSE(floats._assign(ints));
	ASSERT_EQ(rc.count(), 1u);
	EXPECT_EQ(rc.reports[0].function, "_assign");
	EXPECT_EQ(rc.reports[0].error, "Method/function failed. Returning: false");
	EXPECT_EQ(rc.reports[0].message, "Assignment of arrays of incompatible types.");
	EXPECT_TRUE(floats.is_empty());
}

TEST(Array, TypedConstructionFromUnconvertibleElementsStaysEmpty) {
	ReportCapture rc;
	Array a(make({ Variant(), 1 }), Variant::INT, StringName(), Variant());
	EXPECT_TRUE(a.is_empty());
	EXPECT_EQ(a.get_typed_builtin(), uint32_t(Variant::INT));
	ASSERT_EQ(rc.count(), 1u);
	EXPECT_EQ(rc.reports[0].function, "_assign");
	EXPECT_EQ(rc.reports[0].error, "Method/function failed. Returning: false");
	EXPECT_EQ(rc.reports[0].message, "Unable to convert array index 0 from 'Nil' to 'int'.");
}

// Read-only arrays.

TEST(Array, ReadOnlyRefusesEveryChange) {
	struct Case {
		const char *name;
		std::function<void(Array &)> op;
		const char *error;
	};
	const char *plain = "Condition \"_p->read_only\" is true.";
	const Case cases[] = {
		{ "push_back", [](Array &a) { a.push_back(9); }, plain },
		{ "push_front", [](Array &a) { a.push_front(9); }, plain },
		{ "insert", [](Array &a) { EXPECT_EQ(a.insert(0, 9), ERR_LOCKED); }, "Condition \"_p->read_only\" is true. Returning: ERR_LOCKED" },
		{ "set", [](Array &a) { a.set(0, 9); }, plain },
		{ "append_array", [](Array &a) { a.append_array(make({ 9 })); }, plain },
		{ "resize", [](Array &a) { EXPECT_EQ(a.resize(0), ERR_LOCKED); }, "Condition \"_p->read_only\" is true. Returning: ERR_LOCKED" },
		{ "clear", [](Array &a) { a.clear(); }, plain },
		{ "remove_at", [](Array &a) { a.remove_at(0); }, plain },
		{ "pop_back", [](Array &a) { EXPECT_EQ(a.pop_back().get_type(), Variant::NIL); }, "Condition \"_p->read_only\" is true. Returning: Variant()" },
		{ "pop_front", [](Array &a) { EXPECT_EQ(a.pop_front().get_type(), Variant::NIL); }, "Condition \"_p->read_only\" is true. Returning: Variant()" },
		{ "pop_at", [](Array &a) { EXPECT_EQ(a.pop_at(0).get_type(), Variant::NIL); }, "Condition \"_p->read_only\" is true. Returning: Variant()" },
		{ "erase", [](Array &a) { a.erase(1); }, plain },
		{ "fill", [](Array &a) { a.fill(9); }, plain },
		{ "reverse", [](Array &a) { a.reverse(); }, plain },
		{ "_assign", [](Array &a) { EXPECT_FALSE(a._assign(make({ 9 }))); }, "Condition \"_p->read_only\" is true. Returning: false" },
	};
	for (const Case &c : cases) {
		Array owner = read_only({ 1, 2 });
		ReportCapture rc;
		c.op(owner);
		EXPECT_EQ(text(owner), "[1, 2]") << c.name;
		ASSERT_EQ(rc.count(), 1u) << c.name;
		EXPECT_EQ(rc.reports[0].function, c.name);
		EXPECT_EQ(rc.reports[0].error, c.error) << c.name;
		EXPECT_EQ(rc.reports[0].message, "Array is in read-only state.") << c.name;
	}
}

TEST(Array, ReadOnlyStillSearches) {
	const Array a = read_only({ 1, 2, 2 });
	ReportCapture rc;
	EXPECT_EQ(a.find(2), 1);
	EXPECT_EQ(a.rfind(2), 2);
	EXPECT_EQ(a.count(2), 2);
	EXPECT_TRUE(a.has(1));
	EXPECT_EQ(text(a.slice(1)), "[2, 2]");
	EXPECT_EQ(rc.count(), 0u);
}

TEST(Array, ReadOnlyElementAccessHandsOutAScratchCopy) {
	Array a = read_only({ 1, 2 });
	a[0] = 5;
	EXPECT_EQ(int(a[0]), 1);
	Variant &first = a[0];
	const Variant &second = a[1];
	// The next access overwrites the scratch value: both references now show element 1.
	EXPECT_EQ(int(first), 2);
	EXPECT_EQ(int(second), 2);
	EXPECT_EQ(text(a), "[1, 2]");

	ReportCapture rc;
	EXPECT_EQ(a[5].get_type(), Variant::NIL);
	ASSERT_EQ(rc.count(), 1u);
	EXPECT_EQ(rc.reports[0].error, "Index p_index = 5 is out of bounds (size() = 2).");
}

TEST(Array, CopyOfReadOnlyIsWritableWithSameTyping) {
	Array source = typed(Variant::INT);
	source.push_back(1);
	source.make_read_only();
	Array copy = source;
	EXPECT_FALSE(copy.is_read_only());
	EXPECT_EQ(copy.get_typed_builtin(), uint32_t(Variant::INT));
	copy.push_back(2);
	copy[0] = 7;
	EXPECT_EQ(text(copy), "[7, 2]");
	EXPECT_EQ(text(source), "[1]");

	// Assigning a read-only array to itself leaves a writable copy.
	Array self = read_only({ 3 });
	Array &alias = self;
	self = alias;
	EXPECT_FALSE(self.is_read_only());
	EXPECT_EQ(text(self), "[3]");
}

TEST(Array, ReadOnlyDuplicateIsWritable) {
	Array a = read_only({ 1 });
	Array d = a.duplicate(true);
	EXPECT_FALSE(d.is_read_only());
	d.push_back(2);
	EXPECT_EQ(text(d), "[1, 2]");
}

// Errors with their texts.

TEST(Array, IndexErrors) {
	struct Case {
		const char *name;
		std::function<void(Array &)> op;
		const char *function;
		const char *error;
		const char *message;
	};
	const Case cases[] = {
		{ "insert -1", [](Array &a) { EXPECT_EQ(a.insert(-1, 9), ERR_INVALID_PARAMETER); }, "insert", "Index p_pos = -1 is out of bounds (size() + 1 = 4).", "" },
		{ "insert past size", [](Array &a) { EXPECT_EQ(a.insert(4, 9), ERR_INVALID_PARAMETER); }, "insert", "Index p_pos = 4 is out of bounds (size() + 1 = 4).", "" },
		{ "remove_at -1", [](Array &a) { a.remove_at(-1); }, "remove_at", "Index p_index = -1 is out of bounds (size() = 3).", "" },
		{ "set past size", [](Array &a) { a.set(3, 9); }, "set", "Index p_index = 3 is out of bounds (size() = 3).", "" },
		{ "pop_at 3", [](Array &a) { EXPECT_EQ(a.pop_at(3).get_type(), Variant::NIL); }, "pop_at", "Index p_pos = 3 is out of bounds (_p->array.size() = 3).", "The calculated index 3 is out of bounds (the array has 3 elements). Leaving the array untouched and returning `null`." },
		{ "pop_at -4", [](Array &a) { EXPECT_EQ(a.pop_at(-4).get_type(), Variant::NIL); }, "pop_at", "Index p_pos = -1 is out of bounds (_p->array.size() = 3).", "The calculated index -1 is out of bounds (the array has 3 elements). Leaving the array untouched and returning `null`." },
		{ "resize -1", [](Array &a) { EXPECT_EQ(a.resize(-1), ERR_INVALID_PARAMETER); }, "resize", "Condition \"p_size < 0\" is true. Returning: ERR_INVALID_PARAMETER", "" },
		{ "resize beyond memory", [](Array &a) { EXPECT_EQ(a.resize(INT32_MAX), ERR_OUT_OF_MEMORY); }, "resize", "Condition \"!_get_alloc_size_checked(p_size, &alloc_size)\" is true. Returning: ERR_OUT_OF_MEMORY", "" },
		{ "slice step 0", [](Array &a) { EXPECT_TRUE(a.slice(0, 2, 0).is_empty()); }, "slice", "Condition \"p_step == 0\" is true. Returning: result", "Slice step cannot be zero." },
		{ "slice decreasing", [](Array &a) { EXPECT_TRUE(a.slice(3, 1).is_empty()); }, "slice", "Condition \"p_step > 0 && begin > end\" is true. Returning: result", "Slice is positive, but bounds is decreasing." },
		{ "slice increasing", [](Array &a) { EXPECT_TRUE(a.slice(1, 3, -1).is_empty()); }, "slice", "Condition \"p_step < 0 && begin < end\" is true. Returning: result", "Slice is negative, but bounds is increasing." },
	};
	for (const Case &c : cases) {
		Array a = make({ 1, 2, 3 });
		ReportCapture rc;
		c.op(a);
		EXPECT_EQ(text(a), "[1, 2, 3]") << c.name;
		ASSERT_EQ(rc.count(), 1u) << c.name;
		EXPECT_EQ(rc.reports[0].function, c.function) << c.name;
		EXPECT_EQ(rc.reports[0].error, c.error) << c.name;
		EXPECT_EQ(rc.reports[0].message, c.message) << c.name;
	}
}

TEST(Array, ReadingPastTheEndGivesNil) {
	const Array a = make({ 1 });
	ReportCapture rc;
	EXPECT_EQ(a[1].get_type(), Variant::NIL);
	ASSERT_EQ(rc.count(), 1u);
	EXPECT_EQ(rc.reports[0].error, "Index p_index = 1 is out of bounds (size() = 1).");
}

TEST(ArrayDeathTest, WritingPastTheEndStops) {
	EXPECT_DEATH(
			{
				Array a;
				a[0] = 1;
			},
			"");
}

// Methods that call scripts' callables.

namespace {

// A callable running a test function; counts its calls.
class TestCallable : public CallableCustom {
public:
	typedef std::function<Variant(const Variant **, int, Callable::CallError &)> Function;
	Function function;
	int *calls = nullptr;

	static bool equal(const CallableCustom *p_a, const CallableCustom *p_b) { return p_a == p_b; }
	static bool less(const CallableCustom *p_a, const CallableCustom *p_b) { return p_a < p_b; }

	uint32_t hash() const override { return 1; }
	String get_as_text() const override { return "TestCallable"; }
	CompareEqualFunc get_equal_function() const override { return equal; }
	CompareLessFunc get_less_function() const override { return less; }
	ObjectID get_object_id() const override { return ObjectID(); }
	StringName get_method() const override { return StringName("test_function"); }
	void call(const Variant **p_arguments, int p_argcount, Variant &r_return_value, Callable::CallError &r_call_error) const override {
		if (calls) {
			(*calls)++;
		}
		r_call_error.error = Callable::CallError::CALL_OK;
		r_return_value = function(p_arguments, p_argcount, r_call_error);
	}
};

Callable callable(TestCallable::Function p_function, int *r_calls = nullptr) {
	TestCallable *c = memnew(TestCallable);
	c->function = p_function;
	c->calls = r_calls;
	return Callable(c);
}

// Takes exactly p_count arguments, like a script function of that many parameters.
Callable takes(int p_count, std::function<Variant(const Variant **)> p_body, int *r_calls = nullptr) {
	return callable([p_count, p_body](const Variant **p_args, int p_argcount, Callable::CallError &r_error) -> Variant {
		if (p_argcount != p_count) {
			r_error.error = p_argcount > p_count ? Callable::CallError::CALL_ERROR_TOO_MANY_ARGUMENTS : Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS;
			r_error.argument = p_count;
			return Variant();
		}
		return p_body(p_args);
	},
			r_calls);
}

const Callable less_than = takes(2, [](const Variant **a) { return Variant(int64_t(*a[0]) < int64_t(*a[1])); });

} // namespace

TEST(Array, FunctionalMethods) {
	const Array a = make({ 1, 2, 3, 4 });
	const Callable is_even = takes(1, [](const Variant **a) { return Variant(int64_t(*a[0]) % 2 == 0); });
	const Callable doubled = takes(1, [](const Variant **a) { return Variant(int64_t(*a[0]) * 2); });
	EXPECT_EQ(text(a.filter(is_even)), "[2, 4]");
	EXPECT_EQ(text(a.map(doubled)), "[2, 4, 6, 8]");
	EXPECT_TRUE(a.any(is_even));
	EXPECT_FALSE(a.all(is_even));
	EXPECT_FALSE(Array().any(is_even));
	EXPECT_TRUE(Array().all(is_even));

	Array typed_ints = typed(Variant::INT);
	typed_ints.push_back(2);
	EXPECT_FALSE(typed_ints.filter(is_even).is_typed());
	EXPECT_FALSE(typed_ints.map(doubled).is_typed());
}

TEST(Array, AnyAndAllStopEarly) {
	int calls = 0;
	const Callable is_two = takes(
			1, [](const Variant **a) { return Variant(int64_t(*a[0]) == 2); }, &calls);
	EXPECT_TRUE(make({ 1, 2, 3 }).any(is_two));
	EXPECT_EQ(calls, 2);
	calls = 0;
	EXPECT_FALSE(make({ 2, 1, 2 }).all(is_two));
	EXPECT_EQ(calls, 2);
}

TEST(Array, Reduce) {
	struct Case {
		Array array;
		Variant accum;
		const char *expected;
		int calls;
	};
	const Case cases[] = {
		{ make({ 1, 2, 3 }), Variant(), "6", 2 },
		{ make({ 1, 2, 3 }), 0, "6", 3 },
		{ Array(), Variant(), "null", 0 },
		{ Array(), 0, "0", 0 },
	};
	for (const Case &c : cases) {
		int calls = 0;
		const Callable sum = takes(
				2, [](const Variant **a) { return Variant(int64_t(*a[0]) + int64_t(*a[1])); }, &calls);
		EXPECT_EQ(text(make({ c.array.reduce(sum, c.accum) })), std::string("[") + c.expected + "]");
		EXPECT_EQ(calls, c.calls);
	}
}

TEST(Array, FailedCallsGiveEmptyResults) {
	const Array a = make({ 1, 2, 3, 4 });
	// Fails on the third element.
	const Callable fails_on_3 = callable([](const Variant **p_args, int, Callable::CallError &r_error) -> Variant {
		if (int64_t(*p_args[0]) == 3) {
			r_error.error = Callable::CallError::CALL_ERROR_INVALID_METHOD;
		}
		return true;
	});
	struct Case {
		const char *name;
		std::function<Variant()> run;
		const char *error;
		const char *result;
	};
	const Case cases[] = {
		{ "filter", [&] { return Variant(a.filter(fails_on_3)); }, "Method/function failed. Returning: Array()", "[]" },
		{ "map", [&] { return Variant(a.map(fails_on_3)); }, "Method/function failed. Returning: Array()", "[]" },
		{ "reduce", [&] { return a.reduce(takes(1, [](const Variant **) { return Variant(); }), Variant()); }, "Method/function failed. Returning: Variant()", "null" },
		{ "any", [&] { return Variant(make({ 3 }).any(fails_on_3)); }, "Method/function failed. Returning: false", "false" },
		{ "all", [&] { return Variant(a.all(fails_on_3)); }, "Method/function failed. Returning: false", "false" },
	};
	for (const Case &c : cases) {
		ReportCapture rc;
		EXPECT_EQ(text(make({ c.run() })), std::string("[") + c.result + "]") << c.name;
		ASSERT_EQ(rc.count(), 1u) << c.name;
		EXPECT_EQ(rc.reports[0].function, c.name);
		EXPECT_EQ(rc.reports[0].error, c.error);
		const std::string prefix = std::string("Error calling method from '") + c.name + "': ";
		EXPECT_EQ(rc.reports[0].message.compare(0, prefix.size(), prefix), 0) << rc.reports[0].message;
		EXPECT_GT(rc.reports[0].message.size(), prefix.size()) << c.name;
	}
}

TEST(Array, CallablesThatChangeTheArray) {
	// Growing the source while mapping: the loop follows the size, the result takes every result.
	Array a = make({ 1, 2 });
	const Callable grows = takes(1, [&a](const Variant **p) {
		if (a.size() < 4) {
			a.push_back(0);
		}
		return *p[0];
	});
	EXPECT_EQ(text(a.map(grows)), "[1, 2, 0, 0]");
	EXPECT_EQ(text(a.filter(grows)), "[1, 2]");

	// Changing the array from the comparison: the sort works on a copy and replaces the array.
	Array b = make({ 3, 1, 2 });
	const Callable meddles = takes(2, [&b](const Variant **p) {
		b.clear();
		b.push_back(9);
		return Variant(int64_t(*p[0]) < int64_t(*p[1]));
	});
	b.sort_custom(meddles);
	EXPECT_EQ(text(b), "[1, 2, 3]");
	EXPECT_EQ(b.bsearch_custom(2, meddles), 1);
}

TEST(Array, SortCustom) {
	Array a = make({ 3, 1, 2, 5, 4 });
	a.sort_custom(takes(2, [](const Variant **p) { return Variant(int64_t(*p[0]) > int64_t(*p[1])); }));
	EXPECT_EQ(text(a), "[5, 4, 3, 2, 1]");

	int calls = 0;
	Array one = make({ 1 });
	one.sort_custom(takes(
			2, [](const Variant **) { return Variant(true); }, &calls));
	EXPECT_EQ(calls, 0);

	Array locked = read_only({ 2, 1 });
	ReportCapture rc;
	locked.sort_custom(less_than);
	EXPECT_EQ(text(locked), "[2, 1]");
	ASSERT_EQ(rc.count(), 1u);
	EXPECT_EQ(rc.reports[0].message, "Array is in read-only state.");
}

TEST(Array, SortCustomSurvivesABadComparison) {
	Array a;
	for (int i = 0; i < 20; i++) {
		a.push_back(i);
	}
	ReportCapture rc;
	a.sort_custom(takes(2, [](const Variant **) { return Variant(true); }));
	ASSERT_GE(rc.count(), 1u);
	EXPECT_EQ(rc.reports[0].error, "bad comparison function; sorting will be broken");
	EXPECT_EQ(rc.reports[0].file, "./core/templates/sort_array.h");
	int sum = 0;
	for (int i = 0; i < a.size(); i++) {
		sum += int(a[i]);
	}
	EXPECT_EQ(a.size(), 20);
	EXPECT_EQ(sum, 190);

	// A callable that can't take two arguments: every comparison is reported and counts as false.
	Array b = make({ 2, 1, 3 });
	rc.clear();
	b.sort_custom(takes(1, [](const Variant **) { return Variant(true); }));
	ASSERT_GE(rc.count(), 1u);
	for (const CapturedReport &r : rc.reports) {
		EXPECT_EQ(r.error, "Condition \"err.error != Callable::CallError::CALL_OK\" is true. Returning: false");
		EXPECT_EQ(r.message.compare(0, 30, "Error calling compare method: "), 0) << r.message;
	}
	EXPECT_EQ(b.size(), 3);
}

TEST(Array, BsearchCustom) {
	const Array a = make({ 1, 2, 2, 3 });
	EXPECT_EQ(a.bsearch_custom(2, less_than, true), 1);
	EXPECT_EQ(a.bsearch_custom(2, less_than, false), 3);
	EXPECT_EQ(a.bsearch_custom(9, less_than), 4);
	EXPECT_EQ(Array().bsearch_custom(1, less_than), 0);

	Array ints = typed(Variant::INT);
	ReportCapture rc;
	EXPECT_EQ(ints.bsearch_custom("s", less_than), -1);
	ASSERT_EQ(rc.count(), 2u);
	EXPECT_EQ(rc.reports[0].message, "Attempted to custom binary search a variable of type 'String' into a TypedArray of type 'int'.");
	EXPECT_EQ(rc.reports[1].error, "Condition \"!_p->typed.validate(p_value, \"custom binary search\")\" is true. Returning: -1");
}

// Arrays of objects.

namespace {

class Shape : public Object {
	QZCLASS(Shape, Object);
};

class Circle : public Shape {
	QZCLASS(Circle, Shape);
};

Array typed_objects(const char *p_class_name) {
	Array a;
	a.set_typed(Variant::OBJECT, StringName(p_class_name), Variant());
	return a;
}

} // namespace

TEST(Array, ObjectArraysCheckTheClass) {
	Object *plain = memnew(Object);
	Shape *shape = memnew(Shape);
	Circle *circle = memnew(Circle);

	Array shapes = typed_objects("Shape");
	ReportCapture rc;
	shapes.push_back(shape);
	shapes.push_back(circle);
	shapes.push_back(Variant(static_cast<Object *>(nullptr)));
	EXPECT_EQ(shapes.size(), 3);
	EXPECT_EQ(rc.count(), 0u);

	struct Case {
		Variant value;
		const char *error;
		const char *message;
	};
	const Case cases[] = {
		{ Variant(), "Condition \"type != p_variant.get_type()\" is true. Returning: false", "Attempted to push_back a variable of type 'Nil' into a TypedArray of type 'Object'." },
		{ plain, "Condition \"!ClassDB::is_parent_class(object->get_class_name(), class_name)\" is true. Returning: false", "Attempted to push_back an object of type 'Object' into a TypedArray, which does not inherit from 'Shape'." },
	};
	for (const Case &c : cases) {
		rc.clear();
		shapes.push_back(c.value);
		EXPECT_EQ(shapes.size(), 3);
		ASSERT_EQ(rc.count(), 2u);
		EXPECT_EQ(rc.reports[0].function, "validate");
		EXPECT_EQ(rc.reports[0].error, c.error);
		EXPECT_EQ(rc.reports[0].message, c.message);
	}

	// No class name: any live object.
	Array objects = typed_objects("");
	objects.push_back(plain);
	EXPECT_EQ(objects.size(), 1);

	// A freed object is refused.
	const Variant gone = circle;
	shapes.clear();
	memdelete(circle);
	rc.clear();
	objects.push_back(gone);
	EXPECT_EQ(objects.size(), 1);
	ASSERT_EQ(rc.count(), 2u);
	EXPECT_EQ(rc.reports[0].error, "Condition \"object == nullptr\" is true. Returning: false");
	EXPECT_EQ(rc.reports[0].message, "Attempted to push_back an invalid (previously freed?) object instance into a 'TypedArray.");

	objects.clear();
	memdelete(shape);
	memdelete(plain);
}

TEST(Array, AssigningObjectArrays) {
	Circle *circle = memnew(Circle);
	Array circles = typed_objects("Circle");
	circles.push_back(circle);

	// A base-class array takes a derived-class array by sharing it, typing included.
	Array shapes = typed_objects("Shape");
	EXPECT_TRUE(shapes._assign(circles));
	EXPECT_EQ(shapes.get_typed_class_name(), StringName("Circle"));
	EXPECT_EQ(shapes.size(), 1);

	ReportCapture rc;
	Array more_circles = typed_objects("Circle");
	EXPECT_FALSE(more_circles._assign(typed_objects("")));
	ASSERT_EQ(rc.count(), 1u);
	EXPECT_EQ(rc.reports[0].message, "Assignment of arrays of incompatible types.");
	rc.clear();
	EXPECT_FALSE(more_circles._assign(typed_objects("Shape")));
	EXPECT_EQ(rc.count(), 1u);

	// From an untyped array: every element validated with "assign", only its reports made.
	rc.clear();
	Array mixed = make({ circle, 1 });
	EXPECT_FALSE(more_circles._assign(mixed));
	ASSERT_EQ(rc.count(), 1u);
	EXPECT_EQ(rc.reports[0].message, "Attempted to assign a variable of type 'int' into a TypedArray of type 'Object'.");
	EXPECT_TRUE(more_circles.is_empty());
	EXPECT_TRUE(more_circles._assign(make({ circle })));
	EXPECT_EQ(more_circles.size(), 1);

	circles.clear();
	shapes.clear();
	more_circles.clear();
	mixed.clear();
	memdelete(circle);
}

TEST(Array, ShuffleDrawsOneNumberPerSwap) {
	Array a;
	for (int i = 0; i < 10; i++) {
		a.push_back(i);
	}
	Math::seed(7);
	for (int i = 0; i < 9; i++) {
		Math::rand();
	}
	const uint32_t after = Math::rand();

	Math::seed(7);
	a.shuffle();
	EXPECT_EQ(Math::rand(), after); // Exactly n - 1 draws.
	std::vector<int64_t> seen;
	for (int i = 0; i < a.size(); i++) {
		seen.push_back(int64_t(a[i]));
	}
	std::sort(seen.begin(), seen.end());
	for (int i = 0; i < 10; i++) {
		EXPECT_EQ(seen[i], i);
	}

	// Too short to shuffle: the generator is not touched.
	Array one;
	one.push_back(1);
	Math::seed(7);
	const uint32_t first = Math::rand();
	Math::seed(7);
	one.shuffle();
	EXPECT_EQ(Math::rand(), first);

	ReportCapture cap;
	a.make_read_only();
	const Variant before = a[0];
	a.shuffle();
	EXPECT_EQ(cap.reports.back().message, "Array is in read-only state.");
	EXPECT_EQ(a[0], before);
}
