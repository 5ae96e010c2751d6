#pragma once

// What the 2D and 3D thread wrappers share: the wrapped server, its command queue, the server
// thread and the frame protocol. Each wrapper expands its interface's operation table into
// overrides that call the routing helpers below by the row's kind.
//
// Invariant: the wrapped server never runs on two threads at once. `server_lock` (recursive) is
// held by whichever thread runs the wrapped server: the server thread for each flush and each
// step, the main thread from `sync` until the next `step` or `finish` (the frame window, in which
// routed calls from the main thread flush the queue and run inline), and any caller of a
// main-thread-only operation or of a locked direct operation. In same-thread mode the
// constructing thread is the server thread: routed calls from elsewhere are queued for it and
// main-thread-only calls are its own, so no lock is taken (direct operations run where they are
// called in both modes, as their kind says).

#include "core/error_reporting/error_macros.h"
#include "core/os/mutex.h"
#include "core/os/semaphore.h"
#include "core/os/thread.h"
#include "core/templates/command_queue_mt.h"

#include <atomic>
#include <cstring>
#include <thread>
#include <type_traits>

// The neutral answer of a refused main-thread-only call, and the report that names it as code.
#define PHYS_REFUSAL(m_value) "Condition \"main_thread != Thread::get_caller_id()\" is true. Returning: " m_value
template <typename R>
struct PhysicsWrapDefault;
template <>
struct PhysicsWrapDefault<bool> {
	static constexpr const char *report = PHYS_REFUSAL("false");
	static bool value() { return false; }
};
template <>
struct PhysicsWrapDefault<int> {
	static constexpr const char *report = PHYS_REFUSAL("0");
	static int value() { return 0; }
};
template <typename T>
struct PhysicsWrapDefault<T *> {
	static constexpr const char *report = PHYS_REFUSAL("nullptr");
	static T *value() { return nullptr; }
};

constexpr bool physics_names_equal(const char *p_a, const char *p_b) {
	return *p_a == *p_b && (*p_a == '\0' || physics_names_equal(p_a + 1, p_b + 1));
}

template <typename S>
class PhysicsWrapMT : public S {
protected:
	S *wrapped = nullptr;
	mutable CommandQueueMT queue;
	const bool separate_thread;
	// Constructed before main_thread is read: constructing a Thread gives the calling thread its id.
	Thread server_thread;
	const Thread::ID main_thread;
	// The thread that owns the wrapped server outside the frame window: the constructing thread
	// in same-thread mode, the server thread once it runs in separate mode, else none (0).
	std::atomic<Thread::ID> server_thread_id{ 0 };
	std::atomic<bool> exit_requested{ false };
	std::atomic<bool> thread_started{ false };
	std::atomic<bool> main_owns_server{ false };
	Semaphore step_done;
	bool first_sync = true;
	mutable Mutex server_lock;

	// True when the caller may run the wrapped server itself (after flushing what is queued).
	bool _caller_owns_server() const {
		const Thread::ID caller = Thread::get_caller_id();
		const Thread::ID owner = server_thread_id.load(std::memory_order_acquire);
		if (owner != 0 && caller == owner) {
			return true;
		}
		if (!separate_thread) {
			return false;
		}
		// The frame window, or no server thread to wait for (before init or after finish).
		return (caller == main_thread && main_owns_server.load(std::memory_order_acquire)) || !thread_started.load(std::memory_order_acquire);
	}

	// Holds server_lock in separate mode; in same-thread mode only the constructing thread runs
	// the wrapped server's routed and main-thread-only operations, so there is nothing to exclude.
	class ServerLock {
		const PhysicsWrapMT *wrap;

	public:
		explicit ServerLock(const PhysicsWrapMT *p_wrap)
			: wrap(p_wrap) {
			if (wrap->separate_thread) {
				wrap->server_lock.lock();
			}
		}
		~ServerLock() {
			if (wrap->separate_thread) {
				wrap->server_lock.unlock();
			}
		}
	};

	void _flush_pending() const {
		if (queue.has_commands()) {
			queue.flush_all();
		}
	}

	void _flush_locked() const {
		ServerLock lock(this);
		_flush_pending();
	}

	template <typename M, typename... A>
	decltype(auto) _run_locked(M p_method, A &&...p_args) const {
		ServerLock lock(this);
		_flush_pending();
		return (wrapped->*p_method)(std::forward<A>(p_args)...);
	}

	// Queued: runs now when the caller owns the server, else is pushed and the caller goes on.
	template <typename M, typename... A>
	void _queue(M p_method, A &&...p_args) const {
		if (_caller_owns_server()) {
			_run_locked(p_method, std::forward<A>(p_args)...);
		} else {
			queue.push(wrapped, p_method, std::forward<A>(p_args)...);
		}
	}

	// Queued and waited for: the caller blocks until the server thread has run it.
	template <typename R, typename M, typename... A>
	R _result(M p_method, A &&...p_args) const {
		if (_caller_owns_server()) {
			return _run_locked(p_method, std::forward<A>(p_args)...);
		}
		R result{};
		queue.push_and_ret(wrapped, p_method, std::forward<A>(p_args)..., &result);
		return result;
	}

	template <typename M, typename... A>
	void _sync(M p_method, A &&...p_args) const {
		if (_caller_owns_server()) {
			_run_locked(p_method, std::forward<A>(p_args)...);
		} else {
			queue.push_and_sync(wrapped, p_method, std::forward<A>(p_args)...);
		}
	}

	// Main-thread only: no flush, but never while the server thread runs the wrapped server.
	template <typename M, typename... A>
	decltype(auto) _main(M p_method, A &&...p_args) const {
		ServerLock lock(this);
		return (wrapped->*p_method)(std::forward<A>(p_args)...);
	}

	// Direct: on the calling thread; the few direct queries that read the simulation take the lock.
	template <bool LOCKED, typename M, typename... A>
	decltype(auto) _direct(M p_method, A &&...p_args) const {
		if constexpr (LOCKED) {
			ServerLock lock(this);
			return (wrapped->*p_method)(std::forward<A>(p_args)...);
		} else {
			return (wrapped->*p_method)(std::forward<A>(p_args)...);
		}
	}

	void _release_frame_window() {
		if (main_owns_server.exchange(false, std::memory_order_acq_rel)) {
			server_lock.unlock();
		}
	}

	static void _thread_entry(void *p_self) {
		static_cast<PhysicsWrapMT *>(p_self)->_run_server_thread();
	}

	void _run_server_thread() {
		{
			MutexLock<Mutex> lock(server_lock);
			server_thread_id.store(Thread::get_caller_id(), std::memory_order_release);
			wrapped->init();
			exit_requested.store(false, std::memory_order_relaxed);
			thread_started.store(true, std::memory_order_release);
		}
		while (!exit_requested.load(std::memory_order_acquire)) {
			queue.wait_for_commands();
			_flush_locked();
		}
		MutexLock<Mutex> lock(server_lock);
		queue.flush_all();
		wrapped->finish();
		server_thread_id.store(0, std::memory_order_release);
		thread_started.store(false, std::memory_order_release);
	}

	void _step_on_server_thread(float p_step) {
		wrapped->step(p_step);
		step_done.post();
	}

	void _request_exit() { exit_requested.store(true, std::memory_order_release); }

public:
	void init() override {
		if (!separate_thread) {
			wrapped->init();
			return;
		}
		server_thread.start(&PhysicsWrapMT::_thread_entry, this);
		while (!thread_started.load(std::memory_order_acquire)) {
			std::this_thread::yield();
		}
	}

	void step(float p_step) override {
		if (!separate_thread) {
			_flush_pending();
			wrapped->step(p_step);
			return;
		}
		_release_frame_window();
		if (thread_started.load(std::memory_order_acquire)) {
			queue.push(this, &PhysicsWrapMT::_step_on_server_thread, p_step);
		} else {
			MutexLock<Mutex> lock(server_lock);
			queue.flush_all();
			wrapped->step(p_step);
		}
	}

	void sync() override {
		if (!separate_thread) {
			wrapped->sync();
			return;
		}
		if (first_sync) {
			first_sync = false;
		} else if (thread_started.load(std::memory_order_acquire)) {
			step_done.wait();
		}
		server_lock.lock();
		if (main_owns_server.exchange(true, std::memory_order_acq_rel)) {
			server_lock.unlock(); // Already inside the window: keep one hold.
		}
		wrapped->sync();
	}

	void finish() override {
		_release_frame_window();
		if (!server_thread.is_started()) {
			// Run what other threads queued first, so no waiter is left blocked.
			ServerLock lock(this);
			queue.flush_all();
			wrapped->finish();
			return;
		}
		queue.push(this, &PhysicsWrapMT::_request_exit);
		server_thread.wait_to_finish();
	}

	S *get_wrapped() const { return wrapped; }
	bool is_separate_thread() const { return separate_thread; }

	PhysicsWrapMT(S *p_wrapped, bool p_separate_thread)
		: wrapped(p_wrapped), queue(p_separate_thread), separate_thread(p_separate_thread), main_thread(Thread::get_caller_id()) {
		if (!separate_thread) {
			server_thread_id.store(main_thread, std::memory_order_relaxed);
		}
	}

	// A server thread still running is finished first: it would otherwise outlive the wrapped server.
	~PhysicsWrapMT() override {
		if (server_thread.is_started()) {
			finish();
		}
		_release_frame_window();
		memdelete(wrapped);
	}
};

// Expansion of one table row into a wrapper override; m_defaults names the wrapper's table of
// refusal answers. BASE rows keep the interface's own code; LIFE rows are the template's.
#define PHYS_WRAP_OVERRIDE(kind, R, name, qual, reg, pos, script, defs, args) PHYS_CAT(PHYS_WRAP_, kind)(R, name, qual, args)
#define PHYS_WRAP_BASE(R, name, qual, args)
#define PHYS_WRAP_LIFE(R, name, qual, args)
#define PHYS_WRAP_DIRECT(R, name, qual, args)                                                                          \
	R name(PHYS_PARAMS(args)) qual override {                                                                            \
		return this->template _direct<physics_names_equal(#name, "body_collide_shape")>(&WrappedServer::name PHYS_ARGS_AFTER(args)); \
	}
#define PHYS_WRAP_QUEUE(R, name, qual, args) \
	R name(PHYS_PARAMS(args)) qual override { this->_queue(&WrappedServer::name PHYS_ARGS_AFTER(args)); }
#define PHYS_WRAP_RESULT(R, name, qual, args) \
	R name(PHYS_PARAMS(args)) qual override { return this->template _result<std::decay_t<R>>(&WrappedServer::name PHYS_ARGS_AFTER(args)); }
#define PHYS_WRAP_SYNC(R, name, qual, args) \
	R name(PHYS_PARAMS(args)) qual override { this->_sync(&WrappedServer::name PHYS_ARGS_AFTER(args)); }
#define PHYS_WRAP_MAIN(R, name, qual, args)                                                                          \
	R name(PHYS_PARAMS(args)) qual override {                                                                          \
		if (unlikely(this->main_thread != Thread::get_caller_id())) {                                                  \
			print_error_report_message(FUNCTION_STR, __FILE__, __LINE__, PhysicsWrapDefault<std::decay_t<R>>::report, ""); \
			return PhysicsWrapDefault<std::decay_t<R>>::value();                                                       \
		}                                                                                                              \
		return this->_main(&WrappedServer::name PHYS_ARGS_AFTER(args));                                                \
	}

// ", p_a, p_b" for an args column, nothing for none.
#define PHYS_ARG_AFTER(T, n) , p_##n
#define PHYS_ARGS_AFTER(args) PHYS_EACH_ARG(PHYS_ARG_AFTER, PHYS_NOTHING, args)
