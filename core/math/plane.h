#pragma once

// Plane of the points p with normal · p = d; p is in front (outside) when normal · p − d > 0.

#include "core/math/vector3.h"

class String;

struct Plane {
	Vector3 normal;
	real_t d = 0;

	_FORCE_INLINE_ real_t distance_to(const Vector3 &p_point) const { return normal.dot(p_point) - d; }
	_FORCE_INLINE_ bool is_point_over(const Vector3 &p_point) const { return normal.dot(p_point) > d; }
	_FORCE_INLINE_ bool has_point(const Vector3 &p_point, real_t p_tolerance = CMP_EPSILON) const { return Math::abs(normal.dot(p_point) - d) <= p_tolerance; }
	// The point of the plane nearest the origin (for a unit normal).
	Vector3 center() const { return normal * d; }
	// p_point moved along the normal onto the plane (for a unit normal).
	Vector3 project(const Vector3 &p_point) const { return p_point - normal * distance_to(p_point); }

	// Divides normal and d by the normal's length; a zero normal makes the whole plane zero.
	void normalize();
	Plane normalized() const;

	// The common point of three planes; false (r_result untouched) when they do not meet in one.
	bool intersect_3(const Plane &p_plane2, const Plane &p_plane3, Vector3 &r_result) const;
	// Where the ray from p_from along p_dir meets the plane; false when it runs parallel or the
	// plane lies behind it.
	bool intersects_ray(const Vector3 &p_from, const Vector3 &p_dir, Vector3 &r_result) const;
	// The crossing point of the segment; false when it is parallel or does not reach the plane.
	bool intersects_segment(const Vector3 &p_begin, const Vector3 &p_end, Vector3 &r_result) const;

	bool is_equal_approx(const Plane &p_plane) const { return normal.is_equal_approx(p_plane.normal) && Math::is_equal_approx(d, p_plane.d); }
	bool operator==(const Plane &p_plane) const { return normal == p_plane.normal && d == p_plane.d; }
	// Text for people, not for reading back.
	operator String() const;
	bool operator!=(const Plane &p_plane) const { return !(*this == p_plane); }

	Plane() {}
	Plane(const Vector3 &p_normal, real_t p_d)
		: normal(p_normal), d(p_d) {}
	Plane(real_t p_a, real_t p_b, real_t p_c, real_t p_d)
		: normal(p_a, p_b, p_c), d(p_d) {}
};
