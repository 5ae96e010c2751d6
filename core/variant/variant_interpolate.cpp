// Whole-value arithmetic for animation: the difference of two values, a weighted sum and the
// interpolation between two values. Weights are single precision; integer results go through
// single precision too and end as 32-bit numbers (saturated when the float step leaves the
// range). A type with no arithmetic of its own gives its first value (or, for the weighted sum,
// whichever value the weight is nearer to).
//
// The result is built from the operands before it is written, so it may be one of them.

#include "core/variant/variant.h"

#include "core/variant/variant_internal.h"

namespace {

bool is_number(Variant::Type p_type) {
	return p_type == Variant::INT || p_type == Variant::FLOAT;
}

// The single-precision value of an int or float value.
float number_as_float(const Variant &p_v) {
	return p_v.get_type() == Variant::INT ? float(variant_payload<int64_t>(p_v)) : float(variant_payload<double>(p_v));
}

int32_t wrapping_sub32(int32_t p_a, int32_t p_b) {
	return int32_t(uint32_t(p_a) - uint32_t(p_b));
}

Vector2i sub_vector2i(const Vector2i &p_a, const Vector2i &p_b) {
	return Vector2i(wrapping_sub32(p_a.x, p_b.x), wrapping_sub32(p_a.y, p_b.y));
}

Vector3i sub_vector3i(const Vector3i &p_a, const Vector3i &p_b) {
	return Vector3i(wrapping_sub32(p_a.x, p_b.x), wrapping_sub32(p_a.y, p_b.y), wrapping_sub32(p_a.z, p_b.z));
}

// An integer component of a weighted sum: a + b × w, rounded half up and truncated.
int32_t blend_int32(int32_t p_a, int32_t p_b, float p_weight) {
	return Math::real_to_int32(float(p_a) + float(p_b) * p_weight + 0.5f);
}

// An integer component between a and b, rounded half up and truncated.
int32_t lerp_int32(int32_t p_a, int32_t p_b, float p_weight) {
	return Math::real_to_int32(float(p_a) + float(int64_t(p_b) - int64_t(p_a)) * p_weight + 0.5f);
}

Vector2i lerp_vector2i(const Vector2i &p_a, const Vector2i &p_b, float p_weight) {
	return Vector2i(lerp_int32(p_a.x, p_b.x, p_weight), lerp_int32(p_a.y, p_b.y, p_weight));
}

Vector2i blend_vector2i(const Vector2i &p_a, const Vector2i &p_b, float p_weight) {
	return Vector2i(blend_int32(p_a.x, p_b.x, p_weight), blend_int32(p_a.y, p_b.y, p_weight));
}

// The int rule of interpolate: no rounding, truncation toward zero. The difference is taken in
// 64 bits without overflowing.
int64_t lerp_int(int64_t p_a, int64_t p_b, float p_weight) {
	const int64_t delta = int64_t(uint64_t(p_b) - uint64_t(p_a));
	return Math::real_to_int32(float(delta) * p_weight + float(p_a));
}

double lerp_float(double p_a, double p_b, float p_weight) {
	const float fa = float(p_a);
	const float fb = float(p_b);
	return fa + (fb - fa) * p_weight;
}

Color clamp_above(const Color &p_c) {
	return Color(MIN(p_c.r, 1.0f), MIN(p_c.g, 1.0f), MIN(p_c.b, 1.0f), MIN(p_c.a, 1.0f));
}

// The first half of the result comes from a, the second from b, each falling back to the other
// string and then to spaces. The length moves from a's toward b's and never exceeds the longer
// one: a far-out weight would otherwise ask for gigabytes of spaces.
String typewriter_mix(const String &p_a, const String &p_b, float p_weight) {
	const int la = p_a.length();
	const int lb = p_b.length();
	const int n = MIN(Math::real_to_int32(float(lb - la) * p_weight + float(la)), MAX(la, lb));
	if (n <= 0) {
		return String();
	}
	String result;
	result.resize(n + 1);
	char32_t *dst = result.ptrw();
	const int split = n / 2;
	for (int i = 0; i < n; i++) {
		const String &first = i < split ? p_a : p_b;
		const String &second = i < split ? p_b : p_a;
		if (i < first.length()) {
			dst[i] = first[i];
		} else if (i < second.length()) {
			dst[i] = second[i];
		} else {
			dst[i] = ' ';
		}
	}
	dst[n] = 0;
	return result;
}

template <typename T, typename F>
Variant lerp_packed(const Variant &p_a, const Variant &p_b, F p_lerp) {
	const Vector<T> &a = variant_payload<Vector<T>>(p_a);
	const Vector<T> &b = variant_payload<Vector<T>>(p_b);
	if (a.is_empty() || a.size() != b.size()) {
		return p_a;
	}
	Vector<T> result;
	result.resize(a.size());
	T *dst = result.ptrw();
	for (int i = 0; i < a.size(); i++) {
		dst[i] = p_lerp(a[i], b[i]);
	}
	return result;
}

} // namespace

void Variant::difference(const Variant &p_a, const Variant &p_b, Variant &r_dst) {
	if (p_a.type != p_b.type) {
		r_dst = p_a;
		return;
	}
	switch (p_a.type) {
		case NIL:
			r_dst = Variant();
			return;
		case INT:
			r_dst = int64_t(wrapping_sub32(int32_t(p_a._data._int), int32_t(p_b._data._int)));
			return;
		case FLOAT:
			r_dst = p_a._data._float - p_b._data._float;
			return;
		case VECTOR2:
			r_dst = variant_payload<Vector2>(p_a) - variant_payload<Vector2>(p_b);
			return;
		case VECTOR2I:
			r_dst = sub_vector2i(variant_payload<Vector2i>(p_a), variant_payload<Vector2i>(p_b));
			return;
		case VECTOR3:
			r_dst = variant_payload<Vector3>(p_a) - variant_payload<Vector3>(p_b);
			return;
		case VECTOR3I:
			r_dst = sub_vector3i(variant_payload<Vector3i>(p_a), variant_payload<Vector3i>(p_b));
			return;
		case RECT2: {
			const Rect2 &ra = variant_payload<Rect2>(p_a);
			const Rect2 &rb = variant_payload<Rect2>(p_b);
			r_dst = Rect2(ra.position - rb.position, ra.size - rb.size);
			return;
		}
		case RECT2I: {
			const Rect2i &ra = variant_payload<Rect2i>(p_a);
			const Rect2i &rb = variant_payload<Rect2i>(p_b);
			r_dst = Rect2i(sub_vector2i(ra.position, rb.position), sub_vector2i(ra.size, rb.size));
			return;
		}
		case AABB: {
			const ::AABB &ra = variant_payload<::AABB>(p_a);
			const ::AABB &rb = variant_payload<::AABB>(p_b);
			r_dst = ::AABB(ra.position - rb.position, ra.size - rb.size);
			return;
		}
		case QUATERNION:
			r_dst = variant_payload<Quaternion>(p_b).inverse() * variant_payload<Quaternion>(p_a);
			return;
		case COLOR: {
			const Color &ca = variant_payload<Color>(p_a);
			const Color &cb = variant_payload<Color>(p_b);
			r_dst = clamp_above(Color(ca.r - cb.r, ca.g - cb.g, ca.b - cb.b, ca.a - cb.a));
			return;
		}
		default:
			r_dst = p_a;
			return;
	}
}

void Variant::weighted_add(const Variant &p_a, const Variant &p_b, float p_weight, Variant &r_dst) {
	if (p_a.type != p_b.type) {
		if (is_number(p_a.type) && is_number(p_b.type)) {
			r_dst = number_as_float(p_a) + number_as_float(p_b) * p_weight;
		} else {
			r_dst = p_a;
		}
		return;
	}
	switch (p_a.type) {
		case NIL:
			r_dst = Variant();
			return;
		case INT:
			r_dst = int64_t(Math::real_to_int32(float(p_a._data._int) + float(p_b._data._int) * p_weight + 0.5f));
			return;
		case FLOAT:
			r_dst = p_a._data._float + p_b._data._float * p_weight;
			return;
		case VECTOR2:
			r_dst = variant_payload<Vector2>(p_a) + variant_payload<Vector2>(p_b) * p_weight;
			return;
		case VECTOR2I:
			r_dst = blend_vector2i(variant_payload<Vector2i>(p_a), variant_payload<Vector2i>(p_b), p_weight);
			return;
		case VECTOR3:
			r_dst = variant_payload<Vector3>(p_a) + variant_payload<Vector3>(p_b) * p_weight;
			return;
		case VECTOR3I: {
			const Vector3i &va = variant_payload<Vector3i>(p_a);
			const Vector3i &vb = variant_payload<Vector3i>(p_b);
			r_dst = Vector3i(blend_int32(va.x, vb.x, p_weight), blend_int32(va.y, vb.y, p_weight), blend_int32(va.z, vb.z, p_weight));
			return;
		}
		case RECT2: {
			const Rect2 &ra = variant_payload<Rect2>(p_a);
			const Rect2 &rb = variant_payload<Rect2>(p_b);
			r_dst = Rect2(ra.position + rb.position * p_weight, ra.size + rb.size * p_weight);
			return;
		}
		case RECT2I: {
			const Rect2i &ra = variant_payload<Rect2i>(p_a);
			const Rect2i &rb = variant_payload<Rect2i>(p_b);
			r_dst = Rect2i(blend_vector2i(ra.position, rb.position, p_weight), blend_vector2i(ra.size, rb.size, p_weight));
			return;
		}
		case AABB: {
			const ::AABB &ra = variant_payload<::AABB>(p_a);
			const ::AABB &rb = variant_payload<::AABB>(p_b);
			r_dst = ::AABB(ra.position + rb.position * p_weight, ra.size + rb.size * p_weight);
			return;
		}
		case QUATERNION:
			r_dst = variant_payload<Quaternion>(p_a) * Quaternion().slerp(variant_payload<Quaternion>(p_b), p_weight);
			return;
		case COLOR: {
			const Color &ca = variant_payload<Color>(p_a);
			const Color &cb = variant_payload<Color>(p_b);
			r_dst = clamp_above(Color(ca.r + cb.r * p_weight, ca.g + cb.g * p_weight, ca.b + cb.b * p_weight, ca.a + cb.a * p_weight));
			return;
		}
		default:
			r_dst = p_weight < 0.5f ? p_a : p_b;
			return;
	}
}

void Variant::interpolate(const Variant &p_a, const Variant &p_b, float p_weight, Variant &r_dst) {
	if (p_a.type != p_b.type) {
		if (is_number(p_a.type) && is_number(p_b.type)) {
			const float fa = number_as_float(p_a);
			const float fb = number_as_float(p_b);
			r_dst = fa + (fb - fa) * p_weight;
		} else {
			r_dst = p_a;
		}
		return;
	}
	switch (p_a.type) {
		case NIL:
			r_dst = Variant();
			return;
		case INT:
			r_dst = lerp_int(p_a._data._int, p_b._data._int, p_weight);
			return;
		case FLOAT:
			r_dst = lerp_float(p_a._data._float, p_b._data._float, p_weight);
			return;
		case STRING:
			r_dst = typewriter_mix(*p_a._as<String>(), *p_b._as<String>(), p_weight);
			return;
		case VECTOR2:
			r_dst = variant_payload<Vector2>(p_a).lerp(variant_payload<Vector2>(p_b), p_weight);
			return;
		case VECTOR2I:
			r_dst = lerp_vector2i(variant_payload<Vector2i>(p_a), variant_payload<Vector2i>(p_b), p_weight);
			return;
		case RECT2: {
			const Rect2 &ra = variant_payload<Rect2>(p_a);
			const Rect2 &rb = variant_payload<Rect2>(p_b);
			r_dst = Rect2(ra.position.lerp(rb.position, p_weight), ra.size.lerp(rb.size, p_weight));
			return;
		}
		case RECT2I: {
			const Rect2i &ra = variant_payload<Rect2i>(p_a);
			const Rect2i &rb = variant_payload<Rect2i>(p_b);
			r_dst = Rect2i(lerp_vector2i(ra.position, rb.position, p_weight), lerp_vector2i(ra.size, rb.size, p_weight));
			return;
		}
		case VECTOR3:
			r_dst = variant_payload<Vector3>(p_a).lerp(variant_payload<Vector3>(p_b), p_weight);
			return;
		case VECTOR3I: {
			const Vector3i &va = variant_payload<Vector3i>(p_a);
			const Vector3i &vb = variant_payload<Vector3i>(p_b);
			r_dst = Vector3i(lerp_int32(va.x, vb.x, p_weight), lerp_int32(va.y, vb.y, p_weight), lerp_int32(va.z, vb.z, p_weight));
			return;
		}
		case TRANSFORM2D:
			r_dst = p_a._data._transform2d->interpolate_with(*p_b._data._transform2d, p_weight);
			return;
		case QUATERNION:
			r_dst = variant_payload<Quaternion>(p_a).slerp(variant_payload<Quaternion>(p_b), p_weight);
			return;
		case AABB: {
			const ::AABB &ra = variant_payload<::AABB>(p_a);
			const ::AABB &rb = variant_payload<::AABB>(p_b);
			r_dst = ::AABB(ra.position.lerp(rb.position, p_weight), ra.size.lerp(rb.size, p_weight));
			return;
		}
		case BASIS:
			r_dst = p_a._data._basis->lerp(*p_b._data._basis, p_weight);
			return;
		case TRANSFORM3D:
			r_dst = p_a._data._transform3d->interpolate_with(*p_b._data._transform3d, p_weight);
			return;
		case COLOR:
			r_dst = variant_payload<Color>(p_a).lerp(variant_payload<Color>(p_b), p_weight);
			return;
		case PACKED_INT32_ARRAY:
			r_dst = lerp_packed<int32_t>(p_a, p_b, [p_weight](int32_t p_x, int32_t p_y) { return int32_t(lerp_int(p_x, p_y, p_weight)); });
			return;
		case PACKED_INT64_ARRAY:
			r_dst = lerp_packed<int64_t>(p_a, p_b, [p_weight](int64_t p_x, int64_t p_y) { return lerp_int(p_x, p_y, p_weight); });
			return;
		case PACKED_FLOAT32_ARRAY:
			r_dst = lerp_packed<float>(p_a, p_b, [p_weight](float p_x, float p_y) { return float(lerp_float(p_x, p_y, p_weight)); });
			return;
		case PACKED_FLOAT64_ARRAY:
			r_dst = lerp_packed<double>(p_a, p_b, [p_weight](double p_x, double p_y) { return lerp_float(p_x, p_y, p_weight); });
			return;
		case PACKED_VECTOR2_ARRAY:
			r_dst = lerp_packed<Vector2>(p_a, p_b, [p_weight](const Vector2 &p_x, const Vector2 &p_y) { return p_x.lerp(p_y, p_weight); });
			return;
		case PACKED_VECTOR3_ARRAY:
			r_dst = lerp_packed<Vector3>(p_a, p_b, [p_weight](const Vector3 &p_x, const Vector3 &p_y) { return p_x.lerp(p_y, p_weight); });
			return;
		case PACKED_COLOR_ARRAY:
			r_dst = lerp_packed<Color>(p_a, p_b, [p_weight](const Color &p_x, const Color &p_y) { return p_x.lerp(p_y, p_weight); });
			return;
		default:
			r_dst = p_a;
			return;
	}
}
