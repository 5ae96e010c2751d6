#include "core/math/rect2.h"

#include "core/math/segment_box_clip.h"
#include "core/math/transform_2d.h"

#define RECT2_NEGATIVE_SIZE_TEXT "Rect2 size is negative, this is not supported. Use Rect2.abs() to get a Rect2 with a positive size."

Rect2i::operator Rect2() const {
	return Rect2(Vector2(position), Vector2(size));
}

bool Rect2::intersects_segment(const Vector2 &p_from, const Vector2 &p_to, Vector2 *r_pos, Vector2 *r_normal) const {
	if (unlikely(has_negative_size())) {
		ERR_PRINT(RECT2_NEGATIVE_SIZE_TEXT);
	}
	real_t t;
	int axis;
	real_t sign;
	if (!clip_segment_to_box(p_from, p_to, position, get_end(), 2, t, axis, sign)) {
		return false;
	}
	if (r_normal) {
		Vector2 normal;
		normal[axis] = sign;
		*r_normal = normal;
	}
	if (r_pos) {
		*r_pos = p_from + (p_to - p_from) * t;
	}
	return true;
}

bool Rect2::intersects_transformed(const Transform2D &p_xform, const Rect2 &p_rect) const {
	if (unlikely(has_negative_size() || p_rect.has_negative_size())) {
		ERR_PRINT(RECT2_NEGATIVE_SIZE_TEXT);
	}
	const Vector2 xf_points[4] = {
		p_xform.xform(p_rect.position),
		p_xform.xform(Vector2(p_rect.position.x + p_rect.size.x, p_rect.position.y)),
		p_xform.xform(Vector2(p_rect.position.x, p_rect.position.y + p_rect.size.y)),
		p_xform.xform(Vector2(p_rect.position.x + p_rect.size.x, p_rect.position.y + p_rect.size.y)),
	};

	// Our own axes first: all four corners on the far side of one edge.
	const Vector2 end = get_end();
	bool all_below = true, all_above = true, all_left = true, all_right = true;
	for (const Vector2 &p : xf_points) {
		all_below = all_below && p.y <= position.y;
		all_above = all_above && p.y >= end.y;
		all_left = all_left && p.x <= position.x;
		all_right = all_right && p.x >= end.x;
	}
	if (all_below || all_above || all_left || all_right) {
		return false;
	}

	// Then the placed rectangle's axes.
	const Vector2 own_points[4] = {
		position,
		Vector2(position.x + size.x, position.y),
		Vector2(position.x, position.y + size.y),
		end,
	};
	for (int a = 0; a < 2; a++) {
		const Vector2 &axis = p_xform.columns[a];
		real_t own_min = own_points[0].dot(axis);
		real_t own_max = own_min;
		real_t xf_min = xf_points[0].dot(axis);
		real_t xf_max = xf_min;
		for (int i = 1; i < 4; i++) {
			const real_t d = own_points[i].dot(axis);
			own_min = MIN(own_min, d);
			own_max = MAX(own_max, d);
			const real_t e = xf_points[i].dot(axis);
			xf_min = MIN(xf_min, e);
			xf_max = MAX(xf_max, e);
		}
		if (own_min > xf_max || xf_min > own_max) {
			return false;
		}
	}
	return true;
}
