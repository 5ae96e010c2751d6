#pragma once

// Owners of one kind of object by RID. A slot is reserved (allocate_rid, callable from any
// thread for the locking variant), then built (initialize_rid) or reserved and built at once
// (make_rid). An RID's low 32 bits are the slot, the high 32 bits a validator drawn from a
// process-wide counter, so a freed or foreign RID never resolves. Slots live in chunks that
// never move, so a pointer from get_or_null stays valid until that RID is freed.

#include "core/error_reporting/error_macros.h"
#include "core/os/memory.h"
#include "core/os/mutex.h"
#include "core/string/print_string.h"
#include "core/templates/local_vector.h"
#include "core/templates/rid.h"

#include <atomic>
#include <new>
#include <utility>

class RID_AllocBase {
	static std::atomic<uint64_t> base_id;

protected:
	static uint32_t _next_validator() { return uint32_t((base_id.fetch_add(1) + 1) & 0x7FFFFFFF); }
};

template <typename T, bool THREAD_SAFE = false>
class RID_Alloc : public RID_AllocBase {
	// Top bit of a validator: reserved, not yet built.
	static constexpr uint32_t UNINITIALIZED = 0x80000000;
	static constexpr uint32_t FREE = 0xFFFFFFFF;

	struct Slot {
		alignas(T) unsigned char data[sizeof(T)];
		uint32_t validator = FREE;
	};

	LocalVector<Slot *> chunks;
	LocalVector<uint32_t> free_slots;
	uint32_t elements_in_chunk;
	uint32_t capacity = 0;
	uint32_t alloc_count = 0;
	const char *description = nullptr;
	mutable BinaryMutex mutex;

	void _lock() const {
		if constexpr (THREAD_SAFE) {
			mutex.lock();
		}
	}
	void _unlock() const {
		if constexpr (THREAD_SAFE) {
			mutex.unlock();
		}
	}

	Slot *_slot(RID p_rid) const {
		const uint32_t index = p_rid.get_local_index();
		if (p_rid.is_null() || index >= capacity) {
			return nullptr;
		}
		return &chunks[index / elements_in_chunk][index % elements_in_chunk];
	}

	RID _reserve() {
		if (free_slots.is_empty()) {
			Slot *chunk = memnew_arr(Slot, elements_in_chunk);
			chunks.push_back(chunk);
			for (uint32_t i = 0; i < elements_in_chunk; i++) {
				free_slots.push_back(capacity + elements_in_chunk - 1 - i);
			}
			capacity += elements_in_chunk;
		}
		const uint32_t index = free_slots[free_slots.size() - 1];
		free_slots.resize(free_slots.size() - 1);
		const uint32_t validator = _next_validator();
		chunks[index / elements_in_chunk][index % elements_in_chunk].validator = validator | UNINITIALIZED;
		alloc_count++;
		return RID::from_uint64((uint64_t(validator) << 32) | index);
	}

	// The built object of p_rid, or null (reporting a reserved, unbuilt one).
	T *_get(RID p_rid) const {
		Slot *slot = _slot(p_rid);
		if (!slot) {
			return nullptr;
		}
		const uint32_t validator = uint32_t(p_rid.get_id() >> 32);
		if (slot->validator == (validator | UNINITIALIZED)) {
			ERR_PRINT("Attempting to use an uninitialized RID");
			return nullptr;
		}
		if (slot->validator != validator) {
			return nullptr;
		}
		return reinterpret_cast<T *>(slot->data);
	}

public:
	RID allocate_rid() {
		_lock();
		RID rid = _reserve();
		_unlock();
		return rid;
	}

	template <typename... A>
	void initialize_rid(RID p_rid, A &&...p_args) {
		_lock();
		Slot *slot = _slot(p_rid);
		if (!slot) {
			_unlock();
			ERR_FAIL_COND(!slot);
		}
		const uint32_t validator = uint32_t(p_rid.get_id() >> 32);
		if (slot->validator == validator) {
			_unlock();
			ERR_FAIL_MSG("Initializing already initialized RID");
		}
		if (slot->validator != (validator | UNINITIALIZED)) {
			_unlock();
			ERR_FAIL_MSG("Attempting to initialize the wrong RID");
		}
		new (slot->data) T(std::forward<A>(p_args)...);
		slot->validator = validator;
		_unlock();
	}

	template <typename... A>
	RID make_rid(A &&...p_args) {
		RID rid = allocate_rid();
		initialize_rid(rid, std::forward<A>(p_args)...);
		return rid;
	}

	T *get_or_null(RID p_rid) const {
		_lock();
		T *object = _get(p_rid);
		_unlock();
		return object;
	}

	bool owns(RID p_rid) const {
		_lock();
		Slot *slot = _slot(p_rid);
		const bool owned = slot && (slot->validator & 0x7FFFFFFF) == uint32_t(p_rid.get_id() >> 32) && slot->validator != FREE;
		_unlock();
		return owned;
	}

	// Destroys the object (if built) and frees the slot.
	void free(RID p_rid) {
		_lock();
		Slot *slot = _slot(p_rid);
		const uint32_t validator = uint32_t(p_rid.get_id() >> 32);
		if (!slot || slot->validator == FREE || (slot->validator & 0x7FFFFFFF) != validator) {
			_unlock();
			ERR_FAIL_MSG("Attempted to free an uninitialized or invalid RID");
		}
		if (!(slot->validator & UNINITIALIZED)) {
			reinterpret_cast<T *>(slot->data)->~T();
		}
		slot->validator = FREE;
		free_slots.push_back(p_rid.get_local_index());
		alloc_count--;
		_unlock();
	}

	uint32_t get_rid_count() const { return alloc_count; }

	// The RIDs in use, built or not.
	LocalVector<RID> get_owned_list() const {
		LocalVector<RID> owned;
		_lock();
		for (uint32_t i = 0; i < capacity; i++) {
			const uint32_t validator = chunks[i / elements_in_chunk][i % elements_in_chunk].validator;
			if (validator != FREE) {
				owned.push_back(RID::from_uint64((uint64_t(validator & 0x7FFFFFFF) << 32) | i));
			}
		}
		_unlock();
		return owned;
	}

	void set_description(const char *p_description) { description = p_description; }

	explicit RID_Alloc(uint32_t p_target_chunk_bytes = 65536)
		: elements_in_chunk(MAX(1u, uint32_t(p_target_chunk_bytes / sizeof(T)))) {}

	// Objects still held are reported as leaks and destroyed.
	~RID_Alloc() {
		if (alloc_count) {
			print_error(String("ERROR: ") + itos(alloc_count) + " RID allocations of type '" + (description ? description : "") + "' were leaked at exit.");
		}
		for (uint32_t i = 0; i < capacity; i++) {
			Slot &slot = chunks[i / elements_in_chunk][i % elements_in_chunk];
			if (slot.validator != FREE && !(slot.validator & UNINITIALIZED)) {
				reinterpret_cast<T *>(slot.data)->~T();
			}
		}
		for (Slot *chunk : chunks) {
			memdelete_arr(chunk);
		}
	}

	RID_Alloc(const RID_Alloc &) = delete;
	RID_Alloc &operator=(const RID_Alloc &) = delete;
};
