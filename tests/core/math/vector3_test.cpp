#include "core/math/vector3.h"

#include "math_test_utils.h"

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
