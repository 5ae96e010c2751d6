#pragma once

// Shared copy-on-write element storage under Vector, the packed arrays and the strings.
//
// Invariant: the one field points at element 0 of a block from the engine allocator, or is null
// for the empty array; a block never holds zero elements. The block header's user word holds
// the reference count (u32, atomic) followed by the element count (u32), so the count lies right
// before element 0. Capacity is never stored: a block's element space is always
// next_power_of_2(count * sizeof(T)) bytes, which is what resize compares to decide whether to
// reallocate. A block whose reference count is above 1 is never written: writers make a private copy
// first. Growth reallocates the block, so elements must stay valid when their bytes move (every
// engine type does; a type holding a pointer into itself must not be stored here).

#include "core/error_reporting/error_list.h"
#include "core/error_reporting/error_macros.h"
#include "core/os/memory.h"

#include <new>
#include <type_traits>

template <typename T>
class Vector;

template <typename T>
class CowData {
	template <typename TV>
	friend class Vector;

	mutable T *_ptr = nullptr;

	// Header words: the user word of the allocator header is [refcount u32][count u32].
	_FORCE_INLINE_ uint32_t *_get_refcount() const { return reinterpret_cast<uint32_t *>(reinterpret_cast<uint8_t *>(_ptr) - 8); }
	_FORCE_INLINE_ uint32_t *_get_size() const { return reinterpret_cast<uint32_t *>(reinterpret_cast<uint8_t *>(_ptr) - 4); }
	static _FORCE_INLINE_ uint32_t *_refcount_of(T *p_ptr) { return reinterpret_cast<uint32_t *>(reinterpret_cast<uint8_t *>(p_ptr) - 8); }
	static _FORCE_INLINE_ uint32_t *_size_of(T *p_ptr) { return reinterpret_cast<uint32_t *>(reinterpret_cast<uint8_t *>(p_ptr) - 4); }

	static _FORCE_INLINE_ uint64_t _get_alloc_size(uint32_t p_elements) { return next_power_of_2(p_elements * uint32_t(sizeof(T))); }

	// Power-of-two element space for p_elements, or false when it can't be computed in 32 bits.
	static bool _get_alloc_size_checked(int p_elements, uint64_t *r_size) {
		uint64_t bytes = uint64_t(p_elements) * sizeof(T);
		if (sizeof(T) != 0 && bytes / sizeof(T) != uint64_t(p_elements)) {
			return false;
		}
		if (bytes + 32 < bytes || bytes > 2147483648ull) {
			return false;
		}
		*r_size = next_power_of_2(uint32_t(bytes));
		return true;
	}

	void _unref(T *p_ptr);

public:
	_FORCE_INLINE_ int size() const { return _ptr ? int(*_get_size()) : 0; }
	_FORCE_INLINE_ bool is_empty() const { return _ptr == nullptr; }
	_FORCE_INLINE_ const T *ptr() const { return _ptr; }
	_FORCE_INLINE_ T *ptrw() {
		_copy_on_write();
		return _ptr;
	}

	// Makes the block private when shared; returns 0 for empty, else 1.
	uint32_t _copy_on_write();
	void _ref(const CowData &p_from);
	_FORCE_INLINE_ void _unref() {
		_unref(_ptr);
		_ptr = nullptr;
	}

	Error resize(int p_size);

	_FORCE_INLINE_ void set(int p_index, const T &p_elem) {
		ERR_FAIL_INDEX(p_index, size());
		_copy_on_write();
		_ptr[p_index] = p_elem;
	}
	_FORCE_INLINE_ const T &get(int p_index) const {
		CRASH_BAD_INDEX(p_index, size());
		return _ptr[p_index];
	}
	_FORCE_INLINE_ T &get_m(int p_index) {
		CRASH_BAD_INDEX(p_index, size());
		_copy_on_write();
		return _ptr[p_index];
	}

	Error insert(int p_pos, const T &p_val);

	// Appends without reallocating when the block is private and its power-of-two space has
	// room; false (nothing done) otherwise, and the caller takes the resize path. A relaxed load
	// suffices: a count of 1 means no other owner exists that could raise it concurrently.
	_FORCE_INLINE_ bool _append_in_place(const T &p_val) {
		if (!_ptr || __atomic_load_n(_get_refcount(), __ATOMIC_RELAXED) != 1) {
			return false;
		}
		uint32_t count = *_get_size();
		if (uint64_t(count + 1) * sizeof(T) > _get_alloc_size(count)) {
			return false;
		}
		new (&_ptr[count]) T(p_val);
		*_get_size() = count + 1;
		return true;
	}
	void remove_at(int p_index);

	CowData() {}
	CowData(const CowData &p_from) { _ref(p_from); }
	CowData &operator=(const CowData &p_from) {
		_ref(p_from);
		return *this;
	}
	~CowData() { _unref(_ptr); }
};

template <typename T>
void CowData<T>::_unref(T *p_ptr) {
	if (!p_ptr) {
		return;
	}
	if (__atomic_sub_fetch(_refcount_of(p_ptr), 1, __ATOMIC_ACQ_REL) != 0) {
		return;
	}
	if constexpr (!std::is_trivially_destructible<T>::value) {
		uint32_t count = *_size_of(p_ptr);
		for (uint32_t i = 0; i < count; i++) {
			p_ptr[i].~T();
		}
	}
	Memory::free_static(p_ptr);
}

template <typename T>
uint32_t CowData<T>::_copy_on_write() {
	if (!_ptr) {
		return 0;
	}
	uint32_t rc = __atomic_load_n(_get_refcount(), __ATOMIC_ACQUIRE);
	if (rc <= 1) {
		return rc;
	}
	uint32_t count = *_get_size();
	T *mem_new = static_cast<T *>(Memory::alloc_static(_get_alloc_size(count)));
	// Callers of a write have no error path and rely on the private copy existing.
	CRASH_COND_MSG(!mem_new, "Out of memory");
	*_refcount_of(mem_new) = 1;
	*_size_of(mem_new) = count;
	if constexpr (std::is_trivially_copyable<T>::value) {
		memcpy(static_cast<void *>(mem_new), _ptr, size_t(count) * sizeof(T));
	} else {
		for (uint32_t i = 0; i < count; i++) {
			new (&mem_new[i]) T(_ptr[i]);
		}
	}
	_unref(_ptr);
	_ptr = mem_new;
	return 1;
}

template <typename T>
void CowData<T>::_ref(const CowData &p_from) {
	if (_ptr == p_from._ptr) {
		return;
	}
	_unref(_ptr);
	_ptr = nullptr;
	if (!p_from._ptr) {
		return;
	}
	// Refuse to revive a block its last owner is freeing (count 0) or to wrap the count.
	uint32_t *rc = _refcount_of(p_from._ptr);
	uint32_t cur = __atomic_load_n(rc, __ATOMIC_ACQUIRE);
	do {
		if (cur == 0 || cur == UINT32_MAX) {
			return;
		}
	} while (!__atomic_compare_exchange_n(rc, &cur, cur + 1, true, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE));
	_ptr = p_from._ptr;
}

// The size word sits before the first element; after inlining, GCC 12 takes that for an index
// of -1 into the element array and warns, although the word lies inside the same allocation.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#endif
template <typename T>
Error CowData<T>::resize(int p_size) {
	ERR_FAIL_COND_V(p_size < 0, ERR_INVALID_PARAMETER);

	int current_size = size();
	if (p_size == current_size) {
		return OK;
	}
	if (p_size == 0) {
		_unref(_ptr);
		_ptr = nullptr;
		return OK;
	}

	uint32_t rc = _copy_on_write();
	uint64_t current_alloc_size = _get_alloc_size(uint32_t(current_size));
	uint64_t alloc_size;
	ERR_FAIL_COND_V(!_get_alloc_size_checked(p_size, &alloc_size), ERR_OUT_OF_MEMORY);

	if (p_size > current_size) {
		if (alloc_size != current_alloc_size) {
			if (current_size == 0) {
				T *ptr = static_cast<T *>(Memory::alloc_static(alloc_size));
				ERR_FAIL_COND_V(!ptr, ERR_OUT_OF_MEMORY);
				*_refcount_of(ptr) = 1;
				*_size_of(ptr) = 0;
				_ptr = ptr;
			} else {
				T *_ptrnew = static_cast<T *>(Memory::realloc_static(_ptr, alloc_size));
				ERR_FAIL_COND_V(!_ptrnew, ERR_OUT_OF_MEMORY);
				*_refcount_of(_ptrnew) = rc;
				_ptr = _ptrnew;
			}
		}
		if constexpr (!std::is_trivially_constructible<T>::value) {
			for (int i = *_get_size(); i < p_size; i++) {
				new (&_ptr[i]) T;
			}
		}
		*_get_size() = uint32_t(p_size);
	} else {
		if constexpr (!std::is_trivially_destructible<T>::value) {
			for (int i = p_size; i < current_size; i++) {
				_ptr[i].~T();
			}
		}
		// The cut elements are gone whatever the reallocation does.
		*_get_size() = uint32_t(p_size);
		if (alloc_size != current_alloc_size) {
			T *_ptrnew = static_cast<T *>(Memory::realloc_static(_ptr, alloc_size));
			ERR_FAIL_COND_V(!_ptrnew, ERR_OUT_OF_MEMORY);
			*_refcount_of(_ptrnew) = rc;
			_ptr = _ptrnew;
		}
	}
	return OK;
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

template <typename T>
Error CowData<T>::insert(int p_pos, const T &p_val) {
	ERR_FAIL_INDEX_V(p_pos, size() + 1, ERR_INVALID_PARAMETER);
	// p_val may be an element of this array: copy it before growth moves the block.
	T val = p_val;
	if (resize(size() + 1) != OK) {
		return ERR_OUT_OF_MEMORY;
	}
	for (int i = size() - 1; i > p_pos; i--) {
		set(i, get(i - 1));
	}
	set(p_pos, val);
	return OK;
}

template <typename T>
void CowData<T>::remove_at(int p_index) {
	ERR_FAIL_INDEX(p_index, size());
	T *p = ptrw();
	int len = size();
	for (int i = p_index; i < len - 1; i++) {
		p[i] = p[i + 1];
	}
	resize(len - 1);
}
