#include "core/math/basis.h"
#include "core/math/quaternion.h"

#include "math_test_utils.h"

namespace {

const char *QUATERNION_FILE = "core/math/quaternion.cpp";

Quaternion axis_angle(float x, float y, float z, float angle) {
	return Quaternion(Vector3(x, y, z).normalized(), angle);
}

} // namespace

TEST(Quaternion, Hello) {
	const Quaternion q(Vector3(0, 1, 0), (float)Math_PI);
	EXPECT_Q_NEAR(q, Quaternion(0, 1, 0, 0), 1e-6);
	EXPECT_EQ(Quaternion(), Quaternion(0, 0, 0, 1));
	EXPECT_Q_NEAR(q * q.inverse(), Quaternion(), 1e-6);
}

TEST(Quaternion, HamiltonProduct) {
	// i·j = k, j·i = −k.
	const Quaternion i(1, 0, 0, 0), j(0, 1, 0, 0), k(0, 0, 1, 0);
	EXPECT_EQ(i * j, k);
	EXPECT_EQ(j * i, -k);
	EXPECT_EQ(i * i, Quaternion(0, 0, 0, -1));
	// Composition agrees with the bases: q·r applies r first.
	const Quaternion q = axis_angle(1, 2, 3, 0.7f);
	const Quaternion r = axis_angle(-1, 0, 2, 1.9f);
	const Basis composed = Basis(q) * Basis(r);
	EXPECT_TRUE(Basis(q * r).is_equal_approx(composed));
}

TEST(Quaternion, EulerYXZRoundTrip) {
	const Vector3 angles[] = { Vector3(0.1f, -0.4f, 1.2f), Vector3(0, 0, 0), Vector3(-1.2f, 0.5f, -0.3f) };
	for (const Vector3 &e : angles) {
		const Quaternion q(e);
		Basis b;
		b.set_euler(e, EULER_ORDER_YXZ);
		EXPECT_Q_NEAR(Quaternion(b), q, 1e-6);
		EXPECT_V3_NEAR(q.get_euler(), e, 1e-5);
	}
	EXPECT_EQ(Quaternion().get_euler(), Vector3());
}

TEST(Quaternion, Exp) {
	EXPECT_EQ(Quaternion(0.000001f, 0, 0, 5).exp(), Quaternion());
	// exp of (axis · θ) is the rotation by θ about the axis; w is ignored.
	EXPECT_Q_NEAR(Quaternion(0, 0, 0.5f, 7).exp(), Quaternion(Vector3(0, 0, 1), 0.5f), 1e-7);
}

TEST(Quaternion, Slerp) {
	const Quaternion a = axis_angle(0, 1, 0, 0.2f);
	const Quaternion b = axis_angle(1, 1, 0, 2.0f);
	EXPECT_Q_NEAR(a.slerp(b, 0), a, 1e-6);
	EXPECT_Q_NEAR(a.slerp(b, 1), b, 1e-6);
	const Quaternion mid = a.slerp(b, 0.5f);
	EXPECT_NEAR(mid.length(), 1, 1e-6);
	EXPECT_NEAR(a.dot(mid), mid.dot(b), 1e-6);
	// Between q and −q: the target flips, the linear branch applies, q comes back for every weight.
	for (float w : { 0.0f, 0.3f, 1.0f }) {
		EXPECT_Q_NEAR(a.slerp(-a, w), a, 1e-6);
	}
	// The shorter arc: the end is the negated target.
	EXPECT_Q_NEAR(a.slerp(-b, 1), b, 1e-6);
}

TEST(Quaternion, SlerpniKeepsTheLongArc) {
	const Quaternion a = axis_angle(0, 1, 0, 0.2f);
	const Quaternion b = -axis_angle(0, 1, 0, 1.2f);
	ASSERT_LT(a.dot(b), 0);
	EXPECT_Q_NEAR(a.slerpni(b, 1), b, 1e-5);
	EXPECT_Q_NEAR(a.slerpni(b, 0.5f), (a + b).normalized(), 1e-5);
	// Nearly equal: the receiver itself.
	const Quaternion c = axis_angle(0, 1, 0, 0.201f);
	EXPECT_EQ(a.slerpni(c, 0.7f), a);
}

TEST(Quaternion, CubicSlerpEnds) {
	const Quaternion a = axis_angle(0, 1, 0, 0.2f);
	const Quaternion b = axis_angle(1, 0, 0, 1.0f);
	const Quaternion pre = axis_angle(0, 0, 1, 0.3f);
	const Quaternion post = axis_angle(1, 1, 1, 0.9f);
	EXPECT_Q_NEAR(a.cubic_slerp(b, pre, post, 0), a, 1e-5);
	EXPECT_Q_NEAR(a.cubic_slerp(b, pre, post, 1), b, 1e-5);
}

TEST(Quaternion, UnnormalizedReports) {
	const Quaternion bad(0, 0, 0, 2);
	const Quaternion good;
	const char *receiver = "Condition \"!is_normalized()\" is true. Returning: Quaternion()";
	const struct {
		const char *function;
		const char *error;
		const char *message;
		Quaternion (*call)(const Quaternion &, const Quaternion &);
	} cases[] = {
		{ "inverse", receiver, "The quaternion must be normalized.", [](const Quaternion &p, const Quaternion &) { return p.inverse(); } },
		{ "slerp", receiver, "The start quaternion must be normalized.", [](const Quaternion &p, const Quaternion &g) { return p.slerp(g, 0.5f); } },
		{ "slerp", "Condition \"!p_to.is_normalized()\" is true. Returning: Quaternion()", "The end quaternion must be normalized.", [](const Quaternion &p, const Quaternion &g) { return g.slerp(p, 0.5f); } },
		{ "slerpni", receiver, "The start quaternion must be normalized.", [](const Quaternion &p, const Quaternion &g) { return p.slerpni(g, 0.5f); } },
		{ "slerpni", "Condition \"!p_to.is_normalized()\" is true. Returning: Quaternion()", "The end quaternion must be normalized.", [](const Quaternion &p, const Quaternion &g) { return g.slerpni(p, 0.5f); } },
		{ "cubic_slerp", receiver, "The start quaternion must be normalized.", [](const Quaternion &p, const Quaternion &g) { return p.cubic_slerp(g, g, g, 0.5f); } },
		{ "cubic_slerp", "Condition \"!p_b.is_normalized()\" is true. Returning: Quaternion()", "The end quaternion must be normalized.", [](const Quaternion &p, const Quaternion &g) { return g.cubic_slerp(p, g, g, 0.5f); } },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.message);
		ReportCapture cap;
		EXPECT_EQ(c.call(bad, good), Quaternion());
		expect_one_report(cap, c.function, QUATERNION_FILE, c.error, c.message);
	}
	{
		ReportCapture cap;
		EXPECT_EQ(Quaternion(Vector3(0, 2, 0), 1), Quaternion());
		expect_one_report(cap, "Quaternion", QUATERNION_FILE, "Condition \"!p_axis.is_normalized()\" is true.", "The axis Vector3 must be normalized.");
	}
	{
		ReportCapture cap;
		EXPECT_EQ(bad.get_euler(), Vector3());
		expect_one_report(cap, "get_euler_yxz", QUATERNION_FILE, "Condition \"!is_normalized()\" is true. Returning: Vector3(0, 0, 0)", "The quaternion must be normalized.");
	}
}

TEST(Quaternion, AxisAngleLogAndDistance) {
	const Quaternion q = axis_angle(0, 0, 1, 1.2f);
	EXPECT_V3_NEAR(q.get_axis(), Vector3(0, 0, 1), 1e-6);
	EXPECT_NEAR(q.get_angle(), 1.2f, 1e-6);
	// The identity has no axis to divide out: (x, y, z) as they are.
	EXPECT_EQ(Quaternion().get_axis(), Vector3(0, 0, 0));
	// w a hair above 1 still passes is_normalized; the angle stays a number.
	EXPECT_EQ(Quaternion(0, 0, 0, 1.0004f).get_angle(), 0);
	EXPECT_Q_NEAR(q.log(), Quaternion(0, 0, 1.2f, 0), 1e-6);
	EXPECT_Q_NEAR(q.log().exp(), q, 1e-6);
	EXPECT_NEAR(Quaternion().angle_to(q), 1.2f, 1e-5);
	// q and -q are the same rotation.
	EXPECT_NEAR(q.angle_to(-q), 0, 1e-3);
	EXPECT_NEAR(q.angle_to(q), 0, 1e-3);
}
