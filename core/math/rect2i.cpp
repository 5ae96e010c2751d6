#include "core/math/rect2i.h"

#define RECT2I_NEGATIVE_SIZE_TEXT "Rect2i size is negative, this is not supported. Use Rect2i.abs() to get a Rect2i with a positive size."

namespace {

// Exact end of one axis: position + size can leave the 32-bit range, where a wrapped end would
// flip the comparisons.
_FORCE_INLINE_ int64_t end_of(int32_t p_position, int32_t p_size) {
	return (int64_t)p_position + p_size;
}

} // namespace

bool Rect2i::has_point(const Vector2i &p_point) const {
	if (unlikely(has_negative_size())) {
		ERR_PRINT(RECT2I_NEGATIVE_SIZE_TEXT);
	}
	if (p_point.x < position.x || p_point.y < position.y) {
		return false;
	}
	return p_point.x < end_of(position.x, size.x) && p_point.y < end_of(position.y, size.y);
}

bool Rect2i::intersects(const Rect2i &p_rect) const {
	if (unlikely(has_negative_size() || p_rect.has_negative_size())) {
		ERR_PRINT(RECT2I_NEGATIVE_SIZE_TEXT);
	}
	return !(position.x >= end_of(p_rect.position.x, p_rect.size.x) || p_rect.position.x >= end_of(position.x, size.x) ||
			 position.y >= end_of(p_rect.position.y, p_rect.size.y) || p_rect.position.y >= end_of(position.y, size.y));
}

bool Rect2i::encloses(const Rect2i &p_rect) const {
	if (unlikely(has_negative_size() || p_rect.has_negative_size())) {
		ERR_PRINT(RECT2I_NEGATIVE_SIZE_TEXT);
	}
	return p_rect.position.x >= position.x && p_rect.position.y >= position.y &&
		   end_of(p_rect.position.x, p_rect.size.x) <= end_of(position.x, size.x) &&
		   end_of(p_rect.position.y, p_rect.size.y) <= end_of(position.y, size.y);
}

Rect2i Rect2i::intersection(const Rect2i &p_rect) const {
	if (!intersects(p_rect)) {
		return Rect2i();
	}
	const Vector2i begin = position.max(p_rect.position);
	const int64_t end_x = MIN(end_of(position.x, size.x), end_of(p_rect.position.x, p_rect.size.x));
	const int64_t end_y = MIN(end_of(position.y, size.y), end_of(p_rect.position.y, p_rect.size.y));
	return Rect2i(begin, Vector2i((int32_t)(uint32_t)(end_x - begin.x), (int32_t)(uint32_t)(end_y - begin.y)));
}

Rect2i Rect2i::merge(const Rect2i &p_rect) const {
	if (unlikely(has_negative_size() || p_rect.has_negative_size())) {
		ERR_PRINT(RECT2I_NEGATIVE_SIZE_TEXT);
	}
	const Vector2i begin = position.min(p_rect.position);
	const int64_t end_x = MAX(end_of(position.x, size.x), end_of(p_rect.position.x, p_rect.size.x));
	const int64_t end_y = MAX(end_of(position.y, size.y), end_of(p_rect.position.y, p_rect.size.y));
	return Rect2i(begin, Vector2i((int32_t)(uint32_t)(end_x - begin.x), (int32_t)(uint32_t)(end_y - begin.y)));
}

void Rect2i::expand_to(const Vector2i &p_vector) {
	if (unlikely(has_negative_size())) {
		ERR_PRINT(RECT2I_NEGATIVE_SIZE_TEXT);
	}
	const Vector2i begin = position.min(p_vector);
	const int64_t end_x = MAX(end_of(position.x, size.x), (int64_t)p_vector.x);
	const int64_t end_y = MAX(end_of(position.y, size.y), (int64_t)p_vector.y);
	position = begin;
	size = Vector2i((int32_t)(uint32_t)(end_x - begin.x), (int32_t)(uint32_t)(end_y - begin.y));
}

Rect2i Rect2i::expand(const Vector2i &p_vector) const {
	Rect2i r = *this;
	r.expand_to(p_vector);
	return r;
}

Rect2i Rect2i::grow(int32_t p_amount) const {
	return grow_individual(p_amount, p_amount, p_amount, p_amount);
}

Rect2i Rect2i::grow_side(Side p_side, int32_t p_amount) const {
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

Rect2i Rect2i::grow_individual(int32_t p_left, int32_t p_top, int32_t p_right, int32_t p_bottom) const {
	return Rect2i(position - Vector2i(p_left, p_top), size + Vector2i(Math::wrap_add(p_left, p_right), Math::wrap_add(p_top, p_bottom)));
}

Rect2i Rect2i::abs() const {
	return Rect2i(position + size.min(Vector2i()), size.abs());
}
