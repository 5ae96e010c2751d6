#include "core/variant/variant_setget.h"

#include "core/object/object.h"
#include "core/templates/local_vector.h"
#include "core/variant/variant_internal.h"

// ---------------------------------------------------------------------------------------------
// Named members.

namespace {

struct MemberAccessRecord {
	GenericSetterFn setter = nullptr;
	GenericGetterFn getter = nullptr;
	ValidatedSetterFn validated_setter = nullptr;
	ValidatedGetterFn validated_getter = nullptr;
	PtrSetterFn ptr_setter = nullptr;
	PtrGetterFn ptr_getter = nullptr;
	Variant::Type member_type = Variant::NIL;
};

LocalVector<StringName> member_names[Variant::VARIANT_MAX];
LocalVector<MemberAccessRecord> member_records[Variant::VARIANT_MAX];

template <typename T>
struct ValueType {
	static constexpr Variant::Type TYPE = VariantAccess<T>::TYPE;
};
template <>
struct ValueType<double> {
	static constexpr Variant::Type TYPE = Variant::FLOAT;
};
template <>
struct ValueType<int64_t> {
	static constexpr Variant::Type TYPE = Variant::INT;
};

// The generic setters' acceptance rule: a number for a float or int part (a float truncated
// toward zero to 32 bits for an int part), exactly the part's type otherwise.
template <typename T>
bool accept(const Variant &p_value, T &r_value) {
	if (p_value.get_type() != ValueType<T>::TYPE) {
		return false;
	}
	r_value = variant_payload<T>(p_value);
	return true;
}
template <>
bool accept<double>(const Variant &p_value, double &r_value) {
	if (p_value.get_type() == Variant::INT) {
		r_value = double(variant_payload<int64_t>(p_value));
		return true;
	}
	if (p_value.get_type() == Variant::FLOAT) {
		r_value = variant_payload<double>(p_value);
		return true;
	}
	return false;
}
template <>
bool accept<int64_t>(const Variant &p_value, int64_t &r_value) {
	if (p_value.get_type() == Variant::INT) {
		r_value = variant_payload<int64_t>(p_value);
		return true;
	}
	if (p_value.get_type() == Variant::FLOAT) {
		r_value = double_to_int32_saturated(variant_payload<double>(p_value));
		return true;
	}
	return false;
}

// Writes p_value into a result known to hold T already.
template <typename T>
void write_payload(Variant *r_ret, const T &p_value) {
	*VariantAccess<T>::get(r_ret) = p_value;
}

// The six forms of one member from its get and set on the raw owner B; M is the member's raw
// type (double, int64_t or a math value).
template <typename B, typename M, typename A>
struct MemberBind {
	static void setter(Variant *p_base, const Variant *p_value, bool &r_valid) {
		M value;
		r_valid = accept<M>(*p_value, value);
		if (r_valid) {
			A::set(*VariantAccess<B>::get(p_base), value);
		}
	}
	static void getter(const Variant *p_base, Variant *r_ret) {
		*r_ret = Variant(A::get(variant_payload<B>(*p_base)));
	}
	static void validated_setter(Variant *p_base, const Variant *p_value) {
		A::set(*VariantAccess<B>::get(p_base), variant_payload<M>(*p_value));
	}
	static void validated_getter(const Variant *p_base, Variant *r_ret) {
		write_payload<M>(r_ret, A::get(variant_payload<B>(*p_base)));
	}
	static void ptr_setter(void *p_base, const void *p_member) {
		A::set(*static_cast<B *>(p_base), *static_cast<const M *>(p_member));
	}
	static void ptr_getter(const void *p_base, void *r_member) {
		*static_cast<M *>(r_member) = A::get(*static_cast<const B *>(p_base));
	}
};

template <typename B, typename M, typename A>
void register_member(const char *p_name) {
	typedef MemberBind<B, M, A> Bind;
	const Variant::Type type = VariantAccess<B>::TYPE;
	const StringName name = p_name;
	for (const StringName &existing : member_names[type]) {
		CRASH_COND(existing == name);
	}
	MemberAccessRecord record;
	record.setter = Bind::setter;
	record.getter = Bind::getter;
	record.validated_setter = Bind::validated_setter;
	record.validated_getter = Bind::validated_getter;
	record.ptr_setter = Bind::ptr_setter;
	record.ptr_getter = Bind::ptr_getter;
	record.member_type = ValueType<M>::TYPE;
	member_names[type].push_back(name);
	member_records[type].push_back(record);
}

// Components live in 32 bits: a double is rounded to float, an int keeps its low 32 bits.
_FORCE_INLINE_ int32_t low32(int64_t p_value) {
	return int32_t(uint32_t(uint64_t(p_value)));
}

int64_t to8(float p_component) {
	const float n = Math::round(p_component * 255.0f);
	return n < 0 ? 0 : (n > 255 ? 255 : int64_t(n));
}
float from8(int64_t p_value) {
	int32_t n = low32(p_value);
	n = n < 0 ? 0 : (n > 255 ? 255 : n);
	return float(n) / 255.0f;
}

float hue(const Color &p_color) {
	const float max = MAX(p_color.r, MAX(p_color.g, p_color.b));
	const float min = MIN(p_color.r, MIN(p_color.g, p_color.b));
	const float delta = max - min;
	if (delta == 0.0f) {
		return 0.0f;
	}
	float h;
	if (p_color.r == max) {
		h = (p_color.g - p_color.b) / delta;
	} else if (p_color.g == max) {
		h = 2 + (p_color.b - p_color.r) / delta;
	} else {
		h = 4 + (p_color.r - p_color.g) / delta;
	}
	h /= 6.0f;
	if (h < 0) {
		h += 1.0f;
	}
	return h;
}
float saturation(const Color &p_color) {
	const float max = MAX(p_color.r, MAX(p_color.g, p_color.b));
	const float min = MIN(p_color.r, MIN(p_color.g, p_color.b));
	return max == 0.0f ? 0.0f : (max - min) / max;
}
float value(const Color &p_color) {
	return MAX(p_color.r, MAX(p_color.g, p_color.b));
}
// Alpha is not kept: a colour set through hue, saturation or value is opaque.
void apply_hsv(Color &r_color, float p_h, float p_s, float p_v) {
	r_color.a = 1.0f;
	if (p_s == 0.0f) {
		r_color.r = r_color.g = r_color.b = p_v;
		return;
	}
	r_color.set_hsv(p_h, p_s, p_v);
}

#define MEMBER(m_base, m_member_type, m_name, m_get, m_set)                                \
	struct m_base##_##m_name {                                                             \
		static m_member_type get(const m_base &b) { return m_get; }                        \
		static void set(m_base &b, const m_member_type &v) { m_set; }                      \
	};                                                                                     \
	register_member<m_base, m_member_type, m_base##_##m_name>(#m_name);

#define MEMBER_REAL(m_base, m_name, m_field) MEMBER(m_base, double, m_name, double(b.m_field), b.m_field = real_t(v))
#define MEMBER_INT(m_base, m_name, m_field) MEMBER(m_base, int64_t, m_name, int64_t(b.m_field), b.m_field = low32(v))

typedef ::AABB AABBType;

void register_members() {
	MEMBER_REAL(Vector2, x, x)
	MEMBER_REAL(Vector2, y, y)
	MEMBER_INT(Vector2i, x, x)
	MEMBER_INT(Vector2i, y, y)
	MEMBER_REAL(Vector3, x, x)
	MEMBER_REAL(Vector3, y, y)
	MEMBER_REAL(Vector3, z, z)
	MEMBER_INT(Vector3i, x, x)
	MEMBER_INT(Vector3i, y, y)
	MEMBER_INT(Vector3i, z, z)
	MEMBER(Rect2, Vector2, position, b.position, b.position = v)
	MEMBER(Rect2, Vector2, size, b.size, b.size = v)
	MEMBER(Rect2, Vector2, end, b.position + b.size, b.size = v - b.position)
	MEMBER(Rect2i, Vector2i, position, b.position, b.position = v)
	MEMBER(Rect2i, Vector2i, size, b.size, b.size = v)
	MEMBER(Rect2i, Vector2i, end, Vector2i(Math::wrap_add(b.position.x, b.size.x), Math::wrap_add(b.position.y, b.size.y)), b.size = Vector2i(Math::wrap_sub(v.x, b.position.x), Math::wrap_sub(v.y, b.position.y)))
	MEMBER(AABBType, Vector3, position, b.position, b.position = v)
	MEMBER(AABBType, Vector3, size, b.size, b.size = v)
	MEMBER(AABBType, Vector3, end, b.position + b.size, b.size = v - b.position)
	MEMBER(Transform2D, Vector2, x, b.columns[0], b.columns[0] = v)
	MEMBER(Transform2D, Vector2, y, b.columns[1], b.columns[1] = v)
	MEMBER(Transform2D, Vector2, origin, b.columns[2], b.columns[2] = v)
	MEMBER_REAL(Plane, x, normal.x)
	MEMBER_REAL(Plane, y, normal.y)
	MEMBER_REAL(Plane, z, normal.z)
	MEMBER_REAL(Plane, d, d)
	MEMBER(Plane, Vector3, normal, b.normal, b.normal = v)
	MEMBER_REAL(Quaternion, x, x)
	MEMBER_REAL(Quaternion, y, y)
	MEMBER_REAL(Quaternion, z, z)
	MEMBER_REAL(Quaternion, w, w)
	MEMBER(Basis, Vector3, x, b.get_column(0), b.set_column(0, v))
	MEMBER(Basis, Vector3, y, b.get_column(1), b.set_column(1, v))
	MEMBER(Basis, Vector3, z, b.get_column(2), b.set_column(2, v))
	MEMBER(Transform3D, Basis, basis, b.basis, b.basis = v)
	MEMBER(Transform3D, Vector3, origin, b.origin, b.origin = v)
	MEMBER(Color, double, r, double(b.r), b.r = float(v))
	MEMBER(Color, double, g, double(b.g), b.g = float(v))
	MEMBER(Color, double, b, double(b.b), b.b = float(v))
	MEMBER(Color, double, a, double(b.a), b.a = float(v))
	MEMBER(Color, int64_t, r8, to8(b.r), b.r = from8(v))
	MEMBER(Color, int64_t, g8, to8(b.g), b.g = from8(v))
	MEMBER(Color, int64_t, b8, to8(b.b), b.b = from8(v))
	MEMBER(Color, int64_t, a8, to8(b.a), b.a = from8(v))
	MEMBER(Color, double, h, double(hue(b)), apply_hsv(b, float(v), saturation(b), value(b)))
	MEMBER(Color, double, s, double(saturation(b)), apply_hsv(b, hue(b), float(v), value(b)))
	MEMBER(Color, double, v, double(value(b)), apply_hsv(b, hue(b), saturation(b), float(v)))
}

#undef MEMBER
#undef MEMBER_REAL
#undef MEMBER_INT

const MemberAccessRecord *find_member(Variant::Type p_type, const StringName &p_member) {
	const LocalVector<StringName> &names = member_names[p_type];
	for (uint32_t i = 0; i < names.size(); i++) {
		if (names[i] == p_member) {
			return &member_records[p_type][i];
		}
	}
	return nullptr;
}

} // namespace

Variant::Type VariantSetGet::get_member_type(Variant::Type p_type, const StringName &p_member) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, Variant::VARIANT_MAX);
	const MemberAccessRecord *record = find_member(p_type, p_member);
	return record ? record->member_type : Variant::NIL;
}

bool VariantSetGet::has_member(Variant::Type p_type, const StringName &p_member) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, false);
	return find_member(p_type, p_member) != nullptr;
}

Vector<StringName> VariantSetGet::get_member_list(Variant::Type p_type) {
	Vector<StringName> list;
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, list);
	for (const StringName &name : member_names[p_type]) {
		list.push_back(name);
	}
	return list;
}

#define MEMBER_LOOKUP(m_fn_type, m_name, m_field)                                                  \
	m_fn_type VariantSetGet::m_name(Variant::Type p_type, const StringName &p_member) {            \
		ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, nullptr);                                   \
		const MemberAccessRecord *record = find_member(p_type, p_member);                          \
		return record ? record->m_field : nullptr;                                                 \
	}

MEMBER_LOOKUP(ValidatedSetterFn, get_member_validated_setter, validated_setter)
MEMBER_LOOKUP(ValidatedGetterFn, get_member_validated_getter, validated_getter)
MEMBER_LOOKUP(PtrSetterFn, get_member_ptr_setter, ptr_setter)
MEMBER_LOOKUP(PtrGetterFn, get_member_ptr_getter, ptr_getter)

#undef MEMBER_LOOKUP

void VariantSetGet::set_named(Variant &p_base, const StringName &p_member, const Variant &p_value, bool &r_valid) {
	const Variant::Type type = p_base.get_type();
	if (type == Variant::OBJECT) {
		Object *object = p_base.get_validated_object();
		r_valid = false;
		if (object) {
			object->set(p_member, p_value, &r_valid);
		}
		return;
	}
	if (type == Variant::DICTIONARY) {
		Dictionary &dictionary = *VariantAccess<Dictionary>::get(&p_base);
		dictionary[p_member] = p_value;
		r_valid = true;
		return;
	}
	const MemberAccessRecord *record = find_member(type, p_member);
	if (!record) {
		r_valid = false;
		return;
	}
	record->setter(&p_base, &p_value, r_valid);
}

Variant VariantSetGet::get_named(const Variant &p_base, const StringName &p_member, bool &r_valid) {
	const Variant::Type type = p_base.get_type();
	if (type == Variant::OBJECT) {
		Object *object = p_base.get_validated_object();
		if (!object) {
			r_valid = false;
			return "Instance base is null.";
		}
		return object->get(p_member, &r_valid);
	}
	if (type == Variant::DICTIONARY) {
		const Variant *value = variant_payload<Dictionary>(p_base).lookup_value(p_member);
		r_valid = value != nullptr;
		return value ? *value : Variant();
	}
	const MemberAccessRecord *record = find_member(type, p_member);
	if (!record) {
		r_valid = false;
		return Variant();
	}
	Variant ret;
	record->getter(&p_base, &ret);
	r_valid = true;
	return ret;
}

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

void register_indexed_types() {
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

} // namespace

bool VariantSetGet::has_indexing(Variant::Type p_type) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, false);
	return indexed_records[p_type].valid;
}

Variant::Type VariantSetGet::get_indexed_element_type(Variant::Type p_type) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, Variant::VARIANT_MAX);
	return indexed_records[p_type].index_type;
}

#define INDEXED_LOOKUP(m_fn_type, m_name, m_field)                        \
	m_fn_type VariantSetGet::m_name(Variant::Type p_type) {               \
		ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, nullptr);          \
		return indexed_records[p_type].m_field;                           \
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

// ---------------------------------------------------------------------------------------------
// Keyed access.

namespace {

struct KeyedAccessRecord {
	KeyedSetterFn setter = nullptr;
	KeyedGetterFn getter = nullptr;
	KeyedCheckerFn checker = nullptr;
	PtrKeyedSetterFn ptr_setter = nullptr;
	PtrKeyedGetterFn ptr_getter = nullptr;
	PtrKeyedCheckerFn ptr_checker = nullptr;
	bool valid = false;
};

KeyedAccessRecord keyed_records[Variant::VARIANT_MAX];

struct DictionaryKeyed {
	static void set(Variant *p_base, const Variant *p_key, const Variant *p_value, bool *r_valid) {
		Dictionary &dictionary = *VariantAccess<Dictionary>::get(p_base);
		if (dictionary.is_read_only()) {
			*r_valid = false;
			return;
		}
		dictionary[*p_key] = *p_value;
		*r_valid = true;
	}
	static void get(const Variant *p_base, const Variant *p_key, Variant *r_value, bool *r_valid) {
		const Variant *value = variant_payload<Dictionary>(*p_base).lookup_value(*p_key);
		*r_valid = value != nullptr;
		if (value) {
			*r_value = *value;
		}
	}
	static bool has(const Variant *p_base, const Variant *p_key, bool *r_valid) {
		*r_valid = true;
		return variant_payload<Dictionary>(*p_base).has(*p_key);
	}
	static void ptr_set(void *p_base, const void *p_key, const void *p_value) {
		(*static_cast<Dictionary *>(p_base))[*static_cast<const Variant *>(p_key)] = *static_cast<const Variant *>(p_value);
	}
	static void ptr_get(const void *p_base, const void *p_key, void *r_value) {
		const Variant *ptr = static_cast<const Dictionary *>(p_base)->lookup_value(*static_cast<const Variant *>(p_key));
		ERR_FAIL_COND(!ptr);
		*static_cast<Variant *>(r_value) = *ptr;
	}
	static bool ptr_has(const void *p_base, const void *p_key) {
		return static_cast<const Dictionary *>(p_base)->has(*static_cast<const Variant *>(p_key));
	}
};

// An object's keyed read and write is its property access by name; other keys are refused.
bool is_name_key(const Variant &p_key) {
	return p_key.get_type() == Variant::STRING || p_key.get_type() == Variant::STRING_NAME;
}
void object_set(Object *p_object, const Variant &p_key, const Variant &p_value, bool *r_valid) {
	if (!is_name_key(p_key)) {
		*r_valid = false;
		return;
	}
	p_object->set(StringName(p_key), p_value, r_valid);
}
Variant object_get(const Object *p_object, const Variant &p_key, bool *r_valid) {
	if (!is_name_key(p_key)) {
		*r_valid = false;
		return Variant();
	}
	return p_object->get(StringName(p_key), r_valid);
}

struct ObjectKeyed {
	static void set(Variant *p_base, const Variant *p_key, const Variant *p_value, bool *r_valid) {
		Object *obj = p_base->get_validated_object();
		if (!obj) {
			*r_valid = false;
			return;
		}
		object_set(obj, *p_key, *p_value, r_valid);
	}
	static void get(const Variant *p_base, const Variant *p_key, Variant *r_value, bool *r_valid) {
		Object *obj = p_base->get_validated_object();
		if (!obj) {
			*r_valid = false;
			*r_value = Variant();
			return;
		}
		*r_value = object_get(obj, *p_key, r_valid);
	}
	static bool has(const Variant *p_base, const Variant *p_key, bool *r_valid) {
		Object *obj = p_base->get_validated_object();
		if (!obj) {
			*r_valid = false;
			return false;
		}
		*r_valid = true;
		bool found = false;
		object_get(obj, *p_key, &found);
		return found;
	}
	static void ptr_set(void *p_base, const void *p_key, const void *p_value) {
		Object *obj = static_cast<Object *>(p_base);
		ERR_FAIL_COND(!obj);
		bool valid = false;
		object_set(obj, *static_cast<const Variant *>(p_key), *static_cast<const Variant *>(p_value), &valid);
	}
	static void ptr_get(const void *p_base, const void *p_key, void *r_value) {
		const Object *obj = static_cast<const Object *>(p_base);
		ERR_FAIL_COND(!obj);
		bool valid = false;
		*static_cast<Variant *>(r_value) = object_get(obj, *static_cast<const Variant *>(p_key), &valid);
	}
	static bool ptr_has(const void *p_base, const void *p_key) {
		const Object *obj = static_cast<const Object *>(p_base);
		ERR_FAIL_COND_V(!obj, false);
		bool valid = false;
		object_get(obj, *static_cast<const Variant *>(p_key), &valid);
		return valid;
	}
};

template <typename K>
void register_keyed(Variant::Type p_type) {
	KeyedAccessRecord &record = keyed_records[p_type];
	record.setter = K::set;
	record.getter = K::get;
	record.checker = K::has;
	record.ptr_setter = K::ptr_set;
	record.ptr_getter = K::ptr_get;
	record.ptr_checker = K::ptr_has;
	record.valid = true;
}

} // namespace

bool VariantSetGet::is_keyed(Variant::Type p_type) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, false);
	return keyed_records[p_type].valid;
}

#define KEYED_LOOKUP(m_fn_type, m_name, m_field)                          \
	m_fn_type VariantSetGet::m_name(Variant::Type p_type) {               \
		ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, nullptr);          \
		return keyed_records[p_type].m_field;                             \
	}

KEYED_LOOKUP(KeyedSetterFn, get_member_validated_keyed_setter, setter)
KEYED_LOOKUP(KeyedGetterFn, get_member_validated_keyed_getter, getter)
KEYED_LOOKUP(PtrKeyedSetterFn, get_member_ptr_keyed_setter, ptr_setter)
KEYED_LOOKUP(PtrKeyedGetterFn, get_member_ptr_keyed_getter, ptr_getter)
KEYED_LOOKUP(PtrKeyedCheckerFn, get_member_ptr_keyed_checker, ptr_checker)

#undef KEYED_LOOKUP

void VariantSetGet::set_keyed(Variant &p_base, const Variant &p_key, const Variant &p_value, bool &r_valid) {
	const KeyedAccessRecord &record = keyed_records[p_base.get_type()];
	if (!record.valid) {
		r_valid = false;
		return;
	}
	record.setter(&p_base, &p_key, &p_value, &r_valid);
}

Variant VariantSetGet::get_keyed(const Variant &p_base, const Variant &p_key, bool &r_valid) {
	const KeyedAccessRecord &record = keyed_records[p_base.get_type()];
	Variant ret;
	if (!record.valid) {
		r_valid = false;
		return ret;
	}
	record.getter(&p_base, &p_key, &ret, &r_valid);
	return ret;
}

bool VariantSetGet::has_key(const Variant &p_base, const Variant &p_key, bool &r_valid) {
	const KeyedAccessRecord &record = keyed_records[p_base.get_type()];
	if (!record.valid) {
		r_valid = false;
		return false;
	}
	return record.checker(&p_base, &p_key, &r_valid);
}

// ---------------------------------------------------------------------------------------------
// Access by a key of any type.

void VariantSetGet::set(Variant &p_base, const Variant &p_key, const Variant &p_value, bool &r_valid) {
	if (keyed_records[p_base.get_type()].valid) {
		set_keyed(p_base, p_key, p_value, r_valid);
		return;
	}
	bool oob = false;
	switch (p_key.get_type()) {
		case Variant::INT:
			set_indexed(p_base, variant_payload<int64_t>(p_key), p_value, r_valid, oob);
			r_valid = r_valid && !oob;
			break;
		case Variant::FLOAT:
			set_indexed(p_base, double_to_int64_saturated(variant_payload<double>(p_key)), p_value, r_valid, oob);
			r_valid = r_valid && !oob;
			break;
		case Variant::STRING_NAME:
			set_named(p_base, variant_payload<StringName>(p_key), p_value, r_valid);
			break;
		case Variant::STRING:
			set_named(p_base, StringName(variant_payload<String>(p_key)), p_value, r_valid);
			break;
		default:
			r_valid = false;
	}
}

Variant VariantSetGet::get(const Variant &p_base, const Variant &p_key, bool &r_valid) {
	if (keyed_records[p_base.get_type()].valid) {
		return get_keyed(p_base, p_key, r_valid);
	}
	bool oob = false;
	Variant ret;
	switch (p_key.get_type()) {
		case Variant::INT:
			ret = get_indexed(p_base, variant_payload<int64_t>(p_key), r_valid, oob);
			r_valid = r_valid && !oob;
			break;
		case Variant::FLOAT:
			ret = get_indexed(p_base, double_to_int64_saturated(variant_payload<double>(p_key)), r_valid, oob);
			r_valid = r_valid && !oob;
			break;
		case Variant::STRING_NAME:
			ret = get_named(p_base, variant_payload<StringName>(p_key), r_valid);
			break;
		case Variant::STRING:
			ret = get_named(p_base, StringName(variant_payload<String>(p_key)), r_valid);
			break;
		default:
			r_valid = false;
	}
	return ret;
}

// ---------------------------------------------------------------------------------------------

void VariantSetGet::register_member_setters_getters() {
	unregister_member_setters_getters();
	register_members();
	register_indexed_types();
	register_keyed<DictionaryKeyed>(Variant::DICTIONARY);
	register_keyed<ObjectKeyed>(Variant::OBJECT);
}

void VariantSetGet::unregister_member_setters_getters() {
	for (int i = 0; i < int(Variant::VARIANT_MAX); i++) {
		member_names[i].clear();
		member_records[i].clear();
		indexed_records[i] = IndexedAccessRecord();
		keyed_records[i] = KeyedAccessRecord();
	}
}
