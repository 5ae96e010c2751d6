// Boxing and unboxing functions, one pair per value type. Both trust their caller: the typed
// storage holds a value of the type, the Variant holds that type, and an unboxing destination
// of a type that owns data holds a valid value (it is assigned).

#include "core/extension/extension_interface_setup.h"

#include "core/error_reporting/error_macros.h"
#include "core/object/object.h"
#include "core/variant/variant_internal.h"

#include <new>

namespace {

// Every type but Object boxes through its Variant constructor (boxed math types get their own
// block, shared types one more reference, packed arrays a new holder sharing the buffer) and
// unboxes by assignment from the payload.
template <typename T>
struct TypeConversion {
	static void from_type(QZNativeVariantPtr r_dest, QZNativeTypePtr p_src) {
		new (r_dest) Variant(*static_cast<const T *>(p_src));
	}
	static void to_type(QZNativeTypePtr r_dest, QZNativeVariantPtr p_src) {
		*static_cast<T *>(r_dest) = *VariantAccess<T>::get(static_cast<Variant *>(p_src));
	}
};

// An object is carried as its pointer. Boxing takes a reference of a reference-counted object
// (the Variant constructor does, and gives a null object when the object is dying); unboxing
// hands the pointer over as it is, without a reference and without checking it still exists.
struct ObjectConversion {
	static void from_type(QZNativeVariantPtr r_dest, QZNativeTypePtr p_src) {
		new (r_dest) Variant(*static_cast<Object *const *>(p_src));
	}
	static void to_type(QZNativeTypePtr r_dest, QZNativeVariantPtr p_src) {
		*static_cast<Object **>(r_dest) = VariantInternal::object(static_cast<Variant *>(p_src));
	}
};

#define TYPE_CONVERSION(m_type) { TypeConversion<m_type>::from_type, TypeConversion<m_type>::to_type }

struct ConversionPair {
	QZNativeVariantFromTypeConstructorFunc from_type;
	QZNativeTypeFromVariantConstructorFunc to_type;
};

const ConversionPair conversions[] = {
	{ nullptr, nullptr }, // Nil has nothing to carry.
	TYPE_CONVERSION(bool),
	TYPE_CONVERSION(int64_t),
	TYPE_CONVERSION(double),
	TYPE_CONVERSION(String),
	TYPE_CONVERSION(Vector2),
	TYPE_CONVERSION(Vector2i),
	TYPE_CONVERSION(Rect2),
	TYPE_CONVERSION(Rect2i),
	TYPE_CONVERSION(Vector3),
	TYPE_CONVERSION(Vector3i),
	TYPE_CONVERSION(Transform2D),
	TYPE_CONVERSION(Plane),
	TYPE_CONVERSION(Quaternion),
	TYPE_CONVERSION(::AABB),
	TYPE_CONVERSION(Basis),
	TYPE_CONVERSION(Transform3D),
	TYPE_CONVERSION(Color),
	TYPE_CONVERSION(StringName),
	TYPE_CONVERSION(NodePath),
	TYPE_CONVERSION(::RID),
	{ ObjectConversion::from_type, ObjectConversion::to_type },
	TYPE_CONVERSION(Callable),
	TYPE_CONVERSION(Signal),
	TYPE_CONVERSION(Dictionary),
	TYPE_CONVERSION(Array),
	TYPE_CONVERSION(PackedByteArray),
	TYPE_CONVERSION(PackedInt32Array),
	TYPE_CONVERSION(PackedInt64Array),
	TYPE_CONVERSION(PackedFloat32Array),
	TYPE_CONVERSION(PackedFloat64Array),
	TYPE_CONVERSION(PackedStringArray),
	TYPE_CONVERSION(PackedVector2Array),
	TYPE_CONVERSION(PackedVector3Array),
	TYPE_CONVERSION(PackedColorArray),
};
static_assert(sizeof(conversions) / sizeof(conversions[0]) == Variant::VARIANT_MAX, "one pair per type code");

#undef TYPE_CONVERSION

QZNativeVariantFromTypeConstructorFunc qznative_get_variant_from_type_constructor(QZNativeVariantType p_type) {
	if (uint32_t(p_type) >= Variant::VARIANT_MAX || p_type == Variant::NIL) {
		ERR_FAIL_V_MSG(nullptr, "Getting Variant conversion function with invalid type");
	}
	return conversions[p_type].from_type;
}

QZNativeTypeFromVariantConstructorFunc qznative_get_type_from_variant_constructor(QZNativeVariantType p_type) {
	if (uint32_t(p_type) >= Variant::VARIANT_MAX || p_type == Variant::NIL) {
		ERR_FAIL_V_MSG(nullptr, "Getting Variant conversion function with invalid type");
	}
	return conversions[p_type].to_type;
}

} // namespace

void qznative_fill_conversion_entries(QZNativeInterface &r_interface) {
	r_interface.get_variant_from_type_constructor = qznative_get_variant_from_type_constructor;
	r_interface.get_type_from_variant_constructor = qznative_get_type_from_variant_constructor;
}
