#pragma once

// 2D vector of 32-bit integers. Addition, subtraction, multiplication and negation wrap around
// in two's complement; division and modulo by a zero component report and give the zero vector.

#include "core/error_reporting/error_macros.h"
#include "core/math/math_funcs.h"

class String;

struct Vector2;

struct Vector2i {
	enum Axis {
		AXIS_X,
		AXIS_Y,
	};

	int32_t x = 0;
	int32_t y = 0;

	_FORCE_INLINE_ int32_t &operator[](int p_axis) {
		CRASH_BAD_INDEX(p_axis, 2);
		return p_axis == 0 ? x : y;
	}
	_FORCE_INLINE_ const int32_t &operator[](int p_axis) const {
		CRASH_BAD_INDEX(p_axis, 2);
		return p_axis == 0 ? x : y;
	}

	// x² + y² is at most 2^63, one past the int64 range: the sum is formed unsigned, so
	// length() stays exact and only length_squared() of (INT32_MIN, INT32_MIN) wraps.
	_FORCE_INLINE_ uint64_t length_squared_unsigned() const { return (uint64_t)((int64_t)x * x) + (uint64_t)((int64_t)y * y); }
	_FORCE_INLINE_ int64_t length_squared() const { return (int64_t)length_squared_unsigned(); }
	_FORCE_INLINE_ double length() const { return ::sqrt((double)length_squared_unsigned()); }
	// INT32_MIN stays itself.
	_FORCE_INLINE_ Vector2i abs() const { return Vector2i(x < 0 ? Math::wrap_neg(x) : x, y < 0 ? Math::wrap_neg(y) : y); }
	Vector2i sign() const { return Vector2i(Math::sign(x), Math::sign(y)); }
	Vector2i clamp(const Vector2i &p_min, const Vector2i &p_max) const { return Vector2i(CLAMP(x, p_min.x, p_max.x), CLAMP(y, p_min.y, p_max.y)); }
	Vector2i min(const Vector2i &p_v) const { return Vector2i(MIN(x, p_v.x), MIN(y, p_v.y)); }
	Vector2i max(const Vector2i &p_v) const { return Vector2i(MAX(x, p_v.x), MAX(y, p_v.y)); }
	// In single precision; y = 0 gives an infinity or NaN, no trap.
	real_t aspect() const { return (real_t)x / (real_t)y; }
	// A tie picks AXIS_Y for the minimum and AXIS_X for the maximum.
	int min_axis_index() const { return x < y ? AXIS_X : AXIS_Y; }
	int max_axis_index() const { return x < y ? AXIS_Y : AXIS_X; }

	_FORCE_INLINE_ Vector2i operator+(const Vector2i &p_v) const { return Vector2i(Math::wrap_add(x, p_v.x), Math::wrap_add(y, p_v.y)); }
	_FORCE_INLINE_ Vector2i operator-(const Vector2i &p_v) const { return Vector2i(Math::wrap_sub(x, p_v.x), Math::wrap_sub(y, p_v.y)); }
	_FORCE_INLINE_ Vector2i operator*(const Vector2i &p_v) const { return Vector2i(Math::wrap_mul(x, p_v.x), Math::wrap_mul(y, p_v.y)); }
	_FORCE_INLINE_ Vector2i operator*(int32_t p_s) const { return Vector2i(Math::wrap_mul(x, p_s), Math::wrap_mul(y, p_s)); }
	_FORCE_INLINE_ Vector2i operator-() const { return Vector2i(Math::wrap_neg(x), Math::wrap_neg(y)); }
	_FORCE_INLINE_ Vector2i &operator+=(const Vector2i &p_v) { return *this = *this + p_v; }
	_FORCE_INLINE_ Vector2i &operator-=(const Vector2i &p_v) { return *this = *this - p_v; }
	_FORCE_INLINE_ Vector2i &operator*=(const Vector2i &p_v) { return *this = *this * p_v; }
	_FORCE_INLINE_ Vector2i &operator*=(int32_t p_s) { return *this = *this * p_s; }
	Vector2i operator/(const Vector2i &p_v) const;
	Vector2i operator/(int32_t p_s) const;
	Vector2i operator%(const Vector2i &p_v) const;
	Vector2i operator%(int32_t p_s) const;

	_FORCE_INLINE_ bool operator==(const Vector2i &p_v) const { return x == p_v.x && y == p_v.y; }
	// Text for people, not for reading back.
	operator String() const;
	_FORCE_INLINE_ bool operator!=(const Vector2i &p_v) const { return x != p_v.x || y != p_v.y; }

	// Each component converted to the nearest float.
	operator Vector2() const;

	constexpr Vector2i() {}
	constexpr Vector2i(int32_t p_x, int32_t p_y)
		: x(p_x), y(p_y) {}
};
