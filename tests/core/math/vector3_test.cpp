#include "core/math/vector3.h"

#include "core/math/basis.h"

#include "math_test_utils.h"

#include <cmath>

TEST(Vector3, Hello) {
	const Vector3 v(1, 2, 2);
	EXPECT_EQ(v.length(), 3);
	EXPECT_EQ(v.dot(Vector3(1, 0, 0)), 1);
	EXPECT_EQ(Vector3(1, 0, 0).cross(Vector3(0, 1, 0)), Vector3(0, 0, 1));
	EXPECT_EQ(Vector3i(v), Vector3i(1, 2, 2));
}

TEST(Vector3, RotateAboutAxis) {
	EXPECT_V3_NEAR(Vector3(1, 0, 0).rotated(Vector3(0, 0, 1), (float)Math_PI / 2), Vector3(0, 1, 0), 1e-6);
	EXPECT_V3_NEAR(Vector3(0, 1, 0).rotated(Vector3(1, 0, 0), (float)Math_PI), Vector3(0, -1, 0), 1e-6);
	Vector3 v(1, 2, 3);
	v.rotate(Vector3(0, 1, 0), 0);
	EXPECT_EQ(v, Vector3(1, 2, 3));
}

TEST(Vector3, OctahedronDecode) {
	const struct {
		Vector2 uv;
		Vector3 expected;
	} cases[] = {
		{ Vector2(0.5f, 0.5f), Vector3(0, 0, 1) },
		{ Vector2(1, 0.5f), Vector3(1, 0, 0) },
		{ Vector2(0.5f, 1), Vector3(0, 1, 0) },
		{ Vector2(0, 0), Vector3(0, 0, -1) },
		{ Vector2(1, 1), Vector3(0, 0, -1) },
	};
	for (const auto &c : cases) {
		EXPECT_V3_NEAR(Vector3::octahedron_decode(c.uv), c.expected, 1e-6);
	}
	EXPECT_TRUE(Vector3::octahedron_decode(Vector2(0.3f, 0.8f)).is_normalized());
}

TEST(Vector3i, WrappingAndConversions) {
	EXPECT_EQ(Vector3i(INT32_MAX, 0, 1) + Vector3i(1, 0, 1), Vector3i(INT32_MIN, 0, 2));
	EXPECT_EQ(Vector3i(7, -7, 9) / 2, Vector3i(3, -3, 4));
	EXPECT_EQ(Vector3i(Vector3(NAN, -1e30f, 2.9f)), Vector3i(0, INT32_MIN, 2));
	EXPECT_EQ(Vector3(Vector3i(-3, 0, 7)), Vector3(-3, 0, 7));
	EXPECT_EQ(Vector3i(INT32_MIN, INT32_MIN, INT32_MIN).length(), ::sqrt(3.0 * 4611686018427387904.0));
}

TEST(Vector3, UnnormalizedAxisLeavesVector) {
	ReportCapture cap;
	EXPECT_EQ(Vector3(1, 0, 0).rotated(Vector3(0, 0, 2), 1), Vector3(1, 0, 0));
	expect_one_report(cap, "set_axis_angle", "core/math/basis.cpp", "Condition \"!p_axis.is_normalized()\" is true.", "The axis Vector3 must be normalized.");
}

TEST(Vector3i, DivisionByZeroReports) {
	ReportCapture cap;
	EXPECT_EQ(Vector3i(1, 2, 3) % Vector3i(1, 0, 1), Vector3i());
	expect_one_report(cap, "operator%", "core/math/vector3i.cpp", "Condition \"p_v.x == 0 || p_v.y == 0 || p_v.z == 0\" is true. Returning: Vector3i()", "Module by zero error");
}

TEST(Vector3, AxesAndAngles) {
	EXPECT_EQ(Vector3(1, 1, 1).min_axis_index(), Vector3::AXIS_Z);
	EXPECT_EQ(Vector3(1, 1, 1).max_axis_index(), Vector3::AXIS_X);
	EXPECT_EQ(Vector3(1, 2, 2).max_axis_index(), Vector3::AXIS_Y);
	EXPECT_EQ(Vector3(3, 2, 1).min_axis_index(), Vector3::AXIS_Z);
	EXPECT_EQ(Vector3(1, 2, 3).min_axis_index(), Vector3::AXIS_X);
	EXPECT_EQ(Vector3i(1, 1, 1).min_axis_index(), Vector3i::AXIS_Z);
	EXPECT_EQ(Vector3i(1, 5, 5).max_axis_index(), Vector3i::AXIS_Y);
	const Vector3 x(1, 0, 0), y(0, 1, 0);
	EXPECT_NEAR(x.angle_to(y), Math_PI / 2, 1e-6);
	EXPECT_NEAR(x.signed_angle_to(y, Vector3(0, 0, -1)), -Math_PI / 2, 1e-6);
	EXPECT_NEAR(x.signed_angle_to(y, Vector3(0, 0, 1)), Math_PI / 2, 1e-6);
}

TEST(Vector3, ComponentRules) {
	EXPECT_EQ(Vector3(2, -4, 0.5f).inverse(), Vector3(0.5f, -0.25f, 2));
	EXPECT_EQ(Vector3(-2, 0, NAN).sign(), Vector3(-1, 0, 1));
	EXPECT_EQ(Vector3(-5, 0, 5).clamp(Vector3(-1, -1, -1), Vector3(1, 1, 1)), Vector3(-1, 0, 1));
	EXPECT_EQ(Vector3(7, 7.5f, 3).snapped(Vector3(5, 5, 0)), Vector3(5, 10, 3));
	EXPECT_EQ(Vector3(-1.5f, -2, 1).posmod(1), Vector3(0.5f, 0, 0));
	EXPECT_FALSE(std::signbit(Vector3(-2, 0, 0).posmod(1).x));
	EXPECT_EQ(Vector3(1, 2, 3).posmodv(Vector3(-1, 3, 2)), Vector3(0, 2, 1));
	EXPECT_EQ(Vector3(3, 4, 5).project(Vector3(0, 2, 0)), Vector3(0, 4, 0));
	EXPECT_EQ(Vector3(1, 2, 3).distance_squared_to(Vector3(1, 0, 3)), 4);
	EXPECT_EQ(Vector3(1, 2, 3).direction_to(Vector3(1, 2, 3)), Vector3());
	EXPECT_V3_NEAR(Vector3(0, 3, 4).limit_length(), Vector3(0, 0.6f, 0.8f), 1e-6);
	EXPECT_EQ(Vector3(0, 0, 0).move_toward(Vector3(0, 3, 4), 2.5f), Vector3(0, 1.5f, 2));
	EXPECT_EQ(Vector3(0, 0, 0).move_toward(Vector3(0, 3, 4), 5), Vector3(0, 3, 4));
}

TEST(Vector3, Outer) {
	const Basis m = Vector3(1, 2, 3).outer(Vector3(4, 5, 6));
	EXPECT_EQ(m.rows[0], Vector3(4, 5, 6));
	EXPECT_EQ(m.rows[1], Vector3(8, 10, 12));
	EXPECT_EQ(m.rows[2], Vector3(12, 15, 18));
}

TEST(Vector3, SlideReflectBounce) {
	const Vector3 v(1, -2, 3);
	const Vector3 n(0, 1, 0);
	EXPECT_EQ(v.slide(n), Vector3(1, 0, 3));
	EXPECT_EQ(v.reflect(n), Vector3(-1, -2, -3));
	EXPECT_EQ(v.bounce(n), Vector3(1, 2, 3));
	ReportCapture cap;
	EXPECT_V3_NEAR(Vector3(0, 0, 2).slide(Vector3(0, 0, 1.0004f)), Vector3(0, 0, -0.0016f), 1e-5);
	EXPECT_EQ(cap.count(), 0u);
}

TEST(Vector3, Slerp) {
	const Vector3 s = Vector3(2, 0, 0).slerp(Vector3(0, 3, 0), 0.5f);
	EXPECT_NEAR(s.length(), 2.5f, 1e-5);
	EXPECT_V3_NEAR(s.normalized(), Vector3(Math_SQRT12, Math_SQRT12, 0), 1e-6);
	EXPECT_EQ(Vector3(0, 0, 0).slerp(Vector3(4, 0, 0), 0.25f), Vector3(1, 0, 0));
	ReportCapture cap;
	// Parallel vectors have no common normal: only the length is interpolated, without a report.
	EXPECT_V3_NEAR(Vector3(1, 0, 0).slerp(Vector3(3, 0, 0), 0.5f), Vector3(2, 0, 0), 1e-6);
	// Opposite vectors turn about some perpendicular axis and arrive at the target.
	const Vector3 from(0, 2, 0), to(0, -4, 0);
	EXPECT_V3_NEAR(from.slerp(to, 1), to, 1e-5);
	const Vector3 mid = from.slerp(to, 0.5f);
	EXPECT_NEAR(mid.length(), 3, 1e-5);
	EXPECT_NEAR(mid.dot(from), 0, 1e-5);
	EXPECT_EQ(cap.count(), 0u);
}

TEST(Vector3, Interpolation) {
	const Vector3 a(1, 2, 3), b(4, 5, 6), pre(0, 0, 0), post(9, 9, 9);
	EXPECT_EQ(a.cubic_interpolate(b, pre, post, 0), a);
	EXPECT_EQ(a.cubic_interpolate(b, pre, post, 1), b);
	EXPECT_EQ(a.bezier_interpolate(pre, post, b, 0), a);
	EXPECT_EQ(a.bezier_interpolate(pre, post, b, 1), b);
	EXPECT_V3_NEAR(Vector3(0, 0, 0).bezier_interpolate(Vector3(0, 1, 0), Vector3(1, 1, 0), Vector3(1, 0, 0), 0.5f), Vector3(0.5f, 0.75f, 0), 1e-6);
}

TEST(Vector3, OctahedronEncode) {
	EXPECT_EQ(Vector3(0, 0, 1).octahedron_encode(), Vector2(0.5f, 0.5f));
	EXPECT_EQ(Vector3(1, 0, 0).octahedron_encode(), Vector2(1, 0.5f));
	// The lower half lands in the outer triangles (|u - 0.5| + |v - 0.5| > 0.5).
	const Vector2 low = Vector3(0.2f, 0.3f, -1).normalized().octahedron_encode();
	EXPECT_GT(Math::abs(low.x - 0.5f) + Math::abs(low.y - 0.5f), 0.5f);
	const Vector3 dirs[] = { Vector3(0.2f, 0.3f, -1), Vector3(-1, 2, 3), Vector3(-0.5f, -0.5f, -0.1f), Vector3(0, -1, 0) };
	for (const Vector3 &d : dirs) {
		const Vector3 n = d.normalized();
		EXPECT_V3_NEAR(Vector3::octahedron_decode(n.octahedron_encode()), n, 1e-5);
	}
}

TEST(Vector3i, SignAbsClamp) {
	EXPECT_EQ(Vector3i(-4, 0, 9).sign(), Vector3i(-1, 0, 1));
	EXPECT_EQ(Vector3i(INT32_MIN, -2, 2).abs(), Vector3i(INT32_MIN, 2, 2));
	EXPECT_EQ(Vector3i(-4, 0, 9).clamp(Vector3i(-1, -1, -1), Vector3i(1, 1, 1)), Vector3i(-1, 0, 1));
}

TEST(Vector3, UnnormalizedNormalReports) {
	const char *error = "Condition \"!p_normal.is_normalized()\" is true. Returning: Vector3()";
	const char *message = "The normal Vector3 must be normalized.";
	const struct {
		Vector3 (Vector3::*op)(const Vector3 &) const;
		const char *function;
	} cases[] = {
		{ &Vector3::slide, "slide" },
		{ &Vector3::reflect, "reflect" },
		{ &Vector3::bounce, "reflect" },
	};
	for (const auto &c : cases) {
		ReportCapture cap;
		EXPECT_EQ((Vector3(1, 1, 1).*c.op)(Vector3(0, 0, 1.1f)), Vector3());
		expect_one_report(cap, c.function, "core/math/vector3.cpp", error, message);
	}
}
