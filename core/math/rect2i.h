#pragma once

// Integer rectangle spanning position … position + size.

#include "core/math/vector2i.h"

class String;

struct Rect2;

struct Rect2i {
	Vector2i position;
	Vector2i size;

	_FORCE_INLINE_ Vector2i get_end() const { return position + size; }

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
