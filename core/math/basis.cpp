#include "core/math/basis.h"

namespace {

constexpr real_t HALF_PI = 1.5707964f;

// Entry 4k + j is Rz(j · 90°) · Bk, for B0 identity, B1 Rx(90°), B2 Rx(180°), B3 Rx(270°),
// B4 Ry(90°) and B5 Rx(180°) · Ry(90°).
constexpr Basis ortho_bases[] = {
	Basis(1, 0, 0, 0, 1, 0, 0, 0, 1),
	Basis(0, -1, 0, 1, 0, 0, 0, 0, 1),
	Basis(-1, 0, 0, 0, -1, 0, 0, 0, 1),
	Basis(0, 1, 0, -1, 0, 0, 0, 0, 1),
	Basis(1, 0, 0, 0, 0, -1, 0, 1, 0),
	Basis(0, 0, 1, 1, 0, 0, 0, 1, 0),
	Basis(-1, 0, 0, 0, 0, 1, 0, 1, 0),
	Basis(0, 0, -1, -1, 0, 0, 0, 1, 0),
	Basis(1, 0, 0, 0, -1, 0, 0, 0, -1),
	Basis(0, 1, 0, 1, 0, 0, 0, 0, -1),
	Basis(-1, 0, 0, 0, 1, 0, 0, 0, -1),
	Basis(0, -1, 0, -1, 0, 0, 0, 0, -1),
	Basis(1, 0, 0, 0, 0, 1, 0, -1, 0),
	Basis(0, 0, -1, 1, 0, 0, 0, -1, 0),
	Basis(-1, 0, 0, 0, 0, -1, 0, -1, 0),
	Basis(0, 0, 1, -1, 0, 0, 0, -1, 0),
	Basis(0, 0, 1, 0, 1, 0, -1, 0, 0),
	Basis(0, -1, 0, 0, 0, 1, -1, 0, 0),
	Basis(0, 0, -1, 0, -1, 0, -1, 0, 0),
	Basis(0, 1, 0, 0, 0, -1, -1, 0, 0),
	Basis(0, 0, 1, 0, -1, 0, 1, 0, 0),
	Basis(0, 1, 0, 0, 0, 1, 1, 0, 0),
	Basis(0, 0, -1, 0, 1, 0, 1, 0, 0),
	Basis(0, -1, 0, 0, 0, -1, 1, 0, 0),
};
static_assert(sizeof(ortho_bases) / sizeof(ortho_bases[0]) == 24, "one entry per axis-aligned orientation");

} // namespace

real_t Basis::determinant() const {
	return rows[0][0] * (rows[1][1] * rows[2][2] - rows[2][1] * rows[1][2]) -
		   rows[1][0] * (rows[0][1] * rows[2][2] - rows[2][1] * rows[0][2]) +
		   rows[2][0] * (rows[0][1] * rows[1][2] - rows[1][1] * rows[0][2]);
}

void Basis::transpose() {
	SWAP(rows[0][1], rows[1][0]);
	SWAP(rows[0][2], rows[2][0]);
	SWAP(rows[1][2], rows[2][1]);
}

Basis Basis::transposed() const {
	Basis b = *this;
	b.transpose();
	return b;
}

void Basis::invert() {
	const real_t co0 = rows[1][1] * rows[2][2] - rows[1][2] * rows[2][1];
	const real_t co1 = rows[1][2] * rows[2][0] - rows[1][0] * rows[2][2];
	const real_t co2 = rows[1][0] * rows[2][1] - rows[1][1] * rows[2][0];
	const real_t det = rows[0][0] * co0 + rows[0][1] * co1 + rows[0][2] * co2;
	ERR_FAIL_COND(det == 0);
	const real_t s = 1.0f / det;
	*this = Basis(
			co0 * s, (rows[0][2] * rows[2][1] - rows[0][1] * rows[2][2]) * s, (rows[0][1] * rows[1][2] - rows[0][2] * rows[1][1]) * s,
			co1 * s, (rows[0][0] * rows[2][2] - rows[0][2] * rows[2][0]) * s, (rows[0][2] * rows[1][0] - rows[0][0] * rows[1][2]) * s,
			co2 * s, (rows[0][1] * rows[2][0] - rows[0][0] * rows[2][1]) * s, (rows[0][0] * rows[1][1] - rows[0][1] * rows[1][0]) * s);
}

Basis Basis::inverse() const {
	Basis b = *this;
	b.invert();
	return b;
}

void Basis::orthonormalize() {
	Vector3 x = get_column(0);
	Vector3 y = get_column(1);
	Vector3 z = get_column(2);
	x.normalize();
	y = y - x * x.dot(y);
	y.normalize();
	z = z - x * x.dot(z) - y * y.dot(z);
	z.normalize();
	set_column(0, x);
	set_column(1, y);
	set_column(2, z);
}

Basis Basis::orthonormalized() const {
	Basis b = *this;
	b.orthonormalize();
	return b;
}

bool Basis::is_rotation() const {
	const real_t det = determinant();
	if (det != 1.0f && !(Math::abs(det - 1.0f) < NORMALIZED_TOLERANCE)) {
		return false;
	}
	return Vector3(rows[0].dot(rows[0]), rows[0].dot(rows[1]), rows[0].dot(rows[2])).is_equal_approx(Vector3(1, 0, 0)) &&
		   Vector3(rows[1].dot(rows[0]), rows[1].dot(rows[1]), rows[1].dot(rows[2])).is_equal_approx(Vector3(0, 1, 0)) &&
		   Vector3(rows[2].dot(rows[0]), rows[2].dot(rows[1]), rows[2].dot(rows[2])).is_equal_approx(Vector3(0, 0, 1));
}

bool Basis::is_equal_approx(const Basis &p_b) const {
	return rows[0].is_equal_approx(p_b.rows[0]) && rows[1].is_equal_approx(p_b.rows[1]) && rows[2].is_equal_approx(p_b.rows[2]);
}

void Basis::scale(const Vector3 &p_scale) {
	rows[0] *= p_scale.x;
	rows[1] *= p_scale.y;
	rows[2] *= p_scale.z;
}

Basis Basis::scaled(const Vector3 &p_scale) const {
	Basis b = *this;
	b.scale(p_scale);
	return b;
}

Vector3 Basis::get_scale_abs() const {
	return Vector3(get_column(0).length(), get_column(1).length(), get_column(2).length());
}

Vector3 Basis::get_scale() const {
	return get_scale_abs() * Math::sign(determinant());
}

void Basis::set_euler(const Vector3 &p_euler, EulerOrder p_order) {
	real_t c = Math::cos(p_euler.x);
	real_t s = Math::sin(p_euler.x);
	const Basis xmat(1, 0, 0, 0, c, -s, 0, s, c);
	c = Math::cos(p_euler.y);
	s = Math::sin(p_euler.y);
	const Basis ymat(c, 0, s, 0, 1, 0, -s, 0, c);
	c = Math::cos(p_euler.z);
	s = Math::sin(p_euler.z);
	const Basis zmat(c, -s, 0, s, c, 0, 0, 0, 1);

	switch (p_order) {
		case EULER_ORDER_XYZ:
			*this = xmat * (ymat * zmat);
			break;
		case EULER_ORDER_XZY:
			*this = xmat * zmat * ymat;
			break;
		case EULER_ORDER_YXZ:
			*this = ymat * xmat * zmat;
			break;
		case EULER_ORDER_YZX:
			*this = ymat * zmat * xmat;
			break;
		case EULER_ORDER_ZXY:
			*this = zmat * xmat * ymat;
			break;
		case EULER_ORDER_ZYX:
			*this = zmat * ymat * xmat;
			break;
		default:
			ERR_FAIL_MSG("Invalid order parameter for set_euler(vec3,order)");
	}
}

Vector3 Basis::get_euler(EulerOrder p_order) const {
	// Beyond this pivot magnitude the decomposition is in gimbal lock and one angle is fixed at 0.
	const real_t T = 0.99999f;
	const real_t m00 = rows[0][0], m01 = rows[0][1], m02 = rows[0][2];
	const real_t m10 = rows[1][0], m11 = rows[1][1], m12 = rows[1][2];
	const real_t m20 = rows[2][0], m21 = rows[2][1], m22 = rows[2][2];

	// Each case tests "pivot < T" first so that a NaN pivot takes the upper gimbal-lock form.
	switch (p_order) {
		case EULER_ORDER_XYZ:
			if (m02 < T) {
				if (m02 > -T) {
					if (m10 == 0 && m01 == 0 && m12 == 0 && m21 == 0 && m11 == 1) {
						return Vector3(0, Math::atan2(m02, m00), 0);
					}
					return Vector3(Math::atan2(-m12, m22), Math::asin(m02), Math::atan2(-m01, m00));
				}
				return Vector3(Math::atan2(m21, m11), -HALF_PI, 0);
			}
			return Vector3(Math::atan2(m21, m11), HALF_PI, 0);
		case EULER_ORDER_XZY:
			if (m01 < T) {
				if (m01 > -T) {
					return Vector3(Math::atan2(m21, m11), Math::atan2(m02, m00), Math::asin(-m01));
				}
				return Vector3(-Math::atan2(m12, m22), 0, HALF_PI);
			}
			return Vector3(-Math::atan2(m12, m22), 0, -HALF_PI);
		case EULER_ORDER_YXZ:
			if (m12 < T) {
				if (m12 > -T) {
					if (m10 == 0 && m01 == 0 && m02 == 0 && m20 == 0 && m00 == 1) {
						return Vector3(Math::atan2(-m12, m11), 0, 0);
					}
					return Vector3(Math::asin(-m12), Math::atan2(m02, m22), Math::atan2(m10, m11));
				}
				return Vector3(HALF_PI, Math::atan2(m01, m00), 0);
			}
			return Vector3(-HALF_PI, -Math::atan2(m01, m00), 0);
		case EULER_ORDER_YZX:
			if (m10 < T) {
				if (m10 > -T) {
					return Vector3(Math::atan2(-m12, m11), Math::atan2(-m20, m00), Math::asin(m10));
				}
				return Vector3(Math::atan2(m21, m22), 0, -HALF_PI);
			}
			return Vector3(Math::atan2(m21, m22), 0, HALF_PI);
		case EULER_ORDER_ZXY:
			if (m21 < T) {
				if (m21 > -T) {
					return Vector3(Math::asin(m21), Math::atan2(-m20, m22), Math::atan2(-m01, m11));
				}
				return Vector3(-HALF_PI, Math::atan2(m02, m00), 0);
			}
			return Vector3(HALF_PI, Math::atan2(m02, m00), 0);
		case EULER_ORDER_ZYX:
			if (m20 < T) {
				if (m20 > -T) {
					return Vector3(Math::atan2(m21, m22), Math::asin(-m20), Math::atan2(m10, m00));
				}
				return Vector3(0, HALF_PI, -Math::atan2(m01, m11));
			}
			return Vector3(0, -HALF_PI, -Math::atan2(m01, m11));
		default:
			ERR_FAIL_V_MSG(Vector3(), "Invalid parameter for get_euler(order)");
	}
}

Vector3 Basis::get_rotation_euler(EulerOrder p_order) const {
	Basis m = orthonormalized();
	if (m.determinant() < 0) {
		m.scale(Vector3(-1, -1, -1));
	}
	return m.get_euler(p_order);
}

Basis Basis::rotated(const Vector3 &p_euler, EulerOrder p_order) const {
	Basis r;
	r.set_euler(p_euler, p_order);
	return r * *this;
}

Basis Basis::rotated(const Quaternion &p_quaternion) const {
	return Basis(p_quaternion) * *this;
}

Basis Basis::rotated(const Vector3 &p_axis, real_t p_angle) const {
	return Basis(p_axis, p_angle) * *this;
}

Basis Basis::rotated_in_own_frame(const Vector3 &p_axis, real_t p_angle) const {
	return *this * Basis(p_axis, p_angle);
}

Quaternion Basis::get_quaternion() const {
	ERR_FAIL_COND_V_MSG(!is_rotation(), Quaternion(), "Basis must be normalized in order to be casted to a Quaternion. Use get_rotation_quaternion() or call orthonormalized() if the Basis contains linearly independent vectors.");

	const real_t trace = rows[0][0] + rows[1][1] + rows[2][2];
	real_t q[4];
	if (trace > 0.0f) {
		real_t s = Math::sqrt(trace + 1.0f);
		q[3] = s * 0.5f;
		s = 0.5f / s;
		q[0] = (rows[2][1] - rows[1][2]) * s;
		q[1] = (rows[0][2] - rows[2][0]) * s;
		q[2] = (rows[1][0] - rows[0][1]) * s;
	} else {
		const int i = rows[0][0] < rows[1][1]
							  ? (rows[1][1] < rows[2][2] ? 2 : 1)
							  : (rows[0][0] < rows[2][2] ? 2 : 0);
		const int j = (i + 1) % 3;
		const int k = (i + 2) % 3;
		real_t s = Math::sqrt(rows[i][i] - rows[j][j] - rows[k][k] + 1.0f);
		q[i] = s * 0.5f;
		s = 0.5f / s;
		q[3] = (rows[k][j] - rows[j][k]) * s;
		q[j] = (rows[j][i] + rows[i][j]) * s;
		q[k] = (rows[k][i] + rows[i][k]) * s;
	}
	return Quaternion(q[0], q[1], q[2], q[3]);
}

Quaternion Basis::get_rotation_quaternion() const {
	Basis m = orthonormalized();
	if (m.determinant() < 0) {
		m.scale(Vector3(-1, -1, -1));
	}
	return m.get_quaternion();
}

void Basis::set_quaternion(const Quaternion &p_q) {
	const real_t d = p_q.length_squared();
	const real_t s = 2.0f / d;
	const real_t xs = p_q.x * s, ys = p_q.y * s, zs = p_q.z * s;
	const real_t wx = p_q.w * xs, wy = p_q.w * ys, wz = p_q.w * zs;
	const real_t xx = p_q.x * xs, xy = p_q.x * ys, xz = p_q.x * zs;
	const real_t yy = p_q.y * ys, yz = p_q.y * zs, zz = p_q.z * zs;
	*this = Basis(
			1.0f - (yy + zz), xy - wz, xz + wy,
			xy + wz, 1.0f - (xx + zz), yz - wx,
			xz - wy, yz + wx, 1.0f - (xx + yy));
}

void Basis::set_axis_angle(const Vector3 &p_axis, real_t p_angle) {
	ERR_FAIL_COND_MSG(!p_axis.is_normalized(), "The axis Vector3 must be normalized.");
	const Vector3 sq(p_axis.x * p_axis.x, p_axis.y * p_axis.y, p_axis.z * p_axis.z);
	const real_t c = Math::cos(p_angle);
	const real_t s = Math::sin(p_angle);
	const real_t t = 1.0f - c;

	rows[0][0] = sq.x + c * (1.0f - sq.x);
	rows[1][1] = sq.y + c * (1.0f - sq.y);
	rows[2][2] = sq.z + c * (1.0f - sq.z);

	real_t xyzt = p_axis.x * p_axis.y * t;
	real_t zyxs = p_axis.z * s;
	rows[0][1] = xyzt - zyxs;
	rows[1][0] = xyzt + zyxs;

	xyzt = p_axis.x * p_axis.z * t;
	zyxs = p_axis.y * s;
	rows[0][2] = xyzt + zyxs;
	rows[2][0] = xyzt - zyxs;

	xyzt = p_axis.y * p_axis.z * t;
	zyxs = p_axis.x * s;
	rows[1][2] = xyzt - zyxs;
	rows[2][1] = xyzt + zyxs;
}

void Basis::to_axis_angle(Vector3 &r_axis, real_t &r_angle) const {
	const real_t m00 = rows[0][0], m01 = rows[0][1], m02 = rows[0][2];
	const real_t m10 = rows[1][0], m11 = rows[1][1], m12 = rows[1][2];
	const real_t m20 = rows[2][0], m21 = rows[2][1], m22 = rows[2][2];

	// A nearly symmetric rotation matrix is a turn of 0 or π, where the general formula breaks down.
	if (Math::abs(m10 - m01) < 0.01f && Math::abs(m20 - m02) < 0.01f && Math::abs(m21 - m12) < 0.01f) {
		if (Math::abs(m10 + m01) < 0.1f && Math::abs(m20 + m02) < 0.1f && Math::abs(m21 + m12) < 0.1f && Math::abs(m00 + m11 + m22 - 3) < 0.1f) {
			r_axis = Vector3(0, 1, 0);
			r_angle = 0;
			return;
		}
		r_angle = (real_t)Math_PI;
		const real_t xx = (m00 + 1) / 2;
		const real_t yy = (m11 + 1) / 2;
		const real_t zz = (m22 + 1) / 2;
		const real_t xy = (m10 + m01) / 4;
		const real_t xz = (m20 + m02) / 4;
		const real_t yz = (m21 + m12) / 4;
		if (xx > yy && xx > zz) {
			if (xx < 0.01f) {
				r_axis = Vector3(0, Math_SQRT12, Math_SQRT12);
			} else {
				const real_t x = Math::sqrt(xx);
				r_axis = Vector3(x, xy / x, xz / x);
			}
		} else if (yy > zz) {
			if (yy < 0.01f) {
				r_axis = Vector3(Math_SQRT12, 0, Math_SQRT12);
			} else {
				const real_t y = Math::sqrt(yy);
				r_axis = Vector3(xy / y, y, yz / y);
			}
		} else {
			if (zz < 0.01f) {
				r_axis = Vector3(Math_SQRT12, Math_SQRT12, 0);
			} else {
				const real_t z = Math::sqrt(zz);
				r_axis = Vector3(xz / z, yz / z, z);
			}
		}
		return;
	}

	const real_t len = Math::sqrt((m21 - m12) * (m21 - m12) + (m02 - m20) * (m02 - m20) + (m10 - m01) * (m10 - m01));
	r_angle = Math::acos((m00 + m11 + m22 - 1) / 2);
	r_axis = Vector3((m21 - m12) / len, (m02 - m20) / len, (m10 - m01) / len);
}

void Basis::set_orthogonal_index(int p_index) {
	ERR_FAIL_INDEX(p_index, 24);
	*this = ortho_bases[p_index];
}

int Basis::get_orthogonal_index() const {
	Basis rounded;
	for (int i = 0; i < 3; i++) {
		for (int j = 0; j < 3; j++) {
			const real_t v = rows[i][j];
			rounded.rows[i][j] = v > 0.5f ? 1.0f : (v < -0.5f ? -1.0f : 0.0f);
		}
	}
	for (int i = 0; i < 24; i++) {
		if (ortho_bases[i] == rounded) {
			return i;
		}
	}
	return 0;
}

Basis Basis::slerp(const Basis &p_to, real_t p_weight) const {
	const Quaternion from = get_quaternion();
	const Quaternion to = p_to.get_quaternion();
	Basis b(from.slerp(to, p_weight));
	for (int i = 0; i < 3; i++) {
		b.rows[i] *= Math::lerp(rows[i].length(), p_to.rows[i].length(), p_weight);
	}
	return b;
}

Basis Basis::lerp(const Basis &p_to, real_t p_weight) const {
	Basis b;
	for (int i = 0; i < 3; i++) {
		b.rows[i] = rows[i].lerp(p_to.rows[i], p_weight);
	}
	return b;
}

void Basis::set_rotation_between(const Vector3 &p_from_dir, const Vector3 &p_to_dir) {
	const Vector3 c = p_from_dir.cross(p_to_dir);
	if (c.length_squared() == 0) {
		return;
	}
	const real_t d = CLAMP(p_from_dir.dot(p_to_dir), -1.0f, 1.0f);
	set_axis_angle(c.normalized(), Math::acos(d));
}

void Basis::rotate_harmonics(float *r_values) const {
	const real_t m00 = rows[0][0], m01 = rows[0][1], m02 = rows[0][2];
	const real_t m10 = rows[1][0], m11 = rows[1][1], m12 = rows[1][2];
	const real_t m20 = rows[2][0], m21 = rows[2][1], m22 = rows[2][2];
	const float *q = r_values;
	float out[9];
	out[0] = q[0];

	out[1] = m11 * q[1] - m12 * q[2] + m10 * q[3];
	out[2] = -m21 * q[1] + m22 * q[2] - m20 * q[3];
	out[3] = m01 * q[1] - m02 * q[2] + m00 * q[3];

	const float k = 1.7320509f; // sqrt(3)
	const float a0 = q[8] + k * q[6] + q[4] + q[7];
	const float a1 = q[7] + 2 * q[8] - q[5];
	const float a2 = q[4];
	const float a3 = -q[7];
	const float a4 = -q[5];
	const float rx = m20 + m22;
	const float ry = m20 + m21;
	const float rz = m21 + m22;
	const float J = m00 * a1;
	const float K = m02 * a0;
	const float L = m10 + m11;
	const float M = m00 + m01;
	const float E = a2 * M;
	const float N = m10 + m12;
	const float O = m00 + m02;
	const float P = a3 * O;
	const float d2 = m11 + m12;
	const float t2 = m01 + m02;
	const float Q = a4 * t2;

	// 0.8660254 is sqrt(3) / 2; 1/3 and 2/3 are the band-2 normalization terms.
	out[6] = 0.8660254f * ((m20 * m20 - 0.33333334f) * a1 + (m22 * m22 - 0.33333334f) * a0 + (ry * ry - 0.6666667f) * a2 + (rx * rx - 0.6666667f) * a3 + (rz * rz - 0.6666667f) * a4);
	out[4] = m10 * J + m12 * K + L * E + N * P + d2 * Q;
	out[5] = -(m20 * m10 * a1 + m22 * m12 * a0 + ry * a2 * L + rx * a3 * N + rz * a4 * d2);
	out[7] = -(rz * Q + m20 * J + m22 * K + ry * E + rx * P);
	// The factor is the float nearest 0.5 from above, kept so results stay bit-for-bit stable.
	out[8] = 0.50000006f * (Q * t2 - a4 * d2 * d2 + m02 * K - m12 * m12 * a0 + J * m00 - m10 * m10 * a1 + E * M - a2 * L * L + O * P - a3 * N * N);

	for (int i = 0; i < 9; i++) {
		r_values[i] = out[i];
	}
}

Basis Basis::from_scale(const Vector3 &p_scale) {
	return Basis(p_scale.x, 0, 0, 0, p_scale.y, 0, 0, 0, p_scale.z);
}

Basis Basis::from_euler(const Vector3 &p_euler, EulerOrder p_order) {
	Basis b;
	b.set_euler(p_euler, p_order);
	return b;
}

Basis Basis::looking_at(const Vector3 &p_target, const Vector3 &p_up) {
	ERR_FAIL_COND_V_MSG(p_target.is_equal_approx(Vector3()), Basis(), "The target vector can't be zero.");
	ERR_FAIL_COND_V_MSG(p_up.is_equal_approx(Vector3()), Basis(), "The up vector can't be zero.");
	const Vector3 v_z = -p_target.normalized();
	Vector3 v_x = p_up.cross(v_z);
	ERR_FAIL_COND_V_MSG(v_x.is_equal_approx(Vector3()), Basis(), "The target vector and up vector can't be parallel to each other.");
	v_x.normalize();
	const Vector3 v_y = v_z.cross(v_x);

	Basis b;
	b.set_column(0, v_x);
	b.set_column(1, v_y);
	b.set_column(2, v_z);
	return b;
}

Basis Basis::operator*(const Basis &p_b) const {
	const Vector3 c0 = p_b.get_column(0);
	const Vector3 c1 = p_b.get_column(1);
	const Vector3 c2 = p_b.get_column(2);
	return Basis(
			rows[0].dot(c0), rows[0].dot(c1), rows[0].dot(c2),
			rows[1].dot(c0), rows[1].dot(c1), rows[1].dot(c2),
			rows[2].dot(c0), rows[2].dot(c1), rows[2].dot(c2));
}

bool Basis::operator==(const Basis &p_b) const {
	return rows[0] == p_b.rows[0] && rows[1] == p_b.rows[1] && rows[2] == p_b.rows[2];
}
