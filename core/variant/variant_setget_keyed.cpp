#include "core/variant/variant_setget.h"

#include "core/object/object.h"
#include "core/variant/variant_setget_internal.h"

using namespace VariantSetGetInternal;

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

void VariantSetGetInternal::register_keyed_types() {
	register_keyed<DictionaryKeyed>(Variant::DICTIONARY);
	register_keyed<ObjectKeyed>(Variant::OBJECT);
}

void VariantSetGetInternal::clear_keyed_types() {
	for (KeyedAccessRecord &record : keyed_records) {
		record = KeyedAccessRecord();
	}
}

bool VariantSetGet::is_keyed(Variant::Type p_type) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, false);
	return keyed_records[p_type].valid;
}

#define KEYED_LOOKUP(m_fn_type, m_name, m_field)                 \
	m_fn_type VariantSetGet::m_name(Variant::Type p_type) {      \
		ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, nullptr); \
		return keyed_records[p_type].m_field;                    \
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
