#pragma once

// 3D vector of 32-bit integers. Addition, subtraction, multiplication and negation wrap around
// in two's complement; division and modulo by a zero component report and give the zero vector.

#include "core/error_reporting/error_macros.h"
#include "core/math/math_funcs.h"

class String;

struct Vector3;

struct Vector3i {
	enum Axis {
		AXIS_X,
		AXIS_Y,
		AXIS_Z,
	};

	int32_t x = 0;
	int32_t y = 0;
	int32_t z = 0;

	_FORCE_INLINE_ int32_t &operator[](int p_axis) {
		CRASH_BAD_INDEX(p_axis, 3);
		return p_axis == 0 ? x : (p_axis == 1 ? y : z);
	}
	_FORCE_INLINE_ const int32_t &operator[](int p_axis) const {
		CRASH_BAD_INDEX(p_axis, 3);
		return p_axis == 0 ? x : (p_axis == 1 ? y : z);
	}

	// x² + y² + z² can reach 3·2^62, beyond int64: the sum is formed unsigned, so length() stays
	// exact and length_squared() wraps only for such extreme components.
	_FORCE_INLINE_ uint64_t length_squared_unsigned() const { return (uint64_t)((int64_t)x * x) + (uint64_t)((int64_t)y * y) + (uint64_t)((int64_t)z * z); }
	_FORCE_INLINE_ int64_t length_squared() const { return (int64_t)length_squared_unsigned(); }
	_FORCE_INLINE_ double length() const { return ::sqrt((double)length_squared_unsigned()); }
	// INT32_MIN stays itself.
	_FORCE_INLINE_ Vector3i abs() const { return Vector3i(x < 0 ? Math::wrap_neg(x) : x, y < 0 ? Math::wrap_neg(y) : y, z < 0 ? Math::wrap_neg(z) : z); }
	Vector3i sign() const { return Vector3i(Math::sign(x), Math::sign(y), Math::sign(z)); }
	Vector3i clamp(const Vector3i &p_min, const Vector3i &p_max) const {
		return Vector3i(CLAMP(x, p_min.x, p_max.x), CLAMP(y, p_min.y, p_max.y), CLAMP(z, p_min.z, p_max.z));
	}
	// A tie picks the later axis for the minimum and the earlier one for the maximum.
	int min_axis_index() const { return x < y ? (x < z ? AXIS_X : AXIS_Z) : (y < z ? AXIS_Y : AXIS_Z); }
	int max_axis_index() const { return x < y ? (y < z ? AXIS_Z : AXIS_Y) : (x < z ? AXIS_Z : AXIS_X); }

	_FORCE_INLINE_ Vector3i operator+(const Vector3i &p_v) const { return Vector3i(Math::wrap_add(x, p_v.x), Math::wrap_add(y, p_v.y), Math::wrap_add(z, p_v.z)); }
	_FORCE_INLINE_ Vector3i operator-(const Vector3i &p_v) const { return Vector3i(Math::wrap_sub(x, p_v.x), Math::wrap_sub(y, p_v.y), Math::wrap_sub(z, p_v.z)); }
	_FORCE_INLINE_ Vector3i operator*(const Vector3i &p_v) const { return Vector3i(Math::wrap_mul(x, p_v.x), Math::wrap_mul(y, p_v.y), Math::wrap_mul(z, p_v.z)); }
	_FORCE_INLINE_ Vector3i operator*(int32_t p_s) const { return Vector3i(Math::wrap_mul(x, p_s), Math::wrap_mul(y, p_s), Math::wrap_mul(z, p_s)); }
	_FORCE_INLINE_ Vector3i operator-() const { return Vector3i(Math::wrap_neg(x), Math::wrap_neg(y), Math::wrap_neg(z)); }
	_FORCE_INLINE_ Vector3i &operator+=(const Vector3i &p_v) { return *this = *this + p_v; }
	_FORCE_INLINE_ Vector3i &operator-=(const Vector3i &p_v) { return *this = *this - p_v; }
	_FORCE_INLINE_ Vector3i &operator*=(int32_t p_s) { return *this = *this * p_s; }
	Vector3i operator/(const Vector3i &p_v) const;
	Vector3i operator/(int32_t p_s) const;
	Vector3i operator%(const Vector3i &p_v) const;
	Vector3i operator%(int32_t p_s) const;

	_FORCE_INLINE_ bool operator==(const Vector3i &p_v) const { return x == p_v.x && y == p_v.y && z == p_v.z; }
	// Text for people, not for reading back.
	operator String() const;
	_FORCE_INLINE_ bool operator!=(const Vector3i &p_v) const { return !(*this == p_v); }

	// Each component converted to the nearest float.
	operator Vector3() const;

	constexpr Vector3i() {}
	constexpr Vector3i(int32_t p_x, int32_t p_y, int32_t p_z)
		: x(p_x), y(p_y), z(p_z) {}
};
