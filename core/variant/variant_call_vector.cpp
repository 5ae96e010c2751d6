// Built-in methods of Vector2, Vector2i, Rect2, Rect2i, Vector3, Vector3i, Plane, Quaternion and Color.
//
// Each method is a bind of the math type's own function; the few adapters below exist where the
// script form differs from the engine form (an optional result, a side given as a plain int).

#include "core/math/basis.h"
#include "core/math/color.h"
#include "core/math/plane.h"
#include "core/math/quaternion.h"
#include "core/math/rect2.h"
#include "core/math/vector3.h"
#include "core/variant/variant_call_internal.h"

namespace {

// Any int is a side; the ones outside the four leave the rectangle as it is.
Rect2 rect2_grow_side(const Rect2 *p_self, int64_t p_side, real_t p_amount) {
	return p_self->grow_side(Side((int32_t)p_side), p_amount);
}

Rect2i rect2i_grow_side(const Rect2i *p_self, int64_t p_side, int32_t p_amount) {
	return p_self->grow_side(Side((int32_t)p_side), p_amount);
}

// The plane queries that may find no point answer nil then.
Variant plane_intersect_3(const Plane *p_self, const Plane &p_b, const Plane &p_c) {
	Vector3 result;
	return p_self->intersect_3(p_b, p_c, result) ? Variant(result) : Variant();
}

Variant plane_intersects_ray(const Plane *p_self, const Vector3 &p_from, const Vector3 &p_dir) {
	Vector3 result;
	return p_self->intersects_ray(p_from, p_dir, result) ? Variant(result) : Variant();
}

Variant plane_intersects_segment(const Plane *p_self, const Vector3 &p_from, const Vector3 &p_to) {
	Vector3 result;
	return p_self->intersects_segment(p_from, p_to, result) ? Variant(result) : Variant();
}

void register_vector2_methods() {
	bind_method<Vector2, &Vector2::angle>("angle");
	bind_method<Vector2, &Vector2::angle_to>("angle_to", sarray("to"));
	bind_method<Vector2, &Vector2::angle_to_point>("angle_to_point", sarray("to"));
	bind_method<Vector2, &Vector2::direction_to>("direction_to", sarray("to"));
	bind_method<Vector2, &Vector2::distance_to>("distance_to", sarray("to"));
	bind_method<Vector2, &Vector2::distance_squared_to>("distance_squared_to", sarray("to"));
	bind_method<Vector2, &Vector2::length>("length");
	bind_method<Vector2, &Vector2::length_squared>("length_squared");
	bind_method<Vector2, &Vector2::limit_length>("limit_length", sarray("length"), varray(1.0));
	bind_method<Vector2, &Vector2::normalized>("normalized");
	bind_method<Vector2, &Vector2::is_normalized>("is_normalized");
	bind_method<Vector2, &Vector2::is_equal_approx>("is_equal_approx", sarray("to"));
	bind_method<Vector2, &Vector2::posmod>("posmod", sarray("mod"));
	bind_method<Vector2, &Vector2::posmodv>("posmodv", sarray("modv"));
	bind_method<Vector2, &Vector2::project>("project", sarray("b"));
	bind_method<Vector2, &Vector2::lerp>("lerp", sarray("to", "weight"));
	bind_method<Vector2, &Vector2::slerp>("slerp", sarray("to", "weight"));
	bind_method<Vector2, &Vector2::cubic_interpolate>("cubic_interpolate", sarray("b", "pre_a", "post_b", "weight"));
	bind_method<Vector2, &Vector2::bezier_interpolate>("bezier_interpolate", sarray("control_1", "control_2", "end", "t"));
	bind_method<Vector2, &Vector2::max_axis_index>("max_axis_index");
	bind_method<Vector2, &Vector2::min_axis_index>("min_axis_index");
	bind_method<Vector2, &Vector2::move_toward>("move_toward", sarray("to", "delta"));
	bind_method<Vector2, &Vector2::rotated>("rotated", sarray("angle"));
	bind_method<Vector2, &Vector2::orthogonal>("orthogonal");
	bind_method<Vector2, &Vector2::floor>("floor");
	bind_method<Vector2, &Vector2::ceil>("ceil");
	bind_method<Vector2, &Vector2::round>("round");
	bind_method<Vector2, &Vector2::aspect>("aspect");
	bind_method<Vector2, &Vector2::dot>("dot", sarray("with"));
	bind_method<Vector2, &Vector2::slide>("slide", sarray("n"));
	bind_method<Vector2, &Vector2::bounce>("bounce", sarray("n"));
	bind_method<Vector2, &Vector2::reflect>("reflect", sarray("n"));
	bind_method<Vector2, &Vector2::cross>("cross", sarray("with"));
	bind_method<Vector2, &Vector2::abs>("abs");
	bind_method<Vector2, &Vector2::sign>("sign");
	bind_method<Vector2, &Vector2::clamp>("clamp", sarray("min", "max"));
	bind_method<Vector2, &Vector2::snapped>("snapped", sarray("step"));
	bind_static_const<Vector2, &Vector2::from_angle>("from_angle", sarray("angle"));
}

void register_vector2i_methods() {
	bind_method<Vector2i, &Vector2i::aspect>("aspect");
	bind_method<Vector2i, &Vector2i::max_axis_index>("max_axis_index");
	bind_method<Vector2i, &Vector2i::min_axis_index>("min_axis_index");
	bind_method<Vector2i, &Vector2i::length>("length");
	bind_method<Vector2i, &Vector2i::length_squared>("length_squared");
	bind_method<Vector2i, &Vector2i::sign>("sign");
	bind_method<Vector2i, &Vector2i::abs>("abs");
	bind_method<Vector2i, &Vector2i::clamp>("clamp", sarray("min", "max"));
}

void register_rect2_methods() {
	bind_method<Rect2, &Rect2::get_center>("get_center");
	bind_method<Rect2, &Rect2::get_area>("get_area");
	bind_method<Rect2, &Rect2::has_no_area>("has_no_area");
	bind_method<Rect2, &Rect2::has_point>("has_point", sarray("point"));
	bind_method<Rect2, &Rect2::is_equal_approx>("is_equal_approx", sarray("rect"));
	bind_method<Rect2, &Rect2::intersects>("intersects", sarray("b", "include_borders"), varray(false));
	bind_method<Rect2, &Rect2::encloses>("encloses", sarray("b"));
	bind_method<Rect2, &Rect2::intersection>("intersection", sarray("b"));
	bind_method<Rect2, &Rect2::merge>("merge", sarray("b"));
	bind_method<Rect2, &Rect2::expand>("expand", sarray("to"));
	bind_method<Rect2, &Rect2::grow>("grow", sarray("amount"));
	bind_function<Rect2, rect2_grow_side>("grow_side", sarray("side", "amount"));
	bind_method<Rect2, &Rect2::grow_individual>("grow_individual", sarray("left", "top", "right", "bottom"));
	bind_method<Rect2, &Rect2::abs>("abs");
}

void register_rect2i_methods() {
	bind_method<Rect2i, &Rect2i::get_center>("get_center");
	bind_method<Rect2i, &Rect2i::get_area>("get_area");
	bind_method<Rect2i, &Rect2i::has_no_area>("has_no_area");
	bind_method<Rect2i, &Rect2i::has_point>("has_point", sarray("point"));
	bind_method<Rect2i, &Rect2i::intersects>("intersects", sarray("b"));
	bind_method<Rect2i, &Rect2i::encloses>("encloses", sarray("b"));
	bind_method<Rect2i, &Rect2i::intersection>("intersection", sarray("b"));
	bind_method<Rect2i, &Rect2i::merge>("merge", sarray("b"));
	bind_method<Rect2i, &Rect2i::expand>("expand", sarray("to"));
	bind_method<Rect2i, &Rect2i::grow>("grow", sarray("amount"));
	bind_function<Rect2i, rect2i_grow_side>("grow_side", sarray("side", "amount"));
	bind_method<Rect2i, &Rect2i::grow_individual>("grow_individual", sarray("left", "top", "right", "bottom"));
	bind_method<Rect2i, &Rect2i::abs>("abs");
}

void register_vector3_methods() {
	bind_method<Vector3, &Vector3::min_axis_index>("min_axis_index");
	bind_method<Vector3, &Vector3::max_axis_index>("max_axis_index");
	bind_method<Vector3, &Vector3::angle_to>("angle_to", sarray("to"));
	bind_method<Vector3, &Vector3::signed_angle_to>("signed_angle_to", sarray("to", "axis"));
	bind_method<Vector3, &Vector3::direction_to>("direction_to", sarray("to"));
	bind_method<Vector3, &Vector3::distance_to>("distance_to", sarray("to"));
	bind_method<Vector3, &Vector3::distance_squared_to>("distance_squared_to", sarray("to"));
	bind_method<Vector3, &Vector3::length>("length");
	bind_method<Vector3, &Vector3::length_squared>("length_squared");
	bind_method<Vector3, &Vector3::limit_length>("limit_length", sarray("length"), varray(1.0));
	bind_method<Vector3, &Vector3::normalized>("normalized");
	bind_method<Vector3, &Vector3::is_normalized>("is_normalized");
	bind_method<Vector3, &Vector3::is_equal_approx>("is_equal_approx", sarray("to"));
	bind_method<Vector3, &Vector3::inverse>("inverse");
	bind_method<Vector3, &Vector3::clamp>("clamp", sarray("min", "max"));
	bind_method<Vector3, &Vector3::snapped>("snapped", sarray("step"));
	bind_method<Vector3, &Vector3::rotated>("rotated", sarray("axis", "angle"));
	bind_method<Vector3, &Vector3::lerp>("lerp", sarray("to", "weight"));
	bind_method<Vector3, &Vector3::slerp>("slerp", sarray("to", "weight"));
	bind_method<Vector3, &Vector3::cubic_interpolate>("cubic_interpolate", sarray("b", "pre_a", "post_b", "weight"));
	bind_method<Vector3, &Vector3::bezier_interpolate>("bezier_interpolate", sarray("control_1", "control_2", "end", "t"));
	bind_method<Vector3, &Vector3::move_toward>("move_toward", sarray("to", "delta"));
	bind_method<Vector3, &Vector3::dot>("dot", sarray("with"));
	bind_method<Vector3, &Vector3::cross>("cross", sarray("with"));
	bind_method<Vector3, &Vector3::outer>("outer", sarray("with"));
	bind_method<Vector3, &Vector3::abs>("abs");
	bind_method<Vector3, &Vector3::floor>("floor");
	bind_method<Vector3, &Vector3::ceil>("ceil");
	bind_method<Vector3, &Vector3::round>("round");
	bind_method<Vector3, &Vector3::posmod>("posmod", sarray("mod"));
	bind_method<Vector3, &Vector3::posmodv>("posmodv", sarray("modv"));
	bind_method<Vector3, &Vector3::project>("project", sarray("b"));
	bind_method<Vector3, &Vector3::slide>("slide", sarray("n"));
	bind_method<Vector3, &Vector3::bounce>("bounce", sarray("n"));
	bind_method<Vector3, &Vector3::reflect>("reflect", sarray("n"));
	bind_method<Vector3, &Vector3::sign>("sign");
	bind_method<Vector3, &Vector3::octahedron_encode>("octahedron_encode");
	bind_static_const<Vector3, &Vector3::octahedron_decode>("octahedron_decode", sarray("uv"));
}

void register_vector3i_methods() {
	bind_method<Vector3i, &Vector3i::min_axis_index>("min_axis_index");
	bind_method<Vector3i, &Vector3i::max_axis_index>("max_axis_index");
	bind_method<Vector3i, &Vector3i::length>("length");
	bind_method<Vector3i, &Vector3i::length_squared>("length_squared");
	bind_method<Vector3i, &Vector3i::sign>("sign");
	bind_method<Vector3i, &Vector3i::abs>("abs");
	bind_method<Vector3i, &Vector3i::clamp>("clamp", sarray("min", "max"));
}

void register_plane_methods() {
	bind_method<Plane, &Plane::normalized>("normalized");
	bind_method<Plane, &Plane::center>("center");
	bind_method<Plane, &Plane::is_equal_approx>("is_equal_approx", sarray("to_plane"));
	// The argument is a point; "plane" is its registered name.
	bind_method<Plane, &Plane::is_point_over>("is_point_over", sarray("plane"));
	bind_method<Plane, &Plane::distance_to>("distance_to", sarray("point"));
	bind_method<Plane, &Plane::has_point>("has_point", sarray("point", "epsilon"), varray(1e-05));
	bind_method<Plane, &Plane::project>("project", sarray("point"));
	bind_function<Plane, plane_intersect_3>("intersect_3", sarray("b", "c"));
	bind_function<Plane, plane_intersects_ray>("intersects_ray", sarray("from", "dir"));
	bind_function<Plane, plane_intersects_segment>("intersects_segment", sarray("from", "to"));
}

void register_quaternion_methods() {
	bind_method<Quaternion, &Quaternion::length>("length");
	bind_method<Quaternion, &Quaternion::length_squared>("length_squared");
	bind_method<Quaternion, &Quaternion::normalized>("normalized");
	bind_method<Quaternion, &Quaternion::is_normalized>("is_normalized");
	bind_method<Quaternion, &Quaternion::is_equal_approx>("is_equal_approx", sarray("to"));
	bind_method<Quaternion, &Quaternion::inverse>("inverse");
	bind_method<Quaternion, &Quaternion::log>("log");
	bind_method<Quaternion, &Quaternion::exp>("exp");
	bind_method<Quaternion, &Quaternion::angle_to>("angle_to", sarray("to"));
	bind_method<Quaternion, &Quaternion::dot>("dot", sarray("with"));
	bind_method<Quaternion, &Quaternion::slerp>("slerp", sarray("to", "weight"));
	bind_method<Quaternion, &Quaternion::slerpni>("slerpni", sarray("to", "weight"));
	bind_method<Quaternion, &Quaternion::cubic_slerp>("cubic_slerp", sarray("b", "pre_a", "post_b", "weight"));
	bind_method<Quaternion, &Quaternion::get_euler>("get_euler");
	bind_method<Quaternion, &Quaternion::get_axis>("get_axis");
	bind_method<Quaternion, &Quaternion::get_angle>("get_angle");
}

void register_color_methods() {
	bind_method<Color, &Color::to_argb32>("to_argb32");
	bind_method<Color, &Color::to_abgr32>("to_abgr32");
	bind_method<Color, &Color::to_rgba32>("to_rgba32");
	bind_method<Color, &Color::to_argb64>("to_argb64");
	bind_method<Color, &Color::to_abgr64>("to_abgr64");
	bind_method<Color, &Color::to_rgba64>("to_rgba64");
	bind_method<Color, &Color::to_html>("to_html", sarray("with_alpha"), varray(true));
	bind_method<Color, &Color::clamp>("clamp", sarray("min", "max"), varray(Color(0, 0, 0, 0), Color(1, 1, 1, 1)));
	bind_method<Color, &Color::inverted>("inverted");
	bind_method<Color, &Color::lerp>("lerp", sarray("to", "weight"));
	bind_method<Color, &Color::lightened>("lightened", sarray("amount"));
	bind_method<Color, &Color::darkened>("darkened", sarray("amount"));
	bind_method<Color, &Color::blend>("blend", sarray("over"));
	bind_method<Color, &Color::get_luminance>("get_luminance");
	bind_method<Color, &Color::srgb_to_linear>("srgb_to_linear");
	bind_method<Color, &Color::linear_to_srgb>("linear_to_srgb");
	bind_method<Color, &Color::is_equal_approx>("is_equal_approx", sarray("to"));
	bind_static_const<Color, &Color::hex>("hex", sarray("hex"));
	bind_static_const<Color, &Color::hex64>("hex64", sarray("hex"));
	bind_static_const<Color, &Color::html>("html", sarray("rgba"));
	bind_static_const<Color, &Color::html_is_valid>("html_is_valid", sarray("color"));
	bind_static_const<Color, &Color::find_named_color>("find_named_color", sarray("name"));
	bind_static_const<Color, &Color::get_named_color_count>("get_named_color_count");
	bind_static_const<Color, &Color::get_named_color_name>("get_named_color_name", sarray("idx"));
	bind_static_const<Color, &Color::get_named_color>("get_named_color", sarray("idx"));
	bind_static_const<Color, &Color::from_string>("from_string", sarray("str", "default"));
	bind_static_const<Color, &Color::from_hsv>("from_hsv", sarray("h", "s", "v", "alpha"), varray(1.0));
	bind_static_const<Color, &Color::from_ok_hsl>("from_ok_hsl", sarray("h", "s", "l", "alpha"), varray(1.0));
	bind_static_const<Color, &Color::from_rgbe9995>("from_rgbe9995", sarray("rgbe"));
}

} // namespace

void register_vector_methods() {
	register_vector2_methods();
	register_vector2i_methods();
	register_rect2_methods();
	register_rect2i_methods();
	register_vector3_methods();
	register_vector3i_methods();
	register_plane_methods();
	register_quaternion_methods();
	register_color_methods();
}
