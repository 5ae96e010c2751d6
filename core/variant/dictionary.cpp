#include "core/variant/dictionary.h"

#include "core/os/memory.h"
#include "core/string/ustring.h"
#include "core/templates/hash_map.h"
#include "core/templates/hashfuncs.h"
#include "core/templates/list.h"
#include "core/variant/array.h"
#include "core/variant/container_shared.h"

// Walks into nested containers stop below this many levels.
static constexpr int MAX_RECURSION = 100;

// Key equality of values: same type, content compared, NaN equals NaN.
struct DictionaryKeyHasher {
	static _FORCE_INLINE_ uint32_t hash(const Variant &p_key) { return p_key.recursive_hash(0); }
};
struct DictionaryKeyComparator {
	static _FORCE_INLINE_ bool compare(const Variant &p_lhs, const Variant &p_rhs) { return p_lhs.hash_compare(p_rhs, 0); }
};

struct DictionaryPrivate {
	ContainerRefCount refcount;
	// The scratch value handed out instead of stored values; set exactly when read-only.
	Variant *read_only = nullptr;
	HashMap<Variant, Variant, DictionaryKeyHasher, DictionaryKeyComparator> variant_map;

	~DictionaryPrivate() {
		if (read_only) {
			memdelete(read_only);
		}
	}
};

// The key a caller's key stands for: a name becomes its text, kept in r_storage.
static _FORCE_INLINE_ const Variant &_as_key(const Variant &p_key, Variant &r_storage) {
	if (unlikely(p_key.get_type() == Variant::STRING_NAME)) {
		r_storage = String(p_key.operator StringName());
		return r_storage;
	}
	return p_key;
}

// Sharing.

void Dictionary::_ref(const Dictionary &p_from) const {
	DictionaryPrivate *_fp = p_from._p;
	if (unlikely(_fp && _fp->read_only)) {
		// A read-only dictionary is never shared by assignment: this handle gets a private,
		// writable copy in the same order. Built before the old block goes: p_from may be this.
		DictionaryPrivate *p = memnew(DictionaryPrivate);
		p->variant_map = _fp->variant_map;
		if (_p) {
			_unref();
		}
		const_cast<Dictionary *>(this)->_p = p;
		return;
	}
	if (_fp == _p || !_fp) {
		return;
	}
	if (!_fp->refcount.ref()) {
		return;
	}
	if (_p) {
		_unref();
	}
	const_cast<Dictionary *>(this)->_p = _fp;
}

void Dictionary::_unref() const {
	ERR_FAIL_COND(!_p);
	if (_p->refcount.unref()) {
		memdelete(_p);
	}
	const_cast<Dictionary *>(this)->_p = nullptr;
}

// Reading.

int Dictionary::size() const {
	return int(_p->variant_map.size());
}

bool Dictionary::is_empty() const {
	return _p->variant_map.is_empty();
}

bool Dictionary::has(const Variant &p_key) const {
	Variant storage;
	return _p->variant_map.has(_as_key(p_key, storage));
}

bool Dictionary::has_all(const Array &p_keys) const {
	for (int i = 0; i < p_keys.size(); i++) {
		if (!has(p_keys[i])) {
			return false;
		}
	}
	return true;
}

Variant Dictionary::get(const Variant &p_key, const Variant &p_default) const {
	const Variant *value = lookup_value(p_key);
	return value ? *value : p_default;
}

const Variant *Dictionary::lookup_value(const Variant &p_key) const {
	Variant storage;
	const auto &map = _p->variant_map;
	return map.value_pointer(_as_key(p_key, storage));
}

Variant *Dictionary::get_value_ptr(const Variant &p_key) {
	Variant storage;
	Variant *value = _p->variant_map.value_pointer(_as_key(p_key, storage));
	if (value && unlikely(_p->read_only)) {
		*_p->read_only = *value;
		return _p->read_only;
	}
	return value;
}

const Variant *Dictionary::next(const Variant *p_key) const {
	if (p_key == nullptr) {
		auto it = _p->variant_map.begin();
		return it ? &it->key : nullptr;
	}
	auto it = _p->variant_map.find(*p_key);
	if (!it) {
		return nullptr;
	}
	++it;
	return it ? &it->key : nullptr;
}

const void *Dictionary::next_entry(const void *p_cursor, const Variant *&r_key, const Variant *&r_value) const {
	typedef decltype(_p->variant_map)::Entry Entry;
	const Entry *entry = p_cursor ? static_cast<const Entry *>(p_cursor)->next : _p->variant_map.begin().operator->();
	if (entry) {
		r_key = &entry->key;
		r_value = &entry->value;
	}
	return entry;
}

Array Dictionary::keys() const {
	Array result;
	if (result.resize(size()) != OK) {
		return result;
	}
	int i = 0;
	for (const auto &E : _p->variant_map) {
		result[i++] = E.key;
	}
	return result;
}

Array Dictionary::values() const {
	Array result;
	if (result.resize(size()) != OK) {
		return result;
	}
	int i = 0;
	for (const auto &E : _p->variant_map) {
		result[i++] = E.value;
	}
	return result;
}

void Dictionary::get_key_list(List<Variant, DefaultAllocator> *p_keys) const {
	for (const auto &E : _p->variant_map) {
		p_keys->push_back(E.key);
	}
}

Variant &Dictionary::operator[](const Variant &p_key) {
	Variant storage;
	const Variant &key = _as_key(p_key, storage);
	if (unlikely(_p->read_only)) {
		// A missing key is not added to a read-only map; the caller gets nil in the scratch value.
		const Variant *value = _p->variant_map.value_pointer(key);
		*_p->read_only = value ? *value : Variant();
		return *_p->read_only;
	}
	return _p->variant_map[key];
}

const Variant &Dictionary::operator[](const Variant &p_key) const {
	Variant storage;
	const Variant &key = _as_key(p_key, storage);
	if (unlikely(_p->read_only)) {
		const Variant *value = _p->variant_map.value_pointer(key);
		if (value) {
			return *value;
		}
		*_p->read_only = Variant();
		return *_p->read_only;
	}
	return _p->variant_map[key];
}

// Changing.

bool Dictionary::erase(const Variant &p_key) {
	ERR_FAIL_COND_V_MSG(_p->read_only, false, "Dictionary is in read-only state.");
	Variant storage;
	return _p->variant_map.erase(_as_key(p_key, storage));
}

void Dictionary::clear() {
	ERR_FAIL_COND_MSG(_p->read_only, "Dictionary is in read-only state.");
	_p->variant_map.clear();
}

void Dictionary::merge(const Dictionary &p_dictionary, bool p_overwrite) {
	// Writing through the scratch value would lose every value: refuse the whole merge instead.
	ERR_FAIL_COND_MSG(_p->read_only, "Dictionary is in read-only state.");
	for (const auto &E : p_dictionary._p->variant_map) {
		if (p_overwrite || !has(E.key)) {
			operator[](E.key) = E.value;
		}
	}
}

// Copies.

Dictionary Dictionary::duplicate(bool p_deep) const {
	return recursive_duplicate(p_deep, 0);
}

Dictionary Dictionary::recursive_duplicate(bool p_deep, int p_recursion_count) const {
	Dictionary n;
	if (p_recursion_count > MAX_RECURSION) {
		ERR_PRINT("Max recursion reached");
		return n;
	}
	if (!p_deep) {
		for (const auto &E : _p->variant_map) {
			n[E.key] = E.value;
		}
		return n;
	}
	// A dictionary met again on the way down holds itself: its copy is the one being built above.
	ContainerWalkStep step(CONTAINER_WALK_DUPLICATE, _p, nullptr, &n);
	if (step.is_cycle()) {
		return *static_cast<Dictionary *>(step.get_earlier_copy());
	}
	p_recursion_count++;
	for (const auto &E : _p->variant_map) {
		Variant key = E.key.recursive_duplicate(true, p_recursion_count);
		Variant value = E.value.recursive_duplicate(true, p_recursion_count);
		n[key] = value;
	}
	return n;
}

// Key hashing and equality.

uint32_t Dictionary::hash() const {
	return recursive_hash(0);
}

uint32_t Dictionary::recursive_hash(int p_recursion_count) const {
	if (p_recursion_count > MAX_RECURSION) {
		ERR_PRINT("Max recursion reached");
		return 0;
	}
	ContainerWalkStep step(CONTAINER_WALK_HASH, _p);
	if (step.is_cycle()) {
		ERR_PRINT("Max recursion reached");
		return 0;
	}
	uint32_t h = hash_murmur3_one_32(Variant::DICTIONARY);
	if (_p->variant_map.is_empty()) {
		return hash_fmix32(h);
	}
	// Equality ignores insertion order, so the entries are combined by a sum: equal keys hash equally.
	uint32_t entries = 0;
	p_recursion_count++;
	for (const auto &E : _p->variant_map) {
		uint32_t entry = hash_murmur3_one_32(E.key.recursive_hash(p_recursion_count));
		entry = hash_fmix32(hash_murmur3_one_32(E.value.recursive_hash(p_recursion_count), entry));
		entries += entry;
	}
	h = hash_murmur3_one_32(entries, h);
	return hash_fmix32(h);
}

bool Dictionary::recursive_equal(const Dictionary &p_dictionary, int p_recursion_count) const {
	if (_p == p_dictionary._p) {
		return true;
	}
	if (_p->variant_map.size() != p_dictionary._p->variant_map.size()) {
		return false;
	}
	if (p_recursion_count > MAX_RECURSION) {
		ERR_PRINT("Max recursion reached");
		return false;
	}
	// The same pair met again on the way down: see Array::recursive_equal.
	ContainerWalkStep step(CONTAINER_WALK_EQUAL, _p, p_dictionary._p);
	if (step.is_cycle()) {
		ERR_PRINT("Max recursion reached");
		return false;
	}
	p_recursion_count++;
	const auto &other_map = p_dictionary._p->variant_map;
	for (const auto &E : _p->variant_map) {
		const Variant *other_value = other_map.value_pointer(E.key);
		if (other_value == nullptr || !E.value.hash_compare(*other_value, p_recursion_count)) {
			return false;
		}
	}
	return true;
}

// Read-only state.

void Dictionary::make_read_only() {
	if (!_p->read_only) {
		_p->read_only = memnew(Variant);
	}
}

bool Dictionary::is_read_only() const {
	return _p->read_only != nullptr;
}

// Handles.

Dictionary &Dictionary::operator=(const Dictionary &p_dictionary) {
	_ref(p_dictionary);
	return *this;
}

Dictionary::Dictionary() {
	_p = memnew(DictionaryPrivate);
}

Dictionary::Dictionary(const Dictionary &p_from) {
	_ref(p_from);
	// A source block that was being destroyed is not shared; this handle starts empty instead.
	if (!_p) {
		_p = memnew(DictionaryPrivate);
	}
}

Dictionary::~Dictionary() {
	if (_p) {
		_unref();
	}
}
