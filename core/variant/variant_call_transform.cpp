// Built-in methods of Transform2D, Basis, AABB and Transform3D, registered type after type in
// the order scripts list them. Most rows bind the math type's own member; the few free functions
// below adapt an argument or a result the member does not take or give as scripts see it.

#include "core/variant/variant_call_internal.h"

namespace {

// The Euler order arrives as a 64-bit int. Orders the enumeration does not name go in as 6, a
// value it can still hold, so the math layer reports them and no out-of-range enum is formed.
EulerOrder euler_order(int64_t p_order) {
	return (p_order >= EULER_ORDER_XYZ && p_order <= EULER_ORDER_ZYX) ? EulerOrder(p_order) : EulerOrder(EULER_ORDER_ZYX + 1);
}

Vector3 basis_get_euler(const Basis *p_self, int64_t p_order) {
	return p_self->get_euler(euler_order(p_order));
}

Basis basis_from_euler(const Vector3 &p_euler, int64_t p_order) {
	return Basis::from_euler(p_euler, euler_order(p_order));
}

// The box tests give the hit point, or null for a miss.
Variant aabb_intersects_segment(const AABB *p_self, const Vector3 &p_from, const Vector3 &p_to) {
	Vector3 clip;
	if (p_self->intersects_segment(p_from, p_to, &clip)) {
		return clip;
	}
	return Variant();
}

// The entry point of the ray, or its start when it starts inside the box.
Variant aabb_intersects_ray(const AABB *p_self, const Vector3 &p_from, const Vector3 &p_dir) {
	Vector3 clip;
	if (p_self->intersects_ray(p_from, p_dir, &clip)) {
		return clip;
	}
	return Variant();
}

void register_transform_2d() {
	typedef Transform2D T;
	bind_method<T, &T::inverse>("inverse");
	bind_method<T, &T::affine_inverse>("affine_inverse");
	bind_method<T, &T::get_rotation>("get_rotation");
	bind_method<T, &T::get_origin>("get_origin");
	bind_method<T, &T::get_scale>("get_scale");
	bind_method<T, &T::get_skew>("get_skew");
	bind_method<T, &T::orthonormalized>("orthonormalized");
	bind_method<T, &T::rotated>("rotated", sarray("angle"));
	bind_method<T, &T::scaled>("scaled", sarray("scale"));
	bind_method<T, &T::translated>("translated", sarray("offset"));
	bind_method<T, &T::basis_xform>("basis_xform", sarray("v"));
	bind_method<T, &T::basis_xform_inv>("basis_xform_inv", sarray("v"));
	bind_method<T, &T::interpolate_with>("interpolate_with", sarray("xform", "weight"));
	bind_method<T, &T::is_equal_approx>("is_equal_approx", sarray("xform"));
	bind_method<T, &T::set_rotation>("set_rotation", sarray("rotation"));
	bind_method<T, &T::set_scale>("set_scale", sarray("scale"));
	bind_method<T, &T::set_skew>("set_skew", sarray("skew"));
	bind_method<T, &T::looking_at>("looking_at", sarray("target"), varray(Vector2()));
}

void register_basis() {
	typedef Basis T;
	bind_method<T, &T::inverse>("inverse");
	bind_method<T, &T::transposed>("transposed");
	bind_method<T, &T::orthonormalized>("orthonormalized");
	bind_method<T, &T::determinant>("determinant");
	bind_method<T, static_cast<Basis (Basis::*)(const Vector3 &, real_t) const>(&T::rotated)>("rotated", sarray("axis", "angle"));
	bind_method<T, &T::scaled>("scaled", sarray("scale"));
	bind_method<T, &T::get_scale>("get_scale");
	bind_function<T, basis_get_euler>("get_euler", sarray("order"), varray(int(EULER_ORDER_YXZ)));
	bind_method<T, &T::tdotx>("tdotx", sarray("with"));
	bind_method<T, &T::tdoty>("tdoty", sarray("with"));
	bind_method<T, &T::tdotz>("tdotz", sarray("with"));
	bind_method<T, &T::get_orthogonal_index>("get_orthogonal_index");
	bind_method<T, &T::slerp>("slerp", sarray("to", "weight"));
	bind_method<T, &T::is_equal_approx>("is_equal_approx", sarray("b"));
	bind_method<T, &T::get_rotation_quaternion>("get_rotation_quaternion");
	bind_static_const<T, &T::looking_at>("looking_at", sarray("target", "up"), varray(Vector3(0, 1, 0)));
	bind_static_const<T, &T::from_scale>("from_scale", sarray("scale"));
	bind_static_const<T, basis_from_euler>("from_euler", sarray("euler", "order"), varray(int(EULER_ORDER_YXZ)));
}

void register_aabb() {
	typedef AABB T;
	bind_method<T, &T::abs>("abs");
	bind_method<T, &T::get_center>("get_center");
	bind_method<T, &T::get_volume>("get_volume");
	bind_method<T, &T::has_no_volume>("has_no_volume");
	bind_method<T, &T::has_no_surface>("has_no_surface");
	bind_method<T, &T::has_point>("has_point", sarray("point"));
	bind_method<T, &T::is_equal_approx>("is_equal_approx", sarray("aabb"));
	bind_method<T, &T::intersects>("intersects", sarray("with"));
	bind_method<T, &T::encloses>("encloses", sarray("with"));
	bind_method<T, &T::intersects_plane>("intersects_plane", sarray("plane"));
	bind_method<T, &T::intersection>("intersection", sarray("with"));
	bind_method<T, &T::merge>("merge", sarray("with"));
	bind_method<T, &T::expand>("expand", sarray("to_point"));
	bind_method<T, &T::grow>("grow", sarray("by"));
	bind_method<T, &T::get_support>("get_support", sarray("dir"));
	bind_method<T, &T::get_longest_axis>("get_longest_axis");
	bind_method<T, &T::get_longest_axis_index>("get_longest_axis_index");
	bind_method<T, &T::get_longest_axis_size>("get_longest_axis_size");
	bind_method<T, &T::get_shortest_axis>("get_shortest_axis");
	bind_method<T, &T::get_shortest_axis_index>("get_shortest_axis_index");
	bind_method<T, &T::get_shortest_axis_size>("get_shortest_axis_size");
	bind_method<T, &T::get_endpoint>("get_endpoint", sarray("idx"));
	bind_function<T, aabb_intersects_segment>("intersects_segment", sarray("from", "to"));
	bind_function<T, aabb_intersects_ray>("intersects_ray", sarray("from", "dir"));
}

void register_transform_3d() {
	typedef Transform3D T;
	bind_method<T, &T::inverse>("inverse");
	bind_method<T, &T::affine_inverse>("affine_inverse");
	bind_method<T, &T::orthonormalized>("orthonormalized");
	bind_method<T, &T::rotated>("rotated", sarray("axis", "angle"));
	bind_method<T, &T::scaled>("scaled", sarray("scale"));
	bind_method<T, &T::translated>("translated", sarray("offset"));
	bind_method<T, &T::looking_at>("looking_at", sarray("target", "up"), varray(Vector3(0, 1, 0)));
	bind_method<T, &T::sphere_interpolate_with>("sphere_interpolate_with", sarray("xform", "weight"));
	bind_method<T, &T::interpolate_with>("interpolate_with", sarray("xform", "weight"));
	bind_method<T, &T::is_equal_approx>("is_equal_approx", sarray("xform"));
}

} // namespace

void register_transform_methods() {
	register_transform_2d();
	register_basis();
	register_aabb();
	register_transform_3d();
}
