#pragma once

// 2D vector of reals.

#include "core/error_reporting/error_macros.h"
#include "core/math/math_funcs.h"
#include "core/math/vector2i.h"

class String;

struct Vector2 {
	real_t x = 0;
	real_t y = 0;

	_FORCE_INLINE_ real_t &operator[](int p_axis) {
		CRASH_BAD_INDEX(p_axis, 2);
		return p_axis == 0 ? x : y;
	}
	_FORCE_INLINE_ const real_t &operator[](int p_axis) const {
		CRASH_BAD_INDEX(p_axis, 2);
		return p_axis == 0 ? x : y;
	}

	_FORCE_INLINE_ real_t dot(const Vector2 &p_v) const { return x * p_v.x + y * p_v.y; }
	_FORCE_INLINE_ real_t cross(const Vector2 &p_v) const { return x * p_v.y - y * p_v.x; }
	_FORCE_INLINE_ real_t length_squared() const { return x * x + y * y; }
	_FORCE_INLINE_ real_t length() const { return Math::sqrt(x * x + y * y); }
	_FORCE_INLINE_ real_t distance_to(const Vector2 &p_v) const { return (p_v - *this).length(); }
	_FORCE_INLINE_ real_t angle() const { return Math::atan2(y, x); }

	// Leaves a vector whose squared length is exactly 0 unchanged.
	void normalize();
	Vector2 normalized() const;
	// Squared length within NORMALIZED_TOLERANCE of 1; no square root.
	_FORCE_INLINE_ bool is_normalized() const {
		real_t l = length_squared();
		return l == 1.0f || Math::abs(l - 1.0f) < NORMALIZED_TOLERANCE;
	}
	_FORCE_INLINE_ bool is_equal_approx(const Vector2 &p_v) const { return Math::is_equal_approx(x, p_v.x) && Math::is_equal_approx(y, p_v.y); }
	_FORCE_INLINE_ bool is_zero_approx() const { return Math::is_zero_approx(x) && Math::is_zero_approx(y); }

	// p_normal must be normalized; otherwise a report and the zero vector.
	Vector2 slide(const Vector2 &p_normal) const;
	Vector2 reflect(const Vector2 &p_normal) const;
	Vector2 bounce(const Vector2 &p_normal) const;
	Vector2 rotated(real_t p_angle) const;

	Vector2 abs() const { return Vector2(Math::abs(x), Math::abs(y)); }
	Vector2 floor() const { return Vector2(Math::floor(x), Math::floor(y)); }
	Vector2 ceil() const { return Vector2(Math::ceil(x), Math::ceil(y)); }
	// Halves away from zero.
	Vector2 round() const { return Vector2(Math::round(x), Math::round(y)); }
	Vector2 posmod(real_t p_mod) const { return Vector2(Math::fposmod(x, p_mod), Math::fposmod(y, p_mod)); }
	Vector2 posmodv(const Vector2 &p_modv) const { return Vector2(Math::fposmod(x, p_modv.x), Math::fposmod(y, p_modv.y)); }
	Vector2 lerp(const Vector2 &p_to, real_t p_weight) const { return Vector2(Math::lerp(x, p_to.x, p_weight), Math::lerp(y, p_to.y, p_weight)); }
	Vector2 min(const Vector2 &p_v) const { return Vector2(MIN(x, p_v.x), MIN(y, p_v.y)); }
	Vector2 max(const Vector2 &p_v) const { return Vector2(MAX(x, p_v.x), MAX(y, p_v.y)); }

	_FORCE_INLINE_ Vector2 operator+(const Vector2 &p_v) const { return Vector2(x + p_v.x, y + p_v.y); }
	_FORCE_INLINE_ Vector2 operator-(const Vector2 &p_v) const { return Vector2(x - p_v.x, y - p_v.y); }
	_FORCE_INLINE_ Vector2 operator*(const Vector2 &p_v) const { return Vector2(x * p_v.x, y * p_v.y); }
	_FORCE_INLINE_ Vector2 operator/(const Vector2 &p_v) const { return Vector2(x / p_v.x, y / p_v.y); }
	_FORCE_INLINE_ Vector2 operator*(real_t p_s) const { return Vector2(x * p_s, y * p_s); }
	_FORCE_INLINE_ Vector2 operator/(real_t p_s) const { return Vector2(x / p_s, y / p_s); }
	_FORCE_INLINE_ Vector2 operator-() const { return Vector2(-x, -y); }
	_FORCE_INLINE_ Vector2 &operator+=(const Vector2 &p_v) { return *this = *this + p_v; }
	_FORCE_INLINE_ Vector2 &operator-=(const Vector2 &p_v) { return *this = *this - p_v; }
	_FORCE_INLINE_ Vector2 &operator*=(const Vector2 &p_v) { return *this = *this * p_v; }
	_FORCE_INLINE_ Vector2 &operator*=(real_t p_s) { return *this = *this * p_s; }
	_FORCE_INLINE_ Vector2 &operator/=(real_t p_s) { return *this = *this / p_s; }

	// Exact comparisons: NaN is unequal to everything.
	_FORCE_INLINE_ bool operator==(const Vector2 &p_v) const { return x == p_v.x && y == p_v.y; }
	// Text for people, not for reading back.
	operator String() const;
	_FORCE_INLINE_ bool operator!=(const Vector2 &p_v) const { return x != p_v.x || y != p_v.y; }

	// Each component truncated toward zero; NaN gives 0 and out-of-range values saturate.
	operator Vector2i() const { return Vector2i(Math::real_to_int32(x), Math::real_to_int32(y)); }

	constexpr Vector2() {}
	constexpr Vector2(real_t p_x, real_t p_y)
		: x(p_x), y(p_y) {}
};

// A position, where the name says what the vector means.
typedef Vector2 Point2;

_FORCE_INLINE_ Vector2 operator*(real_t p_s, const Vector2 &p_v) {
	return p_v * p_s;
}
