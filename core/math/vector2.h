#pragma once

// 2D vector of reals.

#include "core/error_reporting/error_macros.h"
#include "core/math/math_funcs.h"
#include "core/math/vector2i.h"

class String;

struct Vector2 {
	enum Axis {
		AXIS_X,
		AXIS_Y,
	};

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
	_FORCE_INLINE_ real_t distance_squared_to(const Vector2 &p_v) const { return (*this - p_v).length_squared(); }
	_FORCE_INLINE_ real_t angle() const { return Math::atan2(y, x); }
	// Signed angle from this vector to p_v.
	real_t angle_to(const Vector2 &p_v) const { return Math::atan2(cross(p_v), dot(p_v)); }
	// Angle of the direction from this point to p_point.
	real_t angle_to_point(const Vector2 &p_point) const { return (p_point - *this).angle(); }
	static Vector2 from_angle(real_t p_angle) { return Vector2(Math::cos(p_angle), Math::sin(p_angle)); }
	real_t aspect() const { return x / y; }
	// A tie picks AXIS_Y for the minimum and AXIS_X for the maximum.
	int min_axis_index() const { return x < y ? AXIS_X : AXIS_Y; }
	int max_axis_index() const { return x < y ? AXIS_Y : AXIS_X; }

	// Leaves a vector whose squared length is exactly 0 unchanged.
	void normalize();
	Vector2 normalized() const;
	Vector2 direction_to(const Vector2 &p_to) const { return (p_to - *this).normalized(); }
	// Shortened to p_len when longer; a zero vector stays zero.
	Vector2 limit_length(real_t p_len = 1.0f) const;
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
	Vector2 orthogonal() const { return Vector2(y, -x); }
	// No check for a zero p_b: the result is then not finite.
	Vector2 project(const Vector2 &p_b) const { return p_b * (dot(p_b) / p_b.length_squared()); }

	// Interpolates the direction along the arc and the length linearly; a zero end falls back to lerp.
	Vector2 slerp(const Vector2 &p_to, real_t p_weight) const;
	Vector2 cubic_interpolate(const Vector2 &p_b, const Vector2 &p_pre_a, const Vector2 &p_post_b, real_t p_weight) const;
	Vector2 bezier_interpolate(const Vector2 &p_control_1, const Vector2 &p_control_2, const Vector2 &p_end, real_t p_t) const;
	// A step of at most p_delta toward p_to; p_to itself once within reach.
	Vector2 move_toward(const Vector2 &p_to, real_t p_delta) const;

	Vector2 abs() const { return Vector2(Math::abs(x), Math::abs(y)); }
	Vector2 floor() const { return Vector2(Math::floor(x), Math::floor(y)); }
	Vector2 ceil() const { return Vector2(Math::ceil(x), Math::ceil(y)); }
	// Halves away from zero.
	Vector2 round() const { return Vector2(Math::round(x), Math::round(y)); }
	Vector2 posmod(real_t p_mod) const { return Vector2(Math::fposmod(x, p_mod), Math::fposmod(y, p_mod)); }
	Vector2 posmodv(const Vector2 &p_modv) const { return Vector2(Math::fposmod(x, p_modv.x), Math::fposmod(y, p_modv.y)); }
	// -1, 0 or 1 per component (NaN gives 1).
	Vector2 sign() const { return Vector2(Math::sign(x), Math::sign(y)); }
	Vector2 clamp(const Vector2 &p_min, const Vector2 &p_max) const { return Vector2(CLAMP(x, p_min.x, p_max.x), CLAMP(y, p_min.y, p_max.y)); }
	// Each component to the nearest multiple of the step's component; a zero step keeps it.
	Vector2 snapped(const Vector2 &p_step) const { return Vector2((real_t)Math::snapped(x, p_step.x), (real_t)Math::snapped(y, p_step.y)); }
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
