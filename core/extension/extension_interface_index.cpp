// Element access in place: a pointer to one element of a String, packed array, Array or
// Dictionary that the library holds in engine layout. The writable forms make the storage
// private first (copy-on-write) but only once the index is accepted; the read-only forms share.
// Each entry reports under its own name, hence one function per entry.

#include "core/extension/extension_interface_setup.h"

#include "core/error_reporting/error_macros.h"
#include "core/math/color.h"
#include "core/math/vector2.h"
#include "core/math/vector3.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"

namespace {

// The bound includes the terminator: index length() answers its address. An empty String has
// no buffer, so its only valid index answers null.
char32_t *qznative_string_operator_index(QZNativeStringPtr p_self, QZNativeInt p_index) {
	String *self = static_cast<String *>(p_self);
	ERR_FAIL_INDEX_V(p_index, self->length() + 1, nullptr);
	if (self->size() == 0) {
		return nullptr;
	}
	return &self->ptrw()[p_index];
}

const char32_t *qznative_string_operator_index_const(const QZNativeStringPtr p_self, QZNativeInt p_index) {
	const String *self = static_cast<const String *>(p_self);
	ERR_FAIL_INDEX_V(p_index, self->length() + 1, nullptr);
	if (self->size() == 0) {
		return nullptr;
	}
	return &self->ptr()[p_index];
}

#define PACKED_ARRAY_INDEX(m_name, m_element, m_result, m_const_result)                                         \
	m_result qznative_##m_name##_operator_index(QZNativeTypePtr p_self, QZNativeInt p_index) {                  \
		Vector<m_element> *self = static_cast<Vector<m_element> *>(p_self);                                     \
		ERR_FAIL_INDEX_V(p_index, self->size(), nullptr);                                                      \
		return (m_result)(&self->ptrw()[p_index]);                                                              \
	}                                                                                                           \
	m_const_result qznative_##m_name##_operator_index_const(const QZNativeTypePtr p_self, QZNativeInt p_index) { \
		const Vector<m_element> *self = static_cast<const Vector<m_element> *>(p_self);                         \
		ERR_FAIL_INDEX_V(p_index, self->size(), nullptr);                                                      \
		return (m_const_result)(&self->ptr()[p_index]);                                                         \
	}

PACKED_ARRAY_INDEX(packed_byte_array, uint8_t, uint8_t *, const uint8_t *)
PACKED_ARRAY_INDEX(packed_color_array, Color, QZNativeTypePtr, QZNativeTypePtr)
PACKED_ARRAY_INDEX(packed_float32_array, float, float *, const float *)
PACKED_ARRAY_INDEX(packed_float64_array, double, double *, const double *)
PACKED_ARRAY_INDEX(packed_int32_array, int32_t, int32_t *, const int32_t *)
PACKED_ARRAY_INDEX(packed_int64_array, int64_t, int64_t *, const int64_t *)
PACKED_ARRAY_INDEX(packed_string_array, String, QZNativeStringPtr, QZNativeStringPtr)
PACKED_ARRAY_INDEX(packed_vector2_array, Vector2, QZNativeTypePtr, QZNativeTypePtr)
PACKED_ARRAY_INDEX(packed_vector3_array, Vector3, QZNativeTypePtr, QZNativeTypePtr)

#undef PACKED_ARRAY_INDEX

// The table's read-only answers are typed as plain pointers; the library must only read them.
QZNativeVariantPtr qznative_array_operator_index(QZNativeTypePtr p_self, QZNativeInt p_index) {
	Array *self = static_cast<Array *>(p_self);
	ERR_FAIL_INDEX_V(p_index, self->size(), nullptr);
	return &(*self)[int32_t(p_index)];
}

QZNativeVariantPtr qznative_array_operator_index_const(const QZNativeTypePtr p_self, QZNativeInt p_index) {
	const Array *self = static_cast<const Array *>(p_self);
	ERR_FAIL_INDEX_V(p_index, self->size(), nullptr);
	return const_cast<Variant *>(&(*self)[int32_t(p_index)]);
}

QZNativeVariantPtr qznative_dictionary_operator_index(QZNativeTypePtr p_self, const QZNativeVariantPtr p_key) {
	Dictionary *self = static_cast<Dictionary *>(p_self);
	return &(*self)[*static_cast<const Variant *>(p_key)];
}

QZNativeVariantPtr qznative_dictionary_operator_index_const(const QZNativeTypePtr p_self, const QZNativeVariantPtr p_key) {
	const Dictionary *self = static_cast<const Dictionary *>(p_self);
	return const_cast<Variant *>(&(*self)[*static_cast<const Variant *>(p_key)]);
}

} // namespace

void qznative_fill_index_entries(QZNativeInterface &r_interface) {
	r_interface.string_operator_index = qznative_string_operator_index;
	r_interface.string_operator_index_const = qznative_string_operator_index_const;
	r_interface.packed_byte_array_operator_index = qznative_packed_byte_array_operator_index;
	r_interface.packed_byte_array_operator_index_const = qznative_packed_byte_array_operator_index_const;
	r_interface.packed_color_array_operator_index = qznative_packed_color_array_operator_index;
	r_interface.packed_color_array_operator_index_const = qznative_packed_color_array_operator_index_const;
	r_interface.packed_float32_array_operator_index = qznative_packed_float32_array_operator_index;
	r_interface.packed_float32_array_operator_index_const = qznative_packed_float32_array_operator_index_const;
	r_interface.packed_float64_array_operator_index = qznative_packed_float64_array_operator_index;
	r_interface.packed_float64_array_operator_index_const = qznative_packed_float64_array_operator_index_const;
	r_interface.packed_int32_array_operator_index = qznative_packed_int32_array_operator_index;
	r_interface.packed_int32_array_operator_index_const = qznative_packed_int32_array_operator_index_const;
	r_interface.packed_int64_array_operator_index = qznative_packed_int64_array_operator_index;
	r_interface.packed_int64_array_operator_index_const = qznative_packed_int64_array_operator_index_const;
	r_interface.packed_string_array_operator_index = qznative_packed_string_array_operator_index;
	r_interface.packed_string_array_operator_index_const = qznative_packed_string_array_operator_index_const;
	r_interface.packed_vector2_array_operator_index = qznative_packed_vector2_array_operator_index;
	r_interface.packed_vector2_array_operator_index_const = qznative_packed_vector2_array_operator_index_const;
	r_interface.packed_vector3_array_operator_index = qznative_packed_vector3_array_operator_index;
	r_interface.packed_vector3_array_operator_index_const = qznative_packed_vector3_array_operator_index_const;
	r_interface.array_operator_index = qznative_array_operator_index;
	r_interface.array_operator_index_const = qznative_array_operator_index_const;
	r_interface.dictionary_operator_index = qznative_dictionary_operator_index;
	r_interface.dictionary_operator_index_const = qznative_dictionary_operator_index_const;
}
