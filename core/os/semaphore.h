#pragma once

// A counting semaphore: a count guarded by a mutex, with a condition variable for waiters.
// `post` never blocks for long and never fails; `wait` blocks while the count is 0.

#include "core/typedefs.h"

#include <condition_variable>
#include <mutex>

class Semaphore {
	mutable std::mutex mutex;
	mutable std::condition_variable condition;
	mutable uint64_t count = 0;

public:
	// Raises the count and wakes one waiter.
	_FORCE_INLINE_ void post() const {
		std::lock_guard<std::mutex> lock(mutex);
		count++;
		condition.notify_one();
	}

	// Waits until the count is above 0, then lowers it.
	_FORCE_INLINE_ void wait() const {
		std::unique_lock<std::mutex> lock(mutex);
		while (!count) {
			condition.wait(lock);
		}
		count--;
	}

	// Lowers the count when it is above 0, without waiting; false when it was 0.
	_FORCE_INLINE_ bool try_wait() const {
		std::lock_guard<std::mutex> lock(mutex);
		if (!count) {
			return false;
		}
		count--;
		return true;
	}
};
