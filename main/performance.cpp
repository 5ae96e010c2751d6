#include "main/performance.h"

#include "core/config/engine.h"
#include "core/io/resource.h"
#include "core/object/message_queue.h"
#include "core/os/os.h"
#include "core/templates/local_vector.h"
#include "core/variant/array.h"

Performance *Performance::singleton = nullptr;

void Performance::_bind_methods() {
	ClassDB::bind_method(D_METHOD("get_monitor", "monitor"), &Performance::get_monitor);
	ClassDB::bind_method(D_METHOD("add_custom_monitor", "id", "callable", "arguments"), &Performance::add_custom_monitor, DEFVAL(Array()));
	ClassDB::bind_method(D_METHOD("remove_custom_monitor", "id"), &Performance::remove_custom_monitor);
	ClassDB::bind_method(D_METHOD("has_custom_monitor", "id"), &Performance::has_custom_monitor);
	ClassDB::bind_method(D_METHOD("get_custom_monitor", "id"), &Performance::get_custom_monitor);
	ClassDB::bind_method(D_METHOD("get_monitor_modification_time"), &Performance::get_monitor_modification_time);
	ClassDB::bind_method(D_METHOD("get_custom_monitor_names"), &Performance::get_custom_monitor_names);

	static const char *const names[] = {
		"TIME_FPS",
		"TIME_PROCESS",
		"TIME_PHYSICS_PROCESS",
		"MEMORY_STATIC",
		"MEMORY_STATIC_MAX",
		"MEMORY_MESSAGE_BUFFER_MAX",
		"OBJECT_COUNT",
		"OBJECT_RESOURCE_COUNT",
		"OBJECT_NODE_COUNT",
		"OBJECT_ORPHAN_NODE_COUNT",
		"RENDER_TOTAL_OBJECTS_IN_FRAME",
		"RENDER_TOTAL_PRIMITIVES_IN_FRAME",
		"RENDER_TOTAL_DRAW_CALLS_IN_FRAME",
		"RENDER_VIDEO_MEM_USED",
		"RENDER_TEXTURE_MEM_USED",
		"RENDER_BUFFER_MEM_USED",
		"PHYSICS_2D_ACTIVE_OBJECTS",
		"PHYSICS_2D_COLLISION_PAIRS",
		"PHYSICS_2D_ISLAND_COUNT",
		"PHYSICS_3D_ACTIVE_OBJECTS",
		"PHYSICS_3D_COLLISION_PAIRS",
		"PHYSICS_3D_ISLAND_COUNT",
		"AUDIO_OUTPUT_LATENCY",
		"MONITOR_MAX",
	};
	static_assert(sizeof(names) / sizeof(names[0]) == MONITOR_MAX + 1, "one constant name per monitor");
	for (int i = 0; i <= MONITOR_MAX; i++) {
		ClassDB::bind_integer_constant(get_class_static(), "Monitor", names[i], i);
	}
}

double Performance::get_monitor(Monitor p_monitor) const {
	switch (p_monitor) {
		case TIME_FPS:
			return Engine::get_singleton()->get_frames_per_second();
		case TIME_PROCESS:
			return process_time;
		case TIME_PHYSICS_PROCESS:
			return physics_process_time;
		case MEMORY_STATIC:
			return double(OS::get_singleton()->get_static_memory_usage());
		case MEMORY_STATIC_MAX:
			return double(OS::get_singleton()->get_static_memory_peak_usage());
		case MEMORY_MESSAGE_BUFFER_MAX:
			return MessageQueue::get_singleton() ? double(MessageQueue::get_singleton()->get_max_used_bytes()) : 0.0;
		case OBJECT_COUNT:
			return double(ObjectDB::get_object_count());
		case OBJECT_RESOURCE_COUNT:
			return double(LoadedResourceCache::get_cached_count());
		default:
			// The node counts and the rendering, physics and audio figures read 0 while the scene
			// tree and those servers are absent from this build; values outside the table too.
			return 0.0;
	}
}

void Performance::add_custom_monitor(const StringName &p_id, const Callable &p_callable, const Array &p_args) {
	ERR_FAIL_COND_MSG(has_custom_monitor(p_id), "Custom monitor with id '" + String(p_id) + "' already exists.");
	MonitorCall call;
	call.callable = p_callable;
	for (int i = 0; i < p_args.size(); i++) {
		call.arguments.push_back(p_args[i]);
	}
	const int before = custom_monitors.size();
	custom_monitors.insert(p_id, call);
	if (custom_monitors.size() != before) {
		monitor_modification_time = OS::get_singleton()->get_ticks_usec();
	}
}

void Performance::remove_custom_monitor(const StringName &p_id) {
	ERR_FAIL_COND_MSG(!has_custom_monitor(p_id), "Custom monitor with id '" + String(p_id) + "' doesn't exists.");
	custom_monitors.erase(p_id);
	monitor_modification_time = OS::get_singleton()->get_ticks_usec();
}

bool Performance::has_custom_monitor(const StringName &p_id) {
	return custom_monitors.has(p_id);
}

Variant Performance::get_custom_monitor(const StringName &p_id) {
	ERR_FAIL_COND_V_MSG(!has_custom_monitor(p_id), Variant(), "Custom monitor with id '" + String(p_id) + "' doesn't exists.");
	// Copies: the callable may add or remove monitors while it runs.
	const MonitorCall call = custom_monitors[p_id];
	LocalVector<const Variant *> argptrs;
	argptrs.resize(call.arguments.size());
	for (int i = 0; i < call.arguments.size(); i++) {
		argptrs[i] = &call.arguments[i];
	}
	Variant return_value;
	Callable::CallError error;
	call.callable.callp(argptrs.ptr(), int(argptrs.size()), return_value, error);
	ERR_FAIL_COND_V_MSG(error.error != Callable::CallError::CALL_OK, return_value,
			"Error calling from custom monitor '" + String(p_id) + "' to callable: " + Variant::get_callable_error_text(call.callable, argptrs.ptr(), int(argptrs.size()), error));
	return return_value;
}

Array Performance::get_custom_monitor_names() {
	Array names;
	for (const auto &E : custom_monitors) {
		names.push_back(E.key);
	}
	return names;
}

Performance::Performance() {
	singleton = this;
}

Performance::~Performance() {
	if (singleton == this) {
		singleton = nullptr;
	}
}
