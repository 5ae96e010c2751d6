// Access to the parts of a value: named members, elements by index and entries by key, in their
// generic, validated and pointer forms.

#include "core/math/aabb.h"
#include "core/math/basis.h"
#include "core/math/color.h"
#include "core/math/plane.h"
#include "core/math/quaternion.h"
#include "core/math/rect2.h"
#include "core/math/transform_2d.h"
#include "core/math/transform_3d.h"
#include "core/math/vector2.h"
#include "core/math/vector2i.h"
#include "core/math/vector3.h"
#include "core/math/vector3i.h"
#include "core/object/object.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant_internal.h"
#include "core/variant/variant_setget.h"

#include "test_utils.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class SetGetTest : public testing::Test {
protected:
	void SetUp() override { VariantSetGet::register_member_setters_getters(); }
};

TEST_F(SetGetTest, Hello) {
	Variant v = Vector2(1, 2);
	bool valid = false;
	EXPECT_EQ(VariantSetGet::get_named(v, "y", valid), Variant(2.0));
	EXPECT_TRUE(valid);
	VariantSetGet::set_named(v, "x", 3, valid);
	EXPECT_TRUE(valid);
	EXPECT_EQ(v, Variant(Vector2(3, 2)));
}

struct MemberCase {
	Variant base;
	const char *member;
	Variant value; // written through the generic setter
	bool valid;
	Variant after; // the base afterwards
	Variant read;  // the member read back
};

TEST_F(SetGetTest, MemberSettersAndGetters) {
	const Rect2 rect(1, 1, 2, 2);
	const Color half(0.5, 0.25, 1.0, 0.5);
	const MemberCase cases[] = {
		{ Vector2(), "x", 3, true, Vector2(3, 0), 3.0 },
		{ Vector2i(), "x", -3.9, true, Vector2i(-3, 0), -3 },
		{ Vector2i(), "y", 4294967296LL + 5, true, Vector2i(0, 5), 5 },
		{ Vector3i(), "z", 1e20, true, Vector3i(0, 0, INT32_MAX), INT32_MAX },
		{ Vector2(), "x", "3", false, Vector2(), 0.0 },
		{ rect, "position", Vector2i(1, 1), false, rect, Vector2(1, 1) },
		{ rect, "end", Vector2(5, 5), true, Rect2(1, 1, 4, 4), Vector2(5, 5) },
		{ Rect2i(1, 1, 2, 2), "end", Vector2i(5, 5), true, Rect2i(1, 1, 4, 4), Vector2i(5, 5) },
		{ ::AABB(Vector3(1, 1, 1), Vector3(1, 1, 1)), "end", Vector3(3, 3, 3), true, ::AABB(Vector3(1, 1, 1), Vector3(2, 2, 2)), Vector3(3, 3, 3) },
		{ Transform2D(), "origin", Vector2(7, 8), true, Transform2D(1, 0, 0, 1, 7, 8), Vector2(7, 8) },
		{ Plane(Vector3(0, 1, 0), 2), "d", 5, true, Plane(Vector3(0, 1, 0), 5), 5.0 },
		{ Plane(Vector3(0, 1, 0), 2), "normal", Vector3(1, 0, 0), true, Plane(Vector3(1, 0, 0), 2), Vector3(1, 0, 0) },
		{ Quaternion(), "w", 0.5, true, Quaternion(0, 0, 0, 0.5), 0.5 },
		{ Color(), "r8", 300, true, Color(1, 0, 0, 1), 255 },
		{ Color(0.5, 0, 0), "g8", -5, true, Color(0.5, 0, 0), 0 },
		{ Color(), "b8", 4294967296LL + 7, true, Color(0, 0, 7.0f / 255.0f), 7 },
		{ Color(), "a", 0.25, true, Color(0, 0, 0, 0.25), 0.25 },
		{ half, "s", 0, true, Color(1, 1, 1, 0.5), 0.0 },
		{ Color(0, 0, 0, 0.5), "h", 0.5, true, Color(0, 0, 0, 0.5), 0.0 },
	};
	for (const MemberCase &c : cases) {
		Variant base = c.base;
		bool valid = !c.valid;
		VariantSetGet::set_named(base, c.member, c.value, valid);
		EXPECT_EQ(valid, c.valid) << c.member << " of " << c.base.stringify().utf8().get_data();
		EXPECT_EQ(base, c.after) << c.member << " of " << c.base.stringify().utf8().get_data();
		Variant read = VariantSetGet::get_named(base, c.member, valid);
		EXPECT_TRUE(valid);
		EXPECT_EQ(read, c.read) << c.member;
		EXPECT_EQ(read.get_type(), VariantSetGet::get_member_type(base.get_type(), c.member));
	}
}

TEST_F(SetGetTest, ColourReadings) {
	bool valid = false;
	EXPECT_EQ(VariantSetGet::get_named(Color(0.5, 0, 0), "r8", valid), Variant(128));
	const Color c(0.2, 0.4, 0.8, 0.5);
	EXPECT_FLOAT_EQ(float(double(VariantSetGet::get_named(c, "h", valid))), c.get_h());
	EXPECT_FLOAT_EQ(float(double(VariantSetGet::get_named(c, "s", valid))), 0.75f);
	EXPECT_FLOAT_EQ(float(double(VariantSetGet::get_named(c, "v", valid))), 0.8f);
	Variant v = c;
	VariantSetGet::set_named(v, "h", 0.0, valid);
	const Color red = v;
	EXPECT_FLOAT_EQ(red.r, 0.8f);
	EXPECT_FLOAT_EQ(red.a, 0.5f);
}

TEST_F(SetGetTest, MemberTableAndLookups) {
	const Vector<StringName> plane = VariantSetGet::get_member_list(Variant::PLANE);
	const char *const expected[] = { "x", "y", "z", "d", "normal" };
	ASSERT_EQ(plane.size(), 5);
	for (int i = 0; i < 5; i++) {
		EXPECT_EQ(String(plane[i]), expected[i]);
	}
	int total = 0;
	for (int t = 0; t < int(Variant::VARIANT_MAX); t++) {
		total += VariantSetGet::get_member_list(Variant::Type(t)).size();
	}
	EXPECT_EQ(total, 47);
	EXPECT_EQ(VariantSetGet::get_member_list(Variant::COLOR).size(), 11);
	EXPECT_EQ(VariantSetGet::get_member_type(Variant::VECTOR2, "nope"), Variant::NIL);
	EXPECT_EQ(VariantSetGet::get_member_validated_getter(Variant::VECTOR2, "nope"), nullptr);
	EXPECT_FALSE(VariantSetGet::has_member(Variant::DICTIONARY, "x"));
	EXPECT_EQ(VariantSetGet::get_member_type(Variant::TRANSFORM3D, "basis"), Variant::BASIS);
	EXPECT_EQ(VariantSetGet::get_member_type(Variant::PLANE, "d"), Variant::FLOAT);
	EXPECT_EQ(VariantSetGet::get_member_type(Variant::COLOR, "r8"), Variant::INT);
	{
		ReportCapture capture;
		EXPECT_EQ(VariantSetGet::get_member_type(Variant::VARIANT_MAX, "x"), Variant::VARIANT_MAX);
		EXPECT_EQ(capture.last_error(), "Index p_type = 35 is out of bounds (Variant::VARIANT_MAX = 35).");
		EXPECT_FALSE(VariantSetGet::has_member(Variant::VARIANT_MAX, "x"));
		EXPECT_EQ(VariantSetGet::get_member_ptr_getter(Variant::VARIANT_MAX, "x"), nullptr);
		EXPECT_EQ(capture.count(), 3u);
	}

	Basis b(1, 2, 3, 4, 5, 6, 7, 8, 9);
	bool valid = false;
	EXPECT_EQ(VariantSetGet::get_named(b, "x", valid), Variant(Vector3(1, 4, 7)));
	ValidatedGetterFn getter = VariantSetGet::get_member_validated_getter(Variant::BASIS, "y");
	Variant column = Vector3();
	Variant base = b;
	getter(&base, &column);
	EXPECT_EQ(column, Variant(Vector3(2, 5, 8)));

	// Pointer forms work on raw values.
	Vector2 raw(1, 2);
	double x = 0;
	VariantSetGet::get_member_ptr_getter(Variant::VECTOR2, "y")(&raw, &x);
	EXPECT_EQ(x, 2.0);
	int64_t n = 300;
	Color color;
	VariantSetGet::get_member_ptr_setter(Variant::COLOR, "a8")(&color, &n);
	EXPECT_EQ(color.a, 1.0f);
	Variant value = 9.5;
	Variant v2 = Vector2();
	VariantSetGet::get_member_validated_setter(Variant::VECTOR2, "y")(&v2, &value);
	EXPECT_EQ(v2, Variant(Vector2(0, 9.5)));
}

// Each type's members in registration order, with the type every one of them holds.
TEST_F(SetGetTest, MembersInRegistrationOrder) {
	struct TypeMembers {
		Variant::Type type;
		std::vector<const char *> names;
		std::vector<Variant::Type> types;
	};
	const Variant::Type F = Variant::FLOAT, I = Variant::INT, V2 = Variant::VECTOR2, V3 = Variant::VECTOR3;
	const TypeMembers table[] = {
		{ Variant::VECTOR2, { "x", "y" }, { F, F } },
		{ Variant::VECTOR2I, { "x", "y" }, { I, I } },
		{ Variant::VECTOR3, { "x", "y", "z" }, { F, F, F } },
		{ Variant::VECTOR3I, { "x", "y", "z" }, { I, I, I } },
		{ Variant::RECT2, { "position", "size", "end" }, { V2, V2, V2 } },
		{ Variant::RECT2I, { "position", "size", "end" }, { Variant::VECTOR2I, Variant::VECTOR2I, Variant::VECTOR2I } },
		{ Variant::AABB, { "position", "size", "end" }, { V3, V3, V3 } },
		{ Variant::TRANSFORM2D, { "x", "y", "origin" }, { V2, V2, V2 } },
		{ Variant::PLANE, { "x", "y", "z", "d", "normal" }, { F, F, F, F, V3 } },
		{ Variant::QUATERNION, { "x", "y", "z", "w" }, { F, F, F, F } },
		{ Variant::BASIS, { "x", "y", "z" }, { V3, V3, V3 } },
		{ Variant::TRANSFORM3D, { "basis", "origin" }, { Variant::BASIS, V3 } },
		{ Variant::COLOR, { "r", "g", "b", "a", "r8", "g8", "b8", "a8", "h", "s", "v" }, { F, F, F, F, I, I, I, I, F, F, F } },
	};
	for (const TypeMembers &entry : table) {
		SCOPED_TRACE(Variant::get_type_name(entry.type).utf8().get_data());
		const Vector<StringName> members = VariantSetGet::get_member_list(entry.type);
		ASSERT_EQ(members.size(), int(entry.names.size()));
		for (int i = 0; i < members.size(); i++) {
			EXPECT_EQ(String(members[i]), entry.names[i]);
			EXPECT_EQ(VariantSetGet::get_member_type(entry.type, members[i]), entry.types[i]);
		}
	}
	// The raw form of a 32-bit member is a sign-extended 64-bit integer.
	Vector2i raw(-5, 7);
	int64_t x = 0;
	VariantSetGet::get_member_ptr_getter(Variant::VECTOR2I, "x")(&raw, &x);
	EXPECT_EQ(x, -5);
}

TEST_F(SetGetTest, NamedAccessOnDictionariesAndObjects) {
	Dictionary d;
	Variant v = d;
	bool valid = false;
	VariantSetGet::set_named(v, "key", 5, valid);
	EXPECT_TRUE(valid);
	EXPECT_EQ(VariantSetGet::get_named(v, "key", valid), Variant(5));
	EXPECT_TRUE(valid);
	EXPECT_EQ(VariantSetGet::get_named(v, "absent", valid).get_type(), Variant::NIL);
	EXPECT_FALSE(valid);

	Object *object = memnew(Object);
	Variant held = object;
	memdelete(object);
	EXPECT_EQ(VariantSetGet::get_named(held, "anything", valid), Variant("Instance base is null."));
	EXPECT_FALSE(valid);
	VariantSetGet::set_named(held, "anything", 1, valid);
	EXPECT_FALSE(valid);
	Variant number = 5;
	EXPECT_EQ(VariantSetGet::get_named(number, "x", valid).get_type(), Variant::NIL);
	EXPECT_FALSE(valid);
}

struct IndexCase {
	Variant base;
	int64_t index;
	Variant value;
	bool valid;
	bool oob;
	Variant after;
};

TEST_F(SetGetTest, IndexedSetters) {
	PackedByteArray bytes;
	bytes.push_back(0);
	PackedInt32Array ints;
	ints.push_back(1);
	ints.push_back(2);
	ints.push_back(3);
	PackedInt32Array ints_last = ints;
	ints_last.write[2] = 9;
	Array array;
	array.push_back(1);
	Array replaced;
	replaced.push_back("any");
	const IndexCase cases[] = {
		{ Vector2(), 2, 1, false, true, Vector2() },
		{ Vector2(), -1, 1, false, true, Vector2() },
		{ Vector2(), 1, 4, true, false, Vector2(0, 4) },
		{ Vector2(), 5, "s", false, true, Vector2() }, // index before type
		{ Vector3i(), 2, -2.9, true, false, Vector3i(0, 0, -2) },
		{ Color(), 3, 0.5, true, false, Color(0, 0, 0, 0.5) },
		{ Quaternion(), 3, 2, true, false, Quaternion(0, 0, 0, 2) },
		{ Transform2D(), 1, Vector3(), false, false, Transform2D() },
		{ Transform2D(), 7, Vector3(), false, false, Transform2D() }, // type before index
		{ Transform2D(), 7, Vector2(), false, true, Transform2D() },
		{ Basis(), 0, Vector3(5, 6, 7), true, false, Basis(5, 0, 0, 6, 1, 0, 7, 0, 1) },
		{ String("abc"), 1, "XY", true, false, String("aXc") },
		{ String("abc"), 1, "", true, false, String("ac") },
		{ String("abc"), -1, "z", true, false, String("abz") },
		{ String("abc"), 1, 5, false, false, String("abc") },
		{ String(""), 0, "a", false, true, String("") },
		{ bytes, 0, 300, true, false, PackedByteArray({ 44 }) },
		{ bytes, 0, -1, true, false, PackedByteArray({ 255 }) },
		{ bytes, 0, 2.9, true, false, PackedByteArray({ 2 }) },
		{ ints, -1, 9, true, false, ints_last },
		{ ints, -4, 9, false, true, ints },
		{ array, 0, "any", true, false, replaced },
		{ array, 1, 2, false, true, array },
	};
	for (const IndexCase &c : cases) {
		Variant base = c.base.get_type() == Variant::ARRAY ? c.base : c.base.duplicate();
		bool valid = !c.valid, oob = !c.oob;
		VariantSetGet::set_indexed(base, c.index, c.value, valid, oob);
		const std::string what = std::string(c.base.stringify().utf8().get_data()) + "[" + std::to_string(c.index) + "]";
		EXPECT_EQ(valid, c.valid) << what;
		EXPECT_EQ(oob, c.oob) << what;
		EXPECT_EQ(base, c.after) << what << " -> " << base.stringify().utf8().get_data();
	}
	// Copying a read-only container gives a writable one: freeze it inside its value.
	Array fresh;
	fresh.push_back(1);
	Variant read_only = fresh;
	VariantAccess<Array>::get(&read_only)->make_read_only();
	bool valid = true, oob = false;
	VariantSetGet::set_indexed(read_only, 0, 2, valid, oob);
	EXPECT_FALSE(valid);
	EXPECT_TRUE(oob);
	EXPECT_EQ(VariantAccess<Array>::get(&read_only)->get(0), Variant(1));
}

TEST_F(SetGetTest, IndexedGetters) {
	PackedInt32Array ints;
	ints.push_back(1);
	ints.push_back(2);
	ints.push_back(3);
	bool valid = false, oob = false;
	EXPECT_EQ(VariantSetGet::get_indexed(ints, -1, valid, oob), Variant(3));
	EXPECT_EQ(VariantSetGet::get_indexed(ints, -3, valid, oob), Variant(1));
	VariantSetGet::get_indexed(ints, -4, valid, oob);
	EXPECT_TRUE(oob);
	EXPECT_FALSE(valid);
	EXPECT_EQ(VariantSetGet::get_indexed(String("abc"), -1, valid, oob), Variant("c"));
	EXPECT_EQ(VariantSetGet::get_indexed(Vector2(4, 5), 1, valid, oob), Variant(5.0));
	EXPECT_EQ(VariantSetGet::get_indexed(Basis(1, 2, 3, 4, 5, 6, 7, 8, 9), 0, valid, oob), Variant(Vector3(1, 4, 7)));
	EXPECT_EQ(VariantSetGet::get_indexed(Color(0, 0, 0, 0.5), 3, valid, oob), Variant(0.5));

	Dictionary d;
	d[5] = "five";
	Variant dv = d;
	EXPECT_EQ(VariantSetGet::get_indexed(dv, 5, valid, oob), Variant("five"));
	VariantSetGet::get_indexed(dv, 6, valid, oob);
	EXPECT_TRUE(oob);
	VariantSetGet::set_indexed(dv, 6, "six", valid, oob);
	EXPECT_TRUE(valid);
	EXPECT_EQ(d[6], Variant("six"));

	Variant number = 1;
	VariantSetGet::get_indexed(number, 0, valid, oob);
	EXPECT_FALSE(valid);
	EXPECT_FALSE(oob);
	EXPECT_FALSE(VariantSetGet::has_indexing(Variant::RECT2));
	EXPECT_EQ(VariantSetGet::get_indexed_element_type(Variant::PACKED_BYTE_ARRAY), Variant::INT);
	EXPECT_EQ(VariantSetGet::get_indexed_element_type(Variant::ARRAY), Variant::NIL);
}

TEST_F(SetGetTest, PointerIndexReports) {
	ReportCapture capture;
	PackedInt32Array ints;
	ints.push_back(1);
	ints.push_back(2);
	ints.push_back(3);
	int64_t out = 77;
	VariantSetGet::get_member_ptr_indexed_getter(Variant::PACKED_INT32_ARRAY)(&ints, -4, &out);
	EXPECT_EQ(out, 77);
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.reports[0].function, "ptr_get");
	EXPECT_EQ(capture.last_error(), "Index index = -1 is out of bounds (v.size() = 3).");
	VariantSetGet::get_member_ptr_indexed_getter(Variant::PACKED_INT32_ARRAY)(&ints, -1, &out);
	EXPECT_EQ(out, 3);

	Vector2 v;
	double x = 1;
	VariantSetGet::get_member_ptr_indexed_setter(Variant::VECTOR2)(&v, 2, &x);
	EXPECT_EQ(capture.reports.back().function, "ptr_set");
	EXPECT_EQ(capture.last_error(), "Index index = 2 is out of bounds (2 = 2).");
	String s;
	String c;
	VariantSetGet::get_member_ptr_indexed_getter(Variant::STRING)(&s, -1, &c);
	EXPECT_EQ(capture.last_error(), "Index index = -1 is out of bounds (v.length() = 0).");
	Dictionary d;
	Variant value = 4;
	VariantSetGet::get_member_ptr_indexed_getter(Variant::DICTIONARY)(&d, 1, &value);
	EXPECT_EQ(capture.last_error(), "Condition \"!ptr\" is true.");
	EXPECT_EQ(value, Variant(4));

	capture.clear();
	EXPECT_EQ(VariantSetGet::get_member_ptr_indexed_getter(Variant::Type(40)), nullptr);
	EXPECT_EQ(capture.last_error(), "Index p_type = 40 is out of bounds (Variant::VARIANT_MAX = 35).");
}

TEST_F(SetGetTest, KeyedAccess) {
	Dictionary d;
	d[2] = "two";
	Variant dv = d;
	bool valid = false;
	EXPECT_EQ(VariantSetGet::get(dv, 2, valid), Variant("two"));
	EXPECT_TRUE(valid);
	Array array;
	array.push_back(0);
	array.push_back(1);
	array.push_back(2);
	EXPECT_EQ(VariantSetGet::get(array, 2, valid), Variant(2));
	EXPECT_EQ(VariantSetGet::get(Vector2(4, 5), "x", valid), Variant(4.0));
	EXPECT_EQ(VariantSetGet::get(Vector2(4, 5), 1.9, valid), Variant(5.0));
	VariantSetGet::get(Vector2(4, 5), 2, valid);
	EXPECT_FALSE(valid);
	VariantSetGet::get(Vector2(4, 5), Vector2(), valid);
	EXPECT_FALSE(valid);

	Variant out = "kept";
	VariantSetGet::get_member_validated_keyed_getter(Variant::DICTIONARY)(&dv, &out, &out, &valid);
	EXPECT_FALSE(valid);
	EXPECT_EQ(out, Variant("kept"));
	EXPECT_FALSE(VariantSetGet::has_key(dv, 3, valid));
	EXPECT_TRUE(valid);

	Variant fv = d.duplicate();
	VariantAccess<Dictionary>::get(&fv)->make_read_only();
	VariantSetGet::set(fv, 9, 9, valid);
	EXPECT_FALSE(valid);
	EXPECT_FALSE(VariantAccess<Dictionary>::get(&fv)->has(9));

	Object *object = memnew(Object);
	Variant held = object;
	EXPECT_TRUE(VariantSetGet::get(held, 3, valid).get_type() == Variant::NIL);
	EXPECT_FALSE(valid);
	memdelete(object);
	out = 1;
	VariantSetGet::get_member_validated_keyed_getter(Variant::OBJECT)(&held, &out, &out, &valid);
	EXPECT_FALSE(valid);
	EXPECT_EQ(out.get_type(), Variant::NIL);
	EXPECT_FALSE(VariantSetGet::has_key(held, "x", valid));
	EXPECT_FALSE(valid);
	EXPECT_FALSE(VariantSetGet::is_keyed(Variant::ARRAY));
}

TEST_F(SetGetTest, PointerKeyReports) {
	ReportCapture capture;
	Dictionary d;
	Variant key = 1, out = 5;
	VariantSetGet::get_member_ptr_keyed_getter(Variant::DICTIONARY)(&d, &key, &out);
	EXPECT_EQ(capture.last_error(), "Condition \"!ptr\" is true.");
	EXPECT_EQ(capture.reports.back().function, "ptr_get");
	EXPECT_EQ(out, Variant(5));
	EXPECT_FALSE(VariantSetGet::get_member_ptr_keyed_checker(Variant::OBJECT)(nullptr, &key));
	EXPECT_EQ(capture.last_error(), "Condition \"!obj\" is true. Returning: false");
	EXPECT_EQ(capture.reports.back().function, "ptr_has");
	VariantSetGet::get_member_ptr_keyed_setter(Variant::OBJECT)(nullptr, &key, &out);
	EXPECT_EQ(capture.last_error(), "Condition \"!obj\" is true.");
	EXPECT_EQ(capture.reports.back().function, "ptr_set");
}

} // namespace
