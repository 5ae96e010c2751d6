#pragma once

// Integer rectangle spanning position … position + size. Sizes are expected non-negative: the
// operations report a negative size and then compute with the values as they are. Results wrap
// in 32 bits; the tests compare exact 64-bit ends, so a rectangle reaching past INT32_MAX
// still answers by its true extent.

#include "core/math/vector2i.h"

class String;

struct Rect2;

// Sides of a rectangle; a fixed underlying type keeps any int a valid value, so out-of-range
// sides coming from scripts are well defined.
enum Side : int32_t {
	SIDE_LEFT,
	SIDE_TOP,
	SIDE_RIGHT,
	SIDE_BOTTOM,
};

struct Rect2i {
	Vector2i position;
	Vector2i size;

	_FORCE_INLINE_ Vector2i get_end() const { return position + size; }
	_FORCE_INLINE_ bool has_negative_size() const { return size.x < 0 || size.y < 0; }

	// size.x * size.y wrapped to 32 bits.
	int32_t get_area() const { return Math::wrap_mul(size.x, size.y); }
	// Integer division truncates toward zero.
	Vector2i get_center() const { return position + size / 2; }
	bool has_no_area() const { return size.x <= 0 || size.y <= 0; }

	// position <= point < end on both axes.
	bool has_point(const Vector2i &p_point) const;
	// Rectangles that only touch do not intersect.
	bool intersects(const Rect2i &p_rect) const;
	bool encloses(const Rect2i &p_rect) const;
	// The overlap, or the all-zero rectangle.
	Rect2i intersection(const Rect2i &p_rect) const;
	Rect2i merge(const Rect2i &p_rect) const;
	Rect2i expand(const Vector2i &p_vector) const;
	void expand_to(const Vector2i &p_vector);

	Rect2i grow(int32_t p_amount) const;
	// Any other side value leaves the rectangle unchanged.
	Rect2i grow_side(Side p_side, int32_t p_amount) const;
	Rect2i grow_individual(int32_t p_left, int32_t p_top, int32_t p_right, int32_t p_bottom) const;
	// The same area with a non-negative size.
	Rect2i abs() const;

	bool operator==(const Rect2i &p_rect) const { return position == p_rect.position && size == p_rect.size; }
	// Text for people, not for reading back.
	operator String() const;
	bool operator!=(const Rect2i &p_rect) const { return !(*this == p_rect); }

	// Each component converted to float.
	operator Rect2() const;

	Rect2i() {}
	Rect2i(const Vector2i &p_position, const Vector2i &p_size)
		: position(p_position), size(p_size) {}
	Rect2i(int32_t p_x, int32_t p_y, int32_t p_width, int32_t p_height)
		: position(p_x, p_y), size(p_width, p_height) {}
};
