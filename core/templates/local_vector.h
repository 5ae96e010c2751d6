#pragma once

// A plain growable array with one owner: no sharing, no copy on write, no reference count.
//
// Invariant: count <= capacity; slots [0, count) hold live elements, slots [count, capacity) hold
// none; data is null exactly while capacity is 0, otherwise a block of the engine allocator of
// exactly capacity * sizeof(T) bytes. Capacity only grows, by doubling from 1, so a vector that
// is cleared and refilled settles at its high-water mark and stops allocating. Growth moves the
// elements by their bytes (realloc): element types must stay valid when moved that way, as every
// engine type does. Running out of memory is fatal here, unlike in CowData: the callers (command
// buffers, per-frame work lists) have no way to go on without the room they asked for.

#include "core/error_reporting/error_macros.h"
#include "core/os/memory.h"
#include "core/templates/sort_array.h"

#include <new>
#include <type_traits>
#include <utility>

template <typename T>
class LocalVector {
	uint32_t count = 0;
	uint32_t capacity = 0;
	T *data = nullptr;

	// Largest capacity the doubling rule reaches in 32 bits.
	static constexpr uint32_t MAX_CAPACITY = 0x80000000u;

	// Capacity the growth rule gives for p_needed, or 0 when doubling can't reach it.
	static _FORCE_INLINE_ uint32_t _grown_capacity(uint32_t p_capacity, uint32_t p_needed) {
		if (p_needed > MAX_CAPACITY) {
			return 0;
		}
		uint32_t c = p_capacity ? p_capacity : 1;
		while (c < p_needed) {
			c <<= 1;
		}
		return c;
	}

	// Reallocates to p_capacity slots; null (without freeing) when that fails or p_capacity is 0.
	_NO_INLINE_ T *_realloc(uint32_t p_capacity) {
		if (p_capacity == 0) {
			return nullptr;
		}
		capacity = p_capacity;
		return static_cast<T *>(Memory::realloc_static(data, size_t(p_capacity) * sizeof(T)));
	}

public:
	_FORCE_INLINE_ uint32_t size() const { return count; }
	_FORCE_INLINE_ bool is_empty() const { return count == 0; }
	_FORCE_INLINE_ uint32_t get_capacity() const { return capacity; }
	_FORCE_INLINE_ T *ptr() { return data; }
	_FORCE_INLINE_ const T *ptr() const { return data; }

	// Fatal when the index is out of range.
	_FORCE_INLINE_ T &operator[](uint32_t p_index) {
		CRASH_BAD_UNSIGNED_INDEX(p_index, count);
		return data[p_index];
	}
	_FORCE_INLINE_ const T &operator[](uint32_t p_index) const {
		CRASH_BAD_UNSIGNED_INDEX(p_index, count);
		return data[p_index];
	}

	_FORCE_INLINE_ void push_back(T p_elem) {
		if (unlikely(count == capacity)) {
			data = _realloc(capacity ? (capacity < MAX_CAPACITY ? capacity * 2 : 0) : 1);
			CRASH_COND_MSG(!data, "Out of memory");
		}
		if constexpr (!std::is_trivially_constructible<T>::value) {
			new (&data[count++]) T(std::move(p_elem));
		} else {
			data[count++] = std::move(p_elem);
		}
	}

	void resize(uint32_t p_size) {
		if (p_size < count) {
			if constexpr (!std::is_trivially_destructible<T>::value) {
				for (uint32_t i = p_size; i < count; i++) {
					data[i].~T();
				}
			}
			count = p_size;
		} else if (p_size > count) {
			if (unlikely(p_size > capacity)) {
				data = _realloc(_grown_capacity(capacity, p_size));
				CRASH_COND_MSG(!data, "Out of memory");
			}
			if constexpr (!std::is_trivially_constructible<T>::value) {
				for (uint32_t i = count; i < p_size; i++) {
					new (&data[i]) T;
				}
			}
			count = p_size;
		}
	}

	// Rounds p_size up to a power of two so that later push_back calls continue the doubling.
	void reserve(uint32_t p_size) {
		if (p_size > MAX_CAPACITY) {
			data = _realloc(0);
			CRASH_COND_MSG(!data, "Out of memory");
		}
		p_size = next_power_of_2(p_size);
		if (p_size > capacity) {
			data = _realloc(p_size);
			CRASH_COND_MSG(!data, "Out of memory");
		}
	}

	_FORCE_INLINE_ void clear() { resize(0); }

	// Ordered removal.
	void remove_at(uint32_t p_index) {
		ERR_FAIL_UNSIGNED_INDEX(p_index, count);
		count--;
		for (uint32_t i = p_index; i < count; i++) {
			data[i] = std::move(data[i + 1]);
		}
		if constexpr (!std::is_trivially_destructible<T>::value) {
			data[count].~T();
		}
	}

	void insert(uint32_t p_pos, T p_val) {
		ERR_FAIL_UNSIGNED_INDEX(p_pos, count + 1);
		if (p_pos == count) {
			push_back(std::move(p_val));
			return;
		}
		resize(count + 1);
		for (uint32_t i = count - 1; i > p_pos; i--) {
			data[i] = std::move(data[i - 1]);
		}
		data[p_pos] = std::move(p_val);
	}

	template <typename Comparator>
	void sort_custom() {
		if (count < 2) {
			return;
		}
		SortArray<T, Comparator> sorter;
		sorter.sort(data, count);
	}
	void sort() { sort_custom<_DefaultComparator<T>>(); }

	_FORCE_INLINE_ T *begin() { return data; }
	_FORCE_INLINE_ T *end() { return data + count; }
	_FORCE_INLINE_ const T *begin() const { return data; }
	_FORCE_INLINE_ const T *end() const { return data + count; }

	LocalVector() {}
	// Copies are deep: the vector has one owner.
	LocalVector(const LocalVector &p_from) {
		reserve(p_from.count);
		for (uint32_t i = 0; i < p_from.count; i++) {
			push_back(p_from.data[i]);
		}
	}
	LocalVector(LocalVector &&p_from)
		: count(p_from.count), capacity(p_from.capacity), data(p_from.data) {
		p_from.count = 0;
		p_from.capacity = 0;
		p_from.data = nullptr;
	}
	LocalVector &operator=(const LocalVector &p_from) {
		if (this != &p_from) {
			resize(0);
			reserve(p_from.count);
			for (uint32_t i = 0; i < p_from.count; i++) {
				push_back(p_from.data[i]);
			}
		}
		return *this;
	}
	LocalVector &operator=(LocalVector &&p_from) {
		if (this != &p_from) {
			resize(0);
			if (data) {
				Memory::free_static(data);
			}
			count = p_from.count;
			capacity = p_from.capacity;
			data = p_from.data;
			p_from.count = 0;
			p_from.capacity = 0;
			p_from.data = nullptr;
		}
		return *this;
	}
	~LocalVector() {
		resize(0);
		if (data) {
			Memory::free_static(data);
		}
	}
};
