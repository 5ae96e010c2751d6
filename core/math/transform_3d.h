#pragma once

// 3D affine transform: a basis and an origin. A point p maps to basis · p + origin.

#include "core/math/basis.h"

class String;

struct Transform3D {
	Basis basis;
	Vector3 origin;

	_FORCE_INLINE_ Vector3 xform(const Vector3 &p_v) const { return basis.xform(p_v) + origin; }

	// Inverse for any non-singular basis (a singular one is reported and kept).
	void affine_invert();
	Transform3D affine_inverse() const;
	// Inverse for an orthonormal basis: the transposed basis.
	void invert();
	Transform3D inverse() const;
	void orthonormalize() { basis.orthonormalize(); }
	Transform3D orthonormalized() const;

	// Scales in the parent frame: basis rows and origin components by the matching scale component.
	void scale(const Vector3 &p_scale);
	Transform3D scaled(const Vector3 &p_scale) const;
	// Moves the origin along the transform's own axes.
	void translate_local(const Vector3 &p_offset);
	Transform3D translated(const Vector3 &p_offset) const;
	// Rotation about a parent-frame axis through the parent origin.
	Transform3D rotated(const Vector3 &p_axis, real_t p_angle) const;
	// Same origin, basis turned to look at p_target (scale is dropped).
	Transform3D looking_at(const Vector3 &p_target, const Vector3 &p_up = Vector3(0, 1, 0)) const;

	// Element-wise on the basis: no orthonormalization.
	Transform3D interpolate_with(const Transform3D &p_transform, real_t p_weight) const;
	// Rotation by slerp, scale and origin linearly.
	Transform3D sphere_interpolate_with(const Transform3D &p_transform, real_t p_weight) const;

	bool is_equal_approx(const Transform3D &p_t) const { return basis.is_equal_approx(p_t.basis) && origin.is_equal_approx(p_t.origin); }

	Transform3D &operator*=(const Transform3D &p_t);
	Transform3D operator*(const Transform3D &p_t) const;
	bool operator==(const Transform3D &p_t) const { return basis == p_t.basis && origin == p_t.origin; }
	// Text for people, not for reading back.
	operator String() const;
	bool operator!=(const Transform3D &p_t) const { return !(*this == p_t); }

	Transform3D() {}
	Transform3D(const Basis &p_basis, const Vector3 &p_origin = Vector3())
		: basis(p_basis), origin(p_origin) {}
};
