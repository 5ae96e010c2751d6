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
}

TEST(CameraMatrix, AgreesWithGlm) {
	// Column-major values from libglm's perspective, frustum, ortho and inverse (right-handed,
	// depth -1 to 1), computed in double precision.
	const double glm[][16] = {
		{ 1.15470054, 0, 0, 0, 0, 1.73205081, 0, 0, 0, 0, -1.00400802, -1, 0, 0, -0.200400802, 0 },
		{ 0.866025404, 0, -0, 0, 0, 0.577350269, 0, -0, -0, 0, -0, -4.99, 0, -0, -1, 5.01 },
		{ 0.333333333, 0, 0, 0, 0, 0.666666667, 0, 0, 0.333333333, 0.333333333, -1.02531646, -1, 0, 0, -1.01265823, 0 },
		{ 3, -0, -0, 0, -0, 1.5, 0, -0, -0, 0, -0, -0.9875, 1, 0.5, -1, 1.0125 },
		{ 0.02, 0, 0, 0, 0, 0.02, 0, 0, 0, 0, -0.00050000625, 0, -0, -0, -1.000025, 1 },
		{ 50, -0, -0, 0, -0, 50, 0, -0, -0, 0, -1999.975, 0, 0, -0, -2000.025, 1 },
		{ 0.5, 0, 0, 0, 0, 1, 0, 0, 0, 0, -0.2, 0, -0, -0, -1, 1 },
		{ 2, -0, -0, 0, -0, 1, 0, -0, -0, 0, -5, 0, 0, -0, -5, 1 },
		{ 0.166666667, 0, 0, 0, 0, 0.666666667, 0, 0, -0.0666666667, -0.0666666667, 0.205063291, 0.2, -0.333333333, -0.333333333, 0.0126582278, 1 },
		{ 0.384900179, 0, 0, 0, 0, 1.15470054, 0, 0, 0.384900179, 0.577350269, 1.22982674, 1.02531646, 0, 0, 1.01671698, 1.01265823 },
	};
	CameraMatrix m[4];
	m[0].set_perspective(60, 1.5f, 0.1f, 50);
	m[1].set_frustum(-1, 2, -0.5f, 1, 0.5f, 40);
	m[2].set_orthogonal(-50, 50, -50, 50, 0.05f, 4000);
	m[3].set_orthogonal(-2, 2, -1, 1, 0, 10);
	const CameraMatrix computed[] = {
		m[0], m[0].inverse(), m[1], m[1].inverse(), m[2], m[2].inverse(), m[3], m[3].inverse(), m[1] * m[3], m[0] * m[1]
	};
	static_assert(sizeof(computed) / sizeof(computed[0]) == sizeof(glm) / sizeof(glm[0]), "one glm matrix per computed one");
	for (size_t i = 0; i < sizeof(glm) / sizeof(glm[0]); i++) {
		for (int c = 0; c < 4; c++) {
			for (int r = 0; r < 4; r++) {
				const double expected = glm[i][c * 4 + r];
				EXPECT_NEAR(computed[i].matrix[c][r], expected, 2e-5 * MAX(1.0, std::fabs(expected))) << "matrix " << i << " column " << c << " row " << r;
			}
		}
	}
}

TEST(CameraMatrix, SingularInvertReportsAndKeepsTheMatrix) {
	CameraMatrix singular[3];
	singular[0].set_zero();
	// Two equal columns.
	singular[1].matrix[1][0] = 1;
	singular[1].matrix[1][1] = 0;
	singular[1].matrix[1][2] = 0;
	// A row scaled into float noise next to large entries.
	singular[2].set_perspective(60, 1.5f, 0.1f, 50);
	singular[2].matrix[0][0] = 1e-9f;
	for (const CameraMatrix &before : singular) {
		ReportCapture cap;
		CameraMatrix m = before;
		m.invert();
		expect_matrix_near(m, before, 0);
		expect_one_report(cap, "invert", CAMERA_FILE, "Condition \"!(Math::abs(pvt_val) > pivot_floor)\" is true.", "The matrix is singular and can't be inverted.");
	}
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
