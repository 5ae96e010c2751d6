#include "core/math/transform_3d.h"

#include "math_test_utils.h"

TEST(Transform3D, Hello) {
	const Transform3D t(Basis(Vector3(0, 0, 1), (float)Math_PI / 2), Vector3(1, 2, 3));
	EXPECT_V3_NEAR(t.xform(Vector3(1, 0, 0)), Vector3(1, 3, 3), 1e-6);
	EXPECT_V3_NEAR(t.inverse().xform(Vector3(1, 3, 3)), Vector3(1, 0, 0), 1e-6);
	EXPECT_V3_NEAR(t.affine_inverse().xform(Vector3(1, 3, 3)), Vector3(1, 0, 0), 1e-6);
}

TEST(Transform3D, TranslateAndRotate) {
	const Transform3D t(Basis(Vector3(0, 0, 1), (float)Math_PI / 2), Vector3(5, 0, 0));
	// Local translation follows the transform's own axes.
	EXPECT_V3_NEAR(t.translated(Vector3(1, 0, 0)).origin, Vector3(5, 1, 0), 1e-6);
	// Rotation is about the parent origin: the origin turns too.
	const Transform3D r = t.rotated(Vector3(0, 0, 1), (float)Math_PI / 2);
	EXPECT_V3_NEAR(r.origin, Vector3(0, 5, 0), 1e-5);
	EXPECT_V3_NEAR(r.basis.xform(Vector3(1, 0, 0)), Vector3(-1, 0, 0), 1e-6);
}

TEST(Transform3D, Compose) {
	const Transform3D a(Basis(Vector3(0, 1, 0), 0.4f), Vector3(1, 2, 3));
	const Transform3D b(Basis(Vector3(1, 0, 0), -1.1f).scaled(Vector3(2, 1, 1)), Vector3(-2, 0, 1));
	const Vector3 p(0.5f, -1, 2);
	EXPECT_V3_NEAR((a * b).xform(p), a.xform(b.xform(p)), 1e-5);
	EXPECT_V3_NEAR((b.affine_inverse() * b).xform(p), p, 1e-5);
}

TEST(Transform3D, Interpolation) {
	const Transform3D a;
	const Transform3D b(Basis(Vector3(0, 1, 0), 1.2f).scaled(Vector3(3, 3, 3)), Vector3(2, 4, 6));
	// Element-wise: the halfway basis of two rotations is not a rotation.
	const Transform3D lin = a.interpolate_with(b, 0.5f);
	EXPECT_EQ(lin.basis, a.basis.lerp(b.basis, 0.5f));
	EXPECT_EQ(lin.origin, Vector3(1, 2, 3));
	// Spherical: rotation by slerp, scale linearly.
	const Transform3D sph = a.sphere_interpolate_with(b, 0.5f);
	EXPECT_V3_NEAR(sph.basis.get_scale(), Vector3(2, 2, 2), 1e-5);
	EXPECT_TRUE(sph.basis.orthonormalized().is_equal_approx(Basis(Vector3(0, 1, 0), 0.6f)));
	EXPECT_EQ(sph.origin, Vector3(1, 2, 3));
}

TEST(Transform3D, LookingAtKeepsOrigin) {
	const Transform3D t(Basis().scaled(Vector3(4, 4, 4)), Vector3(1, 1, 1));
	const Transform3D l = t.looking_at(Vector3(1, 1, -5));
	EXPECT_EQ(l.basis, Basis());
	EXPECT_EQ(l.origin, Vector3(1, 1, 1));
	{
		ReportCapture cap;
		const Transform3D same = t.looking_at(Vector3(1, 1, 1));
		EXPECT_EQ(same.basis, Basis());
		EXPECT_EQ(same.origin, Vector3(1, 1, 1));
		expect_one_report(cap, "looking_at", "core/math/basis.cpp", "Condition \"p_target.is_equal_approx(Vector3())\" is true. Returning: Basis()", "The target vector can't be zero.");
	}
}

TEST(Transform3D, EqualityIsExact) {
	Transform3D t;
	EXPECT_TRUE(t == Transform3D());
	t.basis.rows[1].z = NAN;
	EXPECT_TRUE(t != t);
}

TEST(Transform3D, SingularInverseReportsAndKeepsTransform) {
	ReportCapture cap;
	const Transform3D t(Basis(1, 0, 0, 0, 0, 0, 0, 0, 1), Vector3(1, 2, 3));
	EXPECT_EQ(t.affine_inverse(), t);
	expect_one_report(cap, "invert", "core/math/basis.cpp", "Condition \"det == 0\" is true.", "");
	// A basis that is its own inverse still moves the origin.
	const Transform3D mirror(Basis(1, 0, 0, 0, -1, 0, 0, 0, 1), Vector3(1, 2, 3));
	EXPECT_EQ(mirror.affine_inverse().origin, Vector3(-1, 2, -3));
}

TEST(Transform3D, ScaledIsInTheParentFrame) {
	const Transform3D t(Basis(1, 2, 3, 4, 5, 6, 7, 8, 9), Vector3(1, 1, 1));
	EXPECT_EQ(t.scaled(Vector3(2, 3, 4)), Transform3D(Basis(2, 4, 6, 12, 15, 18, 28, 32, 36), Vector3(2, 3, 4)));
}
