#pragma once

// HashSet: an open-addressing table with Robin Hood placement over keys packed in one array.
//
// Invariant: the four arrays are all null (nothing inserted yet) or all sized for
// capacity = hash_table_primes[capacity_index]. The live keys fill keys[0 .. element_count - 1]
// without gaps; key_slot[i] is the slot holding key i's hash and slot_key_index maps that slot
// back to i. A slot is empty exactly when its stored hash is 0; a key hashing to 0 is stored as 1.
// Every occupant lies at or after its ideal slot (hash mod capacity) with no empty slot in
// between, cyclically, and is at most one slot further from home than the occupant before it.
// element_count never exceeds capacity * 0.75. Growth moves keys with realloc, so a key type must
// stay valid when its bytes move (strings, names, identifiers and plain values do).

#include "core/error_reporting/error_macros.h"
#include "core/os/memory.h"
#include "core/templates/hash_table_primes.h"
#include "core/templates/hashfuncs.h"

#include <new>
#include <utility>

template <typename TKey, typename Hasher = HashMapHasherDefault, typename Comparator = HashMapComparatorDefault<TKey>>
class HashSet {
	static constexpr uint32_t MIN_CAPACITY_INDEX = 2;
	static constexpr float MAX_OCCUPANCY = 0.75f;
	static constexpr uint32_t EMPTY_HASH = 0;

	TKey *keys = nullptr;
	uint32_t *slot_key_index = nullptr;
	uint32_t *key_slot = nullptr;
	uint32_t *slot_hashes = nullptr;
	uint32_t capacity_index = 2;
	uint32_t element_count = 0;

	static _FORCE_INLINE_ uint32_t _hash(const TKey &p_key) {
		uint32_t hash = Hasher::hash(p_key);
		if (unlikely(hash == EMPTY_HASH)) {
			hash = EMPTY_HASH + 1;
		}
		return hash;
	}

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
		if (unlikely(keys == nullptr)) {
			return false;
		}
		const uint32_t capacity = hash_table_primes[capacity_index];
		const uint64_t capacity_inv = hash_table_reciprocals[capacity_index];
		const uint32_t hash = p_hash;
		uint32_t pos = fast_mod(hash, capacity_inv, capacity);
		uint32_t distance = 0;
		while (true) {
			const uint32_t stored = slot_hashes[pos];
			if (stored == EMPTY_HASH) {
				return false;
			}
			if (stored == hash && Comparator::compare(keys[slot_key_index[pos]], p_key)) {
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

	// Robin Hood placement of key index p_index; both index arrays follow every move.
	void _insert_with_hash(uint32_t p_hash, uint32_t p_index) {
		const uint32_t capacity = hash_table_primes[capacity_index];
		const uint64_t capacity_inv = hash_table_reciprocals[capacity_index];
		uint32_t hash = p_hash;
		uint32_t index = p_index;
		uint32_t distance = 0;
		uint32_t pos = fast_mod(hash, capacity_inv, capacity);
		while (slot_hashes[pos] != EMPTY_HASH) {
			const uint32_t existing = _get_probe_length(pos, slot_hashes[pos], capacity, capacity_inv);
			if (existing < distance) {
				key_slot[index] = pos;
				SWAP(hash, slot_hashes[pos]);
				SWAP(index, slot_key_index[pos]);
				distance = existing;
			}
			pos = _next_slot(pos, capacity);
			distance++;
		}
		slot_hashes[pos] = hash;
		slot_key_index[pos] = index;
		key_slot[index] = pos;
	}

	// Frees whichever of the blocks exist.
	static void _free_blocks(void *p_a, void *p_b = nullptr) {
		if (p_a) {
			Memory::free_static(p_a);
		}
		if (p_b) {
			Memory::free_static(p_b);
		}
	}

	bool _allocate() {
		const uint32_t capacity = hash_table_primes[capacity_index];
		slot_hashes = static_cast<uint32_t *>(Memory::alloc_static(sizeof(uint32_t) * capacity));
		keys = static_cast<TKey *>(Memory::alloc_static(sizeof(TKey) * capacity));
		key_slot = static_cast<uint32_t *>(Memory::alloc_static(sizeof(uint32_t) * capacity));
		slot_key_index = static_cast<uint32_t *>(Memory::alloc_static(sizeof(uint32_t) * capacity));
		if (unlikely(!slot_hashes || !keys || !key_slot || !slot_key_index)) {
			_free_blocks(slot_hashes, keys);
			_free_blocks(key_slot, slot_key_index);
			slot_hashes = nullptr;
			keys = nullptr;
			key_slot = nullptr;
			slot_key_index = nullptr;
			return false;
		}
		memset(slot_hashes, 0, sizeof(uint32_t) * capacity);
		return true;
	}

	// Rebuilds the slots at capacity index p_new_capacity_index, reusing stored hashes; keys keep
	// their indexes and move bytewise. On allocation failure nothing changes.
	_NO_INLINE_ bool _resize_and_rehash(uint32_t p_new_capacity_index) {
		const uint32_t new_index = MAX(MIN_CAPACITY_INDEX, p_new_capacity_index);
		const uint32_t capacity = hash_table_primes[new_index];
		uint32_t *new_hashes = static_cast<uint32_t *>(Memory::alloc_static(sizeof(uint32_t) * capacity));
		uint32_t *new_key_slot = static_cast<uint32_t *>(Memory::alloc_static(sizeof(uint32_t) * capacity));
		if (unlikely(!new_hashes || !new_key_slot)) {
			_free_blocks(new_hashes, new_key_slot);
			return false;
		}
		// A failed realloc keeps the old block, and a larger keys or slot_key_index block than
		// the capacity needs is harmless, so a failure here leaves the set as it was.
		void *new_keys = Memory::realloc_static(keys, sizeof(TKey) * capacity);
		if (unlikely(!new_keys)) {
			_free_blocks(new_hashes, new_key_slot);
			return false;
		}
		keys = static_cast<TKey *>(new_keys);
		void *new_slot_key_index = Memory::realloc_static(slot_key_index, sizeof(uint32_t) * capacity);
		if (unlikely(!new_slot_key_index)) {
			_free_blocks(new_hashes, new_key_slot);
			return false;
		}
		slot_key_index = static_cast<uint32_t *>(new_slot_key_index);
		memset(new_hashes, 0, sizeof(uint32_t) * capacity);

		uint32_t *old_hashes = slot_hashes;
		uint32_t *old_key_slot = key_slot;
		slot_hashes = new_hashes;
		key_slot = new_key_slot;
		capacity_index = new_index;
		for (uint32_t i = 0; i < element_count; i++) {
			_insert_with_hash(old_hashes[old_key_slot[i]], i);
		}
		_free_blocks(old_hashes, old_key_slot);
		return true;
	}

	// Index of the key, inserted when absent; -1 when the table can't grow or memory runs out
	// (reported), the set then being unchanged.
	int32_t _insert(const TKey &p_key) {
		if (unlikely(keys == nullptr)) {
			if (!_allocate()) {
				return -1;
			}
		}
		const uint32_t hash = _hash(p_key);
		uint32_t pos = 0;
		if (_lookup_pos_with_hash(p_key, hash, pos)) {
			return int32_t(slot_key_index[pos]);
		}
		if (float(element_count + 1) > float(hash_table_primes[capacity_index]) * MAX_OCCUPANCY) {
			ERR_FAIL_COND_V_MSG(capacity_index + 1 == HASH_TABLE_SIZE_MAX, -1, "Hash table maximum capacity reached, aborting insertion.");
			if (!_resize_and_rehash(capacity_index + 1)) {
				return -1;
			}
		}
		const uint32_t index = element_count;
		new (&keys[index]) TKey(p_key);
		_insert_with_hash(hash, index);
		element_count++;
		return int32_t(index);
	}

	void _copy_from(const HashSet &p_other) {
		for (uint32_t i = 0; i < p_other.element_count; i++) {
			_insert(p_other.keys[i]);
		}
	}

public:
	// Walks keys in array order: insertion order until an erase moves the last key into a hole.
	class Iterator {
		friend class HashSet;
		const TKey *keys = nullptr;
		uint32_t num_keys = 0;
		int32_t index = -1;

	public:
		Iterator() = default;
		Iterator(const TKey *p_keys, uint32_t p_num_keys, int32_t p_index)
			: keys(p_keys), num_keys(p_num_keys), index(p_index) {}
		_FORCE_INLINE_ const TKey &operator*() const { return keys[index]; }
		_FORCE_INLINE_ const TKey *operator->() const { return &keys[index]; }
		_FORCE_INLINE_ Iterator &operator++() {
			index++;
			return *this;
		}
		_FORCE_INLINE_ bool operator==(const Iterator &p_it) const { return keys == p_it.keys && index == p_it.index; }
		_FORCE_INLINE_ bool operator!=(const Iterator &p_it) const { return !(*this == p_it); }
		_FORCE_INLINE_ explicit operator bool() const { return index >= 0 && uint32_t(index) < num_keys; }
		_FORCE_INLINE_ int32_t get_index() const { return index; }
	};

	// Size and lookups.
	_FORCE_INLINE_ uint32_t size() const { return element_count; }
	_FORCE_INLINE_ bool is_empty() const { return element_count == 0; }
	_FORCE_INLINE_ uint32_t get_capacity() const { return hash_table_primes[capacity_index]; }

	_FORCE_INLINE_ bool has(const TKey &p_key) const {
		uint32_t pos = 0;
		return _lookup_pos(p_key, pos);
	}

	// Changes. insert() yields an iterator on the key, present or new; an invalid one (index -1)
	// when the table can't grow. Growth and erase move keys: iterators and pointers to keys last
	// only until the next change.
	Iterator insert(const TKey &p_key) {
		const int32_t index = _insert(p_key);
		return Iterator(keys, element_count, index);
	}

	// The last key takes the erased key's place in the array, which changes the iteration order.
	bool erase(const TKey &p_key) {
		uint32_t pos = 0;
		if (!_lookup_pos(p_key, pos)) {
			return false;
		}
		const uint32_t capacity = hash_table_primes[capacity_index];
		const uint64_t capacity_inv = hash_table_reciprocals[capacity_index];
		const uint32_t index = slot_key_index[pos];
		uint32_t next_pos = _next_slot(pos, capacity);
		while (slot_hashes[next_pos] != EMPTY_HASH && _get_probe_length(next_pos, slot_hashes[next_pos], capacity, capacity_inv) != 0) {
			SWAP(slot_hashes[next_pos], slot_hashes[pos]);
			SWAP(slot_key_index[next_pos], slot_key_index[pos]);
			key_slot[slot_key_index[pos]] = pos;
			key_slot[slot_key_index[next_pos]] = next_pos;
			pos = next_pos;
			next_pos = _next_slot(pos, capacity);
		}
		slot_hashes[pos] = EMPTY_HASH;
		keys[index].~TKey();
		element_count--;
		if (index < element_count) {
			const uint32_t last = element_count;
			new (&keys[index]) TKey(std::move(keys[last]));
			keys[last].~TKey();
			key_slot[index] = key_slot[last];
			slot_key_index[key_slot[last]] = index;
		}
		return true;
	}

	// Removes every key; the arrays and the capacity stay.
	void clear() {
		if (keys == nullptr) {
			return;
		}
		memset(slot_hashes, 0, sizeof(uint32_t) * hash_table_primes[capacity_index]);
		for (uint32_t i = 0; i < element_count; i++) {
			keys[i].~TKey();
		}
		element_count = 0;
	}

	// Iteration.
	_FORCE_INLINE_ Iterator begin() const { return Iterator(keys, element_count, 0); }
	_FORCE_INLINE_ Iterator end() const { return Iterator(keys, element_count, int32_t(element_count)); }

	// Walks every invariant of the header comment; reports the first broken one and returns false.
	bool validate() const {
		if (keys == nullptr || slot_hashes == nullptr || key_slot == nullptr || slot_key_index == nullptr) {
			ERR_FAIL_COND_V(keys != nullptr || slot_hashes != nullptr || key_slot != nullptr || slot_key_index != nullptr, false);
			ERR_FAIL_COND_V(element_count != 0, false);
			return true;
		}
		ERR_FAIL_COND_V(capacity_index >= (uint32_t)HASH_TABLE_SIZE_MAX, false);
		const uint32_t capacity = hash_table_primes[capacity_index];
		const uint64_t capacity_inv = hash_table_reciprocals[capacity_index];
		ERR_FAIL_COND_V(float(element_count) > float(capacity) * MAX_OCCUPANCY, false);
		uint32_t occupied = 0;
		for (uint32_t pos = 0; pos < capacity; pos++) {
			const uint32_t stored = slot_hashes[pos];
			if (stored == EMPTY_HASH) {
				continue;
			}
			occupied++;
			const uint32_t index = slot_key_index[pos];
			ERR_FAIL_COND_V(index >= element_count, false);
			ERR_FAIL_COND_V(key_slot[index] != pos, false);
			ERR_FAIL_COND_V(stored != _hash(keys[index]), false);
			const uint32_t distance = _get_probe_length(pos, stored, capacity, capacity_inv);
			const uint32_t prev_pos = pos == 0 ? capacity - 1 : pos - 1;
			if (distance > 0) {
				ERR_FAIL_COND_V(slot_hashes[prev_pos] == EMPTY_HASH, false);
				ERR_FAIL_COND_V(_get_probe_length(prev_pos, slot_hashes[prev_pos], capacity, capacity_inv) + 1 < distance, false);
			}
			uint32_t found = 0;
			ERR_FAIL_COND_V(!_lookup_pos(keys[index], found) || found != pos, false);
		}
		ERR_FAIL_COND_V(occupied != element_count, false);
		for (uint32_t i = 0; i < element_count; i++) {
			ERR_FAIL_COND_V(key_slot[i] >= capacity, false);
			ERR_FAIL_COND_V(slot_hashes[key_slot[i]] == EMPTY_HASH, false);
			ERR_FAIL_COND_V(slot_key_index[key_slot[i]] != i, false);
		}
		return true;
	}

	// Construction, copies and destruction. A copy has the source's capacity and order.
	HashSet() = default;

	HashSet(const HashSet &p_other) {
		capacity_index = p_other.capacity_index;
		_copy_from(p_other);
	}

	HashSet &operator=(const HashSet &p_other) {
		if (this == &p_other) {
			return *this;
		}
		clear();
		if (capacity_index < p_other.capacity_index) {
			if (keys == nullptr) {
				capacity_index = p_other.capacity_index;
			} else {
				_resize_and_rehash(p_other.capacity_index);
			}
		}
		_copy_from(p_other);
		return *this;
	}

	~HashSet() {
		clear();
		_free_blocks(keys, key_slot);
		_free_blocks(slot_key_index, slot_hashes);
	}
};
