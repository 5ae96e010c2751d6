// Conversions out of a value: every one is total; an unsupported source gives the fallback.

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
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant.h"

#include "test_utils.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(VariantConvert, Hello) {
	Variant v = "12";
	EXPECT_EQ(int(v), 12);
	EXPECT_EQ(double(Variant(true)), 1.0);
	EXPECT_EQ(String(Variant(3)), "3");
}

struct IntCase {
	const char *name;
	Variant value;
	int32_t as_int;
	int64_t as_int64;
	uint32_t as_uint32;
	uint64_t as_uint64;
	uint16_t as_uint16;
	uint8_t as_uint8;
};

// Floats truncate toward zero; NaN gives 0 and out-of-range values saturate in the intermediate
// integer before the low bits are kept.
TEST(VariantConvert, Integers) {
	const IntCase cases[] = {
		{ "true", Variant(true), 1, 1, 1, 1, 1, 1 },
		{ "int 300", Variant(300), 300, 300, 300, 300, 300, 44 },
		{ "int 2^32+5", Variant(int64_t(4294967301)), 5, 4294967301, 5, 4294967301, 5, 5 },
		{ "float 2.9", Variant(2.9), 2, 2, 2, 2, 2, 2 },
		{ "float -2.9", Variant(-2.9), -2, -2, 4294967294u, 18446744073709551614u, 65534, 254 },
		{ "float -1.0", Variant(-1.0), -1, -1, 4294967295u, 18446744073709551615u, 65535, 255 },
		{ "float 2^63", Variant(9223372036854775808.0), INT32_MAX, INT64_MAX, 4294967295u, 9223372036854775808u, 65535, 255 },
		{ "float 1e30", Variant(1e30), INT32_MAX, INT64_MAX, 4294967295u, UINT64_MAX, 65535, 255 },
		{ "float -1e30", Variant(-1e30), INT32_MIN, INT64_MIN, 0, 9223372036854775808u, 0, 0 },
		{ "float NaN", Variant(NAN), 0, 0, 0, 0, 0, 0 },
		{ "string 70000", Variant("70000"), 70000, 70000, 70000, 70000, 4464, 112 },
		{ "vector", Variant(Vector2(1, 1)), 0, 0, 0, 0, 0, 0 },
	};
	for (const IntCase &c : cases) {
		SCOPED_TRACE(c.name);
		EXPECT_EQ(int32_t(c.value), c.as_int);
		EXPECT_EQ(int64_t(c.value), c.as_int64);
		EXPECT_EQ(uint32_t(c.value), c.as_uint32);
		EXPECT_EQ(uint64_t(c.value), c.as_uint64);
		EXPECT_EQ(uint16_t(c.value), c.as_uint16);
		EXPECT_EQ(uint8_t(c.value), c.as_uint8);
	}
}

TEST(VariantConvert, Floats) {
	EXPECT_EQ(double(Variant("")), 0.0);
	EXPECT_EQ(double(Variant("2.5")), 2.5);
	EXPECT_EQ(float(Variant(0.1)), 0.1f);
	EXPECT_EQ(double(Variant(int64_t(1) << 53)), 9007199254740992.0);
	EXPECT_EQ(double(Variant(Color())), 0.0);
}

TEST(VariantConvert, MathTypes) {
	EXPECT_EQ(Vector2i(Variant(Vector2(2.9f, -2.9f))), Vector2i(2, -2));
	EXPECT_EQ(Vector2i(Variant(Vector3i(16777217, 1, 0))), Vector2i(16777217, 1));
	EXPECT_EQ(Vector2(Variant(Vector3(1, 2, 3))), Vector2(1, 2));
	EXPECT_EQ(Vector3(Variant(Vector2i(1, 2))), Vector3(1, 2, 0));
	EXPECT_EQ(Vector3i(Variant(Vector3(1.5f, -1.5f, NAN))), Vector3i(1, -1, 0));
	EXPECT_EQ(Rect2(Variant(Rect2i(1, 2, 3, 4))), Rect2(1, 2, 3, 4));
	EXPECT_EQ(Rect2i(Variant(Rect2(1.5f, 2, 3, 4))), Rect2i(1, 2, 3, 4));
	EXPECT_EQ(Quaternion(Variant(Basis())), Quaternion());
	EXPECT_EQ(Basis(Variant(Quaternion())), Basis());
	EXPECT_EQ(Transform3D(Variant(Basis(2, 0, 0, 0, 2, 0, 0, 0, 2))), Transform3D(Basis(2, 0, 0, 0, 2, 0, 0, 0, 2), Vector3()));
	EXPECT_EQ(Vector2(Variant("1, 2")), Vector2());
	EXPECT_EQ(Transform2D(Variant(7)), Transform2D());
}

TEST(VariantConvert, Transform2DRoundTripsThrough3D) {
	Transform2D t(1, 2, 3, 4, 5, 6);
	Transform3D t3 = Variant(t);
	EXPECT_EQ(t3.basis.rows[0], Vector3(1, 3, 0));
	EXPECT_EQ(t3.basis.rows[1], Vector3(2, 4, 0));
	EXPECT_EQ(t3.basis.rows[2], Vector3(0, 0, 1));
	EXPECT_EQ(t3.origin, Vector3(5, 6, 0));
	EXPECT_EQ(Transform2D(Variant(t3)), t);
}

TEST(VariantConvert, Colors) {
	EXPECT_EQ(Color(Variant(int64_t(4278190335))), Color(1, 0, 0, 1));
	EXPECT_EQ(Color(Variant("#ff0000")), Color(1, 0, 0, 1));
	EXPECT_EQ(Color(Variant("alice blue")), Color::get_named_color(0));
	ReportCapture cap;
	EXPECT_EQ(Color(Variant("no such colour")), Color());
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.reports[0].function, "named");
	EXPECT_EQ(cap.reports[0].error, "Method/function failed. Returning: Color()");
	EXPECT_EQ(cap.reports[0].message, "Invalid color name: no such colour.");
}

TEST(VariantConvert, NamesAndIdentifiers) {
	EXPECT_EQ(StringName(Variant("n")), StringName("n"));
	EXPECT_EQ(StringName(Variant(3)), StringName());
	EXPECT_EQ(ObjectID(Variant(7)), ObjectID(uint64_t(7)));
	EXPECT_EQ(RID(Variant(RID::from_uint64(9))).get_id(), 9u);
	EXPECT_EQ(RID(Variant(9)).get_id(), 0u);
}

TEST(VariantConvert, ArraysShareButConvertToArrayCopies) {
	Array array;
	array.push_back(1);
	Variant v = array;
	Array shared = v;
	shared.push_back(2);
	EXPECT_EQ(Array(v).size(), 2);
	Array copy = v.convert_to_array();
	copy.push_back(3);
	EXPECT_EQ(Array(v).size(), 2);
	EXPECT_EQ(Array(Variant(Dictionary())).size(), 0);
}

TEST(VariantConvert, PackedArraysFromArrays) {
	Array array;
	array.push_back(1);
	array.push_back("2");
	array.push_back(3.5);
	array.push_back(Vector2(1, 1));
	Variant v = array;
	EXPECT_EQ(PackedInt32Array(v), PackedInt32Array({ 1, 2, 3, 0 }));
	EXPECT_EQ(PackedStringArray(v), PackedStringArray({ "1", "2", "3.5", "(1, 1)" }));
	EXPECT_EQ(PackedVector3Array(Variant(PackedVector2Array({ Vector2(1, 2) }))), PackedVector3Array({ Vector3(1, 2, 0) }));
	EXPECT_EQ(PackedColorArray(Variant(PackedInt64Array({ 0xFF0000FF }))), PackedColorArray({ Color(1, 0, 0, 1) }));
	EXPECT_TRUE(PackedByteArray(Variant(Dictionary())).is_empty());
	Array from_packed = Variant(PackedFloat32Array({ 0.5f }));
	ASSERT_EQ(from_packed.size(), 1);
	EXPECT_EQ(from_packed[0].get_type(), Variant::FLOAT);
}

TEST(VariantConvert, VectorsThroughArrays) {
	Variant rids = Vector<RID>({ RID::from_uint64(3), RID() });
	ASSERT_EQ(rids.get_type(), Variant::ARRAY);
	Vector<RID> back = rids;
	ASSERT_EQ(back.size(), 2);
	EXPECT_EQ(back[0].get_id(), 3u);
	Array mixed;
	mixed.push_back(Plane(0, 1, 0, 2));
	mixed.push_back(1);
	Vector<Plane> planes = Variant(mixed);
	EXPECT_EQ(planes, Vector<Plane>({ Plane(0, 1, 0, 2), Plane() }));
	Vector<Variant> values = Variant(PackedByteArray({ 7 }));
	ASSERT_EQ(values.size(), 1);
	EXPECT_EQ(values[0].get_type(), Variant::INT);
}

TEST(VariantConvert, StrictConvertibility) {
	struct Case {
		Variant::Type from;
		Variant::Type to;
		bool ok;
	};
	const Case cases[] = {
		{ Variant::NIL, Variant::OBJECT, true },
		{ Variant::OBJECT, Variant::RID, true },
		{ Variant::STRING, Variant::COLOR, true },
		{ Variant::INT, Variant::COLOR, true },
		{ Variant::ARRAY, Variant::PACKED_COLOR_ARRAY, true },
		{ Variant::PACKED_BYTE_ARRAY, Variant::ARRAY, true },
		{ Variant::PLANE, Variant::PLANE, true },
		{ Variant::NIL, Variant::STRING, false },
		{ Variant::FLOAT, Variant::COLOR, false },
		{ Variant::PLANE, Variant::AABB, false },
		{ Variant::INT, Variant::STRING, false },
		{ Variant::PACKED_INT32_ARRAY, Variant::PACKED_INT64_ARRAY, false },
		{ Variant::INT, Variant::Type(40), false },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(Variant::can_convert_strict(c.from, c.to), c.ok) << c.from << " -> " << c.to;
	}
	for (int t = 0; t < int(Variant::VARIANT_MAX); t++) {
		EXPECT_TRUE(Variant::can_convert_strict(Variant::Type(t), Variant::NIL));
	}
}

} // namespace
