#pragma once

// Rotation quaternion (x, y, z, w); the default value is the identity (0, 0, 0, 1). Operations
// that need a rotation check that the receiver (and their arguments) are normalized, report and
// return the identity otherwise.

#include "core/math/math_funcs.h"
#include "core/math/vector3.h"

class String;

struct Basis;

struct Quaternion {
	real_t x = 0;
	real_t y = 0;
	real_t z = 0;
	real_t w = 1;

	_FORCE_INLINE_ real_t dot(const Quaternion &p_q) const { return x * p_q.x + y * p_q.y + z * p_q.z + w * p_q.w; }
	_FORCE_INLINE_ real_t length_squared() const { return dot(*this); }
	_FORCE_INLINE_ real_t length() const { return Math::sqrt(length_squared()); }
	// Every component times 1 / length; no zero check.
	void normalize() { *this *= 1.0f / length(); }
	Quaternion normalized() const { return *this * (1.0f / length()); }
	_FORCE_INLINE_ bool is_normalized() const {
		real_t l = length_squared();
		return l == 1.0f || Math::abs(l - 1.0f) < NORMALIZED_TOLERANCE;
	}
	bool is_equal_approx(const Quaternion &p_q) const {
		return Math::is_equal_approx(x, p_q.x) && Math::is_equal_approx(y, p_q.y) && Math::is_equal_approx(z, p_q.z) && Math::is_equal_approx(w, p_q.w);
	}

	// The conjugate of a normalized quaternion.
	Quaternion inverse() const;
	Quaternion exp() const;
	// (axis * angle, 0): the inverse of exp for a unit quaternion.
	Quaternion log() const;
	// The rotation angle between the two orientations, in [0, π].
	real_t angle_to(const Quaternion &p_to) const;
	// The rotation axis, unscaled when the rotation is nearly none.
	Vector3 get_axis() const;
	// The rotation angle; w is clamped to [-1, 1] so a unit quaternion within tolerance gives a number.
	real_t get_angle() const;
	// Interpolation along the shorter arc.
	Quaternion slerp(const Quaternion &p_to, real_t p_weight) const;
	// Interpolation that keeps the arc the signs give (no shortening).
	Quaternion slerpni(const Quaternion &p_to, real_t p_weight) const;
	Quaternion cubic_slerp(const Quaternion &p_b, const Quaternion &p_pre_a, const Quaternion &p_post_b, real_t p_weight) const;

	// Euler angles for rotations applied Y, then X, then Z.
	void set_euler_yxz(const Vector3 &p_euler);
	Vector3 get_euler_yxz() const;
	Vector3 get_euler() const { return get_euler_yxz(); }

	// Hamilton product: this × p_q.
	Quaternion operator*(const Quaternion &p_q) const;
	Quaternion &operator*=(const Quaternion &p_q) { return *this = *this * p_q; }
	_FORCE_INLINE_ Quaternion operator+(const Quaternion &p_q) const { return Quaternion(x + p_q.x, y + p_q.y, z + p_q.z, w + p_q.w); }
	_FORCE_INLINE_ Quaternion operator-(const Quaternion &p_q) const { return Quaternion(x - p_q.x, y - p_q.y, z - p_q.z, w - p_q.w); }
	_FORCE_INLINE_ Quaternion operator-() const { return Quaternion(-x, -y, -z, -w); }
	_FORCE_INLINE_ Quaternion operator*(real_t p_s) const { return Quaternion(x * p_s, y * p_s, z * p_s, w * p_s); }
	_FORCE_INLINE_ Quaternion operator/(real_t p_s) const { return Quaternion(x / p_s, y / p_s, z / p_s, w / p_s); }
	_FORCE_INLINE_ Quaternion &operator*=(real_t p_s) { return *this = *this * p_s; }

	_FORCE_INLINE_ bool operator==(const Quaternion &p_q) const { return x == p_q.x && y == p_q.y && z == p_q.z && w == p_q.w; }
	// Text for people, not for reading back.
	operator String() const;
	_FORCE_INLINE_ bool operator!=(const Quaternion &p_q) const { return !(*this == p_q); }

	constexpr Quaternion() {}
	constexpr Quaternion(real_t p_x, real_t p_y, real_t p_z, real_t p_w)
		: x(p_x), y(p_y), z(p_z), w(p_w) {}
	// p_axis must be normalized; otherwise a report and the identity.
	Quaternion(const Vector3 &p_axis, real_t p_angle);
	explicit Quaternion(const Vector3 &p_euler_yxz) { set_euler_yxz(p_euler_yxz); }
	// The rotation of a rotation basis (see Basis::get_quaternion).
	explicit Quaternion(const Basis &p_basis);
};

_FORCE_INLINE_ Quaternion operator*(real_t p_s, const Quaternion &p_q) {
	return p_q * p_s;
}
