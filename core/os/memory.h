#pragma once

// The engine's single allocator. Every block carries a 16-byte header in front of the pointer
// handed out: the requested size (u64), then 8 bytes that belong to the block's user
// (copy-on-write arrays keep their reference count and element count there, arrays made by
// memnew_arr_template their element count). The allocator keeps atomic counters of the bytes in
// use and their peak and takes no lock.

#include "core/typedefs.h"

#include <new>
#include <type_traits>

class Memory {
public:
	static constexpr size_t HEADER_SIZE = 16;

	// Null when the system allocator fails (reported). A request of 0 bytes yields a valid block.
	static void *alloc_static(size_t p_bytes);
	// Null ptr allocates; 0 bytes frees and returns null. On failure the old block stays valid.
	static void *realloc_static(void *p_ptr, size_t p_bytes);
	// Two-argument form handed to native extensions.
	static void *realloc_block(void *p_ptr, size_t p_bytes) { return realloc_static(p_ptr, p_bytes); }
	static void free_static(void *p_ptr);

	static uint64_t get_static_usage();
	static uint64_t get_static_peak_usage();

	// The user word of a block's header (the 8 bytes right before the pointer handed out).
	static _FORCE_INLINE_ uint64_t *user_word(void *p_ptr) { return reinterpret_cast<uint64_t *>(static_cast<uint8_t *>(p_ptr) - 8); }
	// Requested size recorded in a block's header.
	static _FORCE_INLINE_ uint64_t block_size(const void *p_ptr) {
		uint64_t s;
		memcpy(&s, static_cast<const uint8_t *>(p_ptr) - HEADER_SIZE, sizeof(s));
		return s;
	}
};

struct MemoryTag {};
void *operator new(size_t p_size, MemoryTag) noexcept;
// Only called by the compiler when a constructor run by memnew throws.
void operator delete(void *p_mem, MemoryTag) noexcept;

// Object hooks. The object model defines the Object* overloads; every other type takes the void*
// ones. Object must be complete where an Object-derived type is created or deleted, which its
// header guarantees.
class Object;
void postinitialize_handler(Object *p_object);
bool predelete_handler(Object *p_object);
_FORCE_INLINE_ void postinitialize_handler(void *) {}
_FORCE_INLINE_ bool predelete_handler(void *) { return true; }

template <typename T>
_FORCE_INLINE_ T *_post_initialize(T *p_obj) {
	if (p_obj) {
		postinitialize_handler(p_obj);
	}
	return p_obj;
}

// memnew(Type(args...)): allocates from the engine allocator and constructs; null (already
// reported) when the allocation fails, in which case no constructor runs.
#define memnew(m_class) _post_initialize(new (MemoryTag{}) m_class)

// Destroys and frees an object made with memnew; p is not null. Object-derived types run the
// pre-delete protocol first, which may keep the object alive.
template <typename T>
void memdelete(T *p_class) {
	if (!predelete_handler(p_class)) {
		return;
	}
	if constexpr (!std::is_trivially_destructible<T>::value) {
		p_class->~T();
	}
	Memory::free_static(p_class);
}

#define memdelete_notnull(m_v) \
	{                          \
		if (m_v) {             \
			memdelete(m_v);    \
		}                      \
	}

void memnew_arr_report_failure();

// Allocates an array of p_count elements with the count in the header's user word; null for a
// count of 0 (nothing reported) or on failure.
template <typename T>
T *memnew_arr_template(size_t p_count) {
	if (p_count == 0) {
		return nullptr;
	}
	void *mem = nullptr;
	if (p_count <= SIZE_MAX / sizeof(T) - Memory::HEADER_SIZE) {
		mem = Memory::alloc_static(p_count * sizeof(T));
	}
	if (!mem) {
		memnew_arr_report_failure();
		return nullptr;
	}
	*Memory::user_word(mem) = p_count;
	T *elems = static_cast<T *>(mem);
	if constexpr (!std::is_trivially_constructible<T>::value) {
		for (size_t i = 0; i < p_count; i++) {
			new (&elems[i]) T;
		}
	}
	return elems;
}

#define memnew_arr(m_class, m_count) memnew_arr_template<m_class>(m_count)

template <typename T>
size_t memarr_len(const T *p_class) {
	return *Memory::user_word(const_cast<T *>(p_class));
}

template <typename T>
void memdelete_arr(T *p_class) {
	if constexpr (!std::is_trivially_destructible<T>::value) {
		size_t count = memarr_len(p_class);
		for (size_t i = 0; i < count; i++) {
			p_class[i].~T();
		}
	}
	Memory::free_static(p_class);
}

// Allocation policy of the node-based containers.
struct DefaultAllocator {
	_FORCE_INLINE_ static void *alloc(size_t p_memory) { return Memory::alloc_static(p_memory); }
	_FORCE_INLINE_ static void free(void *p_ptr) { Memory::free_static(p_ptr); }
};
