#include "core/variant/variant_setget.h"

#include "core/object/object.h"
#include "core/templates/local_vector.h"
#include "core/variant/variant_setget_internal.h"

using namespace VariantSetGetInternal;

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
// Hue, saturation and value only say where the colour lies; its alpha stays.
void apply_hsv(Color &r_color, float p_h, float p_s, float p_v) {
	if (p_s == 0.0f) {
		r_color.r = r_color.g = r_color.b = p_v;
		return;
	}
	r_color.set_hsv(p_h, p_s, p_v);
}

#define MEMBER(m_base, m_member_type, m_name, m_get, m_set)           \
	struct m_base##_##m_name {                                        \
		static m_member_type get(const m_base &b) { return m_get; }   \
		static void set(m_base &b, const m_member_type &v) { m_set; } \
	};                                                                \
	register_member<m_base, m_member_type, m_base##_##m_name>(#m_name);

#define MEMBER_REAL(m_base, m_name, m_field) MEMBER(m_base, double, m_name, double(b.m_field), b.m_field = real_t(v))
#define MEMBER_INT(m_base, m_name, m_field) MEMBER(m_base, int64_t, m_name, int64_t(b.m_field), b.m_field = low32(v))

typedef ::AABB AABBType;

} // namespace

void VariantSetGetInternal::register_members() {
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

void VariantSetGetInternal::clear_members() {
	for (int i = 0; i < int(Variant::VARIANT_MAX); i++) {
		member_names[i].clear();
		member_records[i].clear();
	}
}

namespace {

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

#define MEMBER_LOOKUP(m_fn_type, m_name, m_field)                                       \
	m_fn_type VariantSetGet::m_name(Variant::Type p_type, const StringName &p_member) { \
		ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, nullptr);                        \
		const MemberAccessRecord *record = find_member(p_type, p_member);               \
		return record ? record->m_field : nullptr;                                      \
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
// Access by a key of any type.

void VariantSetGet::set(Variant &p_base, const Variant &p_key, const Variant &p_value, bool &r_valid) {
	if (is_keyed(p_base.get_type())) {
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
	if (is_keyed(p_base.get_type())) {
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
	register_keyed_types();
}

void VariantSetGet::unregister_member_setters_getters() {
	clear_members();
	clear_indexed_types();
	clear_keyed_types();
}
