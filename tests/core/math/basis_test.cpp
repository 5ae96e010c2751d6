#include "core/math/basis.h"
#include "core/math/quaternion.h"

#include "math_test_utils.h"

namespace {

const char *BASIS_FILE = "core/math/basis.cpp";

Basis rx(float a) {
	return Basis(1, 0, 0, 0, Math::cos(a), -Math::sin(a), 0, Math::sin(a), Math::cos(a));
}
Basis ry(float a) {
	return Basis(Math::cos(a), 0, Math::sin(a), 0, 1, 0, -Math::sin(a), 0, Math::cos(a));
}
Basis rz(float a) {
	return Basis(Math::cos(a), -Math::sin(a), 0, Math::sin(a), Math::cos(a), 0, 0, 0, 1);
}

void expect_basis_near(const Basis &p_a, const Basis &p_b, float p_eps) {
	for (int i = 0; i < 3; i++) {
		EXPECT_V3_NEAR(p_a.rows[i], p_b.rows[i], p_eps);
	}
}

} // namespace

TEST(Basis, Hello) {
	const Basis b;
	EXPECT_EQ(b.xform(Vector3(1, 2, 3)), Vector3(1, 2, 3));
	const Basis r(Vector3(0, 0, 1), (float)Math_PI / 2);
	EXPECT_V3_NEAR(r.xform(Vector3(1, 0, 0)), Vector3(0, 1, 0), 1e-6);
	EXPECT_V3_NEAR(r.get_column(0), Vector3(0, 1, 0), 1e-6);
	expect_basis_near(r * r.inverse(), Basis(), 1e-6);
}

TEST(Basis, EulerOrdersRoundTrip) {
	const Vector3 e(0.1f, -0.4f, 1.2f);
	const struct {
		EulerOrder order;
		Basis composed;
	} cases[] = {
		{ EULER_ORDER_XYZ, rx(e.x) * ry(e.y) * rz(e.z) },
		{ EULER_ORDER_XZY, rx(e.x) * rz(e.z) * ry(e.y) },
		{ EULER_ORDER_YXZ, ry(e.y) * rx(e.x) * rz(e.z) },
		{ EULER_ORDER_YZX, ry(e.y) * rz(e.z) * rx(e.x) },
		{ EULER_ORDER_ZXY, rz(e.z) * rx(e.x) * ry(e.y) },
		{ EULER_ORDER_ZYX, rz(e.z) * ry(e.y) * rx(e.x) },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.order);
		Basis b;
		b.set_euler(e, c.order);
		expect_basis_near(b, c.composed, 1e-6);
		EXPECT_V3_NEAR(b.get_euler(c.order), e, 1e-5);
		EXPECT_V3_NEAR(b.rotated(Vector3(), EULER_ORDER_XYZ).get_euler(c.order), e, 1e-5);
	}
}

TEST(Basis, EulerAgreesWithScipy) {
	// scipy's Rotation.from_euler with the intrinsic (upper-case) sequence of each order, angles
	// (0.1, -0.4, 1.2) about X, Y and Z: the matrix rows and the quaternion (x, y, z, w).
	const Vector3 angles(0.1f, -0.4f, 1.2f);
	const struct {
		EulerOrder order;
		float rows[9];
		float quaternion[4];
	} cases[] = {
		{ EULER_ORDER_XYZ, { 0.333753594f, -0.858464847f, -0.389418342f, 0.913295404f, 0.396782325f, -0.091952666f, 0.233452446f, -0.324964449f, 0.916459526f }, { -0.0716096072f, -0.191421789f, 0.544500599f, 0.813479478f } },
		{ EULER_ORDER_XZY, { 0.333753594f, -0.932039086f, -0.141108756f, 0.815299135f, 0.360547475f, -0.453092528f, 0.473176351f, 0.0361754127f, 0.880224676f }, { 0.152464293f, -0.191421789f, 0.544500599f, 0.802266437f } },
		{ EULER_ORDER_YXZ, { 0.297518744f, -0.872552216f, -0.387472873f, 0.927382773f, 0.360547475f, -0.0998334166f, 0.226812235f, -0.329633354f, 0.916459526f }, { -0.0716096072f, -0.191421789f, 0.560890655f, 0.802266437f } },
		{ EULER_ORDER_YZX, { 0.333753594f, -0.893053062f, -0.301769394f, 0.932039086f, 0.360547475f, -0.0361754127f, 0.141108756f, -0.269187196f, 0.952694375f }, { -0.0716096072f, -0.136106123f, 0.560890655f, 0.813479478f } },
		{ EULER_ORDER_ZXY, { 0.369988443f, -0.927382773f, -0.0554052773f, 0.844377478f, 0.360547475f, -0.396272877f, 0.387472873f, 0.0998334166f, 0.916459526f }, { 0.152464293f, -0.136106123f, 0.544500599f, 0.813479478f } },
		{ EULER_ORDER_ZYX, { 0.333753594f, -0.941470142f, -0.0473551536f, 0.858464847f, 0.324312625f, -0.397315275f, 0.389418342f, 0.091952666f, 0.916459526f }, { 0.152464293f, -0.136106123f, 0.560890655f, 0.802266437f } },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(int(c.order));
		Basis b;
		b.set_euler(angles, c.order);
		for (int i = 0; i < 3; i++) {
			EXPECT_V3_NEAR(b.rows[i], Vector3(c.rows[3 * i], c.rows[3 * i + 1], c.rows[3 * i + 2]), 1e-6);
		}
		const Basis from_scipy(c.rows[0], c.rows[1], c.rows[2], c.rows[3], c.rows[4], c.rows[5], c.rows[6], c.rows[7], c.rows[8]);
		EXPECT_V3_NEAR(from_scipy.get_euler(c.order), angles, 2e-6);
		// A rotation and its negation are the same: compare up to sign.
		const Quaternion q = b.get_quaternion();
		const Quaternion expected(c.quaternion[0], c.quaternion[1], c.quaternion[2], c.quaternion[3]);
		EXPECT_Q_NEAR(q.dot(expected) < 0 ? -q : q, expected, 1e-6);
	}
}

TEST(Basis, QuaternionSlerpAgreesWithScipy) {
	// scipy's Slerp from 0.2 rad about Y to 2 rad about (1, 1, 0)/√2.
	const Quaternion from(Vector3(0, 1, 0), 0.2f);
	const Quaternion to(Vector3(1, 1, 0).normalized(), 2.0f);
	const struct {
		float weight;
		float quaternion[4];
	} cases[] = {
		{ 0.25f, { 0.171079547f, 0.251084115f, 0.0f, 0.952726905f } },
		{ 0.50f, { 0.332932371f, 0.388793256f, 0.0f, 0.859066843f } },
		{ 0.80f, { 0.502749146f, 0.525787729f, -6.9388939e-18f, 0.686141793f } },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.weight);
		const Quaternion q = from.slerp(to, c.weight);
		const Quaternion expected(c.quaternion[0], c.quaternion[1], c.quaternion[2], c.quaternion[3]);
		EXPECT_Q_NEAR(q.dot(expected) < 0 ? -q : q, expected, 1e-6);
	}
}

TEST(Basis, EulerShortcutsAndGimbalLock) {
	EXPECT_V3_NEAR(ry(0.3f).get_euler(EULER_ORDER_XYZ), Vector3(0, 0.3f, 0), 1e-7);
	EXPECT_V3_NEAR(rx(0.4f).get_euler(EULER_ORDER_YXZ), Vector3(0.4f, 0, 0), 1e-7);
	// Pivot m02 at 1: the z angle is folded into x.
	Basis b = rx(0.2f);
	b.rows[0] = Vector3(0, 0, 1);
	b.rows[1] = Vector3(Math::sin(0.2f), Math::cos(0.2f), 0);
	b.rows[2] = Vector3(-Math::cos(0.2f), Math::sin(0.2f), 0);
	EXPECT_V3_NEAR(b.get_euler(EULER_ORDER_XYZ), Vector3(0.2f, 1.5707964f, 0), 1e-6);
	// A NaN pivot takes the upper gimbal-lock form.
	Basis n;
	n.rows[0][2] = NAN;
	EXPECT_EQ(n.get_euler(EULER_ORDER_XYZ).y, 1.5707964f);
}

TEST(Basis, InvertAndDeterminant) {
	const Basis b(2, 1, 0, 0, 1, 3, 1, 0, 1);
	EXPECT_EQ(b.determinant(), 5);
	expect_basis_near(b * b.inverse(), Basis(), 1e-6);
	expect_basis_near(b.inverse() * b, Basis(), 1e-6);
}

TEST(Basis, Orthonormalize) {
	Basis b;
	b.set_column(0, Vector3(1, 0, 0));
	b.set_column(1, Vector3(2, 0, 0));
	b.set_column(2, Vector3(1, 1, 1));
	const Basis o = b.orthonormalized();
	EXPECT_EQ(o.get_column(0), Vector3(1, 0, 0));
	EXPECT_EQ(o.get_column(1), Vector3(0, 0, 0));
	EXPECT_V3_NEAR(o.get_column(2), Vector3(0, 0.70710677f, 0.70710677f), 1e-7);
}

TEST(Basis, Scale) {
	EXPECT_EQ(Basis(-1, 0, 0, 0, 1, 0, 0, 0, 1).get_scale(), Vector3(-1, -1, -1));
	EXPECT_EQ(Basis(1, 0, 0, 0, 0, 0, 0, 0, 1).get_scale(), Vector3(0, 0, 0));
	Basis b = rz(0.5f);
	b.scale(Vector3(2, 3, 4));
	EXPECT_V3_NEAR(b.get_scale_abs(), Vector3(Math::sqrt(4 * 0.7701512f + 9 * 0.2298488f), Math::sqrt(4 * 0.2298488f + 9 * 0.7701512f), 4), 1e-5);
	EXPECT_V3_NEAR(Basis(rz(0.5f)).scaled(Vector3(2, 2, 2)).get_scale(), Vector3(2, 2, 2), 1e-6);
}

TEST(Basis, QuaternionConversions) {
	const Quaternion qs[] = {
		Quaternion(Vector3(0, 1, 0), 0.5f),
		Quaternion(Vector3(1, 0, 0), 3.0f), // trace below zero: the diagonal branch
		Quaternion(Vector3(0, 0.6f, 0.8f), 2.9f),
		Quaternion(Vector3(0.48f, 0.6f, 0.64f), -2.5f),
	};
	for (const Quaternion &q : qs) {
		const Quaternion back = Basis(q).get_quaternion();
		// q and −q are the same rotation.
		const float sign = back.dot(q) < 0 ? -1.0f : 1.0f;
		EXPECT_Q_NEAR(back * sign, q, 1e-5);
	}
	Basis scaled = Basis(qs[0]).scaled(Vector3(2, 2, 2));
	EXPECT_Q_NEAR(scaled.get_rotation_quaternion(), qs[0], 1e-6);
	Basis mirrored = Basis(qs[2]).scaled(Vector3(-1, -1, -1));
	EXPECT_Q_NEAR(mirrored.get_rotation_quaternion(), qs[2], 1e-6);
}

TEST(Basis, AxisAngle) {
	Vector3 axis;
	float angle;
	Basis().to_axis_angle(axis, angle);
	EXPECT_EQ(axis, Vector3(0, 1, 0));
	EXPECT_EQ(angle, 0);
	rx((float)Math_PI).to_axis_angle(axis, angle);
	EXPECT_V3_NEAR(axis, Vector3(1, 0, 0), 1e-6);
	EXPECT_EQ(angle, 3.1415927f);
	const Vector3 a = Vector3(1, -2, 2).normalized();
	Basis(a, 1.1f).to_axis_angle(axis, angle);
	EXPECT_V3_NEAR(axis, a, 1e-5);
	EXPECT_NEAR(angle, 1.1f, 1e-5);
}

TEST(Basis, RotatedFrames) {
	const Basis b = rx(0.3f);
	const Vector3 z(0, 0, 1);
	expect_basis_near(b.rotated(z, 0.5f), rz(0.5f) * b, 1e-6);
	expect_basis_near(b.rotated_in_own_frame(z, 0.5f), b * rz(0.5f), 1e-6);
	expect_basis_near(b.rotated(Quaternion(z, 0.5f)), rz(0.5f) * b, 1e-6);
}

TEST(Basis, OrthogonalIndexTable) {
	// Entry 4k + j is Rz(j · 90°) applied to entry 4k, and every entry is a rotation.
	for (int k = 0; k < 6; k++) {
		Basis base;
		base.set_orthogonal_index(4 * k);
		for (int j = 0; j < 4; j++) {
			Basis b;
			b.set_orthogonal_index(4 * k + j);
			EXPECT_TRUE(b.is_rotation()) << 4 * k + j;
			expect_basis_near(b, rz(j * (float)Math_PI / 2) * base, 1e-6);
		}
	}
	Basis b;
	b.set_orthogonal_index(1);
	EXPECT_EQ(b, Basis(0, -1, 0, 1, 0, 0, 0, 0, 1));
}

TEST(Basis, SlerpKeepsRowLengths) {
	const Basis a = rz(0.2f);
	const Basis b = rz(1.2f);
	expect_basis_near(a.slerp(b, 0.5f), rz(0.7f), 1e-6);
	Basis s = a;
	s.rows[0] *= 3;
	EXPECT_NEAR(s.slerp(a, 0).rows[0].length(), 3, 1e-6);
}

TEST(Basis, RotationBetween) {
	Basis b;
	b.set_rotation_between(Vector3(1, 0, 0), Vector3(0, 2, 0));
	EXPECT_V3_NEAR(b.xform(Vector3(1, 0, 0)), Vector3(0, 1, 0), 1e-6);
	Basis unchanged(2, 0, 0, 0, 2, 0, 0, 0, 2);
	unchanged.set_rotation_between(Vector3(1, 0, 0), Vector3(-3, 0, 0));
	EXPECT_EQ(unchanged, Basis(2, 0, 0, 0, 2, 0, 0, 0, 2));
}

TEST(Basis, RotateHarmonicsIdentity) {
	float q[9] = { 1, 2, 3, 4, 5, 6, 7, 8, 9 };
	Basis().rotate_harmonics(q);
	const float expected[9] = { 1, 2, 3, 4, 5, 6, 7, 8, 9 };
	for (int i = 0; i < 9; i++) {
		EXPECT_NEAR(q[i], expected[i], 1e-5) << i;
	}
	EXPECT_EQ(q[1], 2);
	EXPECT_EQ(q[4], 5);
}

TEST(Basis, LookingAt) {
	EXPECT_EQ(Basis::looking_at(Vector3(0, 0, -1), Vector3(0, 1, 0)), Basis());
	const Basis b = Basis::looking_at(Vector3(1, 0, 0), Vector3(0, 1, 0));
	EXPECT_V3_NEAR(b.xform(Vector3(0, 0, -1)), Vector3(1, 0, 0), 1e-6);
	EXPECT_TRUE(b.is_rotation());
}

TEST(Basis, Reports) {
	const Basis singular(1, 0, 0, 0, 0, 0, 0, 0, 1);
	{
		ReportCapture cap;
		EXPECT_EQ(Basis().get_euler((EulerOrder)6), Vector3());
		expect_one_report(cap, "get_euler", BASIS_FILE, "Method/function failed. Returning: Vector3()", "Invalid parameter for get_euler(order)");
	}
	{
		ReportCapture cap;
		Basis b = rx(0.4f);
		b.set_euler(Vector3(1, 2, 3), (EulerOrder)-1);
		EXPECT_EQ(b, rx(0.4f));
		expect_one_report(cap, "set_euler", BASIS_FILE, "Method/function failed.", "Invalid order parameter for set_euler(vec3,order)");
	}
	{
		ReportCapture cap;
		EXPECT_EQ(singular.inverse(), singular);
		expect_one_report(cap, "invert", BASIS_FILE, "Condition \"det == 0\" is true.", "");
	}
	{
		ReportCapture cap;
		EXPECT_EQ(Basis().scaled(Vector3(2, 2, 2)).get_quaternion(), Quaternion());
		expect_one_report(cap, "get_quaternion", BASIS_FILE, "Condition \"!is_rotation()\" is true. Returning: Quaternion()",
				"Basis must be normalized in order to be casted to a Quaternion. Use get_rotation_quaternion() or call orthonormalized() if the Basis contains linearly independent vectors.");
	}
	{
		ReportCapture cap;
		Basis b = rx(0.4f);
		b.set_axis_angle(Vector3(0, 0, 0.9f), 1);
		EXPECT_EQ(b, rx(0.4f));
		expect_one_report(cap, "set_axis_angle", BASIS_FILE, "Condition \"!p_axis.is_normalized()\" is true.", "The axis Vector3 must be normalized.");
	}
	for (int index : { 24, -1 }) {
		ReportCapture cap;
		Basis b = rx(0.4f);
		b.set_orthogonal_index(index);
		EXPECT_EQ(b, rx(0.4f));
		const std::string error = "Index p_index = " + std::to_string(index) + " is out of bounds (24 = 24).";
		expect_one_report(cap, "set_orthogonal_index", BASIS_FILE, error.c_str(), "");
	}
	const struct {
		Vector3 target, up;
		const char *error, *message;
	} look_cases[] = {
		{ Vector3(), Vector3(0, 1, 0), "Condition \"p_target.is_equal_approx(Vector3())\" is true. Returning: Basis()", "The target vector can't be zero." },
		{ Vector3(1, 0, 0), Vector3(0, 0.000001f, 0), "Condition \"p_up.is_equal_approx(Vector3())\" is true. Returning: Basis()", "The up vector can't be zero." },
		{ Vector3(0, 1, 0), Vector3(0, 2, 0), "Condition \"v_x.is_equal_approx(Vector3())\" is true. Returning: Basis()", "The target vector and up vector can't be parallel to each other." },
	};
	for (const auto &c : look_cases) {
		ReportCapture cap;
		EXPECT_EQ(Basis::looking_at(c.target, c.up), Basis());
		expect_one_report(cap, "looking_at", BASIS_FILE, c.error, c.message);
	}
}

TEST(Basis, OrthogonalIndexRoundsAndLooksUp) {
	for (int i = 0; i < 24; i++) {
		Basis b;
		b.set_orthogonal_index(i);
		EXPECT_EQ(b.get_orthogonal_index(), i);
	}
	EXPECT_EQ(Basis(0, 0.9f, 0, -1, 0, 0, 0, 0, 1).get_orthogonal_index(), 3);
	// Rounds to no entry.
	EXPECT_EQ(Basis(1, 1, 0, 0, 1, 0, 0, 0, 1).get_orthogonal_index(), 0);
}

TEST(Basis, FactoriesAndTransposedDots) {
	EXPECT_EQ(Basis::from_scale(Vector3(2, 3, 4)), Basis(2, 0, 0, 0, 3, 0, 0, 0, 4));
	const Vector3 angles(0.3f, 0.7f, 1.1f);
	for (int order = EULER_ORDER_XYZ; order <= EULER_ORDER_ZYX; order++) {
		const Basis b = Basis::from_euler(angles, (EulerOrder)order);
		EXPECT_V3_NEAR(b.get_euler((EulerOrder)order), angles, 1e-5);
	}
	const Basis m(1, 2, 3, 4, 5, 6, 7, 8, 9);
	const Vector3 v(1, -1, 2);
	EXPECT_EQ(m.tdotx(v), m.get_column(0).dot(v));
	EXPECT_EQ(m.tdoty(v), m.get_column(1).dot(v));
	EXPECT_EQ(m.tdotz(v), m.get_column(2).dot(v));
}
