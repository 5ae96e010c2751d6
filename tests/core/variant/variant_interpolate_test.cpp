// Whole-value arithmetic for animation (difference, weighted add, interpolation) and duplication.

#include "core/object/object.h"
#include "core/variant/variant_internal.h"

#include "test_utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct Case {
	Variant a;
	Variant b;
	float weight;
	Variant expected;
};

typedef void (*TwoValueOp)(const Variant &, const Variant &, float, Variant &);

void interpolate_op(const Variant &p_a, const Variant &p_b, float p_w, Variant &r_dst) {
	Variant::interpolate(p_a, p_b, p_w, r_dst);
}
void weighted_add_op(const Variant &p_a, const Variant &p_b, float p_w, Variant &r_dst) {
	Variant::weighted_add(p_a, p_b, p_w, r_dst);
}
void difference_op(const Variant &p_a, const Variant &p_b, float, Variant &r_dst) {
	Variant::difference(p_a, p_b, r_dst);
}

// Same type and an exactly equal value (the results are computed, not approximated).
void run_cases(TwoValueOp p_op, const std::vector<Case> &p_cases) {
	for (size_t i = 0; i < p_cases.size(); i++) {
		const Case &c = p_cases[i];
		Variant result = "untouched";
		p_op(c.a, c.b, c.weight, result);
		EXPECT_EQ(result.get_type(), c.expected.get_type()) << "case " << i;
		EXPECT_TRUE(result == c.expected) << "case " << i << ": got " << String(result).utf8().get_data();
	}
}

Array array_of(const Variant &p_a, const Variant &p_b) {
	Array a;
	a.push_back(p_a);
	a.push_back(p_b);
	return a;
}

} // namespace

TEST(VariantInterpolate, Hello) {
	Variant result;
	Variant::interpolate(10, 20, 0.5f, result);
	EXPECT_EQ(result, Variant(15));
}

TEST(VariantInterpolate, NumbersAndVectors) {
	const std::vector<Case> cases = {
		{ 0, 3, 0.5f, 1 },				  // 1.5 truncated
		{ -1, -4, 0.5f, -2 },			  // -2.5 truncated toward zero
		{ 1, 2.0, 0.5f, 1.5 },			  // mixed numbers give a float
		{ 0.0, 1.0, 0.1f, double(0.1f) }, // single precision
		{ Variant(), Variant(), 0.5f, Variant() },
		{ INT64_MIN, INT64_MAX, 0.5f, INT32_MIN }, // no overflow; the result saturates
		{ 0, INT32_MAX, 4.0f, INT32_MAX },		   // saturates beyond 32 bits
		{ Vector2(0, 0), Vector2(2, 4), 0.5f, Vector2(1, 2) },
		{ Vector2i(10, 10), Vector2i(20, 20), 0.5f, Vector2i(15, 15) },
		{ Vector2i(0, 0), Vector2i(3, -3), 0.5f, Vector2i(2, -1) }, // + 0.5, then truncated
		{ Vector3(0, 0, 0), Vector3(1, 2, 4), 0.25f, Vector3(0.25, 0.5, 1) },
		{ Vector3i(0, 0, 0), Vector3i(4, 8, 12), 0.25f, Vector3i(1, 2, 3) },
		{ Color(0, 0, 0, 0), Color(2, 2, 2, 2), 0.75f, Color(1.5, 1.5, 1.5, 1.5) }, // no clamp
		{ Rect2(0, 0, 2, 2), Rect2(2, 4, 4, 6), 0.5f, Rect2(1, 2, 3, 4) },
		{ Rect2i(Vector2i(0, 0), Vector2i(2, 2)), Rect2i(Vector2i(2, 4), Vector2i(4, 6)), 0.5f, Rect2i(Vector2i(1, 2), Vector2i(3, 4)) },
		{ ::AABB(Vector3(), Vector3(2, 2, 2)), ::AABB(Vector3(2, 4, 6), Vector3(4, 4, 4)), 0.5f, ::AABB(Vector3(1, 2, 3), Vector3(3, 3, 3)) },
		{ Basis(), Basis(3, 0, 0, 0, 3, 0, 0, 0, 3), 0.5f, Basis(2, 0, 0, 0, 2, 0, 0, 0, 2) },
		{ Transform3D(Basis(), Vector3()), Transform3D(Basis(0, 0, 0, 0, 0, 0, 0, 0, 0), Vector3(2, 2, 2)), 0.5f, Transform3D(Basis(0.5, 0, 0, 0, 0.5, 0, 0, 0, 0.5), Vector3(1, 1, 1)) },
	};
	run_cases(interpolate_op, cases);

	const Transform2D t1(0.0f, Vector2(0, 0));
	const Transform2D t2(1.0f, Vector2(4, 2));
	Variant result;
	Variant::interpolate(t1, t2, 0.5f, result);
	EXPECT_EQ(result, Variant(t1.interpolate_with(t2, 0.5f)));

	const Quaternion q1;
	const Quaternion q2(Vector3(0, 1, 0), Math_PI / 2);
	Variant::interpolate(q1, q2, 0.5f, result);
	EXPECT_TRUE(Quaternion(result).is_equal_approx(Quaternion(Vector3(0, 1, 0), Math_PI / 4)));
}

TEST(VariantInterpolate, Strings) {
	const std::vector<Case> cases = {
		{ "abcd", "wxyz", 1.0f, "abyz" },
		{ "ab", "wxyz", 0.5f, "axy" },
		{ "abc", "", 0.0f, "abc" },
		{ "abc", "", 1.0f, "" },
		{ "a", "wxyz", 0.0f, "w" },	   // one character, all of it past the split
		{ "ab", "abcd", -2.0f, "" },   // a negative length
		{ "a", "wxyz", 1e9f, "axyz" }, // never longer than the longer string
	};
	run_cases(interpolate_op, cases);
}

TEST(VariantInterpolate, TypesWithoutInterpolationGiveTheFirstValue) {
	Dictionary d1;
	d1["k"] = 1;
	Dictionary d2;
	d2["k"] = 2;
	const std::vector<Case> cases = {
		{ true, false, 0.9f, true },
		{ Plane(Vector3(0, 1, 0), 1), Plane(Vector3(1, 0, 0), 2), 0.5f, Plane(Vector3(0, 1, 0), 1) },
		{ StringName("a"), StringName("b"), 0.9f, StringName("a") },
		{ NodePath("a"), NodePath("b"), 0.9f, NodePath("a") },
		{ array_of(1, 2), array_of(3, 4), 0.9f, array_of(1, 2) },
		{ d1, d2, 0.9f, d1 },
		{ PackedByteArray({ 0 }), PackedByteArray({ 100 }), 0.5f, PackedByteArray({ 0 }) },
		{ PackedStringArray({ "a" }), PackedStringArray({ "b" }), 0.5f, PackedStringArray({ "a" }) },
		{ 1, "text", 0.9f, 1 }, // mismatched, not both numbers
	};
	run_cases(interpolate_op, cases);
}

TEST(VariantInterpolate, PackedArrays) {
	const std::vector<Case> cases = {
		{ PackedInt32Array({ 0, 10 }), PackedInt32Array({ 3, 20 }), 0.5f, PackedInt32Array({ 1, 15 }) },
		{ PackedInt64Array({ -1 }), PackedInt64Array({ -4 }), 0.5f, PackedInt64Array({ -2 }) },
		{ PackedFloat32Array({ 0 }), PackedFloat32Array({ 1 }), 0.5f, PackedFloat32Array({ 0.5f }) },
		{ PackedFloat64Array({ 0 }), PackedFloat64Array({ 1 }), 0.1f, PackedFloat64Array({ double(0.1f) }) },
		{ PackedVector2Array({ Vector2() }), PackedVector2Array({ Vector2(2, 4) }), 0.5f, PackedVector2Array({ Vector2(1, 2) }) },
		{ PackedVector3Array({ Vector3() }), PackedVector3Array({ Vector3(2, 4, 6) }), 0.5f, PackedVector3Array({ Vector3(1, 2, 3) }) },
		{ PackedColorArray({ Color(0, 0, 0, 0) }), PackedColorArray({ Color(1, 1, 1, 1) }), 0.5f, PackedColorArray({ Color(0.5, 0.5, 0.5, 0.5) }) },
		// Different sizes or an empty first array give the first array.
		{ PackedFloat32Array({ 1, 2 }), PackedFloat32Array({ 3 }), 0.5f, PackedFloat32Array({ 1, 2 }) },
		{ PackedFloat32Array(), PackedFloat32Array(), 0.5f, PackedFloat32Array() },
	};
	run_cases(interpolate_op, cases);
}

TEST(VariantInterpolate, WeightedAdd) {
	const std::vector<Case> cases = {
		{ 10, 3, 0.5f, 12 }, // 11.5 + 0.5
		{ 1.5, 2.0, 0.25f, 2.0 },
		{ 1, 2.0, 0.5f, 2.0 }, // mixed numbers give a float
		{ Color(0.8, 0.8, 0.8, 1), Color(0.5, 0.5, 0.5, 0.5), 1.0f, Color(1, 1, 1, 1) },
		{ Color(0, 0, 0, 0), Color(-1, 0, 0, 0), 1.0f, Color(-1, 0, 0, 0) }, // no lower clamp
		{ "first", "second", 0.5f, "second" },
		{ "first", "second", 0.49f, "first" },
		{ Vector2(1, 1), Vector2(2, 4), 0.5f, Vector2(2, 3) },
		{ Vector2i(1, 1), Vector2i(3, 4), 0.5f, Vector2i(3, 3) },
		{ Vector3i(0, 0, 0), Vector3i(1, -1, 5), 1.0f, Vector3i(1, 0, 5) }, // -1 + 0.5 truncates to 0
		{ Rect2(0, 0, 1, 1), Rect2(2, 2, 2, 2), 0.5f, Rect2(1, 1, 2, 2) },
		{ Rect2i(Vector2i(0, 0), Vector2i(1, 1)), Rect2i(Vector2i(2, 2), Vector2i(2, 2)), 0.5f, Rect2i(Vector2i(1, 1), Vector2i(2, 2)) },
		{ Variant(), Variant(), 0.5f, Variant() },
		{ true, 1, 0.9f, true }, // mismatched, not both numbers
	};
	run_cases(weighted_add_op, cases);

	const Quaternion q(Vector3(0, 0, 1), 0.5f);
	Variant result;
	Variant::weighted_add(Quaternion(), q, 1.0f, result);
	EXPECT_TRUE(Quaternion(result).is_equal_approx(q));
}

TEST(VariantInterpolate, Difference) {
	const std::vector<Case> cases = {
		{ 5, 7, 0, -2 },
		{ INT32_MIN, 1, 0, INT32_MAX }, // wraps in 32 bits
		{ 2.5, 0.25, 0, 2.25 },
		{ Vector2(3, 3), Vector2(1, 2), 0, Vector2(2, 1) },
		{ Vector2i(INT32_MIN, 0), Vector2i(1, 1), 0, Vector2i(INT32_MAX, -1) },
		{ Vector3i(3, 3, 3), Vector3i(1, 2, 3), 0, Vector3i(2, 1, 0) },
		{ Rect2(3, 3, 3, 3), Rect2(1, 1, 1, 1), 0, Rect2(2, 2, 2, 2) },
		{ ::AABB(Vector3(3, 3, 3), Vector3(3, 3, 3)), ::AABB(Vector3(1, 1, 1), Vector3(1, 1, 1)), 0, ::AABB(Vector3(2, 2, 2), Vector3(2, 2, 2)) },
		{ Color(3, 0.5, 0, 1), Color(0.5, 1, 0, 0), 0, Color(1, -0.5, 0, 1) }, // clamped from above only
		{ "a", "b", 0, "a" },
		{ Variant(), Variant(), 0, Variant() },
		{ 1, 2.0, 0, 1 }, // different types give the first value
	};
	run_cases(difference_op, cases);

	const Quaternion q(Vector3(0, 1, 0), 0.7f);
	Variant result;
	Variant::difference(q, q, result);
	EXPECT_TRUE(Quaternion(result).is_equal_approx(Quaternion()));
}

TEST(VariantInterpolate, ResultMayBeAnOperand) {
	Variant a = "abcd";
	Variant::interpolate(a, Variant("wxyz"), 1.0f, a);
	EXPECT_EQ(a, Variant("abyz"));
	Variant v = PackedInt32Array({ 0, 10 });
	Variant::interpolate(v, PackedInt32Array({ 10, 20 }), 0.5f, v);
	EXPECT_EQ(v, Variant(PackedInt32Array({ 5, 15 })));
	Variant n = 10;
	Variant::weighted_add(n, n, 1.0f, n);
	EXPECT_EQ(n, Variant(20));
}

TEST(VariantDuplicate, PackedArraysGetTheirOwnStorage) {
	const Variant original = PackedInt32Array({ 1, 2, 3 });
	Variant copy = original.duplicate();
	copy.get_packed_array_ptr<int32_t>()->set(0, 99);
	EXPECT_EQ(original, Variant(PackedInt32Array({ 1, 2, 3 })));
	EXPECT_EQ(copy, Variant(PackedInt32Array({ 99, 2, 3 })));

	// A plain copy shares the holder: the in-place change shows in both.
	Variant shared = original;
	shared.get_packed_array_ptr<int32_t>()->set(1, 42);
	EXPECT_EQ(original, Variant(PackedInt32Array({ 1, 42, 3 })));
	EXPECT_EQ(copy, Variant(PackedInt32Array({ 99, 2, 3 })));
}

TEST(VariantDuplicate, ContainersShallowAndDeep) {
	Array inner;
	inner.push_back(1);
	Array outer;
	outer.push_back(inner);
	const Variant value = outer;

	const Array shallow = value.duplicate(false);
	const Array deep = value.duplicate(true);
	inner.push_back(2);
	EXPECT_EQ(Array(shallow[0]).size(), 2);
	EXPECT_EQ(Array(deep[0]).size(), 1);
	outer.push_back(3);
	EXPECT_EQ(shallow.size(), 1);

	Dictionary nested;
	nested["n"] = inner;
	const Dictionary deep_dict = Variant(nested).duplicate(true);
	inner.push_back(3);
	EXPECT_EQ(Array(deep_dict["n"]).size(), 2);
}

TEST(VariantDuplicate, OtherTypesAreCopies) {
	Object *object = memnew(Object);
	const Variant value = object;
	EXPECT_EQ(value.duplicate(true).get_validated_object(), object);
	memdelete(object);

	const Variant values[] = { 5, "text", Vector3(1, 2, 3), Transform3D(Basis(), Vector3(1, 2, 3)), StringName("n") };
	for (const Variant &v : values) {
		EXPECT_EQ(v.duplicate(true), v);
	}
}
