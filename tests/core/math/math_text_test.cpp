#include "core/math/aabb.h"
#include "core/math/basis.h"
#include "core/math/plane.h"
#include "core/math/quaternion.h"
#include "core/math/rect2.h"
#include "core/math/transform_2d.h"
#include "core/math/transform_3d.h"

#include "math_test_utils.h"

TEST(MathText, Hello) {
	EXPECT_TEXT(String(Vector2(1, 2)), "(1, 2)");
	EXPECT_TEXT(String(Rect2(0, 0, 1, 1)), "[P: (0, 0), S: (1, 1)]");
}

TEST(MathText, RealNumbers) {
	const struct {
		double value;
		const char *text;
	} cases[] = {
		{ 1.0, "1" },
		{ -3.0, "-3" },
		{ -0.0, "0" },
		{ 0.5, "0.5" },
		{ (float)0.1f, "0.1" },
		{ (float)12.345f, "12.345" },
		{ (float)123.456f, "123.456" },
		// Negative values keep six decimals of the float's exact value.
		{ (float)-123.456f, "-123.456001" },
		{ (float)1234567.875f, "1234568" },
		{ (float)0.0000001f, "0" },
		// Beyond the int64 range: every integer digit, no exponent, no undefined conversion.
		{ (float)1e20f, "100000002004087734272" },
		{ (float)-1e20f, "-100000002004087734272" },
		{ NAN, "nan" },
		{ INFINITY, "inf" },
		{ -INFINITY, "-inf" },
	};
	for (const auto &c : cases) {
		EXPECT_TEXT(String(Plane(Vector3(), (real_t)c.value)), std::string("[N: (0, 0, 0), D: ") + c.text + "]");
	}
}

TEST(MathText, Forms) {
	Basis basis;
	basis.rows[0][1] = 5; // shows as the first component of the Y column
	Transform2D t2;
	t2.columns[2] = Vector2(-1.5f, 3);
	const struct {
		String text;
		const char *expected;
	} cases[] = {
		{ String(Vector2(0.5f, -0.25f)), "(0.5, -0.25)" },
		{ String(Vector2i(-3, 7)), "(-3, 7)" },
		{ String(Vector3(1, 2.5f, -3)), "(1, 2.5, -3)" },
		{ String(Vector3i(-3, 0, 7)), "(-3, 0, 7)" },
		{ String(Vector3(NAN, INFINITY, -INFINITY)), "(nan, inf, -inf)" },
		{ String(Quaternion()), "(0, 0, 0, 1)" },
		{ String(Rect2i(-1, 2, 3, 4)), "[P: (-1, 2), S: (3, 4)]" },
		{ String(AABB(Vector3(1, 2, 3), Vector3(4, 5, 6))), "[P: (1, 2, 3), S: (4, 5, 6)]" },
		{ String(Plane(Vector3(0, 1, 0), 5)), "[N: (0, 1, 0), D: 5]" },
		{ String(Transform2D()), "[X: (1, 0), Y: (0, 1), O: (0, 0)]" },
		{ String(t2), "[X: (1, 0), Y: (0, 1), O: (-1.5, 3)]" },
		{ String(Basis()), "[X: (1, 0, 0), Y: (0, 1, 0), Z: (0, 0, 1)]" },
		{ String(basis), "[X: (1, 0, 0), Y: (5, 1, 0), Z: (0, 0, 1)]" },
		{ String(Transform3D(Basis(), Vector3(1, 2, 3))), "[X: (1, 0, 0), Y: (0, 1, 0), Z: (0, 0, 1), O: (1, 2, 3)]" },
	};
	for (const auto &c : cases) {
		EXPECT_TEXT(c.text, c.expected);
	}
}
