#pragma once

// Type information of the native types that bound methods take and return: which Variant type
// carries each one, the exact numeric width behind an int or float, and its description as a
// PropertyInfo. Method binds read this once per bind; nothing here is on a call path.
//
// GetTypeInfo<T> exists for every value type of Variant, for Variant itself, for integer and
// float widths, for object pointers (T::get_class_static() names the class), for Ref<T>
// (described as a resource of class T) and for enumerations declared with VARIANT_ENUM_CAST.

#include "core/error_reporting/error_list.h"
#include "core/object/property_info.h"
#include "core/variant/variant.h"

#include <type_traits>

template <typename T>
class Ref;

// Exact native width of a numeric argument or return value, for callers that pass raw values.
enum TypeMetadata {
	METADATA_NONE,
	METADATA_INT_IS_INT8,
	METADATA_INT_IS_INT16,
	METADATA_INT_IS_INT32,
	METADATA_INT_IS_INT64,
	METADATA_INT_IS_UINT8,
	METADATA_INT_IS_UINT16,
	METADATA_INT_IS_UINT32,
	METADATA_INT_IS_UINT64,
	METADATA_REAL_IS_FLOAT,
	METADATA_REAL_IS_DOUBLE,
};
static_assert(METADATA_REAL_IS_DOUBLE == 10, "metadata codes are seen by native extensions");

// The name scripts see for an enumeration given by its qualified source name:
// "A::B::C" gives "B.C", "A::B" gives "A.B", "Error" stays "Error".
String enum_name_for_class_info(const String &p_qualified_name);

// The description of a plain value of type p_type (empty name, usage 6).
PropertyInfo type_info_for_value(Variant::Type p_type);
// An enumeration carried as int, named by its qualified source name.
PropertyInfo type_info_for_enum(const char *p_qualified_name);
// An object pointer to class p_class.
PropertyInfo type_info_for_object(const StringName &p_class);
// A reference to a resource of class p_class.
PropertyInfo type_info_for_resource(const StringName &p_class);

// What the binders strip from a parameter type before looking it up: references and top-level
// const ("const String &" is described as String).
template <typename T>
using type_info_base_t = std::remove_cv_t<std::remove_reference_t<T>>;

template <typename T, typename = void>
struct GetTypeInfo;

#define MAKE_TYPE_INFO_META(m_type, m_var_type, m_metadata)                              \
	template <>                                                                          \
	struct GetTypeInfo<m_type> {                                                         \
		static constexpr Variant::Type VARIANT_TYPE = m_var_type;                        \
		static constexpr TypeMetadata METADATA = m_metadata;                             \
		static PropertyInfo get_class_info() { return type_info_for_value(m_var_type); } \
	};
#define MAKE_TYPE_INFO(m_type, m_var_type) MAKE_TYPE_INFO_META(m_type, m_var_type, METADATA_NONE)

MAKE_TYPE_INFO(bool, Variant::BOOL)
MAKE_TYPE_INFO_META(int8_t, Variant::INT, METADATA_INT_IS_INT8)
MAKE_TYPE_INFO_META(uint8_t, Variant::INT, METADATA_INT_IS_UINT8)
MAKE_TYPE_INFO_META(int16_t, Variant::INT, METADATA_INT_IS_INT16)
MAKE_TYPE_INFO_META(uint16_t, Variant::INT, METADATA_INT_IS_UINT16)
MAKE_TYPE_INFO_META(int32_t, Variant::INT, METADATA_INT_IS_INT32)
MAKE_TYPE_INFO_META(uint32_t, Variant::INT, METADATA_INT_IS_UINT32)
MAKE_TYPE_INFO_META(int64_t, Variant::INT, METADATA_INT_IS_INT64)
MAKE_TYPE_INFO_META(uint64_t, Variant::INT, METADATA_INT_IS_UINT64)
MAKE_TYPE_INFO(char32_t, Variant::INT)
// Scripts see an instance id as its 64-bit number.
MAKE_TYPE_INFO_META(ObjectID, Variant::INT, METADATA_INT_IS_UINT64)
MAKE_TYPE_INFO_META(float, Variant::FLOAT, METADATA_REAL_IS_FLOAT)
MAKE_TYPE_INFO_META(double, Variant::FLOAT, METADATA_REAL_IS_DOUBLE)

MAKE_TYPE_INFO(String, Variant::STRING)
MAKE_TYPE_INFO(Vector2, Variant::VECTOR2)
MAKE_TYPE_INFO(Vector2i, Variant::VECTOR2I)
MAKE_TYPE_INFO(Rect2, Variant::RECT2)
MAKE_TYPE_INFO(Rect2i, Variant::RECT2I)
MAKE_TYPE_INFO(Vector3, Variant::VECTOR3)
MAKE_TYPE_INFO(Vector3i, Variant::VECTOR3I)
MAKE_TYPE_INFO(Transform2D, Variant::TRANSFORM2D)
MAKE_TYPE_INFO(Plane, Variant::PLANE)
MAKE_TYPE_INFO(Quaternion, Variant::QUATERNION)
MAKE_TYPE_INFO(AABB, Variant::AABB)
MAKE_TYPE_INFO(Basis, Variant::BASIS)
MAKE_TYPE_INFO(Transform3D, Variant::TRANSFORM3D)
MAKE_TYPE_INFO(Color, Variant::COLOR)
MAKE_TYPE_INFO(StringName, Variant::STRING_NAME)
MAKE_TYPE_INFO(NodePath, Variant::NODE_PATH)
MAKE_TYPE_INFO(RID, Variant::RID)
MAKE_TYPE_INFO(Callable, Variant::CALLABLE)
MAKE_TYPE_INFO(Signal, Variant::SIGNAL)
MAKE_TYPE_INFO(Dictionary, Variant::DICTIONARY)
MAKE_TYPE_INFO(Array, Variant::ARRAY)
MAKE_TYPE_INFO(PackedByteArray, Variant::PACKED_BYTE_ARRAY)
MAKE_TYPE_INFO(PackedInt32Array, Variant::PACKED_INT32_ARRAY)
MAKE_TYPE_INFO(PackedInt64Array, Variant::PACKED_INT64_ARRAY)
MAKE_TYPE_INFO(PackedFloat32Array, Variant::PACKED_FLOAT32_ARRAY)
MAKE_TYPE_INFO(PackedFloat64Array, Variant::PACKED_FLOAT64_ARRAY)
MAKE_TYPE_INFO(PackedStringArray, Variant::PACKED_STRING_ARRAY)
MAKE_TYPE_INFO(PackedVector2Array, Variant::PACKED_VECTOR2_ARRAY)
MAKE_TYPE_INFO(PackedVector3Array, Variant::PACKED_VECTOR3_ARRAY)
MAKE_TYPE_INFO(PackedColorArray, Variant::PACKED_COLOR_ARRAY)

#undef MAKE_TYPE_INFO
#undef MAKE_TYPE_INFO_META

// A Variant parameter takes a value of any type: nil with the "nil is variant" usage.
template <>
struct GetTypeInfo<Variant> {
	static constexpr Variant::Type VARIANT_TYPE = Variant::NIL;
	static constexpr TypeMetadata METADATA = METADATA_NONE;
	static PropertyInfo get_class_info() { return PropertyInfo(Variant::NIL, String(), PROPERTY_HINT_NONE, String(), PROPERTY_USAGE_DEFAULT | PROPERTY_USAGE_NIL_IS_VARIANT); }
};

// Pointers to object classes; T may be const.
template <typename T>
struct GetTypeInfo<T *> {
	static constexpr Variant::Type VARIANT_TYPE = Variant::OBJECT;
	static constexpr TypeMetadata METADATA = METADATA_NONE;
	static PropertyInfo get_class_info() { return type_info_for_object(std::remove_const_t<T>::get_class_static()); }
};

template <typename T>
struct GetTypeInfo<Ref<T>> {
	static constexpr Variant::Type VARIANT_TYPE = Variant::OBJECT;
	static constexpr TypeMetadata METADATA = METADATA_NONE;
	static PropertyInfo get_class_info() { return type_info_for_resource(T::get_class_static()); }
};

// Declares an enumeration usable in bound methods; use the qualified name, at global scope:
// VARIANT_ENUM_CAST(NativeExtension::InitializationLevel).
#define VARIANT_ENUM_CAST(m_enum)                                                    \
	template <>                                                                      \
	struct GetTypeInfo<m_enum> {                                                     \
		static constexpr Variant::Type VARIANT_TYPE = Variant::INT;                  \
		static constexpr TypeMetadata METADATA = METADATA_NONE;                      \
		static PropertyInfo get_class_info() { return type_info_for_enum(#m_enum); } \
	};

VARIANT_ENUM_CAST(Error)

// One step of describing parameter p_asked of a bind: the step whose running index matches
// writes the description; every step advances the index.
template <typename T>
void call_get_argument_type_info_helper(int p_asked, int &r_index, PropertyInfo &r_info) {
	if (p_asked == r_index) {
		r_info = GetTypeInfo<type_info_base_t<T>>::get_class_info();
	}
	r_index++;
}
