#include "core/math/transform_2d.h"

namespace {

// Rotation of a vector by the cosine and sine of an angle.
_FORCE_INLINE_ Vector2 turn(const Vector2 &p_v, real_t p_cos, real_t p_sin) {
	return Vector2(p_cos * p_v.x - p_sin * p_v.y, p_sin * p_v.x + p_cos * p_v.y);
}

} // namespace

Transform2D::Transform2D(real_t p_rotation, const Vector2 &p_position) {
	const real_t c = Math::cos(p_rotation);
	const real_t s = Math::sin(p_rotation);
	columns[0] = Vector2(c, s);
	columns[1] = Vector2(-s, c);
	columns[2] = p_position;
}

Transform2D::Transform2D(real_t p_rotation, const Vector2 &p_scale, real_t p_skew, const Vector2 &p_position) {
	columns[0] = Vector2(Math::cos(p_rotation) * p_scale.x, Math::sin(p_rotation) * p_scale.x);
	columns[1] = Vector2(-Math::sin(p_rotation + p_skew) * p_scale.y, Math::cos(p_rotation + p_skew) * p_scale.y);
	columns[2] = p_position;
}

Vector2 Transform2D::get_scale() const {
	const real_t det_sign = Math::sign(basis_determinant());
	return Vector2(columns[0].length(), det_sign * columns[1].length());
}

void Transform2D::set_rotation(real_t p_rotation) {
	const Vector2 scale = get_scale();
	const real_t c = Math::cos(p_rotation);
	const real_t s = Math::sin(p_rotation);
	columns[0] = Vector2(c, s).normalized() * scale.x;
	columns[1] = Vector2(-s, c).normalized() * scale.y;
}

void Transform2D::set_scale(const Vector2 &p_scale) {
	columns[0].normalize();
	columns[1].normalize();
	columns[0] *= p_scale.x;
	columns[1] *= p_scale.y;
}

real_t Transform2D::get_skew() const {
	const real_t det_sign = Math::sign(basis_determinant());
	// Rounding can push the cosine of nearly parallel axes past 1, where acos has no value.
	const real_t c = CLAMP(columns[0].normalized().dot(columns[1].normalized() * det_sign), -1.0f, 1.0f);
	return Math::acos(c) - 1.5707964f;
}

void Transform2D::set_skew(real_t p_skew) {
	const real_t det_sign = Math::sign(basis_determinant());
	const real_t y_length = columns[1].length();
	const real_t angle = p_skew + 1.5707964f;
	const Vector2 v = turn(columns[0], Math::cos(angle), Math::sin(angle)).normalized();
	columns[1] = v * det_sign * y_length;
}

void Transform2D::rotate(real_t p_angle) {
	const real_t c = Math::cos(p_angle);
	const real_t s = Math::sin(p_angle);
	for (Vector2 &column : columns) {
		column = turn(column, c, s);
	}
}

Transform2D Transform2D::rotated(real_t p_angle) const {
	Transform2D t = *this;
	t.rotate(p_angle);
	return t;
}

void Transform2D::scale(const Vector2 &p_scale) {
	for (Vector2 &column : columns) {
		column *= p_scale;
	}
}

Transform2D Transform2D::scaled(const Vector2 &p_scale) const {
	Transform2D t = *this;
	t.scale(p_scale);
	return t;
}

void Transform2D::translate_local(const Vector2 &p_offset) {
	columns[2] += basis_xform(p_offset);
}

Transform2D Transform2D::translated(const Vector2 &p_offset) const {
	Transform2D t = *this;
	t.translate_local(p_offset);
	return t;
}

void Transform2D::orthonormalize() {
	Vector2 x = columns[0];
	Vector2 y = columns[1];
	x.normalize();
	y = y - x * x.dot(y);
	y.normalize();
	columns[0] = x;
	columns[1] = y;
}

Transform2D Transform2D::orthonormalized() const {
	Transform2D t = *this;
	t.orthonormalize();
	return t;
}

void Transform2D::invert() {
	SWAP(columns[0].y, columns[1].x);
	columns[2] = basis_xform(-columns[2]);
}

Transform2D Transform2D::inverse() const {
	Transform2D t = *this;
	t.invert();
	return t;
}

void Transform2D::affine_invert() {
	const real_t det = basis_determinant();
	ERR_FAIL_COND(det == 0);
	const real_t idet = 1.0f / det;
	const Vector2 x(columns[1].y * idet, -columns[0].y * idet);
	const Vector2 y(-columns[1].x * idet, columns[0].x * idet);
	columns[0] = x;
	columns[1] = y;
	columns[2] = basis_xform(-columns[2]);
}

Transform2D Transform2D::affine_inverse() const {
	Transform2D t = *this;
	t.affine_invert();
	return t;
}

Transform2D Transform2D::interpolate_with(const Transform2D &p_transform, real_t p_weight) const {
	const real_t r1 = get_rotation();
	const real_t r2 = p_transform.get_rotation();
	const Vector2 s1 = get_scale();
	const Vector2 s2 = p_transform.get_scale();
	const Vector2 p1 = get_origin();
	const Vector2 p2 = p_transform.get_origin();

	const Vector2 u1(Math::cos(r1), Math::sin(r1));
	const Vector2 u2(Math::cos(r2), Math::sin(r2));
	const real_t dot = CLAMP(u1.dot(u2), -1.0f, 1.0f);

	Vector2 u;
	if (dot > 0.9995f) {
		// Nearly the same direction: a normalized linear blend avoids a vanishing acos.
		u = (u1 + (u2 - u1) * p_weight).normalized();
	} else {
		const real_t angle = p_weight * Math::acos(dot);
		const Vector2 u3 = (u2 - u1 * dot).normalized();
		u = u1 * Math::cos(angle) + u3 * Math::sin(angle);
	}

	const real_t r = Math::atan2(u.y, u.x);
	const Vector2 s = s1 + (s2 - s1) * p_weight;
	const real_t c = Math::cos(r);
	const real_t n = Math::sin(r);
	return Transform2D(Vector2(c * s.x, n * s.y), Vector2(-n * s.x, c * s.y), p1 + (p2 - p1) * p_weight);
}

Transform2D Transform2D::looking_at(const Vector2 &p_target) const {
	Transform2D r(get_rotation(), get_origin());
	const Vector2 t = affine_inverse().xform(p_target);
	const Vector2 s = get_scale();
	r.set_rotation(r.get_rotation() + Math::atan2(t.y * s.y, t.x * s.x));
	return r;
}

bool Transform2D::is_equal_approx(const Transform2D &p_t) const {
	return columns[0].is_equal_approx(p_t.columns[0]) && columns[1].is_equal_approx(p_t.columns[1]) && columns[2].is_equal_approx(p_t.columns[2]);
}

Transform2D &Transform2D::operator*=(const Transform2D &p_t) {
	columns[2] = xform(p_t.columns[2]);
	const Vector2 x = basis_xform(p_t.columns[0]);
	const Vector2 y = basis_xform(p_t.columns[1]);
	columns[0] = x;
	columns[1] = y;
	return *this;
}

Transform2D Transform2D::operator*(const Transform2D &p_t) const {
	Transform2D t = *this;
	t *= p_t;
	return t;
}

bool Transform2D::operator==(const Transform2D &p_t) const {
	return columns[0] == p_t.columns[0] && columns[1] == p_t.columns[1] && columns[2] == p_t.columns[2];
}

bool Transform2D::operator!=(const Transform2D &p_t) const {
	return !(*this == p_t);
}
