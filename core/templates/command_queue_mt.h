#pragma once

// Carries method calls from any thread to the one thread that runs a server.
//
// Each call becomes a command object constructed in place in one byte buffer, behind a 64-bit
// size word; flushing runs the commands in the order they were queued and destroys them. Calls
// that return a value or must finish first park their caller on one of 8 synchronisation slots
// until the flushing thread has run the command. Invariants: the buffer only ever holds whole
// records, each command starting 8-byte aligned; a slot is in use from the moment a caller takes
// it until that caller's wait has returned; a command runs exactly once.
//
// The flush swaps the filled buffer out under the queue lock and runs the commands without
// holding it, so a command may push into its own queue: a plain push is queued for the next
// flush, and a call that would wait runs at once, since its caller is the flushing thread.

#include "core/error_reporting/error_macros.h"
#include "core/os/mutex.h"
#include "core/os/semaphore.h"
#include "core/templates/local_vector.h"

#include <atomic>
#include <new>
#include <tuple>
#include <type_traits>
#include <utility>

class CommandQueueMT {
	struct SyncSemaphore {
		Semaphore sem;
		// Set by the taking caller under the queue lock, cleared by it after its wait without
		// the lock, so it must be atomic.
		std::atomic<bool> in_use;
		SyncSemaphore()
			: in_use(false) {}
	};

	struct CommandBase {
		virtual void call() = 0;
		virtual void post() {}
		virtual ~CommandBase() {}
	};

	struct SyncCommand : public CommandBase {
		SyncSemaphore *sync_sem = nullptr;
		virtual void post() override { sync_sem->sem.post(); }
	};

	// The arguments a method receives, stored as decayed copies of its parameter types so that
	// nothing refers back into the caller's frame once push returns.
	template <typename M>
	struct MethodArgs;
	template <typename T, typename R, typename... P>
	struct MethodArgs<R (T::*)(P...)> {
		typedef std::tuple<std::decay_t<P>...> Stored;
	};
	template <typename T, typename R, typename... P>
	struct MethodArgs<R (T::*)(P...) const> {
		typedef std::tuple<std::decay_t<P>...> Stored;
	};

	template <typename T, typename M, typename Stored, size_t... I>
	static _FORCE_INLINE_ decltype(auto) _invoke(T *p_instance, M p_method, Stored &p_args, std::index_sequence<I...>) {
		return (p_instance->*p_method)(std::get<I>(p_args)...);
	}

	template <typename T, typename M>
	struct Command : public CommandBase {
		typedef typename MethodArgs<M>::Stored Stored;
		T *instance;
		M method;
		Stored args;
		template <typename... A>
		Command(T *p_instance, M p_method, A &&...p_args)
			: instance(p_instance), method(p_method), args(std::forward<A>(p_args)...) {}
		virtual void call() override {
			_invoke(instance, method, args, std::make_index_sequence<std::tuple_size<Stored>::value>());
		}
	};

	template <typename T, typename M, typename R>
	struct CommandRet : public SyncCommand {
		typedef typename MethodArgs<M>::Stored Stored;
		T *instance;
		M method;
		Stored args;
		R *ret;
		template <typename... A>
		CommandRet(T *p_instance, M p_method, R *r_ret, A &&...p_args)
			: instance(p_instance), method(p_method), args(std::forward<A>(p_args)...), ret(r_ret) {}
		virtual void call() override {
			*ret = _invoke(instance, method, args, std::make_index_sequence<std::tuple_size<Stored>::value>());
		}
	};

	template <typename T, typename M>
	struct CommandSync : public SyncCommand {
		typedef typename MethodArgs<M>::Stored Stored;
		T *instance;
		M method;
		Stored args;
		template <typename... A>
		CommandSync(T *p_instance, M p_method, A &&...p_args)
			: instance(p_instance), method(p_method), args(std::forward<A>(p_args)...) {}
		virtual void call() override {
			_invoke(instance, method, args, std::make_index_sequence<std::tuple_size<Stored>::value>());
		}
	};

	static constexpr uint32_t SYNC_SEMAPHORES = 8;
	static constexpr uint32_t SIZE_WORD = sizeof(uint64_t);

	LocalVector<uint8_t> command_mem;
	SyncSemaphore sync_sems[SYNC_SEMAPHORES];
	BinaryMutex mutex;
	Semaphore *sync = nullptr;

	// The buffer being run by a flush, swapped with command_mem so both keep their capacity.
	LocalVector<uint8_t> flush_mem;
	// Serialises flushes.
	BinaryMutex flush_mutex;
	// Whether command_mem holds a record; written under the queue lock, read without it.
	std::atomic<bool> pending{ false };
	// The queue the calling thread is flushing right now, if any.
	static thread_local const CommandQueueMT *flushing;

	_FORCE_INLINE_ bool _is_flushing_thread() const { return flushing == this; }

	// Appends a record (size word, then the command); the queue lock must be held.
	template <typename CMD, typename... A>
	CMD *_allocate(A &&...p_args) {
		static_assert(alignof(CMD) <= SIZE_WORD, "commands are placed 8-byte aligned");
		constexpr uint64_t cmd_size = (sizeof(CMD) + SIZE_WORD - 1) & ~uint64_t(SIZE_WORD - 1);
		uint32_t at = command_mem.size();
		command_mem.resize(at + SIZE_WORD + uint32_t(cmd_size));
		memcpy(&command_mem[at], &cmd_size, SIZE_WORD);
		pending.store(true, std::memory_order_release);
		return new (&command_mem[at + SIZE_WORD]) CMD(std::forward<A>(p_args)...);
	}

	// Takes a free synchronisation slot, polling every millisecond while all are in use.
	SyncSemaphore *_alloc_sync_sem();
	void _wake_consumer() {
		if (sync) {
			sync->post();
		}
	}
	void _flush();

	template <typename T, typename M, typename R, typename Args, size_t... I>
	void _push_and_ret(T *p_instance, M p_method, R *r_ret, Args &&p_args, std::index_sequence<I...>) {
		if (_is_flushing_thread()) {
			*r_ret = (p_instance->*p_method)(std::get<I>(std::move(p_args))...);
			return;
		}
		SyncSemaphore *ss = _alloc_sync_sem();
		mutex.lock();
		CommandRet<T, M, R> *cmd = _allocate<CommandRet<T, M, R>>(p_instance, p_method, r_ret, std::get<I>(std::move(p_args))...);
		cmd->sync_sem = ss;
		mutex.unlock();
		_wake_consumer();
		ss->sem.wait();
		ss->in_use.store(false, std::memory_order_release);
	}

public:
	// Queues (p_instance->*p_method)(p_args...) and returns at once.
	template <typename T, typename M, typename... Args>
	void push(T *p_instance, M p_method, Args &&...p_args) {
		mutex.lock();
		_allocate<Command<T, M>>(p_instance, p_method, std::forward<Args>(p_args)...);
		mutex.unlock();
		_wake_consumer();
	}

	// Queues the call and waits until it has run; the last argument is the pointer that
	// receives the result: push_and_ret(obj, &C::m, a, b, &result).
	template <typename T, typename M, typename... Args>
	void push_and_ret(T *p_instance, M p_method, Args &&...p_args) {
		static_assert(sizeof...(Args) >= 1, "push_and_ret needs a result pointer");
		constexpr size_t N = sizeof...(Args) - 1;
		auto all = std::forward_as_tuple(std::forward<Args>(p_args)...);
		auto r_ret = std::get<N>(all);
		static_assert(std::is_pointer<decltype(r_ret)>::value, "the last argument of push_and_ret is the result pointer");
		_push_and_ret(p_instance, p_method, r_ret, std::move(all), std::make_index_sequence<N>());
	}

	// Queues the call and waits until it has run.
	template <typename T, typename M, typename... Args>
	void push_and_sync(T *p_instance, M p_method, Args &&...p_args) {
		if (_is_flushing_thread()) {
			(p_instance->*p_method)(std::forward<Args>(p_args)...);
			return;
		}
		SyncSemaphore *ss = _alloc_sync_sem();
		mutex.lock();
		CommandSync<T, M> *cmd = _allocate<CommandSync<T, M>>(p_instance, p_method, std::forward<Args>(p_args)...);
		cmd->sync_sem = ss;
		mutex.unlock();
		_wake_consumer();
		ss->sem.wait();
		ss->in_use.store(false, std::memory_order_release);
	}

	// Whether a command waits for a flush; a push made at the same moment by another thread may or
	// may not be seen.
	bool has_commands() const { return pending.load(std::memory_order_acquire); }
	// Runs every command queued so far, on the calling thread. Commands queued while it runs
	// wait for the next flush; a flush of this queue from inside one of its commands does nothing.
	void flush_all() { _flush(); }
	// Waits for the wake-up semaphore once, then flushes.
	void wait_and_flush();
	// Waits for the wake-up semaphore once without flushing, for a consumer that takes a lock of
	// its own around each flush.
	void wait_for_commands();

	// With p_sync, every push posts a wake-up semaphore for wait_and_flush.
	explicit CommandQueueMT(bool p_sync = false);
	~CommandQueueMT();
	CommandQueueMT(const CommandQueueMT &) = delete;
	CommandQueueMT &operator=(const CommandQueueMT &) = delete;
};
