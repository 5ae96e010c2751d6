#pragma once

// Pool of fixed-size elements handed out from pages of page_size elements.
//
// Invariant: every element of every page is either handed out or on the free list, so
// allocs_available == pages_allocated * page_size exactly when nothing is in use. Elements are
// constructed on alloc and destroyed on free; reset releases the pages without looking at what
// is still out (the owner has dropped it). No locking: one owner, one thread at a time.

#include "core/error_reporting/error_macros.h"
#include "core/os/memory.h"

#include <new>
#include <type_traits>
#include <utility>

template <typename T>
class PagedAllocator {
	T **page_pool = nullptr;
	T ***available_pool = nullptr;
	uint32_t pages_allocated = 0;
	uint32_t allocs_available = 0;
	uint32_t page_shift = 0;
	uint32_t page_mask = 0;
	uint32_t page_size = 0;

	_NO_INLINE_ void _add_page() {
		const uint32_t pages_used = pages_allocated;
		pages_allocated++;
		page_pool = (T **)Memory::realloc_static(page_pool, sizeof(T *) * pages_allocated);
		available_pool = (T ***)Memory::realloc_static(available_pool, sizeof(T **) * pages_allocated);
		page_pool[pages_used] = (T *)Memory::alloc_static(sizeof(T) * page_size);
		available_pool[pages_used] = (T **)Memory::alloc_static(sizeof(T *) * page_size);
		// Only called with the free stack empty, so the new elements fill its bottom page.
		for (uint32_t i = 0; i < page_size; i++) {
			available_pool[0][i] = &page_pool[pages_used][i];
		}
		allocs_available += page_size;
	}

public:
	template <typename... Args>
	T *alloc(Args &&...p_args) {
		if (unlikely(allocs_available == 0)) {
			_add_page();
		}
		allocs_available--;
		T *alloc = available_pool[allocs_available >> page_shift][allocs_available & page_mask];
		new (alloc) T(std::forward<Args>(p_args)...);
		return alloc;
	}

	void free(T *p_mem) {
		p_mem->~T();
		available_pool[allocs_available >> page_shift][allocs_available & page_mask] = p_mem;
		allocs_available++;
	}

	// Releases every page; elements still out are dropped without their destructors.
	void reset() {
		for (uint32_t i = 0; i < pages_allocated; i++) {
			Memory::free_static(page_pool[i]);
			Memory::free_static(available_pool[i]);
		}
		if (page_pool) {
			Memory::free_static(page_pool);
			Memory::free_static(available_pool);
		}
		page_pool = nullptr;
		available_pool = nullptr;
		pages_allocated = 0;
		allocs_available = 0;
	}

	bool is_configured() const { return page_size > 0; }

	// p_page_size is rounded up to a power of two; only an empty pool can be configured.
	void configure(uint32_t p_page_size) {
		ERR_FAIL_COND(page_pool != nullptr);
		ERR_FAIL_COND(p_page_size == 0 || p_page_size > (1u << 30));
		page_size = next_power_of_2(p_page_size);
		page_mask = page_size - 1;
		page_shift = __builtin_ctz(page_size);
	}

	PagedAllocator(uint32_t p_page_size = 4096) { configure(p_page_size); }

	~PagedAllocator() {
		ERR_FAIL_COND_MSG(allocs_available < pages_allocated * page_size, "Pages in use exist at exit in PagedAllocator");
		reset();
	}
};
