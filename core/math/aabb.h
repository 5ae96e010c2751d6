#pragma once

// Axis-aligned box spanning position … position + size. Sizes are expected non-negative: the
// operations report a negative size and then compute with the values as they are.

#include "core/math/vector3.h"

class String;
struct Plane;

struct AABB {
	Vector3 position;
	Vector3 size;

	_FORCE_INLINE_ Vector3 get_end() const { return position + size; }
	_FORCE_INLINE_ void set_end(const Vector3 &p_end) { size = p_end - position; }
	_FORCE_INLINE_ bool has_negative_size() const { return size.x < 0 || size.y < 0 || size.z < 0; }
	_FORCE_INLINE_ Vector3 get_center() const { return position + size * 0.5f; }
	_FORCE_INLINE_ real_t get_volume() const { return size.x * size.y * size.z; }
	_FORCE_INLINE_ bool has_no_volume() const { return size.x <= 0 || size.y <= 0 || size.z <= 0; }
	_FORCE_INLINE_ bool has_no_surface() const { return size.x <= 0 && size.y <= 0 && size.z <= 0; }
	// The same box with every size component made non-negative.
	AABB abs() const;

	// Every face belongs to the box.
	bool has_point(const Vector3 &p_point) const;
	// Boxes that only touch do not intersect.
	bool intersects(const AABB &p_with) const;
	// The far faces must lie strictly beyond p_with's: a box does not enclose itself.
	bool encloses(const AABB &p_with) const;
	// Whether the corners lie on both sides of the plane (a corner on it counts as below).
	bool intersects_plane(const Plane &p_plane) const;

	// p_by added on every side.
	void grow_by(real_t p_by);
	AABB grow(real_t p_by) const;
	// The corner furthest along p_dir (the near face on axes where p_dir is not positive).
	Vector3 get_support(const Vector3 &p_dir) const;
	// Ties go to the lower axis.
	int get_longest_axis_index() const;
	Vector3 get_longest_axis() const;
	real_t get_longest_axis_size() const;
	int get_shortest_axis_index() const;
	Vector3 get_shortest_axis() const;
	real_t get_shortest_axis_size() const;
	// Corner p_idx (0–7): bit 2 takes the far x, bit 1 the far y, bit 0 the far z.
	Vector3 get_endpoint(int p_idx) const;

	// Slab test of the ray from p_from along p_dir (any length, zero included). r_clip gets the
	// entry point, or p_from itself when the ray starts inside the box.
	bool intersects_ray(const Vector3 &p_from, const Vector3 &p_dir, Vector3 *r_clip = nullptr) const;

	// Boxes that only touch give a box of zero thickness; disjoint ones the all-zero box.
	AABB intersection(const AABB &p_with) const;
	// Grows to include p_point.
	inline void expand_to(const Vector3 &p_point);
	AABB expand(const Vector3 &p_point) const;
	// Grows to include p_with; there is no special case for empty boxes.
	void merge_with(const AABB &p_with);
	AABB merge(const AABB &p_with) const;
	// Slab clipping; r_clip gets the entry point and r_normal the face crossed (zero when the
	// segment starts inside).
	bool intersects_segment(const Vector3 &p_from, const Vector3 &p_to, Vector3 *r_clip = nullptr, Vector3 *r_normal = nullptr) const;

	bool is_equal_approx(const AABB &p_aabb) const { return position.is_equal_approx(p_aabb.position) && size.is_equal_approx(p_aabb.size); }
	bool operator==(const AABB &p_aabb) const { return position == p_aabb.position && size == p_aabb.size; }
	// Text for people, not for reading back.
	operator String() const;
	bool operator!=(const AABB &p_aabb) const { return !(*this == p_aabb); }

	AABB() {}
	AABB(const Vector3 &p_position, const Vector3 &p_size)
		: position(p_position), size(p_size) {}
};

inline void AABB::expand_to(const Vector3 &p_point) {
	if (unlikely(has_negative_size())) {
		ERR_PRINT("AABB size is negative, this is not supported. Use AABB.abs() to get an AABB with a positive size.");
	}
	const Vector3 begin = position.min(p_point);
	const Vector3 end = get_end().max(p_point);
	position = begin;
	size = end - begin;
}
