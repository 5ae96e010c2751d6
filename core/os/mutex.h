#pragma once

// Process mutexes. `Mutex` is recursive: the thread that holds it may lock it again and must
// unlock as often. `BinaryMutex` is the plain form, for locks that are never re-entered. A failed
// system lock is a fatal system error of the runtime library, never a silent pass.

#include "core/typedefs.h"

#include <mutex>

template <typename StdMutexT>
class MutexImpl {
	mutable StdMutexT mutex;

public:
	_FORCE_INLINE_ void lock() const { mutex.lock(); }
	_FORCE_INLINE_ void unlock() const { mutex.unlock(); }
	_FORCE_INLINE_ bool try_lock() const { return mutex.try_lock(); }
};

using Mutex = MutexImpl<std::recursive_mutex>;
using BinaryMutex = MutexImpl<std::mutex>;

// Holds the lock for its scope.
template <typename MutexT>
class MutexLock {
	const MutexT &mutex;

public:
	_FORCE_INLINE_ explicit MutexLock(const MutexT &p_mutex)
		: mutex(p_mutex) { mutex.lock(); }
	_FORCE_INLINE_ ~MutexLock() { mutex.unlock(); }
	MutexLock(const MutexLock &) = delete;
	MutexLock &operator=(const MutexLock &) = delete;
};
