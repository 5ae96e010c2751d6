#include "core/math/rect2.h"

#include "core/math/segment_box_clip.h"
#include "core/math/transform_2d.h"

#define RECT2_NEGATIVE_SIZE_TEXT "Rect2 size is negative, this is not supported. Use Rect2.abs() to get a Rect2 with a positive size."

Rect2i::operator Rect2() const {
	return Rect2(Vector2(position), Vector2(size));
}

bool Rect2::has_point(const Vector2 &p_point) const {
	if (unlikely(has_negative_size())) {
		ERR_PRINT(RECT2_NEGATIVE_SIZE_TEXT);
	}
	if (p_point.x < position.x || p_point.y < position.y) {
		return false;
	}
	return p_point.x < position.x + size.x && p_point.y < position.y + size.y;
}

bool Rect2::intersects(const Rect2 &p_rect, bool p_include_borders) const {
	if (unlikely(has_negative_size() || p_rect.has_negative_size())) {
		ERR_PRINT(RECT2_NEGATIVE_SIZE_TEXT);
	}
	const Vector2 end = get_end();
	const Vector2 other_end = p_rect.get_end();
	if (p_include_borders) {
		return !(position.x > other_end.x || p_rect.position.x > end.x || position.y > other_end.y || p_rect.position.y > end.y);
	}
	return !(position.x >= other_end.x || p_rect.position.x >= end.x || position.y >= other_end.y || p_rect.position.y >= end.y);
}

bool Rect2::encloses(const Rect2 &p_rect) const {
	if (unlikely(has_negative_size() || p_rect.has_negative_size())) {
		ERR_PRINT(RECT2_NEGATIVE_SIZE_TEXT);
	}
	const Vector2 end = get_end();
	const Vector2 other_end = p_rect.get_end();
	return p_rect.position.x >= position.x && p_rect.position.y >= position.y && other_end.x <= end.x && other_end.y <= end.y;
}

Rect2 Rect2::intersection(const Rect2 &p_rect) const {
	if (!intersects(p_rect)) {
		return Rect2();
	}
	const Vector2 begin = position.max(p_rect.position);
	return Rect2(begin, get_end().min(p_rect.get_end()) - begin);
}

Rect2 Rect2::merge(const Rect2 &p_rect) const {
	if (unlikely(has_negative_size() || p_rect.has_negative_size())) {
		ERR_PRINT(RECT2_NEGATIVE_SIZE_TEXT);
	}
	const Vector2 begin = position.min(p_rect.position);
	return Rect2(begin, get_end().max(p_rect.get_end()) - begin);
}

void Rect2::expand_to(const Vector2 &p_vector) {
	if (unlikely(has_negative_size())) {
		ERR_PRINT(RECT2_NEGATIVE_SIZE_TEXT);
	}
	const Vector2 begin = position.min(p_vector);
	const Vector2 end = get_end().max(p_vector);
	position = begin;
	size = end - begin;
}

Rect2 Rect2::expand(const Vector2 &p_vector) const {
	Rect2 r = *this;
	r.expand_to(p_vector);
	return r;
}

Rect2 Rect2::grow(real_t p_amount) const {
	return Rect2(position.x - p_amount, position.y - p_amount, size.x + p_amount * 2, size.y + p_amount * 2);
}

Rect2 Rect2::grow_side(Side p_side, real_t p_amount) const {
	switch (p_side) {
		case SIDE_LEFT:
			return grow_individual(p_amount, 0, 0, 0);
		case SIDE_TOP:
			return grow_individual(0, p_amount, 0, 0);
		case SIDE_RIGHT:
			return grow_individual(0, 0, p_amount, 0);
		case SIDE_BOTTOM:
			return grow_individual(0, 0, 0, p_amount);
	}
	return *this;
}

Rect2 Rect2::grow_individual(real_t p_left, real_t p_top, real_t p_right, real_t p_bottom) const {
	return Rect2(position.x - p_left, position.y - p_top, size.x + (p_left + p_right), size.y + (p_top + p_bottom));
}

Rect2 Rect2::abs() const {
	return Rect2(position + size.min(Vector2()), size.abs());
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
