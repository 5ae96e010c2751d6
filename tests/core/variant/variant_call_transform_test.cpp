#include "core/math/aabb.h"
#include "core/math/basis.h"
#include "core/math/plane.h"
#include "core/math/transform_2d.h"
#include "core/math/transform_3d.h"
#include "core/variant/variant.h"

#include "builtin_call_probe.h"
#include "test_utils.h"

#include <cmath>

namespace {

typedef Callable::CallError CE;
const float HALF_PI = 1.5707964f;

class TransformMethodTest : public BuiltinMethodTest {};

std::string text(const Variant &p_value) {
	return std_text(p_value.stringify());
}

} // namespace

TEST_F(TransformMethodTest, Hello) {
	Variant t = Transform2D(0, Vector2(1, 0));
	const Transform2D r = call_on(t, "rotated", { HALF_PI });
	EXPECT_TRUE(r.get_origin().is_equal_approx(Vector2(0, 1)));
	EXPECT_EQ(call_on(t, "get_origin", {}), Variant(Vector2(1, 0)));
}

// Names, argument names and types, defaults, results and flags, in registration order.

TEST_F(TransformMethodTest, Transform2DSignatures) {
	const std::vector<std::string> expected = {
		"inverse() -> Transform2D const",
		"affine_inverse() -> Transform2D const",
		"get_rotation() -> float const",
		"get_origin() -> Vector2 const",
		"get_scale() -> Vector2 const",
		"get_skew() -> float const",
		"orthonormalized() -> Transform2D const",
		"rotated(angle: float) -> Transform2D const",
		"scaled(scale: Vector2) -> Transform2D const",
		"translated(offset: Vector2) -> Transform2D const",
		"basis_xform(v: Vector2) -> Vector2 const",
		"basis_xform_inv(v: Vector2) -> Vector2 const",
		"interpolate_with(xform: Transform2D, weight: float) -> Transform2D const",
		"is_equal_approx(xform: Transform2D) -> bool const",
		"set_rotation(rotation: float) -> void",
		"set_scale(scale: Vector2) -> void",
		"set_skew(skew: float) -> void",
		"looking_at(target: Vector2 = (0, 0)) -> Transform2D const",
	};
	EXPECT_EQ(method_signatures(Transform2D()), expected);
}

TEST_F(TransformMethodTest, BasisSignatures) {
	const std::vector<std::string> expected = {
		"inverse() -> Basis const",
		"transposed() -> Basis const",
		"orthonormalized() -> Basis const",
		"determinant() -> float const",
		"rotated(axis: Vector3, angle: float) -> Basis const",
		"scaled(scale: Vector3) -> Basis const",
		"get_scale() -> Vector3 const",
		"get_euler(order: int = 2) -> Vector3 const",
		"tdotx(with: Vector3) -> float const",
		"tdoty(with: Vector3) -> float const",
		"tdotz(with: Vector3) -> float const",
		"get_orthogonal_index() -> int const",
		"slerp(to: Basis, weight: float) -> Basis const",
		"is_equal_approx(b: Basis) -> bool const",
		"get_rotation_quaternion() -> Quaternion const",
		"looking_at(target: Vector3, up: Vector3 = (0, 1, 0)) -> Basis const static",
		"from_scale(scale: Vector3) -> Basis const static",
		"from_euler(euler: Vector3, order: int = 2) -> Basis const static",
	};
	EXPECT_EQ(method_signatures(Basis()), expected);
}

TEST_F(TransformMethodTest, AABBSignatures) {
	const std::vector<std::string> expected = {
		"abs() -> AABB const",
		"get_center() -> Vector3 const",
		"get_volume() -> float const",
		"has_no_volume() -> bool const",
		"has_no_surface() -> bool const",
		"has_point(point: Vector3) -> bool const",
		"is_equal_approx(aabb: AABB) -> bool const",
		"intersects(with: AABB) -> bool const",
		"encloses(with: AABB) -> bool const",
		"intersects_plane(plane: Plane) -> bool const",
		"intersection(with: AABB) -> AABB const",
		"merge(with: AABB) -> AABB const",
		"expand(to_point: Vector3) -> AABB const",
		"grow(by: float) -> AABB const",
		"get_support(dir: Vector3) -> Vector3 const",
		"get_longest_axis() -> Vector3 const",
		"get_longest_axis_index() -> int const",
		"get_longest_axis_size() -> float const",
		"get_shortest_axis() -> Vector3 const",
		"get_shortest_axis_index() -> int const",
		"get_shortest_axis_size() -> float const",
		"get_endpoint(idx: int) -> Vector3 const",
		"intersects_segment(from: Vector3, to: Vector3) -> any const",
		"intersects_ray(from: Vector3, dir: Vector3) -> any const",
	};
	EXPECT_EQ(method_signatures(AABB()), expected);
}

TEST_F(TransformMethodTest, Transform3DSignatures) {
	const std::vector<std::string> expected = {
		"inverse() -> Transform3D const",
		"affine_inverse() -> Transform3D const",
		"orthonormalized() -> Transform3D const",
		"rotated(axis: Vector3, angle: float) -> Transform3D const",
		"scaled(scale: Vector3) -> Transform3D const",
		"translated(offset: Vector3) -> Transform3D const",
		"looking_at(target: Vector3, up: Vector3 = (0, 1, 0)) -> Transform3D const",
		"sphere_interpolate_with(xform: Transform3D, weight: float) -> Transform3D const",
		"interpolate_with(xform: Transform3D, weight: float) -> Transform3D const",
		"is_equal_approx(xform: Transform3D) -> bool const",
	};
	EXPECT_EQ(method_signatures(Transform3D()), expected);
}

// Each call reaches the value's own operation with its arguments in order.

TEST_F(TransformMethodTest, CallsForwardArgumentsInOrder) {
	const Transform2D t2(Vector2(2, 0), Vector2(0, -3), Vector2(1, 1));
	const Transform2D skewed(Vector2(1, 2), Vector2(3, 4), Vector2(9, 9));
	const Basis b(1, 2, 3, 4, 5, 6, 7, 8, 10);
	const AABB box(Vector3(), Vector3(1, 1, 1));
	const Transform3D t3(b, Vector3(1, 2, 3));
	const struct {
		Variant base;
		const char *method;
		std::vector<Variant> args;
		Variant expected;
	} cases[] = {
		{ t2, "get_scale", {}, Vector2(2, -3) },
		{ skewed, "basis_xform", { Vector2(1, 1) }, Vector2(4, 6) },
		{ skewed, "basis_xform_inv", { Vector2(1, 1) }, Vector2(3, 7) },
		{ t2, "scaled", { Vector2(2, 3) }, Transform2D(Vector2(4, 0), Vector2(0, -9), Vector2(2, 3)) },
		{ t2, "translated", { Vector2(1, 1) }, Transform2D(Vector2(2, 0), Vector2(0, -3), Vector2(3, -2)) },
		{ t2, "is_equal_approx", { t2 }, true },
		{ b, "determinant", {}, -3.0 },
		{ b, "transposed", {}, Basis(1, 4, 7, 2, 5, 8, 3, 6, 10) },
		{ b, "scaled", { Vector3(1, 2, 3) }, Basis(1, 2, 3, 8, 10, 12, 21, 24, 30) },
		{ b, "tdotx", { Vector3(1, 0, -1) }, -6.0 },
		{ b, "tdotz", { Vector3(0, 1, 0) }, 6.0 },
		{ Basis(0, 0.9f, 0, -1, 0, 0, 0, 0, 1), "get_orthogonal_index", {}, 3 },
		{ box, "get_volume", {}, 1.0 },
		{ box, "has_point", { Vector3(1, 1, 1) }, true },
		{ box, "intersects", { AABB(Vector3(1, 0, 0), Vector3(1, 1, 1)) }, false },
		{ box, "intersection", { AABB(Vector3(1, 0, 0), Vector3(1, 1, 1)) }, AABB(Vector3(1, 0, 0), Vector3(0, 1, 1)) },
		{ box, "encloses", { box }, false },
		{ box, "intersects_plane", { Plane(Vector3(1, 0, 0), 0.5f) }, true },
		{ box, "grow", { 1 }, AABB(Vector3(-1, -1, -1), Vector3(3, 3, 3)) },
		{ box, "expand", { Vector3(2, 0, 0) }, AABB(Vector3(), Vector3(2, 1, 1)) },
		{ box, "get_support", { Vector3(1, -1, 1) }, Vector3(1, 0, 1) },
		{ AABB(Vector3(), Vector3(2, 2, 1)), "get_longest_axis_index", {}, 0 },
		{ AABB(Vector3(), Vector3(1, 2, 2)), "get_longest_axis", {}, Vector3(0, 1, 0) },
		{ AABB(Vector3(), Vector3(1, 1, 2)), "get_shortest_axis_index", {}, 0 },
		{ box, "get_endpoint", { 5 }, Vector3(1, 0, 1) },
		{ box, "intersects_segment", { Vector3(-1, 0.5f, 0.5f), Vector3(2, 0.5f, 0.5f) }, Vector3(0, 0.5f, 0.5f) },
		{ box, "intersects_segment", { Vector3(0.5f, 0.5f, 0.5f), Vector3(0.7f, 0.5f, 0.5f) }, Vector3(0.5f, 0.5f, 0.5f) },
		{ box, "intersects_segment", { Vector3(-1, 2, 0.5f), Vector3(2, 2, 0.5f) }, Variant() },
		{ box, "intersects_ray", { Vector3(-1, 0.5f, 0.5f), Vector3(1, 0, 0) }, Vector3(0, 0.5f, 0.5f) },
		{ box, "intersects_ray", { Vector3(-1, 0.5f, 0.5f), Vector3(-1, 0, 0) }, Variant() },
		{ t3, "scaled", { Vector3(1, 2, 3) }, Transform3D(Basis(1, 2, 3, 8, 10, 12, 21, 24, 30), Vector3(1, 4, 9)) },
		{ t3, "translated", { Vector3(1, 0, 0) }, Transform3D(b, Vector3(2, 6, 10)) },
		{ t3, "interpolate_with", { Transform3D(Basis(), Vector3(3, 2, 1)), 0.5 }, Transform3D(Basis(1, 1, 1.5f, 2, 3, 3, 3.5f, 4, 5.5f), Vector3(2, 2, 2)) },
	};
	for (const auto &c : cases) {
		const Variant r = call_on_copy(c.base, c.method, c.args);
		EXPECT_EQ(r.get_type(), c.expected.get_type()) << c.method;
		EXPECT_EQ(r, c.expected) << c.method << ": " << text(r);
	}
}

TEST_F(TransformMethodTest, EulerOrdersRoundTripThroughCalls) {
	const Vector3 angles(0.3f, 0.7f, 1.1f);
	for (int order = 0; order < 6; order++) {
		CE error;
		const Variant args[] = { angles, order };
		const Variant *ptrs[] = { &args[0], &args[1] };
		Variant basis;
		Variant::call_static(Variant::BASIS, StringName("from_euler"), ptrs, 2, basis, error);
		ASSERT_EQ(error.error, CE::CALL_OK);
		const Vector3 back = call_on(basis, "get_euler", { order });
		EXPECT_TRUE(back.is_equal_approx(angles)) << order << " " << text(back);
	}
	// The default order is YXZ: a quarter turn about y stays out of the gimbal-lock branch.
	Variant basis = Basis::from_euler(Vector3(0, HALF_PI, 0), EULER_ORDER_YXZ);
	EXPECT_TRUE(Vector3(call_on(basis, "get_euler", {})).is_equal_approx(Vector3(0, HALF_PI, 0)));
}

TEST_F(TransformMethodTest, StaticMethodsOfBasis) {
	const Variant target = Vector3(0, 0, -1);
	const Variant scale = Vector3(2, 3, 4);
	const Variant *one[] = { &target };
	Variant r;
	CE error;
	Variant::call_static(Variant::BASIS, StringName("looking_at"), one, 1, r, error);
	EXPECT_EQ(error.error, CE::CALL_OK);
	EXPECT_EQ(r, Variant(Basis()));
	const Variant *s[] = { &scale };
	Variant::call_static(Variant::BASIS, StringName("from_scale"), s, 1, r, error);
	EXPECT_EQ(r, Variant(Basis(2, 0, 0, 0, 3, 0, 0, 0, 4)));
	// Called on a value, a static method ignores it.
	Variant other = Basis(5, 5, 5, 5, 5, 5, 5, 5, 5);
	EXPECT_EQ(call_on(other, "from_scale", { scale }), Variant(Basis(2, 0, 0, 0, 3, 0, 0, 0, 4)));
	// A method that needs a value is not static.
	Variant::call_static(Variant::BASIS, StringName("inverse"), nullptr, 0, r, error);
	EXPECT_EQ(error.error, CE::CALL_ERROR_INSTANCE_IS_NULL);
}

TEST_F(TransformMethodTest, SettersChangeTheValueTheyAreCalledOn) {
	Variant t = Transform2D(0.4f, Vector2(2, -3), 0.2f, Vector2(5, 6));
	EXPECT_EQ(call_on(t, "set_rotation", { 0 }).get_type(), Variant::NIL);
	const Transform2D r = t;
	EXPECT_TRUE(r.columns[0].is_equal_approx(Vector2(2, 0)));
	EXPECT_TRUE(r.columns[1].is_equal_approx(Vector2(0, -3)));
	call_on(t, "set_scale", { Vector2(1, 1) });
	EXPECT_TRUE(Vector2(call_on(t, "get_scale", {})).is_equal_approx(Vector2(1, -1)));
	call_on(t, "set_skew", { 0.25 });
	EXPECT_NEAR(double(call_on(t, "get_skew", {})), 0.25, 1e-6);
	EXPECT_EQ(Transform2D(t).get_origin(), Vector2(5, 6));

	// The constant form refuses them and leaves the value alone.
	const Variant before = t;
	CE error;
	call_on(t, "set_rotation", { 1 }, &error, true);
	EXPECT_EQ(error.error, CE::CALL_ERROR_METHOD_NOT_CONST);
	EXPECT_EQ(t, before);
	EXPECT_EQ(call_on(t, "get_rotation", {}, &error, true), Variant(0.0));
	EXPECT_EQ(error.error, CE::CALL_OK);
}

TEST_F(TransformMethodTest, ValidatedAndPointerCallsAgreeWithTheGenericCall) {
	const Variant::ValidatedBuiltInMethod validated = Variant::get_validated_builtin_method(Variant::AABB, StringName("get_endpoint"));
	const Variant::PTRBuiltInMethod ptr = Variant::get_ptr_builtin_method(Variant::AABB, StringName("get_endpoint"));
	ASSERT_TRUE(validated && ptr);
	Variant box = AABB(Vector3(1, 2, 3), Vector3(1, 1, 1));
	const Variant idx = 6;
	const Variant *args[] = { &idx };
	Variant r = Vector3();
	validated(&box, args, 1, &r);
	EXPECT_EQ(r, Variant(Vector3(2, 3, 3)));
	AABB raw(Vector3(1, 2, 3), Vector3(1, 1, 1));
	const int64_t raw_idx = 1;
	const void *raw_args[] = { &raw_idx };
	Vector3 out;
	ptr(&raw, raw_args, &out, 1);
	EXPECT_EQ(out, Vector3(1, 2, 4));
}

// Failures: the math layer's reports reach the caller unchanged; call errors come from the
// argument checks.

TEST_F(TransformMethodTest, Reports) {
	const struct {
		Variant base;
		const char *method;
		std::vector<Variant> args;
		Variant expected;
		const char *function;
		const char *error;
		const char *message;
	} cases[] = {
		{ Basis(), "get_euler", { 6 }, Vector3(), "get_euler", "Method/function failed. Returning: Vector3()", "Invalid parameter for get_euler(order)" },
		{ Basis(), "get_euler", { -1 }, Vector3(), "get_euler", "Method/function failed. Returning: Vector3()", "Invalid parameter for get_euler(order)" },
		{ Basis(), "get_euler", { int64_t(1) << 40 }, Vector3(), "get_euler", "Method/function failed. Returning: Vector3()", "Invalid parameter for get_euler(order)" },
		{ Basis(), "from_euler", { Vector3(1, 2, 3), 6 }, Basis(), "set_euler", "Method/function failed.", "Invalid order parameter for set_euler(vec3,order)" },
		{ Basis(), "rotated", { Vector3(0, 2, 0), 1 }, Basis(), "set_axis_angle", "Condition \"!p_axis.is_normalized()\" is true.", "The axis Vector3 must be normalized." },
		{ Basis(), "looking_at", { Vector3(0, 1, 0) }, Basis(), "looking_at", "Condition \"v_x.is_equal_approx(Vector3())\" is true. Returning: Basis()", "The target vector and up vector can't be parallel to each other." },
		{ Basis(), "looking_at", { Vector3() }, Basis(), "looking_at", "Condition \"p_target.is_equal_approx(Vector3())\" is true. Returning: Basis()", "The target vector can't be zero." },
		{ Basis(0, 0, 0, 0, 1, 0, 0, 0, 1), "inverse", {}, Basis(0, 0, 0, 0, 1, 0, 0, 0, 1), "invert", "Condition \"det == 0\" is true.", "" },
		{ Transform2D(1, 2, 2, 4, 5, 6), "affine_inverse", {}, Transform2D(1, 2, 2, 4, 5, 6), "affine_invert", "Condition \"det == 0\" is true.", "" },
		{ AABB(Vector3(), Vector3(1, 1, 1)), "get_endpoint", { 8 }, Vector3(), "get_endpoint", "Method/function failed. Returning: Vector3()", "" },
		{ AABB(Vector3(), Vector3(-1, 1, 1)), "has_point", { Vector3() }, false, "has_point", "AABB size is negative, this is not supported. Use AABB.abs() to get an AABB with a positive size.", "" },
	};
	for (const auto &c : cases) {
		ReportCapture rc;
		EXPECT_EQ(call_on_copy(c.base, c.method, c.args), c.expected) << c.method;
		ASSERT_EQ(rc.count(), 1u) << c.method;
		EXPECT_EQ(rc.reports[0].function, c.function);
		EXPECT_EQ(rc.reports[0].error, c.error);
		EXPECT_EQ(rc.reports[0].message, c.message);
	}
	// A scaled basis has no quaternion: slerp reports it and still scales the rows.
	ReportCapture rc;
	const Basis slerped = call_on_copy(Basis::from_scale(Vector3(2, 2, 2)), "slerp", { Basis::from_scale(Vector3(2, 2, 2)), 0.5 });
	EXPECT_EQ(rc.count(), 2u);
	EXPECT_EQ(rc.reports[0].function, "get_quaternion");
	EXPECT_TRUE(slerped.is_equal_approx(Basis::from_scale(Vector3(2, 2, 2))));
}

TEST_F(TransformMethodTest, ArgumentErrors) {
	const struct {
		Variant base;
		const char *method;
		std::vector<Variant> args;
		CE::Error error;
		int argument;
		int expected;
	} cases[] = {
		{ Transform2D(), "rotated", {}, CE::CALL_ERROR_TOO_FEW_ARGUMENTS, 1, 0 },
		{ Transform2D(), "rotated", { 1, 2 }, CE::CALL_ERROR_TOO_MANY_ARGUMENTS, 1, 0 },
		{ Transform2D(), "looking_at", { Vector2(), 1 }, CE::CALL_ERROR_TOO_MANY_ARGUMENTS, 1, 0 },
		{ Basis(), "rotated", { Vector3(0, 1, 0) }, CE::CALL_ERROR_TOO_FEW_ARGUMENTS, 2, 0 },
		{ Basis(), "get_euler", { "YXZ" }, CE::CALL_ERROR_INVALID_ARGUMENT, 0, Variant::INT },
		{ AABB(), "merge", { Vector3() }, CE::CALL_ERROR_INVALID_ARGUMENT, 0, Variant::AABB },
		{ Transform3D(), "interpolate_with", { "x", "y" }, CE::CALL_ERROR_INVALID_ARGUMENT, 0, Variant::TRANSFORM3D },
		{ Transform3D(), "no_such_method", {}, CE::CALL_ERROR_INVALID_METHOD, 0, 0 },
	};
	for (const auto &c : cases) {
		Variant base = c.base;
		CE error;
		Variant r = 7;
		std::vector<const Variant *> ptrs;
		for (const Variant &v : c.args) {
			ptrs.push_back(&v);
		}
		base.callp(StringName(c.method), ptrs.data(), int(ptrs.size()), r, error);
		EXPECT_EQ(error.error, c.error) << c.method;
		if (c.error != CE::CALL_ERROR_INVALID_METHOD) {
			EXPECT_EQ(error.argument, c.argument) << c.method;
		}
		if (c.error == CE::CALL_ERROR_INVALID_ARGUMENT) {
			EXPECT_EQ(error.expected, c.expected) << c.method;
		}
		// Nothing ran: the result is untouched.
		EXPECT_EQ(r, Variant(7)) << c.method;
	}
}

TEST_F(TransformMethodTest, InterpolationsDiffer) {
	// Linear interpolation of a half turn collapses the x axis; the spherical one turns by a
	// quarter.
	const Transform3D half_turn(Basis(Vector3(0, 1, 0), (float)Math_PI), Vector3());
	const Transform3D linear = call_on_copy(Transform3D(), "interpolate_with", { half_turn, 0.5 });
	EXPECT_TRUE(linear.basis.get_column(0).is_equal_approx(Vector3()));
	const Transform3D spherical = call_on_copy(Transform3D(), "sphere_interpolate_with", { half_turn, 0.5 });
	EXPECT_NEAR(std::abs(spherical.basis.get_column(0).z), 1.0, 1e-5);
	EXPECT_TRUE(spherical.basis.is_rotation());
}
