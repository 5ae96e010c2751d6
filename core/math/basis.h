#pragma once

// 3×3 matrix stored as three rows; the columns are the x, y and z axes. Applying the basis to a
// vector takes the dot product with each row. The default value is the identity.

#include "core/math/quaternion.h"
#include "core/math/vector3.h"

class String;

struct Basis {
	Vector3 rows[3] = {
		Vector3(1, 0, 0),
		Vector3(0, 1, 0),
		Vector3(0, 0, 1)
	};

	_FORCE_INLINE_ const Vector3 &operator[](int p_row) const {
		CRASH_BAD_INDEX(p_row, 3);
		return rows[p_row];
	}
	_FORCE_INLINE_ Vector3 &operator[](int p_row) {
		CRASH_BAD_INDEX(p_row, 3);
		return rows[p_row];
	}
	_FORCE_INLINE_ Vector3 get_column(int p_index) const {
		return Vector3(rows[0][p_index], rows[1][p_index], rows[2][p_index]);
	}
	_FORCE_INLINE_ void set_column(int p_index, const Vector3 &p_value) {
		rows[0][p_index] = p_value.x;
		rows[1][p_index] = p_value.y;
		rows[2][p_index] = p_value.z;
	}

	_FORCE_INLINE_ Vector3 xform(const Vector3 &p_v) const { return Vector3(rows[0].dot(p_v), rows[1].dot(p_v), rows[2].dot(p_v)); }
	// Applies the transpose (the inverse of a rotation).
	_FORCE_INLINE_ Vector3 xform_inv(const Vector3 &p_v) const {
		return Vector3(
				rows[0][0] * p_v.x + rows[1][0] * p_v.y + rows[2][0] * p_v.z,
				rows[0][1] * p_v.x + rows[1][1] * p_v.y + rows[2][1] * p_v.z,
				rows[0][2] * p_v.x + rows[1][2] * p_v.y + rows[2][2] * p_v.z);
	}

	// Column 0, 1 or 2 dotted with p_v (a row of the transpose).
	_FORCE_INLINE_ real_t tdotx(const Vector3 &p_v) const { return rows[0][0] * p_v.x + rows[1][0] * p_v.y + rows[2][0] * p_v.z; }
	_FORCE_INLINE_ real_t tdoty(const Vector3 &p_v) const { return rows[0][1] * p_v.x + rows[1][1] * p_v.y + rows[2][1] * p_v.z; }
	_FORCE_INLINE_ real_t tdotz(const Vector3 &p_v) const { return rows[0][2] * p_v.x + rows[1][2] * p_v.y + rows[2][2] * p_v.z; }

	// Expanded along column 0.
	real_t determinant() const;
	void transpose();
	Basis transposed() const;
	// A singular basis (determinant exactly 0) is reported and left unchanged.
	void invert();
	Basis inverse() const;
	// Gram–Schmidt on the columns; a column that cancels out becomes zero.
	void orthonormalize();
	Basis orthonormalized() const;
	// Determinant within NORMALIZED_TOLERANCE of 1 and B·Bᵀ approximately the identity.
	bool is_rotation() const;
	bool is_equal_approx(const Basis &p_b) const;

	// Scales the rows: scaling in the parent frame.
	void scale(const Vector3 &p_scale);
	Basis scaled(const Vector3 &p_scale) const;
	Vector3 get_scale_abs() const;
	// get_scale_abs() signed by the determinant (all zero for a singular basis).
	Vector3 get_scale() const;

	// Replaces the basis with the rotations of p_euler composed in p_order.
	void set_euler(const Vector3 &p_euler, EulerOrder p_order = EULER_ORDER_YXZ);
	// Decomposition that set_euler inverts for angles strictly inside (−π/2, π/2).
	Vector3 get_euler(EulerOrder p_order = EULER_ORDER_YXZ) const;
	Vector3 get_rotation_euler(EulerOrder p_order = EULER_ORDER_YXZ) const;

	// Rotations composed on the left (about parent-frame axes).
	Basis rotated(const Vector3 &p_euler, EulerOrder p_order) const;
	Basis rotated(const Quaternion &p_quaternion) const;
	Basis rotated(const Vector3 &p_axis, real_t p_angle) const;
	void rotate(const Vector3 &p_axis, real_t p_angle) { *this = rotated(p_axis, p_angle); }
	// Rotation composed on the right (about an axis of the basis's own frame).
	Basis rotated_in_own_frame(const Vector3 &p_axis, real_t p_angle) const;

	// Requires a rotation basis; otherwise a report and the identity.
	Quaternion get_quaternion() const;
	// The rotation part of a basis that may carry scale or mirroring.
	Quaternion get_rotation_quaternion() const;
	// No normalization check; the quaternion must not be zero.
	void set_quaternion(const Quaternion &p_quaternion);
	// p_axis must be normalized; otherwise a report and no change.
	void set_axis_angle(const Vector3 &p_axis, real_t p_angle);
	void to_axis_angle(Vector3 &r_axis, real_t &r_angle) const;

	// One of the 24 axis-aligned orientations (index 0–23).
	void set_orthogonal_index(int p_index);
	// The index of the orientation the basis rounds to (elements beyond ±0.5 to ±1, others to
	// 0); 0 when it rounds to none of them.
	int get_orthogonal_index() const;

	Basis slerp(const Basis &p_to, real_t p_weight) const;
	// Element-wise; no checks, no normalization.
	Basis lerp(const Basis &p_to, real_t p_weight) const;
	// The rotation taking one direction to another; parallel directions leave the basis as is.
	void set_rotation_between(const Vector3 &p_from_dir, const Vector3 &p_to_dir);
	// Rotates nine second-order spherical-harmonic coefficients in place.
	void rotate_harmonics(float *r_values) const;
	// The diagonal basis of p_scale.
	static Basis from_scale(const Vector3 &p_scale);
	// The rotations of p_euler composed in p_order; a bad order is reported and gives the identity.
	static Basis from_euler(const Vector3 &p_euler, EulerOrder p_order = EULER_ORDER_YXZ);
	// A rotation looking along -z at p_target with p_up as the up hint.
	static Basis looking_at(const Vector3 &p_target, const Vector3 &p_up = Vector3(0, 1, 0));

	Basis operator*(const Basis &p_b) const;
	Basis &operator*=(const Basis &p_b) { return *this = *this * p_b; }
	bool operator==(const Basis &p_b) const;
	// Text for people, not for reading back.
	operator String() const;
	bool operator!=(const Basis &p_b) const { return !(*this == p_b); }

	constexpr Basis() {}
	constexpr Basis(real_t p_xx, real_t p_xy, real_t p_xz, real_t p_yx, real_t p_yy, real_t p_yz, real_t p_zx, real_t p_zy, real_t p_zz) {
		rows[0] = Vector3(p_xx, p_xy, p_xz);
		rows[1] = Vector3(p_yx, p_yy, p_yz);
		rows[2] = Vector3(p_zx, p_zy, p_zz);
	}
	// From three rows.
	constexpr Basis(const Vector3 &p_row0, const Vector3 &p_row1, const Vector3 &p_row2) {
		rows[0] = p_row0;
		rows[1] = p_row1;
		rows[2] = p_row2;
	}
	explicit Basis(const Quaternion &p_quaternion) { set_quaternion(p_quaternion); }
	Basis(const Vector3 &p_axis, real_t p_angle) { set_axis_angle(p_axis, p_angle); }
};
