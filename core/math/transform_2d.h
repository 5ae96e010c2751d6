#pragma once

// 2D affine transform: two basis columns x and y and an origin. A point p maps to
// x·p.x + y·p.y + origin; a direction ignores the origin.

#include "core/math/vector2.h"

class String;

struct Transform2D {
	// x axis, y axis, origin.
	Vector2 columns[3] = {
		Vector2(1, 0),
		Vector2(0, 1),
		Vector2()
	};

	_FORCE_INLINE_ const Vector2 &operator[](int p_idx) const {
		CRASH_BAD_INDEX(p_idx, 3);
		return columns[p_idx];
	}
	_FORCE_INLINE_ Vector2 &operator[](int p_idx) {
		CRASH_BAD_INDEX(p_idx, 3);
		return columns[p_idx];
	}

	_FORCE_INLINE_ const Vector2 &get_origin() const { return columns[2]; }
	_FORCE_INLINE_ void set_origin(const Vector2 &p_origin) { columns[2] = p_origin; }

	_FORCE_INLINE_ real_t basis_determinant() const { return columns[0].x * columns[1].y - columns[0].y * columns[1].x; }
	_FORCE_INLINE_ Vector2 basis_xform(const Vector2 &p_v) const { return Vector2(columns[0].x * p_v.x + columns[1].x * p_v.y, columns[0].y * p_v.x + columns[1].y * p_v.y); }
	_FORCE_INLINE_ Vector2 xform(const Vector2 &p_v) const { return basis_xform(p_v) + columns[2]; }
	// Applies the transposed basis (the inverse of a rotation).
	_FORCE_INLINE_ Vector2 basis_xform_inv(const Vector2 &p_v) const { return Vector2(columns[0].dot(p_v), columns[1].dot(p_v)); }

	real_t get_rotation() const { return Math::atan2(columns[0].y, columns[0].x); }
	// Keeps the scale, including a mirroring (negative y scale).
	void set_rotation(real_t p_rotation);
	// (|x|, sign(det)·|y|), with sign 0 for a singular basis.
	Vector2 get_scale() const;
	// Normalizes both axes and scales them to p_scale (a zero axis stays zero).
	void set_scale(const Vector2 &p_scale);
	// Angle of the y axis away from the perpendicular of the x axis, mirroring taken out.
	real_t get_skew() const;
	// Turns the y axis to p_skew from its perpendicular, keeping its length and the mirroring.
	void set_skew(real_t p_skew);

	// Rotation about the parent origin (x, y and origin all turn).
	void rotate(real_t p_angle);
	Transform2D rotated(real_t p_angle) const;
	// Scales in the parent frame, origin included.
	void scale(const Vector2 &p_scale);
	Transform2D scaled(const Vector2 &p_scale) const;
	// Moves the origin along the transform's own axes.
	void translate_local(const Vector2 &p_offset);
	Transform2D translated(const Vector2 &p_offset) const;
	void orthonormalize();
	Transform2D orthonormalized() const;

	// Inverse for an orthonormal basis: the transposed basis.
	void invert();
	Transform2D inverse() const;
	// A singular basis (determinant exactly 0) is reported and left unchanged.
	void affine_invert();
	Transform2D affine_inverse() const;
	Transform2D interpolate_with(const Transform2D &p_transform, real_t p_weight) const;
	// Same origin, turned so its x axis points at p_target; scale and skew are dropped.
	Transform2D looking_at(const Vector2 &p_target) const;

	bool is_equal_approx(const Transform2D &p_t) const;

	Transform2D &operator*=(const Transform2D &p_t);
	Transform2D operator*(const Transform2D &p_t) const;
	// Exact comparisons of the six floats (NaN compares unequal).
	bool operator==(const Transform2D &p_t) const;
	// Text for people, not for reading back.
	operator String() const;
	bool operator!=(const Transform2D &p_t) const;

	Transform2D() {}
	Transform2D(real_t p_xx, real_t p_xy, real_t p_yx, real_t p_yy, real_t p_ox, real_t p_oy) {
		columns[0] = Vector2(p_xx, p_xy);
		columns[1] = Vector2(p_yx, p_yy);
		columns[2] = Vector2(p_ox, p_oy);
	}
	Transform2D(const Vector2 &p_x, const Vector2 &p_y, const Vector2 &p_origin) {
		columns[0] = p_x;
		columns[1] = p_y;
		columns[2] = p_origin;
	}
	Transform2D(real_t p_rotation, const Vector2 &p_position);
	Transform2D(real_t p_rotation, const Vector2 &p_scale, real_t p_skew, const Vector2 &p_position);
};
