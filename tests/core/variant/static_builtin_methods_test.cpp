#include "core/math/basis.h"
#include "core/math/color.h"
#include "core/math/vector2.h"
#include "tests/core/variant/builtin_call_probe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

class StaticBuiltinMethods : public BuiltinMethodTest {
protected:
	Variant call_static(Variant::Type p_type, const char *p_method, const std::vector<Variant> &p_args, Callable::CallError::Error p_expected = Callable::CallError::CALL_OK) {
		std::vector<const Variant *> ptrs;
		for (const Variant &v : p_args) {
			ptrs.push_back(&v);
		}
		Variant ret;
		Callable::CallError error;
		Variant::call_static(p_type, StringName(p_method), ptrs.data(), int(ptrs.size()), ret, error);
		EXPECT_EQ(error.error, p_expected) << p_method;
		return ret;
	}
};

TEST_F(StaticBuiltinMethods, Hello) {
	EXPECT_EQ(call_static(Variant::VECTOR2, "from_angle", { 0.0 }), Variant(Vector2(1, 0)));
}

TEST_F(StaticBuiltinMethods, FromAngleInSinglePrecision) {
	for (const Variant &zero : { Variant(0), Variant(false), Variant(0.0) }) {
		EXPECT_EQ(call_static(Variant::VECTOR2, "from_angle", { zero }), Variant(Vector2(1, 0)));
	}
	const Vector2 quarter = call_static(Variant::VECTOR2, "from_angle", { 1.5707964 });
	EXPECT_EQ(quarter.x, std::cos(1.5707964f));
	EXPECT_NEAR(quarter.x, -4.371139e-8f, 1e-13f);
	EXPECT_EQ(quarter.y, 1.0f);
	call_static(Variant::VECTOR2, "from_angle", { "1" }, Callable::CallError::CALL_ERROR_INVALID_ARGUMENT);
}

TEST_F(StaticBuiltinMethods, FromScaleIsADiagonal) {
	EXPECT_EQ(call_static(Variant::BASIS, "from_scale", { Vector3i(2, 3, 4) }), Variant(Basis(2, 0, 0, 0, 3, 0, 0, 0, 4)));
	const Basis singular = call_static(Variant::BASIS, "from_scale", { Vector3(5, 0, 1) });
	EXPECT_EQ(singular.determinant(), 0.0f);
	EXPECT_EQ(singular, Basis(5, 0, 0, 0, 0, 0, 0, 0, 1));
}

TEST_F(StaticBuiltinMethods, FromStringFallsBackToTheDefault) {
	const Color fallback(0.25f, 0.5f, 0.75f, 1);
	struct Case {
		const char *text;
		Color expected;
	};
	const Case cases[] = {
		{ "#ff0000", Color(1, 0, 0, 1) },
		{ "00ff00", Color(0, 1, 0, 1) },
		{ "red", Color::get_named_color(Color::find_named_color("red")) },
		{ "not a colour", fallback },
		{ "#12345", fallback },
		{ "", fallback },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.text);
		EXPECT_EQ(call_static(Variant::COLOR, "from_string", { String(c.text), fallback }), Variant(c.expected));
	}
}

} // namespace
