// The dynamic value: types, payload ownership, copying, assignment, the zero test and ordering.

#include "core/math/aabb.h"
#include "core/math/basis.h"
#include "core/math/color.h"
#include "core/math/plane.h"
#include "core/math/quaternion.h"
#include "core/math/rect2.h"
#include "core/math/rect2i.h"
#include "core/math/transform_2d.h"
#include "core/math/transform_3d.h"
#include "core/math/vector2.h"
#include "core/math/vector2i.h"
#include "core/math/vector3.h"
#include "core/math/vector3i.h"
#include "core/os/memory.h"
#include "core/string/node_path.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant.h"

#include "test_utils.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class StringNameEnvironment : public testing::Environment {
public:
	void SetUp() override { StringName::setup(); }
	void TearDown() override { StringName::cleanup(); }
};
testing::Environment *const string_name_environment = testing::AddGlobalTestEnvironment(new StringNameEnvironment);

TEST(Variant, Hello) {
	Variant v = 42;
	EXPECT_EQ(v.get_type(), Variant::INT);
	EXPECT_EQ(int64_t(v), 42);
	v = "hello";
	EXPECT_EQ(v.get_type(), Variant::STRING);
	EXPECT_EQ(String(v), "hello");
	v.clear();
	EXPECT_EQ(v.get_type(), Variant::NIL);
	EXPECT_EQ(sizeof(Variant), 24u);
}

TEST(Variant, TypeNames) {
	EXPECT_EQ(Variant::get_type_name(Variant::NIL), "Nil");
	EXPECT_EQ(Variant::get_type_name(Variant::STRING_NAME), "StringName");
	EXPECT_EQ(Variant::get_type_name(Variant::PACKED_COLOR_ARRAY), "PackedColorArray");
	EXPECT_EQ(Variant::get_type_name(Variant::Type(35)), "");
	EXPECT_EQ(Variant::get_type_name(Variant::Type(-1)), "");
}

// One value of every type: construction gives the type, and a copy compares equal and keeps it.
TEST(Variant, EveryTypeConstructsCopiesAndClears) {
	uint64_t before = Memory::get_static_usage();
	{
		Array array;
		array.push_back(1);
		Dictionary dictionary;
		dictionary[Variant("k")] = 2;
		const Variant values[] = {
			Variant(),
			Variant(true),
			Variant(7),
			Variant(1.5),
			Variant("text"),
			Variant(Vector2(1, 2)),
			Variant(Vector2i(1, 2)),
			Variant(Rect2(1, 2, 3, 4)),
			Variant(Rect2i(1, 2, 3, 4)),
			Variant(Vector3(1, 2, 3)),
			Variant(Vector3i(1, 2, 3)),
			Variant(Transform2D(1, 2, 3, 4, 5, 6)),
			Variant(Plane(1, 2, 3, 4)),
			Variant(Quaternion(1, 2, 3, 4)),
			Variant(AABB(Vector3(1, 2, 3), Vector3(4, 5, 6))),
			Variant(Basis(1, 2, 3, 4, 5, 6, 7, 8, 9)),
			Variant(Transform3D(Basis(1, 2, 3, 4, 5, 6, 7, 8, 9), Vector3(1, 2, 3))),
			Variant(Color(0.5f, 0.25f, 0, 1)),
			Variant(StringName("name")),
			Variant(NodePath("a/b:c")),
			Variant(RID::from_uint64(5)),
			Variant(static_cast<const Object *>(nullptr)),
			Variant(Callable(ObjectID(uint64_t(0)), StringName("m"))),
			Variant(Signal(ObjectID(uint64_t(0)), StringName("s"))),
			Variant(dictionary),
			Variant(array),
			Variant(PackedByteArray({ 1, 2 })),
			Variant(PackedInt32Array({ 1, 2 })),
			Variant(PackedInt64Array({ 1, 2 })),
			Variant(PackedFloat32Array({ 1, 2 })),
			Variant(PackedFloat64Array({ 1, 2 })),
			Variant(PackedStringArray({ "a", "b" })),
			Variant(PackedVector2Array({ Vector2(1, 2) })),
			Variant(PackedVector3Array({ Vector3(1, 2, 3) })),
			Variant(PackedColorArray({ Color(1, 0, 0) })),
		};
		static_assert(sizeof(values) / sizeof(values[0]) == Variant::VARIANT_MAX, "one value per type");
		for (int t = 0; t < int(Variant::VARIANT_MAX); t++) {
			SCOPED_TRACE(Variant::get_type_name(Variant::Type(t)).utf8().get_data());
			EXPECT_EQ(values[t].get_type(), Variant::Type(t));
			Variant copy = values[t];
			EXPECT_EQ(copy.get_type(), Variant::Type(t));
			EXPECT_TRUE(copy == values[t]);
			Variant assigned = 3;
			assigned = values[t];
			EXPECT_TRUE(assigned == values[t]);
			assigned = copy;
			EXPECT_TRUE(assigned == values[t]);
			copy.clear();
			EXPECT_EQ(copy.get_type(), Variant::NIL);
		}
	}
	EXPECT_EQ(Memory::get_static_usage(), before);
}

// One slot taking values of plain-bit and owning types in turn, in every order: copies and
// assignments give the new value and release the old one.
TEST(Variant, AssigningBetweenPlainAndOwningTypes) {
	uint64_t before = Memory::get_static_usage();
	{
		Array array;
		array.push_back(1);
		Dictionary dictionary;
		dictionary[Variant(1)] = 2;
		const Variant values[] = {
			Variant(),
			Variant(false),
			Variant(INT64_MIN),
			Variant(-0.0),
			Variant(Vector3(1, 2, 3)),
			Variant(Color(1, 0, 0)),
			Variant("text"),
			Variant(StringName("name")),
			Variant(Transform2D(1, 2, 3, 4, 5, 6)),
			Variant(array),
			Variant(dictionary),
			Variant(PackedByteArray({ 1, 2 })),
		};
		for (const Variant &a : values) {
			for (const Variant &b : values) {
				SCOPED_TRACE((Variant::get_type_name(a.get_type()) + " then " + Variant::get_type_name(b.get_type())).utf8().get_data());
				Variant slot = a;
				EXPECT_EQ(slot.get_type(), a.get_type());
				slot = b;
				EXPECT_EQ(slot.get_type(), b.get_type());
				EXPECT_TRUE(slot.hash_compare(b));
				Variant copy(slot);
				slot = a;
				EXPECT_TRUE(slot.hash_compare(a));
				EXPECT_TRUE(copy.hash_compare(b));
				const Variant &itself = slot;
				slot = itself;
				EXPECT_TRUE(slot.hash_compare(a));
			}
		}
	}
	EXPECT_EQ(Memory::get_static_usage(), before);
}

struct ZeroCase {
	const char *name;
	Variant value;
	bool zero;
};

TEST(Variant, ZeroValues) {
	const ZeroCase cases[] = {
		{ "nil", Variant(), true },
		{ "false", Variant(false), true },
		{ "int 0", Variant(0), true },
		{ "float -0.0", Variant(-0.0), true },
		{ "float NaN", Variant(NAN), false },
		{ "empty string", Variant(""), true },
		{ "string", Variant("x"), false },
		{ "color black", Variant(Color(0, 0, 0, 1)), true },
		{ "color transparent", Variant(Color(0, 0, 0, 0)), false },
		{ "quaternion identity", Variant(Quaternion()), true },
		{ "quaternion zero", Variant(Quaternion(0, 0, 0, 0)), false },
		{ "transform2d identity", Variant(Transform2D()), true },
		{ "transform2d zeros", Variant(Transform2D(0, 0, 0, 0, 0, 0)), false },
		{ "basis identity", Variant(Basis()), true },
		{ "transform3d identity", Variant(Transform3D()), true },
		{ "empty name", Variant(StringName()), true },
		{ "empty path", Variant(NodePath()), true },
		{ "RID 0", Variant(RID()), true },
		{ "null callable", Variant(Callable()), true },
		{ "null signal", Variant(Signal()), true },
		{ "empty array", Variant(Array()), true },
		{ "empty dictionary", Variant(Dictionary()), true },
		{ "empty packed", Variant(PackedInt32Array()), true },
		{ "packed", Variant(PackedInt32Array({ 0 })), false },
	};
	for (const ZeroCase &c : cases) {
		EXPECT_EQ(c.value.is_zero(), c.zero) << c.name;
		EXPECT_EQ(c.value.booleanize(), !c.zero) << c.name;
	}
}

TEST(Variant, BoxedAssignmentReusesTheBlock) {
	Variant a = Transform3D(Basis(), Vector3(1, 2, 3));
	const Variant b = Transform3D(Basis(), Vector3(4, 5, 6));
	uint64_t before = Memory::get_static_usage();
	a = b;
	EXPECT_EQ(Memory::get_static_usage(), before);
	EXPECT_EQ(Transform3D(a).origin, Vector3(4, 5, 6));
	a = a;
	EXPECT_EQ(Transform3D(a).origin, Vector3(4, 5, 6));
}

TEST(Variant, ContainersAreSharedBetweenCopies) {
	Array array;
	Variant a = array;
	Variant b = a;
	Array(b).push_back(1);
	EXPECT_EQ(Array(a).size(), 1);
}

// Copies of a packed value share one holder; a Vector taken out is a copy-on-write snapshot.
TEST(Variant, PackedCopiesShareTheirHolder) {
	Variant a = PackedInt32Array({ 1 });
	Variant b = a;
	PackedInt32Array snapshot = a;
	b.get_packed_array_ptr<int32_t>()->push_back(2);
	EXPECT_EQ(b.get_packed_array_ptr<int64_t>(), nullptr);
	EXPECT_EQ(PackedInt32Array(a).size(), 2);
	EXPECT_EQ(snapshot.size(), 1);
}

TEST(Variant, OrderingAndInequality) {
	EXPECT_TRUE(Variant(5) < Variant(1.0)); // INT sorts before FLOAT, whatever the numbers.
	EXPECT_FALSE(Variant(1.0) < Variant(5));
	EXPECT_TRUE(Variant(1) != Variant(1.0));
	EXPECT_TRUE(Variant(false) < Variant(true));
	EXPECT_TRUE(Variant("a") < Variant("b"));
	EXPECT_TRUE(Variant(Vector2(1, 2)) < Variant(Vector2(1, 3)));
	EXPECT_TRUE(Variant(Vector2(0, 9)) < Variant(Vector2(1, 0)));
	EXPECT_FALSE(Variant(Vector2(NAN, 0)) < Variant(Vector2(NAN, 1)));
	EXPECT_TRUE(Variant(Vector3i(1, -5, 0)) < Variant(Vector3i(1, 2, 0)));
	EXPECT_TRUE(Variant(RID::from_uint64(1)) < Variant(RID::from_uint64(uint64_t(1) << 63)));
	// No "<" for colours: neither orders first.
	EXPECT_FALSE(Variant(Color(0, 0, 0)) < Variant(Color(1, 1, 1)));
	EXPECT_FALSE(Variant(Color(1, 1, 1)) < Variant(Color(0, 0, 0)));
	Array shorter;
	shorter.push_back(1);
	Array longer;
	longer.push_back(1);
	longer.push_back(0);
	EXPECT_TRUE(Variant(shorter) < Variant(longer));
	EXPECT_TRUE(Variant(NAN) != Variant(NAN));
	EXPECT_FALSE(Variant(0.0) != Variant(-0.0));
}

TEST(Variant, VectorsBuildArraysAndNamesBuildStrings) {
	Variant planes = Vector<Plane>({ Plane(1, 0, 0, 2) });
	ASSERT_EQ(planes.get_type(), Variant::ARRAY);
	EXPECT_EQ(Plane(Array(planes)[0]), Plane(1, 0, 0, 2));
	Variant names = Vector<StringName>({ StringName("a"), StringName() });
	ASSERT_EQ(names.get_type(), Variant::PACKED_STRING_ARRAY);
	EXPECT_EQ(PackedStringArray(names), PackedStringArray({ "a", "" }));
}

TEST(Variant, DuplicateGivesPackedArraysTheirOwnStorage) {
	Variant a = PackedByteArray({ 1, 2 });
	Variant d = a.duplicate();
	EXPECT_TRUE(d == a);
	EXPECT_NE(PackedByteArray(d).ptr(), PackedByteArray(a).ptr());
	Variant s = "shared";
	EXPECT_EQ(String(s.duplicate()), "shared");
}

} // namespace

namespace {

// A value assigned from something its own payload owns must copy it before letting go.
TEST(Variant, AssigningFromInsideItself) {
	Dictionary d;
	d[Variant("k")] = "inner";
	Variant v = d;
	d = Dictionary();
	Variant *inner = Dictionary(v).get_value_ptr(Variant("k"));
	v = *inner;
	EXPECT_EQ(String(v), "inner");

	Array a;
	Array nested;
	nested.push_back(1);
	a.push_back(nested);
	Variant w = a;
	a = Array();
	const Variant &first = Array(w)[0];
	w = first;
	EXPECT_EQ(w.get_type(), Variant::ARRAY);
	EXPECT_EQ(Array(w).size(), 1);
}

} // namespace

TEST(Variant, OrderingArraysThatHoldThemselvesStops) {
	Array a;
	Array b;
	a.push_back(a);
	a.push_back(a);
	b.push_back(b);
	b.push_back(b);
	{
		ReportCapture cap;
		EXPECT_FALSE(Variant(a) < Variant(b));
		ASSERT_EQ(cap.count(), 1u);
		EXPECT_EQ(cap.last_error(), "Max recursion reached");
	}
	// The next walk starts afresh.
	Array one;
	one.push_back(1);
	Array two;
	two.push_back(2);
	EXPECT_TRUE(Variant(one) < Variant(two));
	a.clear();
	b.clear();
}
