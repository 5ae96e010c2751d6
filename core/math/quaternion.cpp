#include "core/math/quaternion.h"

#include "core/math/basis.h"

Quaternion::Quaternion(const Vector3 &p_axis, real_t p_angle) {
	ERR_FAIL_COND_MSG(!p_axis.is_normalized(), "The axis Vector3 must be normalized.");
	// The axis passed the tolerance test; dividing by its length removes what error is left.
	const real_t d = p_axis.length();
	const real_t s = Math::sin(p_angle * 0.5f) / d;
	x = p_axis.x * s;
	y = p_axis.y * s;
	z = p_axis.z * s;
	w = Math::cos(p_angle * 0.5f);
}

Quaternion::Quaternion(const Basis &p_basis) {
	*this = p_basis.get_quaternion();
}

Quaternion Quaternion::operator*(const Quaternion &p_q) const {
	return Quaternion(
			w * p_q.x + x * p_q.w + y * p_q.z - z * p_q.y,
			w * p_q.y + y * p_q.w + z * p_q.x - x * p_q.z,
			w * p_q.z + z * p_q.w + x * p_q.y - y * p_q.x,
			w * p_q.w - x * p_q.x - y * p_q.y - z * p_q.z);
}

Quaternion Quaternion::inverse() const {
	ERR_FAIL_COND_V_MSG(!is_normalized(), Quaternion(), "The quaternion must be normalized.");
	return Quaternion(-x, -y, -z, w);
}

void Quaternion::set_euler_yxz(const Vector3 &p_euler) {
	const real_t half_a1 = p_euler.y * 0.5f;
	const real_t half_a2 = p_euler.x * 0.5f;
	const real_t half_a3 = p_euler.z * 0.5f;
	const real_t cos_a1 = Math::cos(half_a1);
	const real_t sin_a1 = Math::sin(half_a1);
	const real_t cos_a2 = Math::cos(half_a2);
	const real_t sin_a2 = Math::sin(half_a2);
	const real_t cos_a3 = Math::cos(half_a3);
	const real_t sin_a3 = Math::sin(half_a3);
	x = sin_a1 * cos_a2 * sin_a3 + cos_a1 * sin_a2 * cos_a3;
	y = sin_a1 * cos_a2 * cos_a3 - cos_a1 * sin_a2 * sin_a3;
	z = -sin_a1 * sin_a2 * cos_a3 + cos_a1 * cos_a2 * sin_a3;
	w = sin_a1 * sin_a2 * sin_a3 + cos_a1 * cos_a2 * cos_a3;
}

Vector3 Quaternion::get_euler_yxz() const {
	ERR_FAIL_COND_V_MSG(!is_normalized(), Vector3(0, 0, 0), "The quaternion must be normalized.");
	return Basis(*this).get_euler(EULER_ORDER_YXZ);
}

Quaternion Quaternion::exp() const {
	Vector3 v(x, y, z);
	const real_t theta = v.length();
	if ((double)theta < APPROX_EPSILON_DOUBLE) {
		return Quaternion();
	}
	v /= theta;
	return Quaternion(v, theta);
}

Quaternion Quaternion::log() const {
	const Vector3 v = get_axis() * get_angle();
	return Quaternion(v.x, v.y, v.z, 0);
}

real_t Quaternion::angle_to(const Quaternion &p_to) const {
	const real_t d = dot(p_to);
	return Math::acos(CLAMP(d * d * 2 - 1, -1.0f, 1.0f));
}

Vector3 Quaternion::get_axis() const {
	if (Math::abs(w) > 1 - CMP_EPSILON) {
		return Vector3(x, y, z);
	}
	return Vector3(x, y, z) / Math::sqrt(1 - w * w);
}

real_t Quaternion::get_angle() const {
	return 2 * Math::acos(CLAMP(w, -1.0f, 1.0f));
}

Quaternion Quaternion::slerp(const Quaternion &p_to, real_t p_weight) const {
	ERR_FAIL_COND_V_MSG(!is_normalized(), Quaternion(), "The start quaternion must be normalized.");
	ERR_FAIL_COND_V_MSG(!p_to.is_normalized(), Quaternion(), "The end quaternion must be normalized.");

	real_t cosom = dot(p_to);
	Quaternion target = p_to;
	if (cosom < 0.0f) {
		cosom = -cosom;
		target = -p_to;
	}

	real_t scale0;
	real_t scale1;
	if ((1.0f - cosom) > APPROX_EPSILON) {
		const real_t omega = Math::acos(cosom);
		const real_t sinom = Math::sin(omega);
		scale0 = (real_t)(::sin((1.0 - (double)p_weight) * (double)omega) / (double)sinom);
		scale1 = Math::sin(p_weight * omega) / sinom;
	} else {
		// Nearly equal: a plain linear blend avoids dividing by a vanishing sine.
		scale0 = 1.0f - p_weight;
		scale1 = p_weight;
	}
	return Quaternion(
			scale0 * x + scale1 * target.x,
			scale0 * y + scale1 * target.y,
			scale0 * z + scale1 * target.z,
			scale0 * w + scale1 * target.w);
}

Quaternion Quaternion::slerpni(const Quaternion &p_to, real_t p_weight) const {
	ERR_FAIL_COND_V_MSG(!is_normalized(), Quaternion(), "The start quaternion must be normalized.");
	ERR_FAIL_COND_V_MSG(!p_to.is_normalized(), Quaternion(), "The end quaternion must be normalized.");

	const real_t d = dot(p_to);
	if (Math::abs(d) > 0.9999f) {
		return *this;
	}
	const real_t theta = Math::acos(d);
	const real_t sin_t = 1.0f / Math::sin(theta);
	const real_t new_factor = Math::sin(p_weight * theta) * sin_t;
	const real_t inv_factor = Math::sin((1.0f - p_weight) * theta) * sin_t;
	return Quaternion(
			inv_factor * x + new_factor * p_to.x,
			inv_factor * y + new_factor * p_to.y,
			inv_factor * z + new_factor * p_to.z,
			inv_factor * w + new_factor * p_to.w);
}

Quaternion Quaternion::cubic_slerp(const Quaternion &p_b, const Quaternion &p_pre_a, const Quaternion &p_post_b, real_t p_weight) const {
	ERR_FAIL_COND_V_MSG(!is_normalized(), Quaternion(), "The start quaternion must be normalized.");
	ERR_FAIL_COND_V_MSG(!p_b.is_normalized(), Quaternion(), "The end quaternion must be normalized.");

	const real_t t2 = (1.0f - p_weight) * p_weight * 2;
	const Quaternion sp = slerp(p_b, p_weight);
	const Quaternion sq = p_pre_a.slerpni(p_post_b, p_weight);
	return sp.slerpni(sq, t2);
}
