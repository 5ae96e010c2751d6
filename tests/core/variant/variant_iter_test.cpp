// Walking values as a `for` loop does: ranges for numbers and vectors, elements for strings and
// containers, keys for dictionaries, and objects that walk themselves.

#include "core/object/class_db.h"
#include "core/object/object.h"
#include "core/variant/variant_internal.h"

#include "test_utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Every element of a walk; stops after 64 steps so a walk that never ends fails instead of hanging.
std::vector<Variant> walk(const Variant &p_value, bool *r_valid = nullptr) {
	std::vector<Variant> out;
	Variant iter;
	bool valid = true;
	bool more = p_value.iter_init(iter, valid);
	while (valid && more && out.size() < 64) {
		out.push_back(p_value.iter_get(iter, valid));
		if (!valid) {
			break;
		}
		more = p_value.iter_next(iter, valid);
	}
	if (r_valid) {
		*r_valid = valid;
	}
	return out;
}

// Same types and values, element by element.
void expect_walk(const Variant &p_value, const std::vector<Variant> &p_expected) {
	SCOPED_TRACE(String(p_value).utf8().get_data());
	bool valid = false;
	const std::vector<Variant> got = walk(p_value, &valid);
	EXPECT_TRUE(valid);
	ASSERT_EQ(got.size(), p_expected.size());
	for (size_t i = 0; i < got.size(); i++) {
		EXPECT_EQ(got[i].get_type(), p_expected[i].get_type()) << "element " << i;
		EXPECT_TRUE(got[i] == p_expected[i]) << "element " << i << ": " << String(got[i]).utf8().get_data();
	}
}

// Counts down from 3 by its own rules: the iterator it keeps is replaced through the array.
class Countdown : public Object {
	QZCLASS(Countdown, Object);

public:
	bool empty_the_array = false;

	Variant callp(const StringName &p_method, const Variant **p_args, int p_argcount, Callable::CallError &r_error) override {
		r_error.error = Callable::CallError::CALL_OK;
		if (p_method == "_iter_init" || p_method == "_iter_next") {
			Array ref = *p_args[0];
			if (empty_the_array) {
				ref.clear();
				return true;
			}
			const int64_t next = p_method == "_iter_init" ? 3 : int64_t(ref[0]) - 1;
			ref[0] = next;
			return next > 0;
		}
		if (p_method == "_iter_get") {
			return int64_t(*p_args[0]) * 10;
		}
		return Object::callp(p_method, p_args, p_argcount, r_error);
	}
};

} // namespace

TEST(VariantIter, Hello) {
	Variant three = 3;
	Variant iter;
	bool valid = false;
	std::vector<int64_t> seen;
	for (bool more = three.iter_init(iter, valid); more; more = three.iter_next(iter, valid)) {
		seen.push_back(int64_t(three.iter_get(iter, valid)));
	}
	EXPECT_TRUE(valid);
	EXPECT_EQ(seen, (std::vector<int64_t>{ 0, 1, 2 }));
}

TEST(VariantIter, Ranges) {
	const struct {
		Variant value;
		std::vector<Variant> expected;
	} cases[] = {
		{ 0, {} },
		{ -2, {} },
		{ 1, { 0 } },
		{ 2.5, { 0, 1, 2 } },
		{ 0.0, {} },
		{ Vector2(0.5, 3), { 0.5, 1.5, 2.5 } },
		{ Vector2(3, 3), {} },
		{ Vector2(NAN, 3), {} },
		{ Vector2i(-2, 1), { -2, -1, 0 } },
		{ Vector2i(1, -2), {} },
		{ Vector3(0, 1, 0.25), { 0.0, 0.25, 0.5, 0.75 } },
		{ Vector3(3, 0, -1.5), { 3.0, 1.5 } },
		{ Vector3(0, 1, -1), {} },
		{ Vector3(1, 1, 1), {} },
		{ Vector3i(10, 0, -3), { 10, 7, 4, 1 } },
		{ Vector3i(0, 5, 2), { 0, 2, 4 } },
		{ Vector3i(0, 10, 0), {} },
		{ Vector3i(0, 10, -1), {} },
		// A NaN bound or a step too small to move the value must not walk forever.
		{ Vector3(NAN, 1, -1), {} },
		{ Vector3(0, NAN, 1), {} },
		{ Vector2(1e17, 2e17), { double(1e17f) } },
		{ Vector3(1e17, 2e17, 1), { double(1e17f) } },
	};
	for (const auto &c : cases) {
		expect_walk(c.value, c.expected);
	}
}

TEST(VariantIter, Containers) {
	Array array;
	array.push_back(1);
	array.push_back("x");
	array.push_back(Variant());
	Dictionary dict;
	dict["b"] = 1;
	dict[2] = 2;
	dict["a"] = 3;

	const struct {
		Variant value;
		std::vector<Variant> expected;
	} cases[] = {
		{ "abc", { "a", "b", "c" } },
		{ "", {} },
		{ array, { 1, "x", Variant() } },
		{ Array(), {} },
		{ dict, { "b", 2, "a" } },
		{ Dictionary(), {} },
		{ PackedByteArray({ 0, 255 }), { 0, 255 } },
		{ PackedInt32Array({ -1, INT32_MAX }), { -1, INT32_MAX } },
		{ PackedInt64Array({ INT64_MIN }), { INT64_MIN } },
		{ PackedFloat32Array({ 0.1f }), { double(0.1f) } },
		{ PackedFloat64Array({ 0.1 }), { 0.1 } },
		{ PackedStringArray({ "p", "q" }), { "p", "q" } },
		{ PackedVector2Array({ Vector2(1, 2) }), { Vector2(1, 2) } },
		{ PackedVector3Array({ Vector3(1, 2, 3) }), { Vector3(1, 2, 3) } },
		{ PackedColorArray({ Color(1, 0, 0) }), { Color(1, 0, 0) } },
		{ PackedInt32Array(), {} },
		{ PackedColorArray(), {} },
	};
	for (const auto &c : cases) {
		expect_walk(c.value, c.expected);
	}
}

TEST(VariantIter, ValuesThatCannotBeWalked) {
	const Variant values[] = { Variant(), true, Rect2(), Rect2i(), Transform2D(), Plane(), Quaternion(), ::AABB(),
		Basis(), Transform3D(), Color(), StringName("n"), NodePath("a/b"), RID(), Callable(), Signal() };
	for (const Variant &v : values) {
		SCOPED_TRACE(Variant::get_type_name(v.get_type()).utf8().get_data());
		Variant iter = 5;
		bool valid = true;
		EXPECT_FALSE(v.iter_init(iter, valid));
		EXPECT_FALSE(valid);
		valid = true;
		EXPECT_FALSE(v.iter_next(iter, valid));
		EXPECT_FALSE(valid);
		valid = true;
		EXPECT_EQ(v.iter_get(iter, valid).get_type(), Variant::NIL);
		EXPECT_FALSE(valid);
	}
}

TEST(VariantIter, IndexOutsideTheContainer) {
	Array array;
	array.push_back(1);
	array.push_back(2);
	const Variant containers[] = { array, PackedInt32Array({ 1, 2 }), PackedInt64Array({ 1, 2 }), PackedStringArray({ "a", "b" }) };
	const Variant indices[] = { -1, 2, int64_t(1) << 32 };
	for (const Variant &container : containers) {
		for (const Variant &index : indices) {
			SCOPED_TRACE((Variant::get_type_name(container.get_type()) + " @ " + String(index)).utf8().get_data());
			bool valid = true;
			EXPECT_EQ(container.iter_get(index, valid).get_type(), Variant::NIL);
			EXPECT_FALSE(valid);
		}
	}
	// A string answers an empty one-character slice instead.
	bool valid = false;
	EXPECT_EQ(Variant("ab").iter_get(7, valid), Variant(""));
	EXPECT_TRUE(valid);
	EXPECT_EQ(Variant("ab").iter_get(-1, valid), Variant(""));
	EXPECT_TRUE(valid);
}

TEST(VariantIter, ChangesDuringTheWalk) {
	// Removing the current key ends the walk at the next step; keys added on the way are visited.
	Dictionary dict;
	dict["a"] = 1;
	dict["b"] = 2;
	const Variant value = dict;
	Variant iter;
	bool valid = false;
	ASSERT_TRUE(value.iter_init(iter, valid));
	dict["c"] = 3;
	ASSERT_TRUE(value.iter_next(iter, valid));
	EXPECT_EQ(iter, Variant("b"));
	ASSERT_TRUE(value.iter_next(iter, valid));
	EXPECT_EQ(iter, Variant("c"));
	dict.erase("c");
	dict["d"] = 4;
	EXPECT_FALSE(value.iter_next(iter, valid));
	EXPECT_TRUE(valid);

	// An array that shrinks under the walk ends it; the stale index is refused by iter_get.
	Array array;
	array.push_back(1);
	array.push_back(2);
	array.push_back(3);
	const Variant arr_value = array;
	ASSERT_TRUE(arr_value.iter_init(iter, valid));
	ASSERT_TRUE(arr_value.iter_next(iter, valid));
	array.resize(1);
	arr_value.iter_get(iter, valid);
	EXPECT_FALSE(valid);
	EXPECT_FALSE(arr_value.iter_next(iter, valid));
	EXPECT_TRUE(valid);
}

TEST(VariantIter, ObjectsWalkThemselves) {
	Countdown *countdown = memnew(Countdown);
	const Variant value = countdown;
	expect_walk(value, { 30, 20, 10 });

	// The method empties the array it was handed: the walk is refused.
	countdown->empty_the_array = true;
	Variant iter;
	bool valid = true;
	EXPECT_FALSE(value.iter_init(iter, valid));
	EXPECT_FALSE(valid);

	// Freed objects are never called, whether or not a debugger runs.
	memdelete(countdown);
	valid = true;
	EXPECT_FALSE(value.iter_init(iter, valid));
	EXPECT_FALSE(valid);
	valid = true;
	EXPECT_EQ(value.iter_get(iter, valid).get_type(), Variant::NIL);
	EXPECT_FALSE(valid);
}

TEST(VariantIter, ObjectsWithoutTheMethodsOrNoObject) {
	ReportCapture rc;
	Object *plain = memnew(Object);
	const Variant values[] = { Variant(plain), Variant(static_cast<Object *>(nullptr)) };
	for (const Variant &value : values) {
		Variant iter;
		bool valid = true;
		EXPECT_FALSE(value.iter_init(iter, valid));
		EXPECT_FALSE(valid);
		valid = true;
		EXPECT_FALSE(value.iter_next(iter, valid));
		EXPECT_FALSE(valid);
		valid = true;
		EXPECT_EQ(value.iter_get(iter, valid).get_type(), Variant::NIL);
		EXPECT_FALSE(valid);
	}
	memdelete(plain);
	EXPECT_EQ(rc.count(), 0u);
}
