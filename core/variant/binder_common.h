#pragma once

// Conversions between Variant and the native parameter and result types of bound methods. The
// generic call of a method bind has already checked each argument's type, so these only convert.

#include "core/variant/method_ptrcall.h"
#include "core/variant/type_info.h"

// Variant to native parameter. Objects are looked up by id, so a freed object arrives as null, and
// cast to the class the parameter names: an object of another class arrives as null too.
template <typename T, typename = void>
struct VariantCaster {
	static _FORCE_INLINE_ T cast(const Variant &p_variant) { return static_cast<T>(p_variant); }
};

template <>
struct VariantCaster<Variant> {
	static _FORCE_INLINE_ const Variant &cast(const Variant &p_variant) { return p_variant; }
};

template <typename T>
struct VariantCaster<T, std::enable_if_t<std::is_enum<T>::value>> {
	static _FORCE_INLINE_ T cast(const Variant &p_variant) { return T(int64_t(p_variant)); }
};

template <typename T>
struct VariantCaster<T *> {
	static _FORCE_INLINE_ T *cast(const Variant &p_variant) { return dynamic_cast<T *>(p_variant.get_validated_object()); }
};

template <typename T>
struct VariantCaster<Ref<T>> {
	static _FORCE_INLINE_ Ref<T> cast(const Variant &p_variant) { return Ref<T>(dynamic_cast<T *>(p_variant.get_validated_object())); }
};

// Native result to Variant; a reference-counted object result takes a reference.
template <typename T, typename = void>
struct VariantWrapper {
	static _FORCE_INLINE_ Variant wrap(const T &p_value) { return Variant(p_value); }
};

template <typename T>
struct VariantWrapper<T, std::enable_if_t<std::is_enum<T>::value>> {
	static _FORCE_INLINE_ Variant wrap(T p_value) { return Variant(int64_t(p_value)); }
};

template <typename T>
struct VariantWrapper<T *> {
	static _FORCE_INLINE_ Variant wrap(T *p_value) { return Variant(static_cast<const Object *>(p_value)); }
};

template <typename T>
struct VariantWrapper<Ref<T>> {
	static _FORCE_INLINE_ Variant wrap(const Ref<T> &p_value) { return Variant(static_cast<const Object *>(p_value.ptr())); }
};
