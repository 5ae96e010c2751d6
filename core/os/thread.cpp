#include "core/os/thread.h"

#include "core/error_reporting/error_macros.h"
#include "core/object/script_language.h"

#include <functional>
#include <system_error>

Thread::PlatformSetNameFunc Thread::set_name_func = nullptr;
Thread::PlatformSetPriorityFunc Thread::set_priority_func = nullptr;
Thread::PlatformInitFunc Thread::init_func = nullptr;
Thread::PlatformTermFunc Thread::term_func = nullptr;

const Thread::ID Thread::UNASSIGNED_ID = Thread::_id_of(std::thread::id());
// Static initialisation runs on the process's initial thread.
const Thread::ID Thread::main_thread_id = Thread::_id_of(std::this_thread::get_id());
thread_local Thread::ID Thread::caller_id = 0;

Thread::ID Thread::_id_of(const std::thread::id &p_id) {
	return std::hash<std::thread::id>()(p_id);
}

void Thread::_set_platform_funcs(PlatformSetNameFunc p_set_name_func, PlatformSetPriorityFunc p_set_priority_func, PlatformInitFunc p_init_func, PlatformTermFunc p_term_func) {
	set_name_func = p_set_name_func;
	set_priority_func = p_set_priority_func;
	init_func = p_init_func;
	term_func = p_term_func;
}

void Thread::callback(Settings p_settings, Callback p_callback, void *p_userdata) {
	caller_id = _id_of(std::this_thread::get_id());
	if (set_priority_func) {
		set_priority_func(p_settings.priority);
	}
	if (init_func) {
		init_func();
	}
	ScriptServer::thread_enter();
	p_callback(p_userdata);
	ScriptServer::thread_exit();
	if (term_func) {
		term_func();
	}
}

void Thread::start(Callback p_callback, void *p_user, const Settings &p_settings) {
	if (is_started()) {
		WARN_PRINT("A Thread object has been re-started without wait_to_finish() having been called on it. Please do so to ensure correct cleanup of the thread.");
		thread.detach();
		id = UNASSIGNED_ID;
	}
	// The runtime library signals a refused thread by exception; it must not escape the engine.
	try {
		thread = std::thread(&Thread::callback, p_settings, p_callback, p_user);
	} catch (const std::system_error &) {
		ERR_FAIL_MSG("The platform refused to create a thread.");
	}
	id = _id_of(thread.get_id());
}

void Thread::wait_to_finish() {
	ERR_FAIL_COND_MSG(id == get_caller_id(), "A Thread can't wait for itself to finish.");
	if (!thread.joinable()) {
		return;
	}
	thread.join();
	id = UNASSIGNED_ID;
}

Error Thread::set_name(const String &p_name) {
	if (set_name_func) {
		return set_name_func(p_name);
	}
	return ERR_UNAVAILABLE;
}

Thread::Thread() {
	caller_id = _id_of(std::this_thread::get_id());
}

Thread::~Thread() {
	if (is_started()) {
		WARN_PRINT("A Thread object has been destroyed without wait_to_finish() having been called on it. Please do so to ensure correct cleanup of the thread.");
		thread.detach();
	}
}
