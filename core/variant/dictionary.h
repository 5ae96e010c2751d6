#pragma once

// Dictionary: a handle on a reference-shared map from values to values that keeps insertion order.
// Copying the handle shares the map; `duplicate` makes one that doesn't.
//
// Invariant: keys are unique under key equality (same type, content compared, NaN equals NaN) and
// are never interned names: every key taken from a caller (except by `next`) is turned from a name
// into its String first, so a name and a string of the same text reach one entry. Iteration, keys,
// values, hashing and the text form follow insertion order; assigning to a present key keeps its
// place. A read-only block (one with a scratch value) never changes its entries: writes are
// refused or land in the scratch value; copies taken from it by assignment are private and writable.

#include "core/error_reporting/error_list.h"
#include "core/typedefs.h"

struct DefaultAllocator;
template <typename T, typename A>
class List;
class Array;
class Variant;
struct DictionaryPrivate;

class Dictionary {
	DictionaryPrivate *_p = nullptr;

public:
	// Sharing, as for Array: the value layer keeps handles in its payload and drives them with these.
	void _ref(const Dictionary &p_from) const;
	void _unref() const;

	// Reading.
	int size() const;
	bool is_empty() const;
	bool has(const Variant &p_key) const;
	bool has_all(const Array &p_keys) const;
	Variant get(const Variant &p_key, const Variant &p_default) const;
	// Null when absent. Never inserts and ignores the read-only state.
	const Variant *lookup_value(const Variant &p_key) const;
	// Null when absent; on a read-only dictionary the address of a scratch copy of the value.
	Variant *get_value_ptr(const Variant &p_key);
	// The key after p_key in insertion order (the first one for null); null at the end or when
	// p_key is absent. p_key is looked up exactly as given, names included.
	const Variant *next(const Variant *p_key = nullptr) const;
	// A walk over the entries in place, in insertion order, with no lookup per step: p_cursor is
	// null for the first entry, then what the previous call returned; null past the last entry.
	// r_key and r_value point into the dictionary. Any change to the dictionary ends the walk.
	const void *next_entry(const void *p_cursor, const Variant *&r_key, const Variant *&r_value) const;
	Array keys() const;
	Array values() const;
	void get_key_list(List<Variant, DefaultAllocator> *p_keys) const;

	// Writable access; a missing key is added with a nil value. On a read-only dictionary the
	// reference is a scratch copy of the value (nil for a missing key) and writes go nowhere.
	Variant &operator[](const Variant &p_key);
	// On a writable dictionary a missing key is added with a nil value, like the writable form.
	const Variant &operator[](const Variant &p_key) const;

	// Changing.
	bool erase(const Variant &p_key);
	void clear();
	void merge(const Dictionary &p_dictionary, bool p_overwrite = false);

	// Copies: shallow shares nested containers, deep copies them. Always writable.
	Dictionary duplicate(bool p_deep = false) const;
	Dictionary recursive_duplicate(bool p_deep, int p_recursion_count) const;

	// Key hashing and equality, walking nested containers with a recursion count. Equality does
	// not depend on order; the hash does.
	uint32_t hash() const;
	uint32_t recursive_hash(int p_recursion_count) const;
	bool recursive_equal(const Dictionary &p_dictionary, int p_recursion_count) const;

	// Read-only state: once made read-only a dictionary stays so.
	void make_read_only();
	bool is_read_only() const;

	Dictionary &operator=(const Dictionary &p_dictionary);
	Dictionary();
	Dictionary(const Dictionary &p_from);
	~Dictionary();
};

// As in array.h: the value type comes after the class so that variant.h may include this first.
#include "core/variant/variant.h"
