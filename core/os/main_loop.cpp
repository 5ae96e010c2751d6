#include "core/os/main_loop.h"

namespace {

struct NotificationConstant {
	const char *name;
	int value;
};

const NotificationConstant notification_constants[] = {
	{ "NOTIFICATION_OS_MEMORY_WARNING", MainLoop::NOTIFICATION_OS_MEMORY_WARNING },
	{ "NOTIFICATION_TRANSLATION_CHANGED", MainLoop::NOTIFICATION_TRANSLATION_CHANGED },
	{ "NOTIFICATION_WM_ABOUT", MainLoop::NOTIFICATION_WM_ABOUT },
	{ "NOTIFICATION_CRASH", MainLoop::NOTIFICATION_CRASH },
	{ "NOTIFICATION_OS_IME_UPDATE", MainLoop::NOTIFICATION_OS_IME_UPDATE },
	{ "NOTIFICATION_APPLICATION_RESUMED", MainLoop::NOTIFICATION_APPLICATION_RESUMED },
	{ "NOTIFICATION_APPLICATION_PAUSED", MainLoop::NOTIFICATION_APPLICATION_PAUSED },
	{ "NOTIFICATION_APPLICATION_FOCUS_IN", MainLoop::NOTIFICATION_APPLICATION_FOCUS_IN },
	{ "NOTIFICATION_APPLICATION_FOCUS_OUT", MainLoop::NOTIFICATION_APPLICATION_FOCUS_OUT },
	{ "NOTIFICATION_TEXT_SERVER_CHANGED", MainLoop::NOTIFICATION_TEXT_SERVER_CHANGED },
};
static_assert(sizeof(notification_constants) / sizeof(notification_constants[0]) == 10, "the main loop declares ten notifications");

} // namespace

void MainLoop::_bind_methods() {
	for (const NotificationConstant &constant : notification_constants) {
		ClassDB::bind_integer_constant(get_class_static(), StringName(), constant.name, constant.value);
	}
	ClassDB::add_signal(get_class_static(), MethodInfo("on_request_permissions_result", PropertyInfo(Variant::STRING, "permission"), PropertyInfo(Variant::BOOL, "granted")));

	QZVIRTUAL_BIND(_initialize, false);
	QZVIRTUAL_BIND(_physics_process, false, "delta");
	QZVIRTUAL_BIND(_process, false, "delta");
	QZVIRTUAL_BIND(_finalize, false);
}

void MainLoop::initialize() {
	if (startup_script.is_valid()) {
		set_script(Variant(startup_script.ptr()));
	}
	_qzvirtual__initialize_call();
}

bool MainLoop::physics_process(double p_time) {
	bool quit = false;
	_qzvirtual__physics_process_call(p_time, quit);
	return quit;
}

bool MainLoop::process(double p_time) {
	bool quit = false;
	_qzvirtual__process_call(p_time, quit);
	return quit;
}

void MainLoop::finalize() {
	_qzvirtual__finalize_call();
	if (get_script_instance()) {
		set_script(Variant());
	}
}
