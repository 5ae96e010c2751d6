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
