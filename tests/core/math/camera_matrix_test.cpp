#include "core/math/camera_matrix.h"

#include "math_test_utils.h"

namespace {

const char *CAMERA_FILE = "core/math/camera_matrix.cpp";

void expect_matrix_near(const CameraMatrix &p_a, const CameraMatrix &p_b, float p_eps) {
	for (int c = 0; c < 4; c++) {
		for (int r = 0; r < 4; r++) {
			EXPECT_NEAR(p_a.matrix[c][r], p_b.matrix[c][r], p_eps) << "column " << c << " row " << r;
		}
	}
}

CameraMatrix perspective(float p_fov, float p_aspect, float p_near, float p_far, bool p_flip = false) {
	CameraMatrix m;
	m.set_perspective(p_fov, p_aspect, p_near, p_far, p_flip);
	return m;
}

} // namespace

TEST(CameraMatrix, Hello) {
	const CameraMatrix m = perspective(90, 1, 1, 100);
	EXPECT_NEAR(m.get_z_near(), 1, 1e-5);
	EXPECT_NEAR(m.get_z_far(), 100, 1e-3);
	expect_matrix_near(m * m.inverse(), CameraMatrix(), 1e-5);
}

TEST(CameraMatrix, Perspective) {
	CameraMatrix expected;
	expected.set_zero();
	expected.matrix[0][0] = 1;
	expected.matrix[1][1] = 1;
	expected.matrix[2][2] = -101.0f / 99;
	expected.matrix[2][3] = -1;
	expected.matrix[3][2] = -200.0f / 99;
	expect_matrix_near(perspective(90, 1, 1, 100), expected, 1e-6);
	expect_matrix_near(perspective(90, 1, 1, 100, true), expected, 1e-6);
	// With aspect 2, a horizontal 90° gives a narrower vertical angle.
	const CameraMatrix flipped = perspective(90, 2, 1, 100, true);
	EXPECT_NEAR(flipped.matrix[0][0], 1, 1e-6);
	EXPECT_NEAR(flipped.matrix[1][1], 2, 1e-5);
	EXPECT_V2_NEAR(perspective(90, 2, 1, 100).get_viewport_half_extents(), Vector2(2, 1), 1e-5);
	EXPECT_V2_NEAR(perspective(90, 2, 1, 100).get_far_half_extents(), Vector2(200, 100), 1e-2);

	// Degenerate inputs leave the matrix as it was.
	const CameraMatrix before = perspective(60, 1.5f, 0.1f, 50);
	const struct {
		float fov, aspect, znear, zfar;
	} degenerate[] = { { 90, 1, 5, 5 }, { 90, 0, 1, 100 }, { 0, 1, 1, 100 } };
	for (const auto &d : degenerate) {
		CameraMatrix m = before;
		m.set_perspective(d.fov, d.aspect, d.znear, d.zfar);
		expect_matrix_near(m, before, 0);
	}
}

TEST(CameraMatrix, OrthogonalAndFrustum) {
	CameraMatrix o;
	o.set_orthogonal(-2, 2, -1, 1, 0, 10);
	EXPECT_NEAR(o.get_z_near(), 0, 1e-6);
	EXPECT_NEAR(o.get_z_far(), 10, 1e-5);
	// The symmetric frustum is the perspective of the same volume.
	CameraMatrix f;
	f.set_frustum(-1, 1, -1, 1, 1, 100);
	expect_matrix_near(f, perspective(90, 1, 1, 100), 1e-6);
}

TEST(CameraMatrix, InvertAndMultiply) {
	CameraMatrix f;
	f.set_frustum(-1, 2, -0.5f, 1, 0.5f, 40);
	expect_matrix_near(f.inverse() * f, CameraMatrix(), 1e-5);
	// The product applies its right side first.
	CameraMatrix o;
	o.set_orthogonal(-2, 2, -1, 1, 0, 10);
	const CameraMatrix p = o * f;
	for (int c = 0; c < 4; c++) {
		for (int r = 0; r < 4; r++) {
			float expected = 0;
			for (int k = 0; k < 4; k++) {
				expected += o.matrix[k][r] * f.matrix[c][k];
			}
			EXPECT_EQ(p.matrix[c][r], expected);
		}
	}
	CameraMatrix zero;
	zero.set_zero();
	zero.invert();
	CameraMatrix still_zero;
	still_zero.set_zero();
	expect_matrix_near(zero, still_zero, 0);
}

TEST(CameraMatrix, FrustumPlanes) {
	const CameraMatrix m = perspective(90, 1, 1, 100);
	const Vector<Plane> planes = m.get_frustum_planes(Transform3D());
	ASSERT_EQ(planes.size(), 6);
	EXPECT_V3_NEAR(planes[CameraMatrix::PLANE_NEAR].normal, Vector3(0, 0, 1), 1e-6);
	EXPECT_NEAR(planes[CameraMatrix::PLANE_NEAR].d, -1, 1e-5);
	EXPECT_V3_NEAR(planes[CameraMatrix::PLANE_FAR].normal, Vector3(0, 0, -1), 1e-6);
	EXPECT_NEAR(planes[CameraMatrix::PLANE_FAR].d, 100, 1e-3);
	const float h = 0.70710677f;
	EXPECT_V3_NEAR(planes[CameraMatrix::PLANE_LEFT].normal, Vector3(-h, 0, h), 1e-6);
	EXPECT_V3_NEAR(planes[CameraMatrix::PLANE_TOP].normal, Vector3(0, h, h), 1e-6);
	EXPECT_V3_NEAR(planes[CameraMatrix::PLANE_RIGHT].normal, Vector3(h, 0, h), 1e-6);
	EXPECT_V3_NEAR(planes[CameraMatrix::PLANE_BOTTOM].normal, Vector3(0, -h, h), 1e-6);
	for (int i = 2; i < 6; i++) {
		EXPECT_NEAR(planes[i].d, 0, 1e-6) << i;
	}
	// A point inside the volume is behind every plane, in any placement.
	const Transform3D xf(Basis(Vector3(0, 1, 0), 0.8f), Vector3(3, -2, 7));
	const Vector<Plane> moved = m.get_frustum_planes(xf);
	for (const Plane &p : moved) {
		EXPECT_LT(p.distance_to(xf.xform(Vector3(0.2f, -0.3f, -10))), 0);
	}
}

TEST(CameraMatrix, Endpoints) {
	const CameraMatrix m = perspective(90, 2, 1, 100);
	Vector3 points[8];
	ASSERT_TRUE(m.get_endpoints(Transform3D(Basis(), Vector3(0, 0, 5)), points));
	const Vector3 expected[8] = {
		Vector3(-200, 100, -95), Vector3(-200, -100, -95), Vector3(200, 100, -95), Vector3(200, -100, -95),
		Vector3(-2, 1, 4), Vector3(-2, -1, 4), Vector3(2, 1, 4), Vector3(2, -1, 4)
	};
	for (int i = 0; i < 8; i++) {
		SCOPED_TRACE(i);
		EXPECT_V3_NEAR(points[i], expected[i], 2e-2);
	}
}

TEST(CameraMatrix, Reports) {
	const struct {
		float l, r, b, t, n, f;
		const char *error;
	} cases[] = {
		{ 1, 1, -1, 1, 1, 10, "Condition \"p_right <= p_left\" is true." },
		{ -1, 1, 1, -1, 1, 10, "Condition \"p_top <= p_bottom\" is true." },
		{ -1, 1, -1, 1, 10, 10, "Condition \"p_far <= p_near\" is true." },
	};
	for (const auto &c : cases) {
		ReportCapture cap;
		CameraMatrix m;
		m.set_frustum(c.l, c.r, c.b, c.t, c.n, c.f);
		expect_matrix_near(m, CameraMatrix(), 0);
		expect_one_report(cap, "set_frustum", CAMERA_FILE, c.error, "");
	}
	{
		// An all-zero matrix has no corners; the first failure stops the filling.
		ReportCapture cap;
		CameraMatrix m;
		m.set_zero();
		Vector3 points[8];
		points[0] = Vector3(7, 7, 7);
		EXPECT_FALSE(m.get_endpoints(Transform3D(), points));
		EXPECT_EQ(points[0], Vector3(7, 7, 7));
		expect_one_report(cap, "get_endpoints", CAMERA_FILE, "Condition \"!res\" is true. Returning: false", "");
	}
}
