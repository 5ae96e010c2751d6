#pragma once

// One platform thread, started with a function and a pointer of user data and later waited for.
// Also keeps two process-wide identities: the main thread's ID and, per thread, the caller's ID,
// with which other code checks that it runs on the thread it expects.
//
// An object is either not started (id is the empty ID, no platform thread) or started (id names
// the thread, which stays joinable until wait_to_finish). The thread body never touches the
// object: it works from copies taken at start, so the owner may wait for or destroy the object at
// any moment (destroying a started object detaches its thread, with a warning).

#include "core/error_reporting/error_list.h"
#include "core/typedefs.h"

#include <thread>

class String;

class Thread {
public:
	typedef void (*Callback)(void *p_userdata);

	// The runtime library's hash of a platform thread identifier.
	typedef uint64_t ID;

	enum Priority {
		PRIORITY_LOW,
		PRIORITY_NORMAL,
		PRIORITY_HIGH
	};

	struct Settings {
		Priority priority;
		Settings()
			: priority(PRIORITY_NORMAL) {}
	};

	// Hooks the platform layer installs once at start-up, before any thread starts; each may be null.
	typedef Error (*PlatformSetNameFunc)(const String &p_name);
	typedef void (*PlatformSetPriorityFunc)(Priority p_priority);
	typedef void (*PlatformInitFunc)();
	typedef void (*PlatformTermFunc)();

private:
	static PlatformSetNameFunc set_name_func;
	static PlatformSetPriorityFunc set_priority_func;
	static PlatformInitFunc init_func;
	static PlatformTermFunc term_func;

	static const ID UNASSIGNED_ID;
	static const ID main_thread_id;
	static thread_local ID caller_id;

	ID id = UNASSIGNED_ID;
	std::thread thread;

	static ID _id_of(const std::thread::id &p_id);
	static void callback(Settings p_settings, Callback p_callback, void *p_userdata);

public:
	static void _set_platform_funcs(PlatformSetNameFunc p_set_name_func, PlatformSetPriorityFunc p_set_priority_func, PlatformInitFunc p_init_func = nullptr, PlatformTermFunc p_term_func = nullptr);

	// Starting a started object warns and detaches the thread it held.
	void start(Callback p_callback, void *p_user, const Settings &p_settings = Settings());
	// Blocks until the thread's body has returned. Refused (reported) from the thread itself;
	// nothing happens on an object that is not started.
	void wait_to_finish();

	_FORCE_INLINE_ ID get_id() const { return id; }
	_FORCE_INLINE_ bool is_started() const { return id != UNASSIGNED_ID; }

	// 0 on a thread that neither constructed a Thread nor was started by one.
	static _FORCE_INLINE_ ID get_caller_id() { return caller_id; }
	static _FORCE_INLINE_ ID get_main_id() { return main_thread_id; }

	// Names the calling thread; ERR_UNAVAILABLE when the platform installed no naming hook.
	static Error set_name(const String &p_name);

	Thread();
	~Thread();
	Thread(const Thread &) = delete;
	Thread &operator=(const Thread &) = delete;
};
