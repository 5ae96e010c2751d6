#include "core/math/vector2i.h"

#include "core/math/vector2.h"

Vector2i::operator Vector2() const {
	return Vector2((real_t)x, (real_t)y);
}

Vector2i Vector2i::operator/(const Vector2i &p_v) const {
	ERR_FAIL_COND_V_MSG(p_v.x == 0 || p_v.y == 0, Vector2i(), "Division by zero error");
	return Vector2i(Math::wrap_div(x, p_v.x), Math::wrap_div(y, p_v.y));
}

Vector2i Vector2i::operator/(int32_t p_s) const {
	ERR_FAIL_COND_V_MSG(p_s == 0, Vector2i(), "Division by zero error");
	return Vector2i(Math::wrap_div(x, p_s), Math::wrap_div(y, p_s));
}

Vector2i Vector2i::operator%(const Vector2i &p_v) const {
	ERR_FAIL_COND_V_MSG(p_v.x == 0 || p_v.y == 0, Vector2i(), "Module by zero error");
	return Vector2i(Math::wrap_mod(x, p_v.x), Math::wrap_mod(y, p_v.y));
}

Vector2i Vector2i::operator%(int32_t p_s) const {
	ERR_FAIL_COND_V_MSG(p_s == 0, Vector2i(), "Module by zero error");
	return Vector2i(Math::wrap_mod(x, p_s), Math::wrap_mod(y, p_s));
}
