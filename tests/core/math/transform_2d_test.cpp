#include "core/math/transform_2d.h"

#include "math_test_utils.h"

namespace {

void expect_xform_near(const Transform2D &p_a, const Transform2D &p_b, float p_eps) {
	for (int i = 0; i < 3; i++) {
		EXPECT_V2_NEAR(p_a.columns[i], p_b.columns[i], p_eps);
	}
}

} // namespace

TEST(Transform2D, Hello) {
	const Transform2D t((float)Math_PI / 2, Vector2(10, 0));
	EXPECT_V2_NEAR(t.xform(Vector2(1, 0)), Vector2(10, 1), 1e-6);
	EXPECT_V2_NEAR(t.affine_inverse().xform(Vector2(10, 1)), Vector2(1, 0), 1e-6);
	EXPECT_NEAR(t.get_rotation(), Math_PI / 2, 1e-6);
	EXPECT_EQ(Transform2D(), Transform2D(1, 0, 0, 1, 0, 0));
}

TEST(Transform2D, ScaleRotationAndSkew) {
	Transform2D t(0.3f, Vector2(2, -3), 0, Vector2(5, 6));
	EXPECT_V2_NEAR(t.get_scale(), Vector2(2, -3), 1e-6);
	t.set_rotation(1.1f);
	EXPECT_V2_NEAR(t.get_scale(), Vector2(2, -3), 1e-6);
	EXPECT_NEAR(t.get_rotation(), 1.1f, 1e-6);
	EXPECT_EQ(t.get_origin(), Vector2(5, 6));

	const Transform2D r(0.7f, Vector2(1, 2));
	Transform2D s = r;
	s.set_skew(0);
	expect_xform_near(s, r, 1e-6);
	Transform2D flat(1, 0, 2, 0, 0, 0);
	flat.set_skew(0.2f);
	EXPECT_EQ(flat.columns[1], Vector2(0, 0));
	EXPECT_EQ(Transform2D(1, 0, 2, 0, 0, 0).get_scale(), Vector2(1, 0));
}

TEST(Transform2D, RotateScaleOrthonormalize) {
	Transform2D t(0, Vector2(1, 0));
	t.rotate((float)Math_PI / 2);
	EXPECT_V2_NEAR(t.get_origin(), Vector2(0, 1), 1e-6);
	EXPECT_NEAR(t.get_rotation(), Math_PI / 2, 1e-6);
	t.scale(Vector2(2, 3));
	EXPECT_V2_NEAR(t.get_origin(), Vector2(0, 3), 1e-6);
	const Transform2D o = Transform2D(2, 0, 1, 1, 4, 4).orthonormalized();
	EXPECT_EQ(o, Transform2D(1, 0, 0, 1, 4, 4));
}

TEST(Transform2D, Compose) {
	const Transform2D a(0.5f, Vector2(1, 2));
	const Transform2D b(Vector2(2, 0), Vector2(0, 3), Vector2(-1, 4));
	const Vector2 p(0.25f, -2);
	EXPECT_V2_NEAR((a * b).xform(p), a.xform(b.xform(p)), 1e-5);
	expect_xform_near(b * b.affine_inverse(), Transform2D(), 1e-6);
}

TEST(Transform2D, InterpolateWith) {
	const Transform2D t(0.5f, Vector2(2, 3), 0, Vector2());
	// The interpolated scale is applied along the parent axes.
	const Transform2D expected(Vector2(2 * Math::cos(0.5f), 3 * Math::sin(0.5f)), Vector2(-2 * Math::sin(0.5f), 3 * Math::cos(0.5f)), Vector2());
	expect_xform_near(t.interpolate_with(t, 0.3f), expected, 1e-6);
	const Transform2D u(0.5f, Vector2(2, 2), 0, Vector2(1, 1));
	expect_xform_near(u.interpolate_with(u, 0.7f), u, 1e-6);

	const Transform2D a(0, Vector2());
	const Transform2D b(3.14159f, Vector2(4, 8));
	const Transform2D mid = a.interpolate_with(b, 0.5f);
	EXPECT_NEAR(mid.get_rotation(), Math_PI / 2, 1e-5);
	EXPECT_V2_NEAR(mid.get_origin(), Vector2(2, 4), 1e-6);
}

TEST(Transform2D, LookingAt) {
	const Transform2D t(0.3f, Vector2(2, 2), 0, Vector2(1, 1));
	const Transform2D l = t.looking_at(Vector2(1, 5));
	EXPECT_NEAR(l.get_rotation(), Math_PI / 2, 1e-6);
	EXPECT_V2_NEAR(l.get_scale(), Vector2(1, 1), 1e-6);
	EXPECT_EQ(l.get_origin(), Vector2(1, 1));
}

TEST(Transform2D, EqualityIsExact) {
	Transform2D t;
	EXPECT_FALSE(t != Transform2D());
	t.columns[2].x = NAN;
	EXPECT_TRUE(t != t);
}

TEST(Transform2D, SingularInverseReports) {
	ReportCapture cap;
	const Transform2D t(1, 2, 2, 4, 5, 6);
	EXPECT_EQ(t.affine_inverse(), t);
	expect_one_report(cap, "affine_invert", "core/math/transform_2d.cpp", "Condition \"det == 0\" is true.", "");
}

TEST(Transform2D, OrthonormalInverseTranslateAndBasisInverse) {
	const Transform2D t((float)Math_PI / 2, Vector2(3, 4));
	const Transform2D inv = t.inverse();
	expect_xform_near(inv * t, Transform2D(), 1e-6);
	EXPECT_V2_NEAR(inv.get_origin(), Vector2(-4, 3), 1e-6);
	// The offset is along the transform's own axes.
	EXPECT_V2_NEAR(t.translated(Vector2(1, 0)).get_origin(), Vector2(3, 5), 1e-6);
	const Transform2D b(Vector2(2, 1), Vector2(-1, 3), Vector2(9, 9));
	EXPECT_EQ(b.basis_xform_inv(Vector2(1, 2)), Vector2(4, 5));
	// Scaling is in the parent frame: origin included.
	EXPECT_EQ(b.scaled(Vector2(2, 3)), Transform2D(Vector2(4, 3), Vector2(-2, 9), Vector2(18, 27)));
}

TEST(Transform2D, SetScaleAndSkew) {
	Transform2D t(0.4f, Vector2(2, -3), 0.3f, Vector2(1, 1));
	EXPECT_NEAR(t.get_skew(), 0.3f, 1e-5);
	EXPECT_NEAR(Transform2D(0.4f, Vector2(1, 2)).get_skew(), 0, 1e-6);
	t.set_scale(Vector2(5, 0.5f));
	EXPECT_NEAR(t.columns[0].length(), 5, 1e-5);
	EXPECT_NEAR(t.columns[1].length(), 0.5f, 1e-6);
	EXPECT_EQ(t.get_origin(), Vector2(1, 1));
	// A zero axis stays zero; its skew is zero.
	Transform2D flat(Vector2(1, 0), Vector2(), Vector2());
	flat.set_scale(Vector2(2, 2));
	EXPECT_EQ(flat, Transform2D(Vector2(2, 0), Vector2(), Vector2()));
	EXPECT_EQ(flat.get_skew(), 0);
	// Nearly parallel axes round to a cosine beyond 1; the skew must still be a number.
	const Transform2D parallel(Vector2(-5.27822065f, -8.15322781f), Vector2(-5.27820969f, -8.15322781f), Vector2());
	EXPECT_FALSE(Math::is_nan(parallel.get_skew()));
}
