#pragma once

// The engine's performance figures for scripts and the debugger: built-in monitors read on
// demand, and custom monitors that a project registers as callables (kept in insertion order).

#include "core/object/class_db.h"
#include "core/object/object.h"
#include "core/templates/hash_map.h"
#include "core/variant/array.h"
#include "core/variant/callable.h"

class Performance : public Object {
	QZCLASS(Performance, Object);

	static Performance *singleton;

	struct MonitorCall {
		Callable callable;
		Vector<Variant> arguments;
	};

	double process_time = 0.0;		   // Seconds: the longest idle part in the last second.
	double physics_process_time = 0.0; // Seconds: the longest physics step in the last second.
	HashMap<StringName, MonitorCall> custom_monitors;
	uint64_t monitor_modification_time = 0;

protected:
	static void _bind_methods();

public:
	enum Monitor {
		TIME_FPS,
		TIME_PROCESS,
		TIME_PHYSICS_PROCESS,
		MEMORY_STATIC,
		MEMORY_STATIC_MAX,
		MEMORY_MESSAGE_BUFFER_MAX,
		OBJECT_COUNT,
		OBJECT_RESOURCE_COUNT,
		OBJECT_NODE_COUNT,
		OBJECT_ORPHAN_NODE_COUNT,
		RENDER_TOTAL_OBJECTS_IN_FRAME,
		RENDER_TOTAL_PRIMITIVES_IN_FRAME,
		RENDER_TOTAL_DRAW_CALLS_IN_FRAME,
		RENDER_VIDEO_MEM_USED,
		RENDER_TEXTURE_MEM_USED,
		RENDER_BUFFER_MEM_USED,
		PHYSICS_2D_ACTIVE_OBJECTS,
		PHYSICS_2D_COLLISION_PAIRS,
		PHYSICS_2D_ISLAND_COUNT,
		PHYSICS_3D_ACTIVE_OBJECTS,
		PHYSICS_3D_COLLISION_PAIRS,
		PHYSICS_3D_ISLAND_COUNT,
		AUDIO_OUTPUT_LATENCY,
		MONITOR_MAX
	};

	static Performance *get_singleton() { return singleton; }

	// Any value outside the built-in monitors, negative ones included, reads 0.
	double get_monitor(Monitor p_monitor) const;

	void add_custom_monitor(const StringName &p_id, const Callable &p_callable, const Array &p_args = Array());
	void remove_custom_monitor(const StringName &p_id);
	bool has_custom_monitor(const StringName &p_id);
	// Calls the monitor's callable with its arguments; nil with a report when absent.
	Variant get_custom_monitor(const StringName &p_id);
	// The ticks of the last change to the custom monitors; 0 before any.
	uint64_t get_monitor_modification_time() const { return monitor_modification_time; }
	Array get_custom_monitor_names();

	// Written by the frame loop once per second of frames.
	void set_process_time(double p_seconds) { process_time = p_seconds; }
	void set_physics_process_time(double p_seconds) { physics_process_time = p_seconds; }

	Performance();
	~Performance();
};

VARIANT_ENUM_CAST(Performance::Monitor)
