// Text forms of the math values: for people, not for reading back.

#include "core/math/aabb.h"
#include "core/math/basis.h"
#include "core/math/color.h"
#include "core/math/plane.h"
#include "core/math/quaternion.h"
#include "core/math/rect2.h"
#include "core/math/rect2i.h"
#include "core/math/transform_2d.h"
#include "core/math/transform_3d.h"
#include "core/math/vector2.h"
#include "core/math/vector2i.h"
#include "core/math/vector3.h"
#include "core/math/vector3i.h"
#include "core/string/ustring.h"

#include <cmath>

namespace {

// Integral values print without a point; above 10, six significant digits before the point
// trade decimals away; anything else gets 6 decimals (trailing zeros dropped).
String real_text(double p_value) {
	if (std::isfinite(p_value) && p_value >= -9223372036854775808.0 && p_value < 9223372036854775808.0 && double(int64_t(p_value)) == p_value) {
		return String::num_int64(int64_t(p_value), 10, false);
	}
	if (p_value > 10 && std::isfinite(p_value)) {
		return String::num(p_value, 6 - int(std::floor(std::log10(p_value))));
	}
	return String::num(p_value, 6);
}

} // namespace

Vector2::operator String() const {
	return "(" + real_text(x) + ", " + real_text(y) + ")";
}

Vector2i::operator String() const {
	return "(" + itos(x) + ", " + itos(y) + ")";
}

Vector3::operator String() const {
	return "(" + real_text(x) + ", " + real_text(y) + ", " + real_text(z) + ")";
}

Vector3i::operator String() const {
	return "(" + itos(x) + ", " + itos(y) + ", " + itos(z) + ")";
}

Quaternion::operator String() const {
	return "(" + real_text(x) + ", " + real_text(y) + ", " + real_text(z) + ", " + real_text(w) + ")";
}

Color::operator String() const {
	return "(" + String::num(r, 4) + ", " + String::num(g, 4) + ", " + String::num(b, 4) + ", " + String::num(a, 4) + ")";
}

Rect2::operator String() const {
	return "[P: " + String(position) + ", S: " + String(size) + "]";
}

Rect2i::operator String() const {
	return "[P: " + String(position) + ", S: " + String(size) + "]";
}

AABB::operator String() const {
	return "[P: " + String(position) + ", S: " + String(size) + "]";
}

Plane::operator String() const {
	return "[N: " + String(normal) + ", D: " + real_text(d) + "]";
}

Transform2D::operator String() const {
	return "[X: " + String(columns[0]) + ", Y: " + String(columns[1]) + ", O: " + String(columns[2]) + "]";
}

Basis::operator String() const {
	return "[X: " + String(get_column(0)) + ", Y: " + String(get_column(1)) + ", Z: " + String(get_column(2)) + "]";
}

Transform3D::operator String() const {
	return "[X: " + String(basis.get_column(0)) + ", Y: " + String(basis.get_column(1)) + ", Z: " + String(basis.get_column(2)) + ", O: " + String(origin) + "]";
}
