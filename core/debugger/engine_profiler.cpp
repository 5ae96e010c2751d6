#include "core/debugger/engine_profiler.h"

#include "core/debugger/engine_debugger.h"

void EngineProfiler::_bind_methods() {
	QZVIRTUAL_BIND(_toggle, false, "enable", "options");
	QZVIRTUAL_BIND(_add_frame, false, "data");
	QZVIRTUAL_BIND(_tick, false, "frame_time", "process_time", "physics_time", "physics_frame_time");
}

void EngineProfiler::toggle(bool p_enable, const Array &p_opts) {
	_qzvirtual__toggle_call(p_enable, p_opts);
}

void EngineProfiler::add_frame(const Array &p_data) {
	_qzvirtual__add_frame_call(p_data);
}

void EngineProfiler::tick(double p_frame_time, double p_process_time, double p_physics_time, double p_physics_frame_time) {
	_qzvirtual__tick_call(p_frame_time, p_process_time, p_physics_time, p_physics_frame_time);
}

static void profiler_toggle(void *p_user, bool p_enable, const Array &p_opts) {
	static_cast<EngineProfiler *>(p_user)->toggle(p_enable, p_opts);
}

static void profiler_add(void *p_user, const Array &p_data) {
	static_cast<EngineProfiler *>(p_user)->add_frame(p_data);
}

static void profiler_tick(void *p_user, double p_frame_time, double p_process_time, double p_physics_time, double p_physics_frame_time) {
	static_cast<EngineProfiler *>(p_user)->tick(p_frame_time, p_process_time, p_physics_time, p_physics_frame_time);
}

Error EngineProfiler::bind(const String &p_name) {
	ERR_FAIL_COND_V(is_bound(), ERR_ALREADY_IN_USE);
	// Staying bound under a name another profiler holds would unregister that one on unbind.
	const bool taken = EngineDebugger::has_profiler(p_name);
	EngineDebugger::register_profiler(p_name, EngineDebugger::Profiler(this, &profiler_toggle, &profiler_add, &profiler_tick));
	if (taken) {
		return ERR_ALREADY_IN_USE;
	}
	bound_name = p_name;
	return OK;
}

Error EngineProfiler::unbind() {
	ERR_FAIL_COND_V(!is_bound(), ERR_UNCONFIGURED);
	EngineDebugger::unregister_profiler(bound_name);
	bound_name = String();
	return OK;
}

EngineProfiler::~EngineProfiler() {
	if (is_bound()) {
		unbind();
	}
}
