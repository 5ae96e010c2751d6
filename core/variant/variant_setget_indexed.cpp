#include "core/variant/variant_setget.h"

#include "core/object/object.h"
#include "core/variant/variant_setget_internal.h"

using namespace VariantSetGetInternal;

// ---------------------------------------------------------------------------------------------
// Indexed access.

namespace {

struct IndexedAccessRecord {
	IndexedSetterFn setter = nullptr;
	IndexedGetterFn getter = nullptr;
	ValidatedIndexedSetterFn validated_setter = nullptr;
	IndexedGetterFn validated_getter = nullptr;
	PtrIndexedSetterFn ptr_setter = nullptr;
	PtrIndexedGetterFn ptr_getter = nullptr;
	Variant::Type index_type = Variant::NIL;
	bool valid = false;
};

IndexedAccessRecord indexed_records[Variant::VARIANT_MAX];

// Negative indices count from the end; false when the index lies outside [0, p_size).
_FORCE_INLINE_ bool wrap_index(int64_t &r_index, int64_t p_size) {
	if (r_index < 0) {
		r_index += p_size;
	}
	return r_index >= 0 && r_index < p_size;
}

// Reads and writes a 32-bit element from the element type scripts see (double or int64_t).
template <typename E>
struct ElementCast {
	typedef E Script;
	static Script widen(const E &p_e) { return p_e; }
	static E narrow(const Script &p_v) { return p_v; }
};
template <>
struct ElementCast<float> {
	typedef double Script;
	static Script widen(float p_e) { return p_e; }
	static float narrow(double p_v) { return float(p_v); }
};
template <>
struct ElementCast<int32_t> {
	typedef int64_t Script;
	static Script widen(int32_t p_e) { return p_e; }
	static int32_t narrow(int64_t p_v) { return low32(p_v); }
};
template <>
struct ElementCast<uint8_t> {
	typedef int64_t Script;
	static Script widen(uint8_t p_e) { return p_e; }
	static uint8_t narrow(int64_t p_v) { return uint8_t(uint64_t(p_v)); }
};

// A packed array of 64-bit ints takes a float truncated to 64 bits, not to 32.
template <typename E>
bool accept_element(const Variant &p_value, typename ElementCast<E>::Script &r_value) {
	return accept<typename ElementCast<E>::Script>(p_value, r_value);
}
template <>
bool accept_element<int64_t>(const Variant &p_value, int64_t &r_value) {
	if (p_value.get_type() == Variant::FLOAT) {
		r_value = double_to_int64_saturated(variant_payload<double>(p_value));
		return true;
	}
	return accept<int64_t>(p_value, r_value);
}

// The vector, quaternion and colour types: a fixed count of 32-bit components; negative indices
// are out of range. The index is checked before the value's type.
template <typename B, typename E, int N, E &(*COMPONENT)(B &, int)>
struct FixedIndex {
	typedef typename ElementCast<E>::Script S;

	static void set(Variant *p_base, int64_t p_index, const Variant *p_value, bool *r_valid, bool *r_oob) {
		if (uint64_t(p_index) >= uint64_t(N)) {
			*r_oob = true;
			*r_valid = false;
			return;
		}
		*r_oob = false;
		S value;
		*r_valid = accept_element<E>(*p_value, value);
		if (*r_valid) {
			COMPONENT(*VariantAccess<B>::get(p_base), int(p_index)) = ElementCast<E>::narrow(value);
		}
	}
	static void get(const Variant *p_base, int64_t p_index, Variant *r_ret, bool *r_oob) {
		if (uint64_t(p_index) >= uint64_t(N)) {
			*r_oob = true;
			return;
		}
		*r_oob = false;
		*r_ret = Variant(ElementCast<E>::widen(COMPONENT(*VariantAccess<B>::get(const_cast<Variant *>(p_base)), int(p_index))));
	}
	static void validated_set(Variant *p_base, int64_t p_index, const Variant *p_value, bool *r_oob) {
		if (uint64_t(p_index) >= uint64_t(N)) {
			*r_oob = true;
			return;
		}
		*r_oob = false;
		COMPONENT(*VariantAccess<B>::get(p_base), int(p_index)) = ElementCast<E>::narrow(variant_payload<S>(*p_value));
	}
	static void ptr_set(void *p_base, int64_t index, const void *p_member) {
		if constexpr (N == 2) {
			ERR_FAIL_INDEX(index, 2);
		} else if constexpr (N == 3) {
			ERR_FAIL_INDEX(index, 3);
		} else {
			ERR_FAIL_INDEX(index, 4);
		}
		COMPONENT(*static_cast<B *>(p_base), int(index)) = ElementCast<E>::narrow(*static_cast<const S *>(p_member));
	}
	static void ptr_get(const void *p_base, int64_t index, void *r_member) {
		if constexpr (N == 2) {
			ERR_FAIL_INDEX(index, 2);
		} else if constexpr (N == 3) {
			ERR_FAIL_INDEX(index, 3);
		} else {
			ERR_FAIL_INDEX(index, 4);
		}
		*static_cast<S *>(r_member) = ElementCast<E>::widen(COMPONENT(*static_cast<B *>(const_cast<void *>(p_base)), int(index)));
	}
};

// Transform2D and Basis: three columns; the value's type is checked before the index.
template <typename B, typename C, C (*GET)(const B &, int), void (*SET)(B &, int, const C &)>
struct ColumnIndex {
	static void set(Variant *p_base, int64_t p_index, const Variant *p_value, bool *r_valid, bool *r_oob) {
		if (p_value->get_type() != VariantAccess<C>::TYPE) {
			*r_oob = false;
			*r_valid = false;
			return;
		}
		if (uint64_t(p_index) >= 3) {
			*r_oob = true;
			*r_valid = false;
			return;
		}
		SET(*VariantAccess<B>::get(p_base), int(p_index), variant_payload<C>(*p_value));
		*r_oob = false;
		*r_valid = true;
	}
	static void get(const Variant *p_base, int64_t p_index, Variant *r_ret, bool *r_oob) {
		if (uint64_t(p_index) >= 3) {
			*r_oob = true;
			return;
		}
		*r_oob = false;
		*r_ret = GET(variant_payload<B>(*p_base), int(p_index));
	}
	static void validated_set(Variant *p_base, int64_t p_index, const Variant *p_value, bool *r_oob) {
		if (uint64_t(p_index) >= 3) {
			*r_oob = true;
			return;
		}
		*r_oob = false;
		SET(*VariantAccess<B>::get(p_base), int(p_index), variant_payload<C>(*p_value));
	}
	static void ptr_set(void *p_base, int64_t index, const void *p_member) {
		ERR_FAIL_INDEX(index, 3);
		SET(*static_cast<B *>(p_base), int(index), *static_cast<const C *>(p_member));
	}
	static void ptr_get(const void *p_base, int64_t index, void *r_member) {
		ERR_FAIL_INDEX(index, 3);
		*static_cast<C *>(r_member) = GET(*static_cast<const B *>(p_base), int(index));
	}
};

// Packed arrays: negative indices wrap; the index is checked before a number's type, a
// String, vector or colour element's type before the index.
template <typename E>
struct PackedIndex {
	typedef typename ElementCast<E>::Script S;
	static constexpr bool TYPE_FIRST = !std::is_arithmetic_v<E>;

	static void set(Variant *p_base, int64_t p_index, const Variant *p_value, bool *r_valid, bool *r_oob) {
		S value;
		const bool accepted = accept_element<E>(*p_value, value);
		if (TYPE_FIRST && !accepted) {
			*r_oob = false;
			*r_valid = false;
			return;
		}
		Vector<E> &v = *VariantAccess<Vector<E>>::get(p_base);
		if (!wrap_index(p_index, v.size())) {
			*r_oob = true;
			*r_valid = false;
			return;
		}
		*r_oob = false;
		*r_valid = accepted;
		if (accepted) {
			v.write[p_index] = ElementCast<E>::narrow(value);
		}
	}
	static void get(const Variant *p_base, int64_t p_index, Variant *r_ret, bool *r_oob) {
		const Vector<E> &v = variant_payload<Vector<E>>(*p_base);
		if (!wrap_index(p_index, v.size())) {
			*r_oob = true;
			return;
		}
		*r_oob = false;
		*r_ret = Variant(ElementCast<E>::widen(v[p_index]));
	}
	static void validated_set(Variant *p_base, int64_t p_index, const Variant *p_value, bool *r_oob) {
		Vector<E> &v = *VariantAccess<Vector<E>>::get(p_base);
		if (!wrap_index(p_index, v.size())) {
			*r_oob = true;
			return;
		}
		*r_oob = false;
		v.write[p_index] = ElementCast<E>::narrow(variant_payload<S>(*p_value));
	}
	static void ptr_set(void *p_base, int64_t index, const void *p_member) {
		Vector<E> &v = *static_cast<Vector<E> *>(p_base);
		if (index < 0 && v.size() > 0) {
			index += v.size();
		}
		ERR_FAIL_INDEX(index, v.size());
		v.write[index] = ElementCast<E>::narrow(*static_cast<const S *>(p_member));
	}
	static void ptr_get(const void *p_base, int64_t index, void *r_member) {
		const Vector<E> &v = *static_cast<const Vector<E> *>(p_base);
		if (index < 0 && v.size() > 0) {
			index += v.size();
		}
		ERR_FAIL_INDEX(index, v.size());
		*static_cast<S *>(r_member) = ElementCast<E>::widen(v[index]);
	}
};

// Characters of a String: an empty value removes the character, a longer one gives only its
// first character.
struct StringIndex {
	static void put(String &r_string, int64_t p_index, const String &p_value) {
		if (p_value.is_empty()) {
			r_string = r_string.substr(0, int(p_index)) + r_string.substr(int(p_index) + 1);
		} else {
			r_string.set(int(p_index), p_value[0]);
		}
	}
	static void set(Variant *p_base, int64_t p_index, const Variant *p_value, bool *r_valid, bool *r_oob) {
		if (p_value->get_type() != Variant::STRING) {
			*r_oob = false;
			*r_valid = false;
			return;
		}
		String &string = *VariantAccess<String>::get(p_base);
		if (!wrap_index(p_index, string.length())) {
			*r_oob = true;
			*r_valid = false;
			return;
		}
		put(string, p_index, variant_payload<String>(*p_value));
		*r_oob = false;
		*r_valid = true;
	}
	static void get(const Variant *p_base, int64_t p_index, Variant *r_ret, bool *r_oob) {
		const String &string = variant_payload<String>(*p_base);
		if (!wrap_index(p_index, string.length())) {
			*r_oob = true;
			return;
		}
		*r_oob = false;
		*r_ret = String::chr(string[int(p_index)]);
	}
	static void validated_set(Variant *p_base, int64_t p_index, const Variant *p_value, bool *r_oob) {
		String &string = *VariantAccess<String>::get(p_base);
		*r_oob = !wrap_index(p_index, string.length());
		if (!*r_oob) {
			put(string, p_index, variant_payload<String>(*p_value));
		}
	}
	static void ptr_set(void *p_base, int64_t index, const void *p_member) {
		String &v = *static_cast<String *>(p_base);
		if (index < 0 && v.length() > 0) {
			index += v.length();
		}
		ERR_FAIL_INDEX(index, v.length());
		put(v, index, *static_cast<const String *>(p_member));
	}
	static void ptr_get(const void *p_base, int64_t index, void *r_member) {
		const String &v = *static_cast<const String *>(p_base);
		if (index < 0 && v.length() > 0) {
			index += v.length();
		}
		ERR_FAIL_INDEX(index, v.length());
		*static_cast<String *>(r_member) = String::chr(v[int(index)]);
	}
};

struct ArrayIndex {
	static void set(Variant *p_base, int64_t p_index, const Variant *p_value, bool *r_valid, bool *r_oob) {
		Array &array = *VariantAccess<Array>::get(p_base);
		if (array.is_read_only() || !wrap_index(p_index, array.size())) {
			*r_oob = true;
			*r_valid = false;
			return;
		}
		array.set(int(p_index), *p_value);
		*r_oob = false;
		*r_valid = true;
	}
	static void get(const Variant *p_base, int64_t p_index, Variant *r_ret, bool *r_oob) {
		const Array &array = variant_payload<Array>(*p_base);
		if (!wrap_index(p_index, array.size())) {
			*r_oob = true;
			return;
		}
		*r_oob = false;
		*r_ret = array[int(p_index)];
	}
	static void validated_set(Variant *p_base, int64_t p_index, const Variant *p_value, bool *r_oob) {
		bool valid = false;
		set(p_base, p_index, p_value, &valid, r_oob);
	}
	static void ptr_set(void *p_base, int64_t index, const void *p_member) {
		Array &v = *static_cast<Array *>(p_base);
		if (index < 0 && v.size() > 0) {
			index += v.size();
		}
		ERR_FAIL_INDEX(index, v.size());
		v.set(int(index), *static_cast<const Variant *>(p_member));
	}
	static void ptr_get(const void *p_base, int64_t index, void *r_member) {
		const Array &v = *static_cast<const Array *>(p_base);
		if (index < 0 && v.size() > 0) {
			index += v.size();
		}
		ERR_FAIL_INDEX(index, v.size());
		*static_cast<Variant *>(r_member) = v[int(index)];
	}
};

// A dictionary indexed by a number reads the entry under that int key.
struct DictionaryIndex {
	static void set(Variant *p_base, int64_t p_index, const Variant *p_value, bool *r_valid, bool *r_oob) {
		Dictionary &dictionary = *VariantAccess<Dictionary>::get(p_base);
		if (dictionary.is_read_only()) {
			*r_oob = true;
			*r_valid = false;
			return;
		}
		dictionary[Variant(p_index)] = *p_value;
		*r_oob = false;
		*r_valid = true;
	}
	static void get(const Variant *p_base, int64_t p_index, Variant *r_ret, bool *r_oob) {
		const Variant *value = variant_payload<Dictionary>(*p_base).lookup_value(Variant(p_index));
		*r_oob = value == nullptr;
		if (value) {
			*r_ret = *value;
		}
	}
	static void validated_set(Variant *p_base, int64_t p_index, const Variant *p_value, bool *r_oob) {
		bool valid = false;
		set(p_base, p_index, p_value, &valid, r_oob);
	}
	static void ptr_set(void *p_base, int64_t index, const void *p_member) {
		(*static_cast<Dictionary *>(p_base))[Variant(index)] = *static_cast<const Variant *>(p_member);
	}
	static void ptr_get(const void *p_base, int64_t index, void *r_member) {
		const Variant *ptr = static_cast<const Dictionary *>(p_base)->lookup_value(Variant(index));
		ERR_FAIL_COND(!ptr);
		*static_cast<Variant *>(r_member) = *ptr;
	}
};

template <typename I>
void register_indexed(Variant::Type p_type, Variant::Type p_element_type) {
	IndexedAccessRecord &record = indexed_records[p_type];
	record.setter = I::set;
	record.getter = I::get;
	record.validated_setter = I::validated_set;
	record.validated_getter = I::get;
	record.ptr_setter = I::ptr_set;
	record.ptr_getter = I::ptr_get;
	record.index_type = p_element_type;
	record.valid = true;
}

real_t &vector2_component(Vector2 &p_v, int p_i) {
	return p_v[p_i];
}
int32_t &vector2i_component(Vector2i &p_v, int p_i) {
	return p_v[p_i];
}
real_t &vector3_component(Vector3 &p_v, int p_i) {
	return p_v[p_i];
}
int32_t &vector3i_component(Vector3i &p_v, int p_i) {
	return p_v[p_i];
}
real_t &quaternion_component(Quaternion &p_q, int p_i) {
	return p_i == 0 ? p_q.x : (p_i == 1 ? p_q.y : (p_i == 2 ? p_q.z : p_q.w));
}
float &color_component(Color &p_c, int p_i) {
	return p_i == 0 ? p_c.r : (p_i == 1 ? p_c.g : (p_i == 2 ? p_c.b : p_c.a));
}
Vector2 transform2d_column(const Transform2D &p_t, int p_i) {
	return p_t.columns[p_i];
}
void set_transform2d_column(Transform2D &p_t, int p_i, const Vector2 &p_v) {
	p_t.columns[p_i] = p_v;
}
Vector3 basis_column(const Basis &p_b, int p_i) {
	return p_b.get_column(p_i);
}
void set_basis_column(Basis &p_b, int p_i, const Vector3 &p_v) {
	p_b.set_column(p_i, p_v);
}

} // namespace

void VariantSetGetInternal::register_indexed_types() {
	register_indexed<StringIndex>(Variant::STRING, Variant::STRING);
	register_indexed<FixedIndex<Vector2, real_t, 2, vector2_component>>(Variant::VECTOR2, Variant::FLOAT);
	register_indexed<FixedIndex<Vector2i, int32_t, 2, vector2i_component>>(Variant::VECTOR2I, Variant::INT);
	register_indexed<FixedIndex<Vector3, real_t, 3, vector3_component>>(Variant::VECTOR3, Variant::FLOAT);
	register_indexed<FixedIndex<Vector3i, int32_t, 3, vector3i_component>>(Variant::VECTOR3I, Variant::INT);
	register_indexed<FixedIndex<Quaternion, real_t, 4, quaternion_component>>(Variant::QUATERNION, Variant::FLOAT);
	register_indexed<FixedIndex<Color, float, 4, color_component>>(Variant::COLOR, Variant::FLOAT);
	register_indexed<ColumnIndex<Transform2D, Vector2, transform2d_column, set_transform2d_column>>(Variant::TRANSFORM2D, Variant::VECTOR2);
	register_indexed<ColumnIndex<Basis, Vector3, basis_column, set_basis_column>>(Variant::BASIS, Variant::VECTOR3);
	register_indexed<DictionaryIndex>(Variant::DICTIONARY, Variant::NIL);
	register_indexed<ArrayIndex>(Variant::ARRAY, Variant::NIL);
	register_indexed<PackedIndex<uint8_t>>(Variant::PACKED_BYTE_ARRAY, Variant::INT);
	register_indexed<PackedIndex<int32_t>>(Variant::PACKED_INT32_ARRAY, Variant::INT);
	register_indexed<PackedIndex<int64_t>>(Variant::PACKED_INT64_ARRAY, Variant::INT);
	register_indexed<PackedIndex<float>>(Variant::PACKED_FLOAT32_ARRAY, Variant::FLOAT);
	register_indexed<PackedIndex<double>>(Variant::PACKED_FLOAT64_ARRAY, Variant::FLOAT);
	register_indexed<PackedIndex<String>>(Variant::PACKED_STRING_ARRAY, Variant::STRING);
	register_indexed<PackedIndex<Vector2>>(Variant::PACKED_VECTOR2_ARRAY, Variant::VECTOR2);
	register_indexed<PackedIndex<Vector3>>(Variant::PACKED_VECTOR3_ARRAY, Variant::VECTOR3);
	register_indexed<PackedIndex<Color>>(Variant::PACKED_COLOR_ARRAY, Variant::COLOR);
}

void VariantSetGetInternal::clear_indexed_types() {
	for (IndexedAccessRecord &record : indexed_records) {
		record = IndexedAccessRecord();
	}
}

bool VariantSetGet::has_indexing(Variant::Type p_type) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, false);
	return indexed_records[p_type].valid;
}

Variant::Type VariantSetGet::get_indexed_element_type(Variant::Type p_type) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, Variant::VARIANT_MAX);
	return indexed_records[p_type].index_type;
}

#define INDEXED_LOOKUP(m_fn_type, m_name, m_field)               \
	m_fn_type VariantSetGet::m_name(Variant::Type p_type) {      \
		ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, nullptr); \
		return indexed_records[p_type].m_field;                  \
	}

INDEXED_LOOKUP(ValidatedIndexedSetterFn, get_member_validated_indexed_setter, validated_setter)
INDEXED_LOOKUP(IndexedGetterFn, get_member_validated_indexed_getter, validated_getter)
INDEXED_LOOKUP(PtrIndexedSetterFn, get_member_ptr_indexed_setter, ptr_setter)
INDEXED_LOOKUP(PtrIndexedGetterFn, get_member_ptr_indexed_getter, ptr_getter)

#undef INDEXED_LOOKUP

void VariantSetGet::set_indexed(Variant &p_base, int64_t p_index, const Variant &p_value, bool &r_valid, bool &r_oob) {
	const IndexedAccessRecord &record = indexed_records[p_base.get_type()];
	if (!record.valid) {
		r_valid = false;
		r_oob = false;
		return;
	}
	record.setter(&p_base, p_index, &p_value, &r_valid, &r_oob);
}

Variant VariantSetGet::get_indexed(const Variant &p_base, int64_t p_index, bool &r_valid, bool &r_oob) {
	const IndexedAccessRecord &record = indexed_records[p_base.get_type()];
	Variant ret;
	if (!record.valid) {
		r_valid = false;
		r_oob = false;
		return ret;
	}
	record.getter(&p_base, p_index, &ret, &r_oob);
	r_valid = !r_oob;
	return ret;
}
