#pragma once

// Payload access for the operator and constructor tables. Their validated forms write a result
// in place into a value that already holds the result type, and their pointer forms hand raw
// payloads around; both need the payload of a value without converting it. Nothing here checks
// the type tag: every accessor is called only for a value known to hold that type.

#include "core/math/aabb.h"
#include "core/math/basis.h"
#include "core/math/color.h"
#include "core/math/plane.h"
#include "core/math/quaternion.h"
#include "core/math/rect2.h"
#include "core/math/transform_2d.h"
#include "core/math/transform_3d.h"
#include "core/math/vector2.h"
#include "core/math/vector3.h"
#include "core/math/vector3i.h"
#include "core/string/node_path.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant.h"

struct VariantInternal {
	template <typename T>
	static _FORCE_INLINE_ T *inline_payload(Variant *p_v) { return p_v->_as<T>(); }
	static _FORCE_INLINE_ Transform2D *&transform2d(Variant *p_v) { return p_v->_data._transform2d; }
	static _FORCE_INLINE_ ::AABB *&aabb(Variant *p_v) { return p_v->_data._aabb; }
	static _FORCE_INLINE_ Basis *&basis(Variant *p_v) { return p_v->_data._basis; }
	static _FORCE_INLINE_ Transform3D *&transform3d(Variant *p_v) { return p_v->_data._transform3d; }
	static _FORCE_INLINE_ Variant::PackedArrayRefBase *&packed(Variant *p_v) { return p_v->_data.packed_array; }
	// The pointer as stored: may be stale for a non-reference-counted object.
	static _FORCE_INLINE_ Object *object(const Variant *p_v) { return p_v->_get_obj().obj; }
	static _FORCE_INLINE_ ObjectID object_id(const Variant *p_v) { return p_v->_get_obj().id; }

	// The address a pointer-form call takes for this value's payload: the object itself for an
	// object, null for nil.
	static void *get_opaque_pointer(Variant *p_v);
	static const void *get_opaque_pointer(const Variant *p_v) { return get_opaque_pointer(const_cast<Variant *>(p_v)); }
};

// Truncation toward zero without undefined behaviour: NaN gives 0, values beyond the range
// saturate.
_FORCE_INLINE_ int64_t double_to_int64_saturated(double p_v) {
	if (p_v != p_v) {
		return 0;
	}
	if (p_v >= 9223372036854775808.0) {
		return INT64_MAX;
	}
	if (p_v <= -9223372036854775808.0) {
		return INT64_MIN;
	}
	return int64_t(p_v);
}
_FORCE_INLINE_ int32_t double_to_int32_saturated(double p_v) {
	if (p_v != p_v) {
		return 0;
	}
	if (p_v >= 2147483647.0) {
		return INT32_MAX;
	}
	if (p_v <= -2147483648.0) {
		return INT32_MIN;
	}
	return int32_t(p_v);
}

// VariantAccess<T>: the Variant type that carries T and where its payload is.
template <typename T>
struct VariantAccess;

#define VARIANT_ACCESS_INLINE(m_type, m_variant_type)                                                            \
	template <>                                                                                                  \
	struct VariantAccess<m_type> {                                                                               \
		static constexpr Variant::Type TYPE = m_variant_type;                                                    \
		static _FORCE_INLINE_ m_type *get(Variant *p_v) { return VariantInternal::inline_payload<m_type>(p_v); } \
	};

VARIANT_ACCESS_INLINE(bool, Variant::BOOL)
VARIANT_ACCESS_INLINE(int64_t, Variant::INT)
VARIANT_ACCESS_INLINE(double, Variant::FLOAT)
VARIANT_ACCESS_INLINE(String, Variant::STRING)
VARIANT_ACCESS_INLINE(Vector2, Variant::VECTOR2)
VARIANT_ACCESS_INLINE(Vector2i, Variant::VECTOR2I)
VARIANT_ACCESS_INLINE(Rect2, Variant::RECT2)
VARIANT_ACCESS_INLINE(Rect2i, Variant::RECT2I)
VARIANT_ACCESS_INLINE(Vector3, Variant::VECTOR3)
VARIANT_ACCESS_INLINE(Vector3i, Variant::VECTOR3I)
VARIANT_ACCESS_INLINE(Plane, Variant::PLANE)
VARIANT_ACCESS_INLINE(Quaternion, Variant::QUATERNION)
VARIANT_ACCESS_INLINE(Color, Variant::COLOR)
VARIANT_ACCESS_INLINE(StringName, Variant::STRING_NAME)
VARIANT_ACCESS_INLINE(NodePath, Variant::NODE_PATH)
VARIANT_ACCESS_INLINE(::RID, Variant::RID)
VARIANT_ACCESS_INLINE(Callable, Variant::CALLABLE)
VARIANT_ACCESS_INLINE(Signal, Variant::SIGNAL)
VARIANT_ACCESS_INLINE(Dictionary, Variant::DICTIONARY)
VARIANT_ACCESS_INLINE(Array, Variant::ARRAY)

#undef VARIANT_ACCESS_INLINE

#define VARIANT_ACCESS_BOXED(m_type, m_variant_type, m_field)                                     \
	template <>                                                                                   \
	struct VariantAccess<m_type> {                                                                \
		static constexpr Variant::Type TYPE = m_variant_type;                                     \
		static _FORCE_INLINE_ m_type *get(Variant *p_v) { return VariantInternal::m_field(p_v); } \
	};

VARIANT_ACCESS_BOXED(Transform2D, Variant::TRANSFORM2D, transform2d)
VARIANT_ACCESS_BOXED(::AABB, Variant::AABB, aabb)
VARIANT_ACCESS_BOXED(Basis, Variant::BASIS, basis)
VARIANT_ACCESS_BOXED(Transform3D, Variant::TRANSFORM3D, transform3d)

#undef VARIANT_ACCESS_BOXED

#define VARIANT_ACCESS_PACKED(m_element, m_variant_type)                                                                                                       \
	template <>                                                                                                                                                \
	struct VariantAccess<Vector<m_element>> {                                                                                                                  \
		static constexpr Variant::Type TYPE = m_variant_type;                                                                                                  \
		static _FORCE_INLINE_ Vector<m_element> *get(Variant *p_v) { return Variant::PackedArrayRef<m_element>::get_array_ptr(VariantInternal::packed(p_v)); } \
	};

VARIANT_ACCESS_PACKED(uint8_t, Variant::PACKED_BYTE_ARRAY)
VARIANT_ACCESS_PACKED(int32_t, Variant::PACKED_INT32_ARRAY)
VARIANT_ACCESS_PACKED(int64_t, Variant::PACKED_INT64_ARRAY)
VARIANT_ACCESS_PACKED(float, Variant::PACKED_FLOAT32_ARRAY)
VARIANT_ACCESS_PACKED(double, Variant::PACKED_FLOAT64_ARRAY)
VARIANT_ACCESS_PACKED(String, Variant::PACKED_STRING_ARRAY)
VARIANT_ACCESS_PACKED(Vector2, Variant::PACKED_VECTOR2_ARRAY)
VARIANT_ACCESS_PACKED(Vector3, Variant::PACKED_VECTOR3_ARRAY)
VARIANT_ACCESS_PACKED(Color, Variant::PACKED_COLOR_ARRAY)

#undef VARIANT_ACCESS_PACKED

template <typename T>
_FORCE_INLINE_ const T &variant_payload(const Variant &p_v) {
	return *VariantAccess<T>::get(const_cast<Variant *>(&p_v));
}
