#include "core/variant/variant_op.h"

#include <cmath>

// Arithmetic, bitwise and shift evaluators. Integers wrap modulo 2^64 (done unsigned); integer
// vectors wrap modulo 2^32; the math types compute in 32-bit floats, a scalar being narrowed
// first; an int with a float computes in double.

namespace {

_FORCE_INLINE_ real_t to_real(int64_t p_v) {
	return real_t(p_v);
}
_FORCE_INLINE_ real_t to_real(double p_v) {
	return real_t(p_v);
}

// The low 32 bits, as the integer vectors take an int scalar.
_FORCE_INLINE_ int32_t low32(int64_t p_v) {
	return int32_t(uint32_t(uint64_t(p_v)));
}

_FORCE_INLINE_ int64_t wrap64_add(int64_t p_a, int64_t p_b) {
	return int64_t(uint64_t(p_a) + uint64_t(p_b));
}
_FORCE_INLINE_ int64_t wrap64_sub(int64_t p_a, int64_t p_b) {
	return int64_t(uint64_t(p_a) - uint64_t(p_b));
}
_FORCE_INLINE_ int64_t wrap64_mul(int64_t p_a, int64_t p_b) {
	return int64_t(uint64_t(p_a) * uint64_t(p_b));
}

Color color_binary(const Color &p_a, const Color &p_b, float (*p_op)(float, float)) {
	return Color(p_op(p_a.r, p_b.r), p_op(p_a.g, p_b.g), p_op(p_a.b, p_b.b), p_op(p_a.a, p_b.a));
}
float f_add(float a, float b) {
	return a + b;
}
float f_sub(float a, float b) {
	return a - b;
}
float f_mul(float a, float b) {
	return a * b;
}
float f_div(float a, float b) {
	return a / b;
}

Color color_scale(const Color &p_c, float p_s) {
	return Color(p_c.r * p_s, p_c.g * p_s, p_c.b * p_s, p_c.a * p_s);
}

Transform2D transform2d_scale(const Transform2D &p_t, real_t p_s) {
	return Transform2D(p_t.columns[0] * p_s, p_t.columns[1] * p_s, p_t.columns[2] * p_s);
}

Basis basis_scale(const Basis &p_b, real_t p_s) {
	Basis r = p_b;
	for (int i = 0; i < 3; i++) {
		r.rows[i] = p_b.rows[i] * p_s;
	}
	return r;
}

Transform3D transform3d_scale(const Transform3D &p_t, real_t p_s) {
	Transform3D r;
	r.basis = basis_scale(p_t.basis, p_s);
	r.origin = p_t.origin * p_s;
	return r;
}

// The inverse for orthonormal axes: (v - o) dotted with each axis.
Vector2 transform2d_xform_inv(const Transform2D &p_t, const Vector2 &p_v) {
	const Vector2 d = p_v - p_t.columns[2];
	return Vector2(p_t.columns[0].dot(d), p_t.columns[1].dot(d));
}

Vector3 transform3d_xform_inv(const Transform3D &p_t, const Vector3 &p_v) {
	return p_t.basis.xform_inv(p_v - p_t.origin);
}

void rect2_expand_to(Rect2 &r_rect, const Vector2 &p_point) {
	Vector2 begin = r_rect.position;
	Vector2 end = r_rect.position + r_rect.size;
	if (p_point.x < begin.x) {
		begin.x = p_point.x;
	}
	if (p_point.y < begin.y) {
		begin.y = p_point.y;
	}
	if (p_point.x > end.x) {
		end.x = p_point.x;
	}
	if (p_point.y > end.y) {
		end.y = p_point.y;
	}
	r_rect.position = begin;
	r_rect.size = end - begin;
}

Rect2 transform2d_xform_rect(const Transform2D &p_t, const Rect2 &p_rect) {
	const Vector2 x = p_t.columns[0] * p_rect.size.x;
	const Vector2 y = p_t.columns[1] * p_rect.size.y;
	const Vector2 pos = p_t.xform(p_rect.position);
	Rect2 r(pos, Vector2());
	rect2_expand_to(r, pos + x);
	rect2_expand_to(r, pos + y);
	rect2_expand_to(r, pos + x + y);
	return r;
}

Rect2 transform2d_xform_inv_rect(const Transform2D &p_t, const Rect2 &p_rect) {
	const Vector2 ends[4] = {
		transform2d_xform_inv(p_t, p_rect.position),
		transform2d_xform_inv(p_t, Vector2(p_rect.position.x, p_rect.position.y + p_rect.size.y)),
		transform2d_xform_inv(p_t, Vector2(p_rect.position.x + p_rect.size.x, p_rect.position.y + p_rect.size.y)),
		transform2d_xform_inv(p_t, Vector2(p_rect.position.x + p_rect.size.x, p_rect.position.y)),
	};
	Rect2 r(ends[0], Vector2());
	for (int i = 1; i < 4; i++) {
		rect2_expand_to(r, ends[i]);
	}
	return r;
}

::AABB transform3d_xform_aabb(const Transform3D &p_t, const ::AABB &p_box) {
	const Vector3 min = p_box.position;
	const Vector3 max = p_box.position + p_box.size;
	Vector3 low;
	Vector3 high;
	for (int i = 0; i < 3; i++) {
		low[i] = high[i] = p_t.origin[i];
		for (int j = 0; j < 3; j++) {
			const real_t e = p_t.basis.rows[i][j] * min[j];
			const real_t f = p_t.basis.rows[i][j] * max[j];
			if (e < f) {
				low[i] += e;
				high[i] += f;
			} else {
				low[i] += f;
				high[i] += e;
			}
		}
	}
	::AABB r;
	r.position = low;
	r.size = high - low;
	return r;
}

::AABB transform3d_xform_inv_aabb(const Transform3D &p_t, const ::AABB &p_box) {
	const Vector3 p = p_box.position;
	const Vector3 s = p_box.size;
	::AABB r;
	r.position = transform3d_xform_inv(p_t, p);
	r.size = Vector3();
	for (int i = 1; i < 8; i++) {
		const Vector3 corner(p.x + ((i & 4) ? s.x : 0), p.y + ((i & 2) ? s.y : 0), p.z + ((i & 1) ? s.z : 0));
		r.expand_to(transform3d_xform_inv(p_t, corner));
	}
	return r;
}

// The rotation of a vector by a quaternion, which must be normalized: otherwise reported, and
// the vector comes back unchanged.
struct QuaternionRotation {
	const Quaternion &q;

	bool is_normalized() const { return q.is_normalized(); }
	Vector3 xform(const Vector3 &v) const {
		ERR_FAIL_COND_V_MSG(!is_normalized(), v, "The quaternion must be normalized.");
		const Vector3 u(q.x, q.y, q.z);
		const Vector3 uv = u.cross(v);
		return v + ((uv * q.w) + u.cross(uv)) * 2.0f;
	}
};

template <typename E, typename F>
Vector<E> map_points(const Vector<E> &p_points, F p_map) {
	Vector<E> r;
	const int n = p_points.size();
	r.resize(n);
	E *w = r.ptrw();
	const E *src = p_points.ptr();
	for (int i = 0; i < n; i++) {
		w[i] = p_map(src[i]);
	}
	return r;
}

constexpr const char *DIVISION_BY_ZERO = "Division by zero error";
constexpr const char *MODULE_BY_ZERO = "Module by zero error";
constexpr const char *BAD_SHIFT = "Invalid operands for bit shifting. Only positive operands are supported.";

struct Add : OperatorNeverFails {
	static int64_t calc(int64_t a, int64_t b) { return wrap64_add(a, b); }
	static double calc(int64_t a, double b) { return double(a) + b; }
	static double calc(double a, int64_t b) { return a + double(b); }
	static double calc(double a, double b) { return a + b; }
	static String calc(const String &a, const String &b) { return a + b; }
	static String calc(int64_t a, const String &b) {
		const char32_t text[2] = { char32_t(uint32_t(uint64_t(a))), 0 };
		return String(text) + b;
	}
	static String calc(const String &a, int64_t b) {
		String r = a;
		r += char32_t(uint32_t(uint64_t(b)));
		return r;
	}
	static Color calc(const Color &a, const Color &b) { return color_binary(a, b, f_add); }
	template <typename V>
	static V calc(const V &a, const V &b) { return a + b; }
	static Array calc(const Array &a, const Array &b) {
		Array r;
		const int na = a.size();
		const int nb = b.size();
		r.resize(na + nb);
		for (int i = 0; i < na; i++) {
			r.set(i, a[i]);
		}
		for (int i = 0; i < nb; i++) {
			r.set(na + i, b[i]);
		}
		return r;
	}
	template <typename E>
	static Vector<E> calc(const Vector<E> &a, const Vector<E> &b) {
		Vector<E> r = a;
		r.append_array(b);
		return r;
	}
};

struct Subtract : OperatorNeverFails {
	static int64_t calc(int64_t a, int64_t b) { return wrap64_sub(a, b); }
	static double calc(int64_t a, double b) { return double(a) - b; }
	static double calc(double a, int64_t b) { return a - double(b); }
	static double calc(double a, double b) { return a - b; }
	static Color calc(const Color &a, const Color &b) { return color_binary(a, b, f_sub); }
	template <typename V>
	static V calc(const V &a, const V &b) { return a - b; }
};

struct Multiply : OperatorNeverFails {
	static int64_t calc(int64_t a, int64_t b) { return wrap64_mul(a, b); }
	static double calc(int64_t a, double b) { return double(a) * b; }
	static double calc(double a, int64_t b) { return a * double(b); }
	static double calc(double a, double b) { return a * b; }

	// Scalar on either side of a float vector, quaternion or colour.
	template <typename S>
	static Vector2 calc(S a, const Vector2 &b) { return b * to_real(a); }
	template <typename S>
	static Vector3 calc(S a, const Vector3 &b) { return b * to_real(a); }
	template <typename S>
	static Quaternion calc(S a, const Quaternion &b) { return b * to_real(a); }
	template <typename S>
	static Color calc(S a, const Color &b) { return color_scale(b, to_real(a)); }
	template <typename S>
	static Vector2 calc(const Vector2 &a, S b) { return a * to_real(b); }
	template <typename S>
	static Vector3 calc(const Vector3 &a, S b) { return a * to_real(b); }
	template <typename S>
	static Quaternion calc(const Quaternion &a, S b) { return a * to_real(b); }
	template <typename S>
	static Color calc(const Color &a, S b) { return color_scale(a, to_real(b)); }
	template <typename S>
	static Transform2D calc(const Transform2D &a, S b) { return transform2d_scale(a, to_real(b)); }
	template <typename S>
	static Basis calc(const Basis &a, S b) { return basis_scale(a, to_real(b)); }
	template <typename S>
	static Transform3D calc(const Transform3D &a, S b) { return transform3d_scale(a, to_real(b)); }

	// Integer vectors: an int scalar keeps its low 32 bits; a float one makes the result real.
	static Vector2i calc(int64_t a, const Vector2i &b) { return b * low32(a); }
	static Vector3i calc(int64_t a, const Vector3i &b) { return b * low32(a); }
	static Vector2i calc(const Vector2i &a, int64_t b) { return a * low32(b); }
	static Vector3i calc(const Vector3i &a, int64_t b) { return a * low32(b); }
	static Vector2 calc(double a, const Vector2i &b) { return Vector2(b) * to_real(a); }
	static Vector3 calc(double a, const Vector3i &b) { return Vector3(b) * to_real(a); }
	static Vector2 calc(const Vector2i &a, double b) { return Vector2(a) * to_real(b); }
	static Vector3 calc(const Vector3i &a, double b) { return Vector3(a) * to_real(b); }

	static Vector2 calc(const Vector2 &a, const Vector2 &b) { return a * b; }
	static Vector2i calc(const Vector2i &a, const Vector2i &b) { return a * b; }
	static Vector3 calc(const Vector3 &a, const Vector3 &b) { return a * b; }
	static Vector3i calc(const Vector3i &a, const Vector3i &b) { return a * b; }
	static Color calc(const Color &a, const Color &b) { return color_binary(a, b, f_mul); }
	static Quaternion calc(const Quaternion &a, const Quaternion &b) { return a * b; }

	static Vector2 calc(const Transform2D &a, const Vector2 &b) { return a.xform(b); }
	static Vector2 calc(const Vector2 &a, const Transform2D &b) { return transform2d_xform_inv(b, a); }
	static Transform2D calc(const Transform2D &a, const Transform2D &b) { return a * b; }
	static Rect2 calc(const Transform2D &a, const Rect2 &b) { return transform2d_xform_rect(a, b); }
	static Rect2 calc(const Rect2 &a, const Transform2D &b) { return transform2d_xform_inv_rect(b, a); }
	static PackedVector2Array calc(const Transform2D &a, const PackedVector2Array &b) {
		return map_points(b, [&a](const Vector2 &p) { return a.xform(p); });
	}
	static PackedVector2Array calc(const PackedVector2Array &a, const Transform2D &b) {
		return map_points(a, [&b](const Vector2 &p) { return transform2d_xform_inv(b, p); });
	}

	static Vector3 calc(const Quaternion &a, const Vector3 &b) { return QuaternionRotation{ a }.xform(b); }
	static Vector3 calc(const Vector3 &a, const Quaternion &b) {
		const Quaternion inverse = b.inverse();
		return QuaternionRotation{ inverse }.xform(a);
	}
	static Vector3 calc(const Basis &a, const Vector3 &b) { return a.xform(b); }
	static Vector3 calc(const Vector3 &a, const Basis &b) { return b.xform_inv(a); }
	static Basis calc(const Basis &a, const Basis &b) { return a * b; }
	static Vector3 calc(const Transform3D &a, const Vector3 &b) { return a.xform(b); }
	static Vector3 calc(const Vector3 &a, const Transform3D &b) { return transform3d_xform_inv(b, a); }
	static Transform3D calc(const Transform3D &a, const Transform3D &b) {
		Transform3D r = a;
		r *= b;
		return r;
	}
	static ::AABB calc(const Transform3D &a, const ::AABB &b) { return transform3d_xform_aabb(a, b); }
	static ::AABB calc(const ::AABB &a, const Transform3D &b) { return transform3d_xform_inv_aabb(b, a); }
	static PackedVector3Array calc(const Transform3D &a, const PackedVector3Array &b) {
		return map_points(b, [&a](const Vector3 &p) { return a.xform(p); });
	}
	static PackedVector3Array calc(const PackedVector3Array &a, const Transform3D &b) {
		return map_points(a, [&b](const Vector3 &p) { return transform3d_xform_inv(b, p); });
	}
};

// The unchecked forms meet a zero divisor only from callers that skipped the check: reported,
// and the result is zero.
struct Divide {
	static const char *check(int64_t, int64_t b) { return b == 0 ? DIVISION_BY_ZERO : nullptr; }
	// The integer vectors divide by the int's low 32 bits: that is the divisor tested.
	static const char *check(const Vector2i &, int64_t b) { return low32(b) == 0 ? DIVISION_BY_ZERO : nullptr; }
	static const char *check(const Vector3i &, int64_t b) { return low32(b) == 0 ? DIVISION_BY_ZERO : nullptr; }
	static const char *check(const Vector2i &, double b) { return b == 0.0 ? DIVISION_BY_ZERO : nullptr; }
	static const char *check(const Vector3i &, double b) { return b == 0.0 ? DIVISION_BY_ZERO : nullptr; }
	static const char *check(const Vector2i &, const Vector2i &b) { return (b.x == 0 || b.y == 0) ? DIVISION_BY_ZERO : nullptr; }
	static const char *check(const Vector3i &, const Vector3i &b) { return (b.x == 0 || b.y == 0 || b.z == 0) ? DIVISION_BY_ZERO : nullptr; }
	template <typename X, typename Y>
	static const char *check(const X &, const Y &) { return nullptr; }

	static int64_t calc(int64_t a, int64_t b) {
		ERR_FAIL_COND_V_MSG(b == 0, 0, DIVISION_BY_ZERO);
		// The one quotient that does not fit wraps like negation instead of trapping.
		ERR_FAIL_COND_V_MSG(a == INT64_MIN && b == -1, INT64_MIN, "Integer overflow in division.");
		return a / b;
	}
	static double calc(int64_t a, double b) { return double(a) / b; }
	static double calc(double a, int64_t b) { return a / double(b); }
	static double calc(double a, double b) { return a / b; }
	template <typename S>
	static Vector2 calc(const Vector2 &a, S b) { return a / to_real(b); }
	template <typename S>
	static Vector3 calc(const Vector3 &a, S b) { return a / to_real(b); }
	template <typename S>
	static Color calc(const Color &a, S b) {
		const float s = to_real(b);
		return Color(a.r / s, a.g / s, a.b / s, a.a / s);
	}
	// By the 32-bit reciprocal, as quaternion scaling is a product.
	template <typename S>
	static Quaternion calc(const Quaternion &a, S b) { return a * (1.0f / to_real(b)); }
	static Vector2 calc(const Vector2 &a, const Vector2 &b) { return a / b; }
	static Vector3 calc(const Vector3 &a, const Vector3 &b) { return a / b; }
	static Color calc(const Color &a, const Color &b) { return color_binary(a, b, f_div); }
	static Vector2i calc(const Vector2i &a, int64_t b) { return a / low32(b); }
	static Vector3i calc(const Vector3i &a, int64_t b) { return a / low32(b); }
	static Vector2 calc(const Vector2i &a, double b) { return Vector2(a) / to_real(b); }
	static Vector3 calc(const Vector3i &a, double b) { return Vector3(a) / to_real(b); }
	static Vector2i calc(const Vector2i &a, const Vector2i &b) { return a / b; }
	static Vector3i calc(const Vector3i &a, const Vector3i &b) { return a / b; }
};

struct Module {
	static const char *check(int64_t, int64_t b) { return b == 0 ? MODULE_BY_ZERO : nullptr; }
	static const char *check(const Vector2i &, int64_t b) { return low32(b) == 0 ? MODULE_BY_ZERO : nullptr; }
	static const char *check(const Vector3i &, int64_t b) { return low32(b) == 0 ? MODULE_BY_ZERO : nullptr; }
	static const char *check(const Vector2i &, const Vector2i &b) { return (b.x == 0 || b.y == 0) ? MODULE_BY_ZERO : nullptr; }
	static const char *check(const Vector3i &, const Vector3i &b) { return (b.x == 0 || b.y == 0 || b.z == 0) ? MODULE_BY_ZERO : nullptr; }

	static int64_t calc(int64_t a, int64_t b) {
		ERR_FAIL_COND_V_MSG(b == 0, 0, MODULE_BY_ZERO);
		// Any number modulo -1 is 0; the hardware division would trap on the smallest int.
		return b == -1 ? 0 : a % b;
	}
	static Vector2i calc(const Vector2i &a, int64_t b) { return a % low32(b); }
	static Vector3i calc(const Vector3i &a, int64_t b) { return a % low32(b); }
	static Vector2i calc(const Vector2i &a, const Vector2i &b) { return a % b; }
	static Vector3i calc(const Vector3i &a, const Vector3i &b) { return a % b; }
};

struct Power : OperatorNeverFails {
	static int64_t calc(int64_t a, int64_t b) { return double_to_int64_saturated(std::pow(double(a), double(b))); }
	static double calc(int64_t a, double b) { return std::pow(double(a), b); }
	static double calc(double a, int64_t b) { return std::pow(a, double(b)); }
	static double calc(double a, double b) { return std::pow(a, b); }
};

struct ShiftCheck {
	static const char *check(int64_t a, int64_t b) { return (b < 0 || a < 0) ? BAD_SHIFT : nullptr; }
};

// The count is taken modulo 64: a count of 64 shifts by 0.
struct ShiftLeft : ShiftCheck {
	static int64_t calc(int64_t a, int64_t b) { return int64_t(uint64_t(a) << (uint64_t(b) & 63)); }
};

// Arithmetic shift: a negative left operand (only in the unchecked forms) keeps its sign.
struct ShiftRight : ShiftCheck {
	static int64_t calc(int64_t a, int64_t b) {
		const uint64_t n = uint64_t(b) & 63;
		const uint64_t shifted = uint64_t(a) >> n;
		const uint64_t sign_fill = (a < 0 && n > 0) ? ~(~uint64_t(0) >> n) : 0;
		return int64_t(shifted | sign_fill);
	}
};

struct BitAnd : OperatorNeverFails {
	static int64_t calc(int64_t a, int64_t b) { return a & b; }
};
struct BitOr : OperatorNeverFails {
	static int64_t calc(int64_t a, int64_t b) { return a | b; }
};
struct BitXor : OperatorNeverFails {
	static int64_t calc(int64_t a, int64_t b) { return a ^ b; }
};
struct BitNegate : OperatorNeverFails {
	static int64_t calc(int64_t a, NilOperand) { return ~a; }
};

struct Negate : OperatorNeverFails {
	static int64_t calc(int64_t a, NilOperand) { return int64_t(0 - uint64_t(a)); }
	static double calc(double a, NilOperand) { return -a; }
	static Plane calc(const Plane &a, NilOperand) { return Plane(-a.normal, -a.d); }
	static Color calc(const Color &a, NilOperand) { return Color(1.0f - a.r, 1.0f - a.g, 1.0f - a.b, 1.0f - a.a); }
	template <typename V>
	static V calc(const V &a, NilOperand) { return -a; }
};

struct Positive : OperatorNeverFails {
	template <typename V>
	static V calc(const V &a, NilOperand) { return a; }
};

template <typename Calc>
void register_numbers(Variant::Operator p_op) {
	register_op<Calc, int64_t, int64_t>(p_op);
	register_op<Calc, int64_t, double>(p_op);
	register_op<Calc, double, int64_t>(p_op);
	register_op<Calc, double, double>(p_op);
}

template <typename Calc, typename T>
void register_scaled(Variant::Operator p_op) {
	register_op<Calc, T, int64_t>(p_op);
	register_op<Calc, T, double>(p_op);
}

template <typename Calc>
void register_unary(Variant::Operator p_op) {
	register_op<Calc, int64_t, NilOperand>(p_op);
	register_op<Calc, double, NilOperand>(p_op);
	register_op<Calc, Vector2, NilOperand>(p_op);
	register_op<Calc, Vector2i, NilOperand>(p_op);
	register_op<Calc, Vector3, NilOperand>(p_op);
	register_op<Calc, Vector3i, NilOperand>(p_op);
	register_op<Calc, Plane, NilOperand>(p_op);
	register_op<Calc, Quaternion, NilOperand>(p_op);
	register_op<Calc, Color, NilOperand>(p_op);
}

template <typename Calc>
void register_same_vectors(Variant::Operator p_op) {
	register_op<Calc, Vector2, Vector2>(p_op);
	register_op<Calc, Vector2i, Vector2i>(p_op);
	register_op<Calc, Vector3, Vector3>(p_op);
	register_op<Calc, Vector3i, Vector3i>(p_op);
}

} // namespace

void register_arithmetic_operators() {
	// + (23)
	register_numbers<Add>(Variant::OP_ADD);
	register_op<Add, int64_t, String>(Variant::OP_ADD);
	register_op<Add, String, int64_t>(Variant::OP_ADD);
	register_op<Add, String, String>(Variant::OP_ADD);
	register_same_vectors<Add>(Variant::OP_ADD);
	register_op<Add, Quaternion, Quaternion>(Variant::OP_ADD);
	register_op<Add, Color, Color>(Variant::OP_ADD);
	register_op<Add, Array, Array>(Variant::OP_ADD);
	register_op<Add, PackedByteArray, PackedByteArray>(Variant::OP_ADD);
	register_op<Add, PackedInt32Array, PackedInt32Array>(Variant::OP_ADD);
	register_op<Add, PackedInt64Array, PackedInt64Array>(Variant::OP_ADD);
	register_op<Add, PackedFloat32Array, PackedFloat32Array>(Variant::OP_ADD);
	register_op<Add, PackedFloat64Array, PackedFloat64Array>(Variant::OP_ADD);
	register_op<Add, PackedStringArray, PackedStringArray>(Variant::OP_ADD);
	register_op<Add, PackedVector2Array, PackedVector2Array>(Variant::OP_ADD);
	register_op<Add, PackedVector3Array, PackedVector3Array>(Variant::OP_ADD);
	register_op<Add, PackedColorArray, PackedColorArray>(Variant::OP_ADD);

	// - (10)
	register_numbers<Subtract>(Variant::OP_SUBTRACT);
	register_same_vectors<Subtract>(Variant::OP_SUBTRACT);
	register_op<Subtract, Quaternion, Quaternion>(Variant::OP_SUBTRACT);
	register_op<Subtract, Color, Color>(Variant::OP_SUBTRACT);

	// * (59)
	const Variant::Operator mul = Variant::OP_MULTIPLY;
	register_numbers<Multiply>(mul);
	register_op<Multiply, int64_t, Vector2>(mul);
	register_op<Multiply, int64_t, Vector2i>(mul);
	register_op<Multiply, int64_t, Vector3>(mul);
	register_op<Multiply, int64_t, Vector3i>(mul);
	register_op<Multiply, int64_t, Quaternion>(mul);
	register_op<Multiply, int64_t, Color>(mul);
	register_op<Multiply, double, Vector2>(mul);
	register_op<Multiply, double, Vector2i>(mul);
	register_op<Multiply, double, Vector3>(mul);
	register_op<Multiply, double, Vector3i>(mul);
	register_op<Multiply, double, Quaternion>(mul);
	register_op<Multiply, double, Color>(mul);
	register_scaled<Multiply, Vector2>(mul);
	register_op<Multiply, Vector2, Vector2>(mul);
	register_op<Multiply, Vector2, Transform2D>(mul);
	register_scaled<Multiply, Vector2i>(mul);
	register_op<Multiply, Vector2i, Vector2i>(mul);
	register_op<Multiply, Rect2, Transform2D>(mul);
	register_scaled<Multiply, Vector3>(mul);
	register_op<Multiply, Vector3, Vector3>(mul);
	register_op<Multiply, Vector3, Quaternion>(mul);
	register_op<Multiply, Vector3, Basis>(mul);
	register_op<Multiply, Vector3, Transform3D>(mul);
	register_scaled<Multiply, Vector3i>(mul);
	register_op<Multiply, Vector3i, Vector3i>(mul);
	register_scaled<Multiply, Transform2D>(mul);
	register_op<Multiply, Transform2D, Vector2>(mul);
	register_op<Multiply, Transform2D, Rect2>(mul);
	register_op<Multiply, Transform2D, Transform2D>(mul);
	register_op<Multiply, Transform2D, PackedVector2Array>(mul);
	register_scaled<Multiply, Quaternion>(mul);
	register_op<Multiply, Quaternion, Vector3>(mul);
	register_op<Multiply, Quaternion, Quaternion>(mul);
	register_op<Multiply, ::AABB, Transform3D>(mul);
	register_scaled<Multiply, Basis>(mul);
	register_op<Multiply, Basis, Vector3>(mul);
	register_op<Multiply, Basis, Basis>(mul);
	register_scaled<Multiply, Transform3D>(mul);
	register_op<Multiply, Transform3D, Vector3>(mul);
	register_op<Multiply, Transform3D, ::AABB>(mul);
	register_op<Multiply, Transform3D, Transform3D>(mul);
	register_op<Multiply, Transform3D, PackedVector3Array>(mul);
	register_scaled<Multiply, Color>(mul);
	register_op<Multiply, Color, Color>(mul);
	register_op<Multiply, PackedVector2Array, Transform2D>(mul);
	register_op<Multiply, PackedVector3Array, Transform3D>(mul);

	// / (21)
	const Variant::Operator div = Variant::OP_DIVIDE;
	register_numbers<Divide>(div);
	register_scaled<Divide, Vector2>(div);
	register_op<Divide, Vector2, Vector2>(div);
	register_scaled<Divide, Vector2i>(div);
	register_op<Divide, Vector2i, Vector2i>(div);
	register_scaled<Divide, Vector3>(div);
	register_op<Divide, Vector3, Vector3>(div);
	register_scaled<Divide, Vector3i>(div);
	register_op<Divide, Vector3i, Vector3i>(div);
	register_scaled<Divide, Quaternion>(div);
	register_scaled<Divide, Color>(div);
	register_op<Divide, Color, Color>(div);

	// unary - and + (9 each)
	register_unary<Negate>(Variant::OP_NEGATE);
	register_unary<Positive>(Variant::OP_POSITIVE);

	// % on numbers and integer vectors (5; the String rows are formatting)
	register_op<Module, int64_t, int64_t>(Variant::OP_MODULE);
	register_op<Module, Vector2i, int64_t>(Variant::OP_MODULE);
	register_op<Module, Vector2i, Vector2i>(Variant::OP_MODULE);
	register_op<Module, Vector3i, int64_t>(Variant::OP_MODULE);
	register_op<Module, Vector3i, Vector3i>(Variant::OP_MODULE);

	// ** (4)
	register_numbers<Power>(Variant::OP_POWER);

	// Bitwise and shifts (6)
	register_op<ShiftLeft, int64_t, int64_t>(Variant::OP_SHIFT_LEFT);
	register_op<ShiftRight, int64_t, int64_t>(Variant::OP_SHIFT_RIGHT);
	register_op<BitAnd, int64_t, int64_t>(Variant::OP_BIT_AND);
	register_op<BitOr, int64_t, int64_t>(Variant::OP_BIT_OR);
	register_op<BitXor, int64_t, int64_t>(Variant::OP_BIT_XOR);
	register_op<BitNegate, int64_t, NilOperand>(Variant::OP_BIT_NEGATE);
}
