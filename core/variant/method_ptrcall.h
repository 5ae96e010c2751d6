#pragma once

// How a pointer call reads its raw arguments and writes its raw result, per native type.
// Integers and enumerations travel as 64-bit signed integers, booleans as one byte, floats as
// 64-bit floats; an object travels as the object's address itself; a reference result is
// assigned into the reference holder the result points at; every other type is a pointer to a
// value of that type. No conversion is checked: the caller knows the exact types.

#include "core/typedefs.h"

#include <cstdint>
#include <type_traits>

class Object;
template <typename T>
class Ref;

template <typename T, typename = void>
struct PtrToArg {
	static _FORCE_INLINE_ const T &convert(const void *p_ptr) { return *reinterpret_cast<const T *>(p_ptr); }
	static _FORCE_INLINE_ void encode(const T &p_value, void *p_ptr) { *reinterpret_cast<T *>(p_ptr) = p_value; }
};

template <>
struct PtrToArg<bool> {
	static _FORCE_INLINE_ bool convert(const void *p_ptr) { return *reinterpret_cast<const uint8_t *>(p_ptr) != 0; }
	static _FORCE_INLINE_ void encode(bool p_value, void *p_ptr) { *reinterpret_cast<uint8_t *>(p_ptr) = p_value ? 1 : 0; }
};

// Every integer width and enumeration: narrowed from and widened to 64 bits.
template <typename T>
struct PtrToArg<T, std::enable_if_t<(std::is_integral<T>::value && !std::is_same<T, bool>::value) || std::is_enum<T>::value>> {
	static _FORCE_INLINE_ T convert(const void *p_ptr) { return T(*reinterpret_cast<const int64_t *>(p_ptr)); }
	static _FORCE_INLINE_ void encode(T p_value, void *p_ptr) { *reinterpret_cast<int64_t *>(p_ptr) = int64_t(p_value); }
};

template <typename T>
struct PtrToArg<T, std::enable_if_t<std::is_floating_point<T>::value>> {
	static _FORCE_INLINE_ T convert(const void *p_ptr) { return T(*reinterpret_cast<const double *>(p_ptr)); }
	static _FORCE_INLINE_ void encode(T p_value, void *p_ptr) { *reinterpret_cast<double *>(p_ptr) = double(p_value); }
};

// Objects: the element is the object's address; the result slot holds an object pointer.
template <typename T>
struct PtrToArg<T *> {
	static _FORCE_INLINE_ T *convert(const void *p_ptr) {
		return static_cast<T *>(reinterpret_cast<Object *>(const_cast<void *>(p_ptr)));
	}
	static _FORCE_INLINE_ void encode(T *p_value, void *p_ptr) {
		*reinterpret_cast<const Object **>(p_ptr) = p_value;
	}
};

// A reference parameter holds a reference for the duration of the call.
template <typename T>
struct PtrToArg<Ref<T>> {
	static _FORCE_INLINE_ Ref<T> convert(const void *p_ptr) {
		return Ref<T>(static_cast<T *>(reinterpret_cast<Object *>(const_cast<void *>(p_ptr))));
	}
	static _FORCE_INLINE_ void encode(const Ref<T> &p_value, void *p_ptr) { *reinterpret_cast<Ref<T> *>(p_ptr) = p_value; }
};
