#include "core/os/memory.h"

#include "core/error_reporting/error_macros.h"

#include <atomic>
#include <cstdlib>

static std::atomic<uint64_t> mem_usage{ 0 };
static std::atomic<uint64_t> max_usage{ 0 };

// The reports name the allocator's own source lines: they are part of the messages users see
// and search for, so they stay fixed whatever this file looks like.
static constexpr const char *MEMORY_CPP = "core/os/memory.cpp";

void *operator new(size_t p_size, MemoryTag) noexcept {
	return Memory::alloc_static(p_size);
}

void operator delete(void *p_mem, MemoryTag) noexcept {
	Memory::free_static(p_mem);
}

static void raise_peak(uint64_t p_total) {
	uint64_t peak = max_usage.load();
	while (p_total > peak && !max_usage.compare_exchange_weak(peak, p_total)) {
	}
}

static _FORCE_INLINE_ void write_size(uint8_t *p_header, uint64_t p_bytes) {
	memcpy(p_header, &p_bytes, sizeof(p_bytes));
}

void *Memory::alloc_static(size_t p_bytes) {
	uint8_t *mem = p_bytes <= SIZE_MAX - HEADER_SIZE ? static_cast<uint8_t *>(malloc(p_bytes + HEADER_SIZE)) : nullptr;
	if (!mem) {
		print_error_report("alloc_static", MEMORY_CPP, 77, "Condition \"!mem\" is true. Returning: nullptr", "", false, ERR_REPORT_ERROR);
		return nullptr;
	}
	write_size(mem, p_bytes);
	raise_peak(mem_usage.fetch_add(p_bytes) + p_bytes);
	return mem + HEADER_SIZE;
}

void *Memory::realloc_static(void *p_ptr, size_t p_bytes) {
	if (p_ptr == nullptr) {
		return alloc_static(p_bytes);
	}
	uint8_t *mem = static_cast<uint8_t *>(p_ptr) - HEADER_SIZE;
	uint64_t old_size = block_size(p_ptr);
	if (p_bytes > old_size) {
		uint64_t diff = p_bytes - old_size;
		raise_peak(mem_usage.fetch_add(diff) + diff);
	} else {
		mem_usage.fetch_sub(old_size - p_bytes);
	}
	if (p_bytes == 0) {
		free(mem);
		return nullptr;
	}
	// The header already counts the new size: if the system reallocation fails, the old block
	// stays with its owner and a later free keeps the counters consistent.
	write_size(mem, p_bytes);
	uint8_t *moved = p_bytes <= SIZE_MAX - HEADER_SIZE ? static_cast<uint8_t *>(realloc(mem, p_bytes + HEADER_SIZE)) : nullptr;
	if (!moved) {
		print_error_report("realloc_static", MEMORY_CPP, 130, "Condition \"!mem\" is true. Returning: nullptr", "", false, ERR_REPORT_ERROR);
		return nullptr;
	}
	write_size(moved, p_bytes);
	return moved + HEADER_SIZE;
}

void Memory::free_static(void *p_ptr) {
	if (p_ptr == nullptr) {
		print_error_report("free_static", MEMORY_CPP, 148, "Condition \"p_ptr == nullptr\" is true.", "", false, ERR_REPORT_ERROR);
		return;
	}
	mem_usage.fetch_sub(block_size(p_ptr));
	free(static_cast<uint8_t *>(p_ptr) - HEADER_SIZE);
}

uint64_t Memory::get_static_usage() {
	return mem_usage.load();
}

uint64_t Memory::get_static_peak_usage() {
	return max_usage.load();
}

void memnew_arr_report_failure() {
	print_error_report("memnew_arr_template", "./core/os/memory.h", 146, "Condition \"!mem\" is true. Returning: failptr", "", false, ERR_REPORT_ERROR);
}
