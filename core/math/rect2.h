#pragma once

// Rectangle of reals spanning position … position + size. Sizes are expected non-negative: the
// operations report a negative size and then compute with the values as they are.

#include "core/math/rect2i.h"
#include "core/math/vector2.h"

class String;

struct Transform2D;

struct Rect2 {
	Vector2 position;
	Vector2 size;

	_FORCE_INLINE_ Vector2 get_end() const { return position + size; }
	_FORCE_INLINE_ bool has_negative_size() const { return size.x < 0 || size.y < 0; }

	real_t get_area() const { return size.x * size.y; }
	Vector2 get_center() const { return position + size * 0.5f; }
	bool has_no_area() const { return size.x <= 0 || size.y <= 0; }

	// position <= point < end on both axes: the right and bottom edges are outside.
	bool has_point(const Vector2 &p_point) const;
	// Touching edges count only with p_include_borders.
	bool intersects(const Rect2 &p_rect, bool p_include_borders = false) const;
	bool encloses(const Rect2 &p_rect) const;
	// The overlap, or the all-zero rectangle when there is none (touching is none).
	Rect2 intersection(const Rect2 &p_rect) const;
	Rect2 merge(const Rect2 &p_rect) const;
	Rect2 expand(const Vector2 &p_vector) const;
	void expand_to(const Vector2 &p_vector);

	Rect2 grow(real_t p_amount) const;
	// Any other side value leaves the rectangle unchanged.
	Rect2 grow_side(Side p_side, real_t p_amount) const;
	Rect2 grow_individual(real_t p_left, real_t p_top, real_t p_right, real_t p_bottom) const;
	// The same area with a non-negative size.
	Rect2 abs() const;

	// Slab clipping; r_pos gets the entry point and r_normal the edge crossed (zero when the
	// segment starts inside).
	bool intersects_segment(const Vector2 &p_from, const Vector2 &p_to, Vector2 *r_pos = nullptr, Vector2 *r_normal = nullptr) const;
	// Separating-axis test against p_rect placed by p_xform. Touching along this rectangle's own
	// edges does not count as intersecting.
	bool intersects_transformed(const Transform2D &p_xform, const Rect2 &p_rect) const;

	bool is_equal_approx(const Rect2 &p_rect) const { return position.is_equal_approx(p_rect.position) && size.is_equal_approx(p_rect.size); }
	bool operator==(const Rect2 &p_rect) const { return position == p_rect.position && size == p_rect.size; }
	// Text for people, not for reading back.
	operator String() const;
	bool operator!=(const Rect2 &p_rect) const { return !(*this == p_rect); }

	// Components truncated toward zero; NaN gives 0 and out-of-range values saturate.
	operator Rect2i() const { return Rect2i(Vector2i(position), Vector2i(size)); }

	Rect2() {}
	Rect2(const Vector2 &p_position, const Vector2 &p_size)
		: position(p_position), size(p_size) {}
	Rect2(real_t p_x, real_t p_y, real_t p_width, real_t p_height)
		: position(p_x, p_y), size(p_width, p_height) {}
};
