#include "core/math/transform_3d.h"

void Transform3D::affine_invert() {
	const Basis old_basis = basis;
	basis.invert();
	// A singular basis is reported by invert and kept; the origin is kept with it, as in 2D, rather
	// than moved by a basis that is not the inverse.
	if (basis == old_basis && old_basis.determinant() == 0) {
		return;
	}
	origin = basis.xform(-origin);
}

Transform3D Transform3D::affine_inverse() const {
	Transform3D t = *this;
	t.affine_invert();
	return t;
}

void Transform3D::invert() {
	basis.transpose();
	origin = basis.xform(-origin);
}

Transform3D Transform3D::inverse() const {
	Transform3D t = *this;
	t.invert();
	return t;
}

Transform3D Transform3D::orthonormalized() const {
	Transform3D t = *this;
	t.orthonormalize();
	return t;
}

void Transform3D::scale(const Vector3 &p_scale) {
	basis.scale(p_scale);
	origin *= p_scale;
}

Transform3D Transform3D::scaled(const Vector3 &p_scale) const {
	Transform3D t = *this;
	t.scale(p_scale);
	return t;
}

void Transform3D::translate_local(const Vector3 &p_offset) {
	for (int i = 0; i < 3; i++) {
		origin[i] += basis[i].dot(p_offset);
	}
}

Transform3D Transform3D::translated(const Vector3 &p_offset) const {
	Transform3D t = *this;
	t.translate_local(p_offset);
	return t;
}

Transform3D Transform3D::rotated(const Vector3 &p_axis, real_t p_angle) const {
	return Transform3D(Basis(p_axis, p_angle), Vector3()) * *this;
}

Transform3D Transform3D::looking_at(const Vector3 &p_target, const Vector3 &p_up) const {
	Transform3D t = *this;
	t.basis = Basis::looking_at(p_target - origin, p_up);
	return t;
}

Transform3D Transform3D::interpolate_with(const Transform3D &p_transform, real_t p_weight) const {
	return Transform3D(basis.lerp(p_transform.basis, p_weight), origin.lerp(p_transform.origin, p_weight));
}

Transform3D Transform3D::sphere_interpolate_with(const Transform3D &p_transform, real_t p_weight) const {
	const Vector3 src_scale = basis.get_scale();
	const Quaternion src_rot = basis.get_rotation_quaternion();
	const Vector3 dst_scale = p_transform.basis.get_scale();
	const Quaternion dst_rot = p_transform.basis.get_rotation_quaternion();

	Basis b(src_rot.slerp(dst_rot, p_weight).normalized());
	const Vector3 s = src_scale.lerp(dst_scale, p_weight);
	// Scaling the columns applies the scale before the rotation.
	for (int i = 0; i < 3; i++) {
		b.rows[i] *= s;
	}
	return Transform3D(b, origin.lerp(p_transform.origin, p_weight));
}

Transform3D &Transform3D::operator*=(const Transform3D &p_t) {
	origin = xform(p_t.origin);
	basis *= p_t.basis;
	return *this;
}

Transform3D Transform3D::operator*(const Transform3D &p_t) const {
	Transform3D t = *this;
	t *= p_t;
	return t;
}
