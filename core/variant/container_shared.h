#pragma once

// What the shared blocks of Array and Dictionary have in common: their handle count, and the
// guard that stops walks into nested containers (hashing, key equality, deep copies) from going
// round a container that holds itself.

#include "core/typedefs.h"

#include <atomic>

// The number of handles on a block. It is never raised again once it has fallen to 0, so a block
// that is being destroyed cannot be revived by a handle copied at the same moment.
class ContainerRefCount {
	std::atomic<uint32_t> count{ 1 };

public:
	// False (nothing taken) when the count is already 0.
	bool ref() {
		uint32_t cur = count.load(std::memory_order_acquire);
		do {
			if (cur == 0) {
				return false;
			}
		} while (!count.compare_exchange_weak(cur, cur + 1, std::memory_order_acq_rel, std::memory_order_acquire));
		return true;
	}
	// True when this was the last reference.
	bool unref() { return count.fetch_sub(1, std::memory_order_acq_rel) == 1; }
	uint32_t get() const { return count.load(std::memory_order_acquire); }
};

// The containers a walk is inside of, per thread and per kind of walk. Meeting one of them again
// means the data contains itself. The recursion count alone would stop such a walk only 100
// levels down, and a container that holds itself twice would cost 2^100 steps to get there.
enum ContainerWalkKind {
	CONTAINER_WALK_HASH,
	CONTAINER_WALK_EQUAL,
	CONTAINER_WALK_DUPLICATE,
	CONTAINER_WALK_MAX
};

// One level of a walk, popped when it goes out of scope. A step names one block (hashing, copying)
// or a pair of blocks (equality: the same pair met again is assumed equal, which is sound for
// containers compared element by element). A copy records the container being built, so that the
// copy of a container that holds itself holds itself in the same places.
class ContainerWalkStep {
	struct Entry {
		const void *a;
		const void *b;
		void *copy;
	};
	// Deep enough for a walk to its depth limit, with room for walks started inside another
	// (a key lookup while comparing dictionaries); a full path only stops recording.
	static constexpr int PATH_MAX = 256;
	struct Path {
		Entry entries[PATH_MAX];
		int size; // Zero from the start: thread-local storage is zero-initialised.
	};
	static inline thread_local Path paths[CONTAINER_WALK_MAX];

	Path &path;
	const Entry *earlier = nullptr;
	bool pushed = false;

public:
	ContainerWalkStep(ContainerWalkKind p_kind, const void *p_a, const void *p_b = nullptr, void *p_copy = nullptr)
		: path(paths[p_kind]) {
		for (int i = path.size - 1; i >= 0; i--) {
			if (path.entries[i].a == p_a && path.entries[i].b == p_b) {
				earlier = &path.entries[i];
				return;
			}
		}
		if (path.size < PATH_MAX) {
			path.entries[path.size++] = { p_a, p_b, p_copy };
			pushed = true;
		}
	}
	~ContainerWalkStep() {
		if (pushed) {
			path.size--;
		}
	}

	// Whether the walk has been here before, on the way down to this step.
	bool is_cycle() const { return earlier != nullptr; }
	// The copy recorded when the walk was here before.
	void *get_earlier_copy() const { return earlier ? earlier->copy : nullptr; }

	ContainerWalkStep(const ContainerWalkStep &) = delete;
	ContainerWalkStep &operator=(const ContainerWalkStep &) = delete;
};
