// The text form of values, the call-error texts and vformat.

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
#include "core/string/node_path.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant.h"

#include "test_utils.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(VariantStringify, Hello) {
	EXPECT_EQ(String(Variant()), "null");
	EXPECT_EQ(String(Variant(-5)), "-5");
	EXPECT_EQ(String(Variant(1.0)), "1");
}

struct TextCase {
	Variant value;
	const char *text;
};

TEST(VariantStringify, EveryKindOfValue) {
	Array mixed;
	mixed.push_back(1);
	mixed.push_back("a");
	mixed.push_back(StringName("b"));
	mixed.push_back(NodePath("n/m"));
	Dictionary one;
	one[Variant("a")] = 1;
	Dictionary two;
	two[Variant("b")] = 2;
	two[Variant("a")] = 1;
	Array escaped;
	escaped.push_back("line\nquote\"");
	const TextCase cases[] = {
		{ Variant(true), "true" },
		{ Variant(NAN), "nan" },
		{ Variant(INFINITY), "inf" },
		{ Variant(-INFINITY), "-inf" },
		{ Variant(0.1), "0.1" },
		{ Variant("plain"), "plain" },
		{ Variant(Vector2(1, 2.5f)), "(1, 2.5)" },
		{ Variant(Vector2(0.5f, -0.25f)), "(0.5, -0.25)" },
		{ Variant(Vector2i(-3, 7)), "(-3, 7)" },
		{ Variant(Rect2(0, 0, 2, 3)), "[P: (0, 0), S: (2, 3)]" },
		{ Variant(Rect2i(1, 2, 3, 4)), "[P: (1, 2), S: (3, 4)]" },
		{ Variant(Vector3(12.345f, -123.456f, 1234567.875f)), "(12.345, -123.456001, 1234568)" },
		{ Variant(Vector3i(-3, 0, 7)), "(-3, 0, 7)" },
		{ Variant(Vector2(1e20f, -0.0f)), "(100000002004087734272, 0)" },
		{ Variant(Vector2(INFINITY, -INFINITY)), "(inf, -inf)" },
		{ Variant(Vector2(NAN, 0.0000001f)), "(nan, 0)" },
		{ Variant(Transform2D()), "[X: (1, 0), Y: (0, 1), O: (0, 0)]" },
		{ Variant(Plane(0, 1, 0, 5)), "[N: (0, 1, 0), D: 5]" },
		{ Variant(Quaternion()), "(0, 0, 0, 1)" },
		{ Variant(AABB(Vector3(1, 2, 3), Vector3(4, 5, 6))), "[P: (1, 2, 3), S: (4, 5, 6)]" },
		{ Variant(Basis(1, 2, 0, 0, 1, 0, 0, 0, 1)), "[X: (1, 0, 0), Y: (2, 1, 0), Z: (0, 0, 1)]" },
		{ Variant(Transform3D(Basis(), Vector3(1, 2, 3))), "[X: (1, 0, 0), Y: (0, 1, 0), Z: (0, 0, 1), O: (1, 2, 3)]" },
		{ Variant(Color(1, 0, 0, 1)), "(1, 0, 0, 1)" },
		{ Variant(Color(0.2f, 0.4f, 0.6f, 0.12345f)), "(0.2, 0.4, 0.6, 0.1235)" },
		{ Variant(StringName("name")), "name" },
		{ Variant(StringName()), "" },
		{ Variant(NodePath("/root/a:b")), "/root/a:b" },
		{ Variant(RID::from_uint64(5)), "RID(5)" },
		{ Variant(static_cast<const Object *>(nullptr)), "[Object:null]" },
		{ Variant(Callable()), "null::null" },
		{ Variant(Callable(ObjectID(uint64_t(0)), StringName("m"))), "null::m" },
		{ Variant(Signal(ObjectID(uint64_t(0)), StringName("s"))), "null::[signal]s" },
		{ Variant(mixed), "[1, \"a\", &\"b\", ^\"n/m\"]" },
		{ Variant(Array()), "[]" },
		{ Variant(one), "{\"a\":1}" },
		{ Variant(two), "{\"b\":2, \"a\":1}" },
		{ Variant(Dictionary()), "{}" },
		{ Variant(escaped), "[\"line\\nquote\\\"\"]" },
		{ Variant(PackedByteArray({ 1, 2 })), "[1, 2]" },
		{ Variant(PackedFloat32Array({ 0.5f })), "[0.5]" },
		{ Variant(PackedStringArray({ "x" })), "[\"x\"]" },
		{ Variant(PackedVector2Array({ Vector2(1, 2) })), "[(1, 2)]" },
		{ Variant(PackedColorArray({ Color() })), "[(0, 0, 0, 1)]" },
	};
	for (const TextCase &c : cases) {
		EXPECT_EQ(c.value.stringify(), String(c.text)) << c.text;
	}
}

TEST(VariantStringify, NestingStopsAtTheLimit) {
	Array outer;
	Array inner = outer;
	for (int i = 0; i < 101; i++) {
		Array next;
		inner.push_back(next);
		inner = next;
	}
	ReportCapture cap;
	String text = Variant(outer).stringify();
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.reports[0].function, "stringify");
	EXPECT_EQ(cap.reports[0].error, "Condition \"p_recursion_count > MAX_RECURSION\" is true. Returning: \"[...]\"");
	EXPECT_EQ(cap.reports[0].message, "Max recursion reached");
	EXPECT_TRUE(text.ends_with("[[...]]" + String("]").repeat(100)));

	Array self;
	self.push_back(Variant(self));
	cap.clear();
	EXPECT_TRUE(Variant(self).stringify().contains("[...]"));
	EXPECT_EQ(cap.count(), 1u);
	self.clear();

	Dictionary looped;
	looped[Variant("me")] = looped;
	cap.clear();
	EXPECT_TRUE(Variant(looped).stringify().contains("{...}"));
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.reports[0].error, "Condition \"p_recursion_count > MAX_RECURSION\" is true. Returning: \"{...}\"");
	looped.clear();
}

struct CallErrorCase {
	int error;
	int argument;
	int expected;
	const char *text;
};

TEST(VariantStringify, CallErrorTexts) {
	Variant s = "text";
	Variant i = 1;
	Variant extra = 2;
	const Variant *args[] = { &s, &i, &extra };
	const CallErrorCase cases[] = {
		{ Callable::CallError::CALL_OK, 0, 0, "Call OK" },
		{ Callable::CallError::CALL_ERROR_INVALID_METHOD, 0, 0, "'f': Method not found." },
		{ Callable::CallError::CALL_ERROR_INVALID_ARGUMENT, 0, Variant::INT, "'f': Cannot convert argument 1 from String to int." },
		{ Callable::CallError::CALL_ERROR_TOO_MANY_ARGUMENTS, 2, 0, "'f': Method expected 2 arguments, but called with 3." },
		{ Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS, 4, 0, "'f': Method expected 4 arguments, but called with 3." },
		{ Callable::CallError::CALL_ERROR_INSTANCE_IS_NULL, 0, 0, "'f': Instance is null" },
		{ Callable::CallError::CALL_ERROR_METHOD_NOT_CONST, 0, 0, "'f': Method not const in const instance" },
		{ 99, 0, 0, "'f': " },
	};
	for (const CallErrorCase &c : cases) {
		Callable::CallError ce;
		ce.error = Callable::CallError::Error(c.error);
		ce.argument = c.argument;
		ce.expected = c.expected;
		EXPECT_EQ(Variant::get_call_error_text(nullptr, StringName("f"), args, 3, ce), String(c.text));
	}
	Callable::CallError ce;
	ce.error = Callable::CallError::CALL_ERROR_INVALID_ARGUMENT;
	ce.expected = Variant::FLOAT;
	EXPECT_EQ(Variant::get_call_error_text(nullptr, StringName("f"), nullptr, 0, ce), "'f': Cannot convert argument 1 from [missing argptr, type unknown] to float.");
	// An index past the arguments given is not read.
	ce.argument = 5;
	EXPECT_EQ(Variant::get_call_error_text(nullptr, StringName("f"), args, 1, ce), "'f': Cannot convert argument 6 from [argument out of range] to float.");
	ce.error = Callable::CallError::CALL_ERROR_INSTANCE_IS_NULL;
	EXPECT_EQ(Variant::get_callable_error_text(Callable(ObjectID(uint64_t(0)), StringName("g")), nullptr, 0, ce), "'g': Instance is null");
}

TEST(VariantStringify, Vformat) {
	EXPECT_EQ(vformat("%d and %s", 3, "x"), "3 and x");
	EXPECT_EQ(vformat("none", Variant(), 5), "none");
	ReportCapture cap;
	EXPECT_EQ(vformat("%d %d", 1), "");
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.reports[0].function, "vformat");
	EXPECT_EQ(cap.reports[0].error, "Condition \"error\" is true. Returning: String()");
	EXPECT_EQ(cap.reports[0].message, "not enough arguments for format string");
}

} // namespace
