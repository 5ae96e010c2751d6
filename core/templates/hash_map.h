#pragma once

// HashMap: an open-addressing table with Robin Hood placement and entries in insertion order.
//
// Invariant: the two slot arrays are both null (nothing inserted yet) or both sized for
// capacity = hash_table_primes[capacity_index]. A slot is empty exactly when its stored hash is
// empty_hash, and then its entry pointer is null. No occupant stores empty_hash: a key hashing to
// it is stored as empty_hash + 1. Every occupant lies at or after its ideal slot (hash mod
// capacity) with no empty slot in between, cyclically, and no occupant is further from its ideal
// slot than the occupant before it plus one (the Robin Hood order that lets a lookup stop early).
// Each entry is a separate block threaded on a doubly linked list, oldest first, that holds
// exactly the element_count entries of the slots; entries never move, so pointers to them stay
// valid until they are erased. element_count never exceeds capacity * max_occupancy.

#include "core/error_reporting/error_macros.h"
#include "core/os/memory.h"
#include "core/templates/hash_table_primes.h"
#include "core/templates/hashfuncs.h"

#include <new>

template <typename TKey, typename TValue>
struct HashMapEntry {
	HashMapEntry *next = nullptr; // Newer neighbour.
	HashMapEntry *prev = nullptr; // Older neighbour.
	const TKey key;
	TValue value;

	HashMapEntry(const TKey &p_key, const TValue &p_value)
		: key(p_key), value(p_value) {}
};

template <typename TKey, typename TValue, typename Hasher = HashMapHasherDefault, typename Comparator = HashMapComparatorDefault<TKey>>
class HashMap {
public:
	typedef HashMapEntry<TKey, TValue> Entry;

private:
	// Tuning kept in the object, not the type: growth and every empty-slot test read these.
	uint32_t min_capacity_index = 2;
	float max_occupancy = 0.75f;
	uint32_t empty_hash = 0;

	Entry **slot_elements = nullptr;
	uint32_t *slot_hashes = nullptr;
	Entry *first_element = nullptr;
	Entry *last_element = nullptr;
	uint32_t capacity_index = 2;
	uint32_t element_count = 0;

	_FORCE_INLINE_ uint32_t _hash(const TKey &p_key) const {
		uint32_t hash = Hasher::hash(p_key);
		if (unlikely(hash == empty_hash)) {
			hash = empty_hash + 1;
		}
		return hash;
	}

	// Cyclic distance of slot p_pos from the ideal slot of p_hash; the same value as
	// fast_mod(p_pos + capacity - fast_mod(p_hash)) without the second modulo.
	static _FORCE_INLINE_ uint32_t _get_probe_length(uint32_t p_pos, uint32_t p_hash, uint32_t p_capacity, uint64_t p_capacity_inv) {
		const uint32_t ideal = fast_mod(p_hash, p_capacity_inv, p_capacity);
		return p_pos >= ideal ? p_pos - ideal : p_pos + p_capacity - ideal;
	}

	static _FORCE_INLINE_ uint32_t _next_slot(uint32_t p_pos, uint32_t p_capacity) {
		return p_pos + 1 == p_capacity ? 0 : p_pos + 1;
	}

	_FORCE_INLINE_ bool _lookup_pos(const TKey &p_key, uint32_t &r_pos) const {
		return _lookup_pos_with_hash(p_key, _hash(p_key), r_pos);
	}

	bool _lookup_pos_with_hash(const TKey &p_key, uint32_t p_hash, uint32_t &r_pos) const {
		if (unlikely(slot_elements == nullptr)) {
			return false;
		}
		const uint32_t capacity = hash_table_primes[capacity_index];
		const uint64_t capacity_inv = hash_table_reciprocals[capacity_index];
		const uint32_t hash = p_hash;
		uint32_t pos = fast_mod(hash, capacity_inv, capacity);
		// The hash and the entry pointer live in two arrays: start both cache misses together.
		__builtin_prefetch(&slot_elements[pos]);
		uint32_t distance = 0;
		while (true) {
			const uint32_t stored = slot_hashes[pos];
			if (stored == empty_hash) {
				return false;
			}
			// A matching key sits exactly at its own probe length, so testing it before the
			// early exit below gives the same answer and saves a modulo on a hit.
			if (stored == hash && Comparator::compare(slot_elements[pos]->key, p_key)) {
				r_pos = pos;
				return true;
			}
			if (distance > _get_probe_length(pos, stored, capacity, capacity_inv)) {
				return false;
			}
			pos = _next_slot(pos, capacity);
			distance++;
		}
	}

	// Robin Hood placement into arrays known to have a free slot; the caller counts the entry.
	void _insert_with_hash(uint32_t p_hash, Entry *p_entry) {
		const uint32_t capacity = hash_table_primes[capacity_index];
		const uint64_t capacity_inv = hash_table_reciprocals[capacity_index];
		uint32_t hash = p_hash;
		Entry *entry = p_entry;
		uint32_t distance = 0;
		uint32_t pos = fast_mod(hash, capacity_inv, capacity);
		while (slot_hashes[pos] != empty_hash) {
			const uint32_t existing = _get_probe_length(pos, slot_hashes[pos], capacity, capacity_inv);
			if (existing < distance) {
				SWAP(hash, slot_hashes[pos]);
				SWAP(entry, slot_elements[pos]);
				distance = existing;
			}
			pos = _next_slot(pos, capacity);
			distance++;
		}
		slot_hashes[pos] = hash;
		slot_elements[pos] = entry;
	}

	// Both arrays for p_capacity slots, all empty; false (reported, nothing allocated) on failure.
	bool _allocate_slots(uint32_t p_capacity, uint32_t *&r_hashes, Entry **&r_elements) const {
		r_hashes = static_cast<uint32_t *>(Memory::alloc_static(sizeof(uint32_t) * p_capacity));
		r_elements = static_cast<Entry **>(Memory::alloc_static(sizeof(Entry *) * p_capacity));
		if (unlikely(r_hashes == nullptr || r_elements == nullptr)) {
			if (r_hashes) {
				Memory::free_static(r_hashes);
			}
			if (r_elements) {
				Memory::free_static(r_elements);
			}
			return false;
		}
		for (uint32_t i = 0; i < p_capacity; i++) {
			r_hashes[i] = empty_hash;
			r_elements[i] = nullptr;
		}
		return true;
	}

	// Moves every occupant to new arrays of capacity index p_new_capacity_index. Stored hashes
	// are reused and entries stay where they are. On allocation failure nothing changes.
	_NO_INLINE_ bool _resize_and_rehash(uint32_t p_new_capacity_index) {
		const uint32_t new_index = MAX(min_capacity_index, p_new_capacity_index);
		uint32_t *new_hashes;
		Entry **new_elements;
		if (!_allocate_slots(hash_table_primes[new_index], new_hashes, new_elements)) {
			return false;
		}
		const uint32_t old_capacity = hash_table_primes[capacity_index];
		uint32_t *old_hashes = slot_hashes;
		Entry **old_elements = slot_elements;
		slot_hashes = new_hashes;
		slot_elements = new_elements;
		capacity_index = new_index;
		element_count = 0;
		for (uint32_t i = 0; i < old_capacity; i++) {
			if (old_hashes[i] != empty_hash) {
				_insert_with_hash(old_hashes[i], old_elements[i]);
				element_count++;
			}
		}
		Memory::free_static(old_hashes);
		Memory::free_static(old_elements);
		return true;
	}

	// Inserts or, when p_check_existing finds the key, overwrites its value. Null when the
	// table can't grow or memory runs out (reported); the map is then unchanged.
	Entry *_insert(const TKey &p_key, const TValue &p_value, bool p_check_existing = true) {
		const uint32_t hash = _hash(p_key);
		uint32_t pos = 0;
		if (p_check_existing && _lookup_pos_with_hash(p_key, hash, pos)) {
			slot_elements[pos]->value = p_value;
			return slot_elements[pos];
		}
		return _insert(p_key, p_value, hash);
	}

	// Adds an entry for a key known to be absent, whose hash (from _hash) the caller has. Shares
	// its name with the form above so that its reports read the same.
	Entry *_insert(const TKey &p_key, const TValue &p_value, uint32_t p_hash) {
		if (unlikely(slot_elements == nullptr)) {
			if (!_allocate_slots(hash_table_primes[capacity_index], slot_hashes, slot_elements)) {
				slot_hashes = nullptr;
				slot_elements = nullptr;
				return nullptr;
			}
		}
		if (float(element_count + 1) > float(hash_table_primes[capacity_index]) * max_occupancy) {
			ERR_FAIL_COND_V_MSG(capacity_index + 1 == HASH_TABLE_SIZE_MAX, nullptr, "Hash table maximum capacity reached, aborting insertion.");
			if (!_resize_and_rehash(capacity_index + 1)) {
				return nullptr;
			}
		}
		void *mem = Memory::alloc_static(sizeof(Entry));
		if (unlikely(mem == nullptr)) {
			return nullptr;
		}
		Entry *entry = new (mem) Entry(p_key, p_value);
		if (last_element) {
			last_element->next = entry;
			entry->prev = last_element;
		} else {
			first_element = entry;
		}
		last_element = entry;
		_insert_with_hash(p_hash, entry);
		element_count++;
		return entry;
	}

	void _free_entry(Entry *p_entry) {
		p_entry->~Entry();
		Memory::free_static(p_entry);
	}

	void _copy_entries_from(const HashMap &p_other) {
		for (const Entry *E = p_other.first_element; E; E = E->next) {
			_insert(E->key, E->value, false);
		}
	}

public:
	class Iterator {
		friend class HashMap;
		Entry *E = nullptr;

	public:
		Iterator() = default;
		explicit Iterator(Entry *p_entry)
			: E(p_entry) {}
		_FORCE_INLINE_ Entry &operator*() const { return *E; }
		_FORCE_INLINE_ Entry *operator->() const { return E; }
		_FORCE_INLINE_ Iterator &operator++() {
			E = E->next;
			return *this;
		}
		_FORCE_INLINE_ Iterator &operator--() {
			E = E->prev;
			return *this;
		}
		_FORCE_INLINE_ bool operator==(const Iterator &p_it) const { return E == p_it.E; }
		_FORCE_INLINE_ bool operator!=(const Iterator &p_it) const { return E != p_it.E; }
		_FORCE_INLINE_ explicit operator bool() const { return E != nullptr; }
	};

	class ConstIterator {
		const Entry *E = nullptr;

	public:
		ConstIterator() = default;
		explicit ConstIterator(const Entry *p_entry)
			: E(p_entry) {}
		ConstIterator(const Iterator &p_it)
			: E(p_it.operator->()) {}
		_FORCE_INLINE_ const Entry &operator*() const { return *E; }
		_FORCE_INLINE_ const Entry *operator->() const { return E; }
		_FORCE_INLINE_ ConstIterator &operator++() {
			E = E->next;
			return *this;
		}
		_FORCE_INLINE_ ConstIterator &operator--() {
			E = E->prev;
			return *this;
		}
		_FORCE_INLINE_ bool operator==(const ConstIterator &p_it) const { return E == p_it.E; }
		_FORCE_INLINE_ bool operator!=(const ConstIterator &p_it) const { return E != p_it.E; }
		_FORCE_INLINE_ explicit operator bool() const { return E != nullptr; }
	};

	// Size and capacity.
	_FORCE_INLINE_ uint32_t size() const { return element_count; }
	_FORCE_INLINE_ bool is_empty() const { return element_count == 0; }
	_FORCE_INLINE_ uint32_t get_capacity() const { return hash_table_primes[capacity_index]; }

	// Lookups. get() and the const operator[] are fatal on an absent key: use them only for keys
	// known to be present, otherwise has(), find() or value_pointer().
	_FORCE_INLINE_ bool has(const TKey &p_key) const {
		uint32_t pos = 0;
		return _lookup_pos(p_key, pos);
	}

	Iterator find(const TKey &p_key) {
		uint32_t pos = 0;
		return Iterator(_lookup_pos(p_key, pos) ? slot_elements[pos] : nullptr);
	}
	ConstIterator find(const TKey &p_key) const {
		uint32_t pos = 0;
		return ConstIterator(_lookup_pos(p_key, pos) ? slot_elements[pos] : nullptr);
	}

	// Null when absent. The pointer stays valid until the key is erased or the map cleared.
	TValue *value_pointer(const TKey &p_key) {
		uint32_t pos = 0;
		return _lookup_pos(p_key, pos) ? &slot_elements[pos]->value : nullptr;
	}
	const TValue *value_pointer(const TKey &p_key) const {
		uint32_t pos = 0;
		return _lookup_pos(p_key, pos) ? &slot_elements[pos]->value : nullptr;
	}

	TValue &get(const TKey &p_key) {
		uint32_t pos = 0;
		bool exists = _lookup_pos(p_key, pos);
		CRASH_COND_MSG(!exists, "HashMap key not found.");
		return slot_elements[pos]->value;
	}
	const TValue &get(const TKey &p_key) const {
		uint32_t pos = 0;
		bool exists = _lookup_pos(p_key, pos);
		CRASH_COND_MSG(!exists, "HashMap key not found.");
		return slot_elements[pos]->value;
	}

	const TValue &operator[](const TKey &p_key) const {
		uint32_t pos = 0;
		bool exists = _lookup_pos(p_key, pos);
		CRASH_COND(!exists);
		return slot_elements[pos]->value;
	}

	// Inserts a default value (at the end of the order) when the key is absent. Fatal when that
	// insertion fails, as there is then no value to hand out.
	TValue &operator[](const TKey &p_key) {
		const uint32_t hash = _hash(p_key);
		uint32_t pos = 0;
		if (_lookup_pos_with_hash(p_key, hash, pos)) {
			return slot_elements[pos]->value;
		}
		Entry *e = _insert(p_key, TValue(), hash);
		CRASH_COND(!e);
		return e->value;
	}

	// Changes. insert() overwrites the value of a present key, which keeps its place in the order;
	// it returns end() when the table can't grow (reported).
	Iterator insert(const TKey &p_key, const TValue &p_value) {
		return Iterator(_insert(p_key, p_value));
	}

	bool erase(const TKey &p_key) {
		uint32_t pos = 0;
		if (!_lookup_pos(p_key, pos)) {
			return false;
		}
		const uint32_t capacity = hash_table_primes[capacity_index];
		const uint64_t capacity_inv = hash_table_reciprocals[capacity_index];
		// Backward shift: pull the rest of the run one slot closer to home instead of leaving a
		// tombstone, so lookups never walk over dead slots.
		uint32_t next_pos = _next_slot(pos, capacity);
		while (slot_hashes[next_pos] != empty_hash && _get_probe_length(next_pos, slot_hashes[next_pos], capacity, capacity_inv) != 0) {
			SWAP(slot_hashes[next_pos], slot_hashes[pos]);
			SWAP(slot_elements[next_pos], slot_elements[pos]);
			pos = next_pos;
			next_pos = _next_slot(pos, capacity);
		}
		slot_hashes[pos] = empty_hash;
		Entry *entry = slot_elements[pos];
		slot_elements[pos] = nullptr;

		if (first_element == entry) {
			first_element = entry->next;
		}
		if (last_element == entry) {
			last_element = entry->prev;
		}
		if (entry->prev) {
			entry->prev->next = entry->next;
		}
		if (entry->next) {
			entry->next->prev = entry->prev;
		}
		_free_entry(entry);
		element_count--;
		return true;
	}

	// Removes every entry; the slot arrays and the capacity stay. Entries are freed oldest first:
	// walking the list frees blocks in allocation order, which the system allocator merges far
	// more cheaply than the scattered order of the slots.
	void clear() {
		if (slot_elements == nullptr || element_count == 0) {
			return;
		}
		Entry *E = first_element;
		while (E) {
			Entry *next = E->next;
			_free_entry(E);
			E = next;
		}
		const uint32_t capacity = hash_table_primes[capacity_index];
		for (uint32_t i = 0; i < capacity; i++) {
			slot_hashes[i] = empty_hash;
			slot_elements[i] = nullptr;
		}
		first_element = nullptr;
		last_element = nullptr;
		element_count = 0;
	}

	// Makes room for at least p_new_capacity slots; never shrinks. On a map that has allocated
	// nothing yet only the capacity the first insertion will allocate is chosen.
	void reserve(uint32_t p_new_capacity) {
		uint32_t new_index = capacity_index;
		while (hash_table_primes[new_index] < p_new_capacity) {
			ERR_FAIL_COND(new_index + 1 == (uint32_t)HASH_TABLE_SIZE_MAX);
			new_index++;
		}
		if (new_index == capacity_index) {
			return;
		}
		if (slot_elements == nullptr) {
			capacity_index = new_index;
			return;
		}
		_resize_and_rehash(new_index);
	}

	// Iteration, oldest entry first.
	_FORCE_INLINE_ Iterator begin() { return Iterator(first_element); }
	_FORCE_INLINE_ Iterator end() { return Iterator(); }
	_FORCE_INLINE_ ConstIterator begin() const { return ConstIterator(first_element); }
	_FORCE_INLINE_ ConstIterator end() const { return ConstIterator(); }

	// Walks every invariant of the header comment; reports the first broken one and returns false.
	bool validate() const {
		if (slot_elements == nullptr || slot_hashes == nullptr) {
			ERR_FAIL_COND_V((slot_elements == nullptr) != (slot_hashes == nullptr), false);
			ERR_FAIL_COND_V(element_count != 0, false);
			ERR_FAIL_COND_V(first_element != nullptr || last_element != nullptr, false);
			return true;
		}
		ERR_FAIL_COND_V(capacity_index >= (uint32_t)HASH_TABLE_SIZE_MAX, false);
		const uint32_t capacity = hash_table_primes[capacity_index];
		const uint64_t capacity_inv = hash_table_reciprocals[capacity_index];
		ERR_FAIL_COND_V(float(element_count) > float(capacity) * max_occupancy, false);
		uint32_t occupied = 0;
		for (uint32_t pos = 0; pos < capacity; pos++) {
			const uint32_t stored = slot_hashes[pos];
			if (stored == empty_hash) {
				ERR_FAIL_COND_V(slot_elements[pos] != nullptr, false);
				continue;
			}
			occupied++;
			ERR_FAIL_NULL_V(slot_elements[pos], false);
			ERR_FAIL_COND_V(stored != _hash(slot_elements[pos]->key), false);
			const uint32_t distance = _get_probe_length(pos, stored, capacity, capacity_inv);
			const uint32_t prev_pos = pos == 0 ? capacity - 1 : pos - 1;
			if (distance > 0) {
				// The slot before must be occupied by something at least distance - 1 from home.
				ERR_FAIL_COND_V(slot_hashes[prev_pos] == empty_hash, false);
				ERR_FAIL_COND_V(_get_probe_length(prev_pos, slot_hashes[prev_pos], capacity, capacity_inv) + 1 < distance, false);
			}
			uint32_t found = 0;
			ERR_FAIL_COND_V(!_lookup_pos(slot_elements[pos]->key, found) || found != pos, false);
		}
		ERR_FAIL_COND_V(occupied != element_count, false);

		uint32_t listed = 0;
		const Entry *prev = nullptr;
		for (const Entry *E = first_element; E; E = E->next) {
			ERR_FAIL_COND_V(E->prev != prev, false);
			ERR_FAIL_COND_V(++listed > element_count, false);
			uint32_t pos = 0;
			ERR_FAIL_COND_V(!_lookup_pos(E->key, pos) || slot_elements[pos] != E, false);
			prev = E;
		}
		ERR_FAIL_COND_V(last_element != prev, false);
		ERR_FAIL_COND_V(listed != element_count, false);
		return true;
	}

	// Construction, copies and destruction. A copy has the source's capacity and order.
	HashMap() = default;

	HashMap(const HashMap &p_other) {
		capacity_index = 0;
		reserve(hash_table_primes[p_other.capacity_index]);
		if (p_other.element_count == 0) {
			return;
		}
		_copy_entries_from(p_other);
	}

	HashMap &operator=(const HashMap &p_other) {
		if (this == &p_other) {
			return *this;
		}
		clear();
		if (capacity_index < p_other.capacity_index) {
			reserve(hash_table_primes[p_other.capacity_index]);
		}
		_copy_entries_from(p_other);
		return *this;
	}

	~HashMap() {
		clear();
		if (slot_elements != nullptr) {
			Memory::free_static(slot_elements);
			Memory::free_static(slot_hashes);
		}
	}
};
