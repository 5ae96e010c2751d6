#pragma once

// Access to the parts of a value: named members (position.x, transform.origin, color.r8),
// elements by index (string characters, vector components, matrix columns, array elements) and
// entries by key (dictionary entries, object properties).
//
// Invariant of the tables: for every type the member names and member records are parallel
// arrays in registration order with no name twice; the index and key tables hold one record per
// type, zero (not valid) for types without indexing or keys. All three are filled once at
// start-up and only read afterwards.
//
// Every accessor comes in three forms: generic (checks the value's type, answers through flags,
// never reports), validated (the value already holds the right type; checks nothing) and pointer
// (raw payloads; a bad index or missing key is reported).

#include "core/variant/variant.h"

// Members.
typedef void (*GenericSetterFn)(Variant *p_base, const Variant *p_value, bool &r_valid);
typedef void (*GenericGetterFn)(const Variant *p_base, Variant *r_ret);
typedef void (*ValidatedSetterFn)(Variant *p_base, const Variant *p_value);
typedef void (*ValidatedGetterFn)(const Variant *p_base, Variant *r_ret);
typedef void (*PtrSetterFn)(void *p_base, const void *p_member);
typedef void (*PtrGetterFn)(const void *p_base, void *r_member);

// Indices.
typedef void (*IndexedSetterFn)(Variant *p_base, int64_t p_index, const Variant *p_value, bool *r_valid, bool *r_oob);
typedef void (*IndexedGetterFn)(const Variant *p_base, int64_t p_index, Variant *r_ret, bool *r_oob);
typedef void (*ValidatedIndexedSetterFn)(Variant *p_base, int64_t p_index, const Variant *p_value, bool *r_oob);
typedef void (*PtrIndexedSetterFn)(void *p_base, int64_t p_index, const void *p_member);
typedef void (*PtrIndexedGetterFn)(const void *p_base, int64_t p_index, void *r_member);

// Keys. The pointer forms take the Dictionary itself, or the Object pointer itself (may be null).
typedef void (*KeyedSetterFn)(Variant *p_base, const Variant *p_key, const Variant *p_value, bool *r_valid);
typedef void (*KeyedGetterFn)(const Variant *p_base, const Variant *p_key, Variant *r_value, bool *r_valid);
typedef bool (*KeyedCheckerFn)(const Variant *p_base, const Variant *p_key, bool *r_valid);
typedef void (*PtrKeyedSetterFn)(void *p_base, const void *p_key, const void *p_value);
typedef void (*PtrKeyedGetterFn)(const void *p_base, const void *p_key, void *r_value);
typedef bool (*PtrKeyedCheckerFn)(const void *p_base, const void *p_key);

struct VariantSetGet {
	static void register_member_setters_getters();
	static void unregister_member_setters_getters();

	// Members. A type index beyond the types is reported; an unknown name is not.
	static Variant::Type get_member_type(Variant::Type p_type, const StringName &p_member);
	static bool has_member(Variant::Type p_type, const StringName &p_member);
	static Vector<StringName> get_member_list(Variant::Type p_type);
	static ValidatedSetterFn get_member_validated_setter(Variant::Type p_type, const StringName &p_member);
	static ValidatedGetterFn get_member_validated_getter(Variant::Type p_type, const StringName &p_member);
	static PtrSetterFn get_member_ptr_setter(Variant::Type p_type, const StringName &p_member);
	static PtrGetterFn get_member_ptr_getter(Variant::Type p_type, const StringName &p_member);
	static void set_named(Variant &p_base, const StringName &p_member, const Variant &p_value, bool &r_valid);
	static Variant get_named(const Variant &p_base, const StringName &p_member, bool &r_valid);

	// Indices.
	static bool has_indexing(Variant::Type p_type);
	static Variant::Type get_indexed_element_type(Variant::Type p_type);
	static ValidatedIndexedSetterFn get_member_validated_indexed_setter(Variant::Type p_type);
	static IndexedGetterFn get_member_validated_indexed_getter(Variant::Type p_type);
	static PtrIndexedSetterFn get_member_ptr_indexed_setter(Variant::Type p_type);
	static PtrIndexedGetterFn get_member_ptr_indexed_getter(Variant::Type p_type);
	static void set_indexed(Variant &p_base, int64_t p_index, const Variant &p_value, bool &r_valid, bool &r_oob);
	static Variant get_indexed(const Variant &p_base, int64_t p_index, bool &r_valid, bool &r_oob);

	// Keys.
	static bool is_keyed(Variant::Type p_type);
	static KeyedSetterFn get_member_validated_keyed_setter(Variant::Type p_type);
	static KeyedGetterFn get_member_validated_keyed_getter(Variant::Type p_type);
	static PtrKeyedSetterFn get_member_ptr_keyed_setter(Variant::Type p_type);
	static PtrKeyedGetterFn get_member_ptr_keyed_getter(Variant::Type p_type);
	static PtrKeyedCheckerFn get_member_ptr_keyed_checker(Variant::Type p_type);
	static void set_keyed(Variant &p_base, const Variant &p_key, const Variant &p_value, bool &r_valid);
	static Variant get_keyed(const Variant &p_base, const Variant &p_key, bool &r_valid);
	static bool has_key(const Variant &p_base, const Variant &p_key, bool &r_valid);

	// By key of any type: keyed access for objects and dictionaries, otherwise indexed access for
	// an int or float key and named access for a String or StringName key.
	static void set(Variant &p_base, const Variant &p_key, const Variant &p_value, bool &r_valid);
	static Variant get(const Variant &p_base, const Variant &p_key, bool &r_valid);
};
