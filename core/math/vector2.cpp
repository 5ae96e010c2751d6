#include "core/math/vector2.h"

void Vector2::normalize() {
	real_t l = x * x + y * y;
	if (l != 0) {
		l = Math::sqrt(l);
		x /= l;
		y /= l;
	}
}

Vector2 Vector2::normalized() const {
	Vector2 v = *this;
	v.normalize();
	return v;
}

Vector2 Vector2::slide(const Vector2 &p_normal) const {
	ERR_FAIL_COND_V_MSG(!p_normal.is_normalized(), Vector2(), "The normal Vector2 must be normalized.");
	return *this - p_normal * dot(p_normal);
}

Vector2 Vector2::reflect(const Vector2 &p_normal) const {
	ERR_FAIL_COND_V_MSG(!p_normal.is_normalized(), Vector2(), "The normal Vector2 must be normalized.");
	return 2.0f * p_normal * dot(p_normal) - *this;
}

Vector2 Vector2::bounce(const Vector2 &p_normal) const {
	return -reflect(p_normal);
}

Vector2 Vector2::rotated(real_t p_angle) const {
	real_t s = Math::sin(p_angle);
	real_t c = Math::cos(p_angle);
	return Vector2(x * c - y * s, x * s + y * c);
}
