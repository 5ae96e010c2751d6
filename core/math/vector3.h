#pragma once

// 3D vector of reals.

#include "core/error_reporting/error_macros.h"
#include "core/math/math_funcs.h"
#include "core/math/vector2.h"
#include "core/math/vector3i.h"

class String;

struct Basis;

struct Vector3 {
	enum Axis {
		AXIS_X,
		AXIS_Y,
		AXIS_Z,
	};

	real_t x = 0;
	real_t y = 0;
	real_t z = 0;

	_FORCE_INLINE_ real_t &operator[](int p_axis) {
		CRASH_BAD_INDEX(p_axis, 3);
		return p_axis == 0 ? x : (p_axis == 1 ? y : z);
	}
	_FORCE_INLINE_ const real_t &operator[](int p_axis) const {
		CRASH_BAD_INDEX(p_axis, 3);
		return p_axis == 0 ? x : (p_axis == 1 ? y : z);
	}

	_FORCE_INLINE_ real_t dot(const Vector3 &p_v) const { return x * p_v.x + y * p_v.y + z * p_v.z; }
	_FORCE_INLINE_ Vector3 cross(const Vector3 &p_v) const { return Vector3(y * p_v.z - z * p_v.y, z * p_v.x - x * p_v.z, x * p_v.y - y * p_v.x); }
	_FORCE_INLINE_ real_t length_squared() const { return x * x + y * y + z * z; }
	_FORCE_INLINE_ real_t length() const { return Math::sqrt(x * x + y * y + z * z); }
	_FORCE_INLINE_ real_t distance_to(const Vector3 &p_v) const { return (p_v - *this).length(); }
	_FORCE_INLINE_ real_t distance_squared_to(const Vector3 &p_v) const { return (p_v - *this).length_squared(); }
	// Unsigned angle in [0, π].
	real_t angle_to(const Vector3 &p_v) const { return Math::atan2(cross(p_v).length(), dot(p_v)); }
	// angle_to, negative when the turn is clockwise seen from the tip of p_axis.
	real_t signed_angle_to(const Vector3 &p_v, const Vector3 &p_axis) const {
		const real_t angle = angle_to(p_v);
		return cross(p_v).dot(p_axis) < 0 ? -angle : angle;
	}
	// The basis whose row i, column j is this[i] * p_with[j].
	Basis outer(const Vector3 &p_with) const;

	// A tie picks the later axis for the minimum and the earlier one for the maximum.
	int min_axis_index() const { return x < y ? (x < z ? AXIS_X : AXIS_Z) : (y < z ? AXIS_Y : AXIS_Z); }
	int max_axis_index() const { return x < y ? (y < z ? AXIS_Z : AXIS_Y) : (x < z ? AXIS_Z : AXIS_X); }

	// Leaves a vector whose squared length is exactly 0 unchanged.
	_FORCE_INLINE_ void normalize() {
		real_t l = x * x + y * y + z * z;
		if (l != 0) {
			l = Math::sqrt(l);
			x /= l;
			y /= l;
			z /= l;
		}
	}
	_FORCE_INLINE_ Vector3 normalized() const {
		Vector3 v = *this;
		v.normalize();
		return v;
	}
	Vector3 direction_to(const Vector3 &p_to) const { return (p_to - *this).normalized(); }
	// Shortened to p_len when longer; a zero vector stays zero.
	Vector3 limit_length(real_t p_len = 1.0f) const;
	// Component reciprocals; a zero component gives an infinity.
	Vector3 inverse() const { return Vector3(1.0f / x, 1.0f / y, 1.0f / z); }
	// Squared length within NORMALIZED_TOLERANCE of 1; no square root.
	_FORCE_INLINE_ bool is_normalized() const {
		real_t l = length_squared();
		return l == 1.0f || Math::abs(l - 1.0f) < NORMALIZED_TOLERANCE;
	}
	_FORCE_INLINE_ bool is_equal_approx(const Vector3 &p_v) const {
		return Math::is_equal_approx(x, p_v.x) && Math::is_equal_approx(y, p_v.y) && Math::is_equal_approx(z, p_v.z);
	}
	_FORCE_INLINE_ bool is_zero_approx() const { return Math::is_zero_approx(x) && Math::is_zero_approx(y) && Math::is_zero_approx(z); }

	// Rotation about p_axis (which must be normalized; otherwise a report and no change).
	void rotate(const Vector3 &p_axis, real_t p_angle);
	Vector3 rotated(const Vector3 &p_axis, real_t p_angle) const;
	// Octahedral (0..1, 0..1) encoding of this direction, and back to the unit direction.
	Vector2 octahedron_encode() const;
	static Vector3 octahedron_decode(const Vector2 &p_uv);

	// p_normal must be normalized; otherwise a report and the zero vector.
	Vector3 slide(const Vector3 &p_normal) const;
	Vector3 reflect(const Vector3 &p_normal) const;
	Vector3 bounce(const Vector3 &p_normal) const;
	// No check for a zero p_b: the result is then not finite.
	Vector3 project(const Vector3 &p_b) const { return p_b * (dot(p_b) / p_b.length_squared()); }

	// Turns the direction about the common normal and interpolates the length linearly; a zero
	// end falls back to lerp.
	Vector3 slerp(const Vector3 &p_to, real_t p_weight) const;
	Vector3 cubic_interpolate(const Vector3 &p_b, const Vector3 &p_pre_a, const Vector3 &p_post_b, real_t p_weight) const;
	Vector3 bezier_interpolate(const Vector3 &p_control_1, const Vector3 &p_control_2, const Vector3 &p_end, real_t p_t) const;
	// A step of at most p_delta toward p_to; p_to itself once within reach.
	Vector3 move_toward(const Vector3 &p_to, real_t p_delta) const;

	Vector3 abs() const { return Vector3(Math::abs(x), Math::abs(y), Math::abs(z)); }
	Vector3 floor() const { return Vector3(Math::floor(x), Math::floor(y), Math::floor(z)); }
	Vector3 ceil() const { return Vector3(Math::ceil(x), Math::ceil(y), Math::ceil(z)); }
	Vector3 round() const { return Vector3(Math::round(x), Math::round(y), Math::round(z)); }
	Vector3 posmod(real_t p_mod) const { return Vector3(Math::fposmod(x, p_mod), Math::fposmod(y, p_mod), Math::fposmod(z, p_mod)); }
	Vector3 posmodv(const Vector3 &p_modv) const { return Vector3(Math::fposmod(x, p_modv.x), Math::fposmod(y, p_modv.y), Math::fposmod(z, p_modv.z)); }
	// -1, 0 or 1 per component (NaN gives 1).
	Vector3 sign() const { return Vector3(Math::sign(x), Math::sign(y), Math::sign(z)); }
	Vector3 clamp(const Vector3 &p_min, const Vector3 &p_max) const {
		return Vector3(CLAMP(x, p_min.x, p_max.x), CLAMP(y, p_min.y, p_max.y), CLAMP(z, p_min.z, p_max.z));
	}
	// Each component to the nearest multiple of the step's component; a zero step keeps it.
	Vector3 snapped(const Vector3 &p_step) const {
		return Vector3((real_t)Math::snapped(x, p_step.x), (real_t)Math::snapped(y, p_step.y), (real_t)Math::snapped(z, p_step.z));
	}
	Vector3 lerp(const Vector3 &p_to, real_t p_weight) const {
		return Vector3(Math::lerp(x, p_to.x, p_weight), Math::lerp(y, p_to.y, p_weight), Math::lerp(z, p_to.z, p_weight));
	}
	Vector3 min(const Vector3 &p_v) const { return Vector3(MIN(x, p_v.x), MIN(y, p_v.y), MIN(z, p_v.z)); }
	Vector3 max(const Vector3 &p_v) const { return Vector3(MAX(x, p_v.x), MAX(y, p_v.y), MAX(z, p_v.z)); }

	_FORCE_INLINE_ Vector3 operator+(const Vector3 &p_v) const { return Vector3(x + p_v.x, y + p_v.y, z + p_v.z); }
	_FORCE_INLINE_ Vector3 operator-(const Vector3 &p_v) const { return Vector3(x - p_v.x, y - p_v.y, z - p_v.z); }
	_FORCE_INLINE_ Vector3 operator*(const Vector3 &p_v) const { return Vector3(x * p_v.x, y * p_v.y, z * p_v.z); }
	_FORCE_INLINE_ Vector3 operator/(const Vector3 &p_v) const { return Vector3(x / p_v.x, y / p_v.y, z / p_v.z); }
	_FORCE_INLINE_ Vector3 operator*(real_t p_s) const { return Vector3(x * p_s, y * p_s, z * p_s); }
	_FORCE_INLINE_ Vector3 operator/(real_t p_s) const { return Vector3(x / p_s, y / p_s, z / p_s); }
	_FORCE_INLINE_ Vector3 operator-() const { return Vector3(-x, -y, -z); }
	_FORCE_INLINE_ Vector3 &operator+=(const Vector3 &p_v) { return *this = *this + p_v; }
	_FORCE_INLINE_ Vector3 &operator-=(const Vector3 &p_v) { return *this = *this - p_v; }
	_FORCE_INLINE_ Vector3 &operator*=(const Vector3 &p_v) { return *this = *this * p_v; }
	_FORCE_INLINE_ Vector3 &operator*=(real_t p_s) { return *this = *this * p_s; }
	_FORCE_INLINE_ Vector3 &operator/=(real_t p_s) { return *this = *this / p_s; }

	// Exact comparisons: NaN is unequal to everything.
	_FORCE_INLINE_ bool operator==(const Vector3 &p_v) const { return x == p_v.x && y == p_v.y && z == p_v.z; }
	// Text for people, not for reading back.
	operator String() const;
	_FORCE_INLINE_ bool operator!=(const Vector3 &p_v) const { return !(*this == p_v); }

	// Each component truncated toward zero; NaN gives 0 and out-of-range values saturate.
	operator Vector3i() const { return Vector3i(Math::real_to_int32(x), Math::real_to_int32(y), Math::real_to_int32(z)); }

	constexpr Vector3() {}
	constexpr Vector3(real_t p_x, real_t p_y, real_t p_z)
		: x(p_x), y(p_y), z(p_z) {}
};

_FORCE_INLINE_ Vector3 operator*(real_t p_s, const Vector3 &p_v) {
	return p_v * p_s;
}
