#include "core/math/vector2.h"

#include "math_test_utils.h"

#include <cmath>

TEST(Vector2, Hello) {
	Vector2 v(3, 4);
	EXPECT_EQ(v.length(), 5);
	EXPECT_EQ(v + Vector2(1, 1), Vector2(4, 5));
	EXPECT_EQ(v.normalized(), Vector2(0.6f, 0.8f));
	EXPECT_TRUE(v.normalized().is_normalized());
}

TEST(Vector2, ApproxEqualityScalesWithReceiver) {
	// The tolerance is max(1e-5 · |receiver|, 1e-5), so the test is not symmetric for large values.
	const struct {
		float a, b;
		bool equal;
	} cases[] = {
		{ 1, 1, true },
		{ 0, 0.000009f, true },
		{ 0, 0.000011f, false },
		{ 100000, 100000.9f, true },
		{ 100000, 100001.5f, false },
		{ INFINITY, INFINITY, true },
		{ NAN, NAN, false },
		{ 1, NAN, false },
	};
	for (const auto &c : cases) {
		EXPECT_EQ(Math::is_equal_approx(c.a, c.b), c.equal) << c.a << " vs " << c.b;
	}
	EXPECT_TRUE(Vector2(100000, 0).is_equal_approx(Vector2(100000.9f, 0)));
	EXPECT_FALSE(Vector2(1, 100000).is_equal_approx(Vector2(1, 100001.5f)));
}

TEST(Vector2, NormalizedTolerance) {
	EXPECT_TRUE(Vector2(0.9995f, 0).is_normalized());
	EXPECT_FALSE(Vector2(0.9f, 0).is_normalized());
	// Tiny components square to zero: the vector stays as it was.
	Vector2 tiny(1e-30f, 0);
	tiny.normalize();
	EXPECT_EQ(tiny, Vector2(1e-30f, 0));
}

TEST(Vector2, SlideReflectBounce) {
	const Vector2 v(2, -3);
	const Vector2 n(0, 1);
	EXPECT_EQ(v.slide(n), Vector2(2, 0));
	EXPECT_EQ(v.reflect(n), Vector2(-2, -3));
	EXPECT_EQ(v.bounce(n), Vector2(2, 3));
	// Within the normalization tolerance the normal is accepted as is.
	ReportCapture cap;
	v.slide(Vector2(0.9995f, 0));
	EXPECT_EQ(cap.count(), 0u);
}

TEST(Vector2, RoundingAndPosmod) {
	EXPECT_EQ(Vector2(-3.5f, 2.5f).round(), Vector2(-4, 3));
	EXPECT_EQ(Vector2(-3.5f, 2.5f).floor(), Vector2(-4, 2));
	EXPECT_EQ(Vector2(-3.5f, 2.5f).ceil(), Vector2(-3, 3));

	const struct {
		Vector2 v;
		float mod;
		Vector2 expected;
	} cases[] = {
		{ Vector2(-1.5f, 3), 1, Vector2(0.5f, 0) },
		{ Vector2(-1.5f, 0), -1, Vector2(-0.5f, 0) },
		{ Vector2(7, -7), 3, Vector2(1, 2) },
	};
	for (const auto &c : cases) {
		EXPECT_EQ(c.v.posmod(c.mod), c.expected) << c.v.x << ", " << c.v.y << " mod " << c.mod;
	}
	// Never a negative zero.
	const Vector2 z = Vector2(-2, 0).posmod(1);
	EXPECT_FALSE(std::signbit(z.x));
	EXPECT_FALSE(std::signbit(z.y));
	EXPECT_EQ(Vector2(5, -5).posmodv(Vector2(3, -3)), Vector2(2, -2));
}

TEST(Vector2, Rotated) {
	EXPECT_V2_NEAR(Vector2(1, 0).rotated((float)Math_PI / 2), Vector2(0, 1), 1e-6);
	EXPECT_V2_NEAR(Vector2(1, 2).rotated((float)Math_PI), Vector2(-1, -2), 1e-6);
}

TEST(Vector2, IntegerConversions) {
	const struct {
		Vector2 v;
		Vector2i expected;
	} cases[] = {
		{ Vector2(-0.5f, 0.5f), Vector2i(0, 0) },
		{ Vector2(-2.9f, 2.9f), Vector2i(-2, 2) },
		{ Vector2(NAN, 1), Vector2i(0, 1) },
		{ Vector2(1e20f, -1e20f), Vector2i(INT32_MAX, INT32_MIN) },
		{ Vector2(INFINITY, -INFINITY), Vector2i(INT32_MAX, INT32_MIN) },
	};
	for (const auto &c : cases) {
		EXPECT_EQ(Vector2i(c.v), c.expected) << c.v.x << ", " << c.v.y;
	}
	EXPECT_EQ(Vector2(Vector2i(16777217, -3)), Vector2(16777216, -3));
}

TEST(Vector2i, WrappingArithmetic) {
	EXPECT_EQ(Vector2i(INT32_MAX, 0) + Vector2i(1, 0), Vector2i(INT32_MIN, 0));
	EXPECT_EQ(Vector2i(INT32_MIN, 0) - Vector2i(1, 0), Vector2i(INT32_MAX, 0));
	EXPECT_EQ(Vector2i(INT32_MAX, 2) * 2, Vector2i(-2, 4));
	EXPECT_EQ(-Vector2i(INT32_MIN, 1), Vector2i(INT32_MIN, -1));
	EXPECT_EQ(Vector2i(INT32_MIN, -5).abs(), Vector2i(INT32_MIN, 5));
	EXPECT_EQ(Vector2i(7, -7) / 2, Vector2i(3, -3));
	EXPECT_EQ(Vector2i(7, -7) % 2, Vector2i(1, -1));
	EXPECT_EQ(Vector2i(INT32_MIN, 6) / Vector2i(-1, -1), Vector2i(INT32_MIN, -6));
	EXPECT_EQ(Vector2i(INT32_MIN, 6) % -1, Vector2i(0, 0));
}

TEST(Vector2i, LengthInDoublePrecision) {
	EXPECT_EQ(Vector2i(3, 4).length(), 5.0);
	EXPECT_EQ(Vector2i(INT32_MIN, 3).length_squared(), (int64_t)INT32_MIN * INT32_MIN + 9);
	// The one sum past the int64 range still gives the exact length.
	EXPECT_EQ(Vector2i(INT32_MIN, INT32_MIN).length(), ::sqrt(2.0) * 2147483648.0);
}

TEST(Vector2, UnnormalizedNormalReports) {
	const Vector2 v(1, 1);
	const char *error = "Condition \"!p_normal.is_normalized()\" is true. Returning: Vector2()";
	const char *message = "The normal Vector2 must be normalized.";
	{
		ReportCapture cap;
		EXPECT_EQ(v.slide(Vector2(0.9f, 0)), Vector2());
		expect_one_report(cap, "slide", "core/math/vector2.cpp", error, message);
	}
	{
		ReportCapture cap;
		EXPECT_EQ(v.reflect(Vector2(0.9f, 0)), Vector2());
		expect_one_report(cap, "reflect", "core/math/vector2.cpp", error, message);
	}
	{
		// bounce has no check of its own: the report names reflect.
		ReportCapture cap;
		EXPECT_EQ(v.bounce(Vector2(0.9f, 0)), Vector2());
		expect_one_report(cap, "reflect", "core/math/vector2.cpp", error, message);
	}
}

TEST(Vector2i, DivisionByZeroReports) {
	{
		ReportCapture cap;
		EXPECT_EQ(Vector2i(1, 1) / Vector2i(1, 0), Vector2i());
		expect_one_report(cap, "operator/", "core/math/vector2i.cpp", "Condition \"p_v.x == 0 || p_v.y == 0\" is true. Returning: Vector2i()", "Division by zero error");
	}
	{
		ReportCapture cap;
		EXPECT_EQ(Vector2i(1, 1) % 0, Vector2i());
		expect_one_report(cap, "operator%", "core/math/vector2i.cpp", "Condition \"p_s == 0\" is true. Returning: Vector2i()", "Module by zero error");
	}
}

TEST(Vector2, AnglesAndAxes) {
	EXPECT_NEAR(Vector2(1, 0).angle_to(Vector2(0, 1)), Math_PI / 2, 1e-6);
	EXPECT_NEAR(Vector2(1, 0).angle_to(Vector2(0, -1)), -Math_PI / 2, 1e-6);
	EXPECT_NEAR(Vector2(1, 1).angle_to_point(Vector2(1, 3)), Math_PI / 2, 1e-6);
	EXPECT_V2_NEAR(Vector2::from_angle((float)Math_PI), Vector2(-1, 0), 1e-6);
	EXPECT_EQ(Vector2(3, 4).orthogonal(), Vector2(4, -3));
	EXPECT_EQ(Vector2(3, 4).aspect(), 0.75f);
	// A tie picks y for the minimum and x for the maximum.
	EXPECT_EQ(Vector2(2, 2).min_axis_index(), Vector2::AXIS_Y);
	EXPECT_EQ(Vector2(2, 2).max_axis_index(), Vector2::AXIS_X);
	EXPECT_EQ(Vector2(1, 2).min_axis_index(), Vector2::AXIS_X);
	EXPECT_EQ(Vector2(1, 2).max_axis_index(), Vector2::AXIS_Y);
}

TEST(Vector2, ComponentRules) {
	EXPECT_EQ(Vector2(-0.0f, NAN).sign(), Vector2(0, 1));
	EXPECT_EQ(Vector2(-3, 3).sign(), Vector2(-1, 1));
	EXPECT_EQ(Vector2(-5, 5).clamp(Vector2(-1, -1), Vector2(1, 1)), Vector2(-1, 1));
	// With min above max, a value below min still gives min.
	EXPECT_EQ(Vector2(0, 5).clamp(Vector2(2, 2), Vector2(1, 1)), Vector2(2, 1));
	const struct {
		Vector2 v, step, expected;
	} snaps[] = {
		{ Vector2(7, 0), Vector2(5, 5), Vector2(5, 0) },
		{ Vector2(7.5f, -7.5f), Vector2(5, 5), Vector2(10, -5) },
		{ Vector2(1.26f, 3), Vector2(0.25f, 0), Vector2(1.25f, 3) },
	};
	for (const auto &c : snaps) {
		EXPECT_EQ(c.v.snapped(c.step), c.expected) << c.v.x << ", " << c.v.y;
	}
	EXPECT_EQ(Vector2(3, 4).project(Vector2(2, 0)), Vector2(3, 0));
	EXPECT_EQ(Vector2(3, 4).distance_squared_to(Vector2(0, 0)), 25);
	EXPECT_EQ(Vector2(0, 0).direction_to(Vector2(0, -7)), Vector2(0, -1));
	EXPECT_EQ(Vector2(1, 1).direction_to(Vector2(1, 1)), Vector2(0, 0));
}

TEST(Vector2, LimitAndMoveToward) {
	EXPECT_V2_NEAR(Vector2(3, 4).limit_length(), Vector2(0.6f, 0.8f), 1e-6);
	EXPECT_EQ(Vector2(3, 4).limit_length(10), Vector2(3, 4));
	EXPECT_EQ(Vector2(0, 0).limit_length(0), Vector2(0, 0));
	EXPECT_EQ(Vector2(0, 0).move_toward(Vector2(3, 4), 5), Vector2(3, 4));
	EXPECT_EQ(Vector2(0, 0).move_toward(Vector2(3, 4), 2.5f), Vector2(1.5f, 2));
	EXPECT_EQ(Vector2(1, 1).move_toward(Vector2(1, 1.000001f), 0), Vector2(1, 1.000001f));
}

TEST(Vector2, Interpolation) {
	const Vector2 a(2, 0), b(0, 3), pre(-1, 0), post(1, 5);
	const Vector2 s = a.slerp(b, 0.5f);
	EXPECT_NEAR(s.length(), 2.5f, 1e-5);
	EXPECT_NEAR(s.angle(), Math_PI / 4, 1e-6);
	// A zero end has no direction: plain lerp.
	EXPECT_EQ(Vector2(0, 0).slerp(Vector2(4, 0), 0.25f), Vector2(1, 0));
	EXPECT_EQ(a.cubic_interpolate(b, pre, post, 0), a);
	EXPECT_EQ(a.cubic_interpolate(b, pre, post, 1), b);
	// Evenly spaced points on a line stay on it.
	EXPECT_V2_NEAR(Vector2(1, 1).cubic_interpolate(Vector2(2, 2), Vector2(0, 0), Vector2(3, 3), 0.5f), Vector2(1.5f, 1.5f), 1e-6);
	EXPECT_EQ(a.bezier_interpolate(pre, post, b, 0), a);
	EXPECT_EQ(a.bezier_interpolate(pre, post, b, 1), b);
	EXPECT_V2_NEAR(Vector2(0, 0).bezier_interpolate(Vector2(0, 1), Vector2(1, 1), Vector2(1, 0), 0.5f), Vector2(0.5f, 0.75f), 1e-6);
}

TEST(Vector2i, AxesSignClamp) {
	EXPECT_EQ(Vector2i(2, 2).min_axis_index(), Vector2i::AXIS_Y);
	EXPECT_EQ(Vector2i(2, 2).max_axis_index(), Vector2i::AXIS_X);
	EXPECT_EQ(Vector2i(-7, 0).sign(), Vector2i(-1, 0));
	EXPECT_EQ(Vector2i(-7, 9).clamp(Vector2i(-2, -2), Vector2i(2, 2)), Vector2i(-2, 2));
	EXPECT_EQ(Vector2i(1, 4).aspect(), 0.25f);
	EXPECT_TRUE(std::isinf(Vector2i(1, 0).aspect()));
}
