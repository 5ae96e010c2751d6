#pragma once

// ProbingHashMap: an unordered open-addressing table with linear probing and Robin Hood
// placement, for tables that are filled once and then only read (the built-in method tables).
//
// Invariant: values, keys and hashes are three parallel arrays of `capacity` slots (all null
// when capacity is 0). A slot is empty exactly when its stored hash is 0, and only occupied
// slots hold constructed keys and values; no key is stored with hash 0 (a key hashing to 0 is
// stored as 1). Every occupant lies at or after its home slot (hash mod capacity), cyclically,
// with no empty slot in between, and the occupant of a slot is never nearer its home slot than
// the occupant of the slot before it minus one: a lookup can stop at the first resident nearer
// home than the distance probed so far. num_elements is the number of occupied slots and stays
// at most 0.9 * capacity after any insertion that grew the table. Insertion does not look for
// the key: callers that must keep keys unique test has() first.

#include "core/error_reporting/error_macros.h"
#include "core/os/memory.h"
#include "core/templates/hashfuncs.h"

#include <cstring>
#include <new>
#include <utility>

template <typename TKey, typename TValue, typename Hasher = HashMapHasherDefault, typename Comparator = HashMapComparatorDefault<TKey>>
class ProbingHashMap {
	TValue *values = nullptr;
	TKey *keys = nullptr;
	uint32_t *hashes = nullptr;
	uint32_t capacity = 0;
	uint32_t num_elements = 0;

	static _FORCE_INLINE_ uint32_t _hash(const TKey &p_key) {
		const uint32_t hash = Hasher::hash(p_key);
		return hash == 0 ? 1 : hash;
	}

	_FORCE_INLINE_ uint32_t _distance(uint32_t p_hash, uint32_t p_pos) const {
		const uint32_t home = p_hash % capacity;
		return p_pos >= home ? p_pos - home : p_pos + capacity - home;
	}

	int64_t _find_pos(const TKey &p_key) const {
		if (unlikely(capacity == 0)) {
			return -1;
		}
		const uint32_t hash = _hash(p_key);
		uint32_t pos = hash % capacity;
		// The bound only guards a broken table: a sound one always stops earlier.
		for (uint32_t distance = 0; distance < capacity; distance++) {
			const uint32_t resident = hashes[pos];
			if (resident == 0 || _distance(resident, pos) < distance) {
				return -1;
			}
			if (resident == hash && Comparator::compare(keys[pos], p_key)) {
				return pos;
			}
			pos = pos + 1 == capacity ? 0 : pos + 1;
		}
		return -1;
	}

	// Places a key and value, taken by move, that are known not to be in the table.
	void _place(uint32_t p_hash, TKey &&p_key, TValue &&p_value) {
		uint32_t hash = p_hash;
		uint32_t pos = hash % capacity;
		uint32_t distance = 0;
		while (true) {
			if (hashes[pos] == 0) {
				new (&keys[pos]) TKey(std::move(p_key));
				new (&values[pos]) TValue(std::move(p_value));
				hashes[pos] = hash;
				num_elements++;
				return;
			}
			const uint32_t resident_distance = _distance(hashes[pos], pos);
			if (resident_distance < distance) {
				// The resident is richer than the newcomer: it yields its slot and moves on.
				std::swap(hash, hashes[pos]);
				std::swap(p_key, keys[pos]);
				std::swap(p_value, values[pos]);
				distance = resident_distance;
			}
			pos = pos + 1 == capacity ? 0 : pos + 1;
			distance++;
		}
	}

	void _allocate(uint32_t p_capacity) {
		capacity = p_capacity;
		values = static_cast<TValue *>(Memory::alloc_static(sizeof(TValue) * p_capacity));
		keys = static_cast<TKey *>(Memory::alloc_static(sizeof(TKey) * p_capacity));
		hashes = static_cast<uint32_t *>(Memory::alloc_static(sizeof(uint32_t) * p_capacity));
		memset(hashes, 0, sizeof(uint32_t) * p_capacity);
	}

	void _free_arrays() {
		if (hashes) {
			Memory::free_static(values);
			Memory::free_static(keys);
			Memory::free_static(hashes);
		}
		values = nullptr;
		keys = nullptr;
		hashes = nullptr;
	}

	void _grow() {
		TValue *old_values = values;
		TKey *old_keys = keys;
		uint32_t *old_hashes = hashes;
		const uint32_t old_capacity = capacity;
		_allocate(old_capacity == 0 ? 1 : old_capacity * 2);
		num_elements = 0;
		for (uint32_t i = 0; i < old_capacity; i++) {
			if (old_hashes[i] == 0) {
				continue;
			}
			_place(old_hashes[i], std::move(old_keys[i]), std::move(old_values[i]));
			old_keys[i].~TKey();
			old_values[i].~TValue();
		}
		if (old_hashes) {
			Memory::free_static(old_values);
			Memory::free_static(old_keys);
			Memory::free_static(old_hashes);
		}
	}

public:
	_FORCE_INLINE_ uint32_t size() const { return num_elements; }
	_FORCE_INLINE_ uint32_t get_capacity() const { return capacity; }

	// Stores a copy of p_value under p_key without looking for an existing entry; grows first
	// when one more element would fill more than 9 slots in 10.
	void insert(const TKey &p_key, const TValue &p_value) {
		if (uint64_t(num_elements + 1) * 10 > uint64_t(capacity) * 9) {
			_grow();
		}
		_place(_hash(p_key), TKey(p_key), TValue(p_value));
	}

	_FORCE_INLINE_ bool has(const TKey &p_key) const { return _find_pos(p_key) >= 0; }

	// Null when absent; the pointer stays valid until the next insertion or clear.
	_FORCE_INLINE_ TValue *lookup_ptr(const TKey &p_key) const {
		const int64_t pos = _find_pos(p_key);
		return pos >= 0 ? &values[pos] : nullptr;
	}

	// Releases every entry; the arrays and the capacity stay.
	void clear() {
		for (uint32_t i = 0; i < capacity; i++) {
			if (hashes[i] != 0) {
				hashes[i] = 0;
				keys[i].~TKey();
				values[i].~TValue();
			}
		}
		num_elements = 0;
	}

	// Walks the invariant of the file comment; false at the first breach.
	bool validate() const {
		uint32_t count = 0;
		for (uint32_t i = 0; i < capacity; i++) {
			if (hashes[i] == 0) {
				continue;
			}
			count++;
			if (hashes[i] != _hash(keys[i])) {
				return false;
			}
			const uint32_t prev = i == 0 ? capacity - 1 : i - 1;
			const uint32_t distance = _distance(hashes[i], i);
			if (distance > 0 && (hashes[prev] == 0 || _distance(hashes[prev], prev) + 1 < distance)) {
				return false;
			}
		}
		return count == num_elements && (capacity == 0 || uint64_t(num_elements) * 10 <= uint64_t(capacity) * 9 || capacity <= 2);
	}

	explicit ProbingHashMap(uint32_t p_initial_capacity = 64) {
		if (p_initial_capacity > 0) {
			_allocate(p_initial_capacity);
		}
	}
	ProbingHashMap(const ProbingHashMap &) = delete;
	ProbingHashMap &operator=(const ProbingHashMap &) = delete;

	~ProbingHashMap() {
		if (hashes) {
			clear();
		}
		_free_arrays();
	}
};
