#include "core/math/aabb.h"

#include "core/math/plane.h"
#include "core/math/segment_box_clip.h"

#define AABB_NEGATIVE_SIZE_TEXT "AABB size is negative, this is not supported. Use AABB.abs() to get an AABB with a positive size."

AABB AABB::abs() const {
	return AABB(position + size.min(Vector3()), size.abs());
}

bool AABB::has_point(const Vector3 &p_point) const {
	if (unlikely(has_negative_size())) {
		ERR_PRINT(AABB_NEGATIVE_SIZE_TEXT);
	}
	const Vector3 end = get_end();
	for (int i = 0; i < 3; i++) {
		if (p_point[i] < position[i] || p_point[i] > end[i]) {
			return false;
		}
	}
	return true;
}

bool AABB::intersects(const AABB &p_with) const {
	if (unlikely(has_negative_size() || p_with.has_negative_size())) {
		ERR_PRINT(AABB_NEGATIVE_SIZE_TEXT);
	}
	const Vector3 end = get_end();
	const Vector3 with_end = p_with.get_end();
	for (int i = 0; i < 3; i++) {
		if (position[i] >= with_end[i] || p_with.position[i] >= end[i]) {
			return false;
		}
	}
	return true;
}

bool AABB::encloses(const AABB &p_with) const {
	if (unlikely(has_negative_size() || p_with.has_negative_size())) {
		ERR_PRINT(AABB_NEGATIVE_SIZE_TEXT);
	}
	const Vector3 end = get_end();
	const Vector3 with_end = p_with.get_end();
	for (int i = 0; i < 3; i++) {
		if (!(position[i] <= p_with.position[i] && end[i] > with_end[i])) {
			return false;
		}
	}
	return true;
}

bool AABB::intersects_plane(const Plane &p_plane) const {
	bool over = false;
	bool under = false;
	for (int i = 0; i < 8; i++) {
		if (p_plane.distance_to(get_endpoint(i)) > 0) {
			over = true;
		} else {
			under = true;
		}
	}
	return over && under;
}

void AABB::grow_by(real_t p_by) {
	position -= Vector3(p_by, p_by, p_by);
	size += Vector3(p_by, p_by, p_by) * 2.0f;
}

AABB AABB::grow(real_t p_by) const {
	AABB a = *this;
	a.grow_by(p_by);
	return a;
}

Vector3 AABB::get_support(const Vector3 &p_dir) const {
	const Vector3 end = get_end();
	return Vector3(p_dir.x > 0 ? end.x : position.x, p_dir.y > 0 ? end.y : position.y, p_dir.z > 0 ? end.z : position.z);
}

int AABB::get_longest_axis_index() const {
	int axis = 0;
	real_t longest = size.x;
	if (size.y > longest) {
		axis = 1;
		longest = size.y;
	}
	if (size.z > longest) {
		axis = 2;
	}
	return axis;
}

Vector3 AABB::get_longest_axis() const {
	Vector3 v;
	v[get_longest_axis_index()] = 1;
	return v;
}

real_t AABB::get_longest_axis_size() const {
	return MAX(size.x, MAX(size.y, size.z));
}

int AABB::get_shortest_axis_index() const {
	int axis = 0;
	real_t shortest = size.x;
	if (size.y < shortest) {
		axis = 1;
		shortest = size.y;
	}
	if (size.z < shortest) {
		axis = 2;
	}
	return axis;
}

Vector3 AABB::get_shortest_axis() const {
	Vector3 v;
	v[get_shortest_axis_index()] = 1;
	return v;
}

real_t AABB::get_shortest_axis_size() const {
	return MIN(size.x, MIN(size.y, size.z));
}

Vector3 AABB::get_endpoint(int p_idx) const {
	if (p_idx < 0 || p_idx > 7) {
		ERR_FAIL_V(Vector3());
	}
	return position + Vector3((p_idx & 4) ? size.x : 0, (p_idx & 2) ? size.y : 0, (p_idx & 1) ? size.z : 0);
}

AABB AABB::intersection(const AABB &p_with) const {
	if (unlikely(has_negative_size() || p_with.has_negative_size())) {
		ERR_PRINT(AABB_NEGATIVE_SIZE_TEXT);
	}
	const Vector3 src_min = position;
	const Vector3 src_max = get_end();
	const Vector3 dst_min = p_with.position;
	const Vector3 dst_max = p_with.get_end();
	Vector3 lo;
	Vector3 hi;
	for (int i = 0; i < 3; i++) {
		if (src_min[i] > dst_max[i] || dst_min[i] > src_max[i]) {
			return AABB();
		}
		lo[i] = MAX(src_min[i], dst_min[i]);
		hi[i] = MIN(src_max[i], dst_max[i]);
	}
	return AABB(lo, hi - lo);
}

AABB AABB::expand(const Vector3 &p_point) const {
	AABB a = *this;
	a.expand_to(p_point);
	return a;
}

void AABB::merge_with(const AABB &p_with) {
	if (unlikely(has_negative_size() || p_with.has_negative_size())) {
		ERR_PRINT(AABB_NEGATIVE_SIZE_TEXT);
	}
	const Vector3 begin = position.min(p_with.position);
	const Vector3 end = get_end().max(p_with.get_end());
	position = begin;
	size = end - begin;
}

AABB AABB::merge(const AABB &p_with) const {
	AABB a = *this;
	a.merge_with(p_with);
	return a;
}

bool AABB::intersects_ray(const Vector3 &p_from, const Vector3 &p_dir, Vector3 *r_clip) const {
	if (unlikely(has_negative_size())) {
		ERR_PRINT(AABB_NEGATIVE_SIZE_TEXT);
	}
	real_t near = -1e20;
	real_t far = 1e20;
	const Vector3 end = get_end();
	for (int i = 0; i < 3; i++) {
		if (p_dir[i] == 0) {
			if (p_from[i] < position[i] || p_from[i] > end[i]) {
				return false;
			}
			continue;
		}
		real_t t1 = (position[i] - p_from[i]) / p_dir[i];
		real_t t2 = (end[i] - p_from[i]) / p_dir[i];
		if (t1 > t2) {
			SWAP(t1, t2);
		}
		near = MAX(near, t1);
		far = MIN(far, t2);
		if (near > far || far < 0) {
			return false;
		}
	}
	if (r_clip) {
		*r_clip = near >= 0 ? p_from + p_dir * near : p_from;
	}
	return true;
}

bool AABB::intersects_segment(const Vector3 &p_from, const Vector3 &p_to, Vector3 *r_clip, Vector3 *r_normal) const {
	if (unlikely(has_negative_size())) {
		ERR_PRINT(AABB_NEGATIVE_SIZE_TEXT);
	}
	real_t t;
	int axis;
	real_t sign;
	if (!clip_segment_to_box(p_from, p_to, position, get_end(), 3, t, axis, sign)) {
		return false;
	}
	if (r_normal) {
		Vector3 normal;
		normal[axis] = sign;
		*r_normal = normal;
	}
	if (r_clip) {
		*r_clip = p_from + (p_to - p_from) * t;
	}
	return true;
}
