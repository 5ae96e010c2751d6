#include "core/math/vector3i.h"

#include "core/math/vector3.h"

Vector3i::operator Vector3() const {
	return Vector3((real_t)x, (real_t)y, (real_t)z);
}

Vector3i Vector3i::operator/(const Vector3i &p_v) const {
	ERR_FAIL_COND_V_MSG(p_v.x == 0 || p_v.y == 0 || p_v.z == 0, Vector3i(), "Division by zero error");
	return Vector3i(Math::wrap_div(x, p_v.x), Math::wrap_div(y, p_v.y), Math::wrap_div(z, p_v.z));
}

Vector3i Vector3i::operator/(int32_t p_s) const {
	ERR_FAIL_COND_V_MSG(p_s == 0, Vector3i(), "Division by zero error");
	return Vector3i(Math::wrap_div(x, p_s), Math::wrap_div(y, p_s), Math::wrap_div(z, p_s));
}

Vector3i Vector3i::operator%(const Vector3i &p_v) const {
	ERR_FAIL_COND_V_MSG(p_v.x == 0 || p_v.y == 0 || p_v.z == 0, Vector3i(), "Module by zero error");
	return Vector3i(Math::wrap_mod(x, p_v.x), Math::wrap_mod(y, p_v.y), Math::wrap_mod(z, p_v.z));
}

Vector3i Vector3i::operator%(int32_t p_s) const {
	ERR_FAIL_COND_V_MSG(p_s == 0, Vector3i(), "Module by zero error");
	return Vector3i(Math::wrap_mod(x, p_s), Math::wrap_mod(y, p_s), Math::wrap_mod(z, p_s));
}
