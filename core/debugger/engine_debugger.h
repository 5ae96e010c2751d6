#pragma once

// The engine debugger: one process-wide debugger (local or remote) and its script debugger, both
// null while no debugger runs. A debugger installs itself in both when it starts.
//
// Beside the active debugger live two registries that exist for the whole run, debugger or not:
// profilers and message captures, each by name, in insertion order. Registering works in every
// state; the entries hold plain user pointers whose owners keep them alive until they unregister.

#include "core/error_reporting/error_list.h"
#include "core/string/string_name.h"
#include "core/templates/hash_map.h"
#include "core/variant/array.h"

class ScriptDebugger;

class EngineDebugger {
public:
	typedef void (*ProfilingToggle)(void *p_user, bool p_enable, const Array &p_opts);
	typedef void (*ProfilingAdd)(void *p_user, const Array &p_arr);
	typedef void (*ProfilingTick)(void *p_user, double p_frame_time, double p_process_time, double p_physics_time, double p_physics_frame_time);
	typedef Error (*CaptureFunc)(void *p_user, const String &p_msg, const Array &p_args, bool &r_captured);

	// A function left null is skipped.
	struct Profiler {
		ProfilingToggle toggle = nullptr;
		ProfilingAdd add = nullptr;
		ProfilingTick tick = nullptr;
		void *data = nullptr;
		bool active = false;

		Profiler() {}
		Profiler(void *p_data, ProfilingToggle p_toggle, ProfilingAdd p_add, ProfilingTick p_tick)
			: toggle(p_toggle), add(p_add), tick(p_tick), data(p_data) {}
	};

	struct Capture {
		void *data = nullptr;
		CaptureFunc capture = nullptr;

		Capture() {}
		Capture(void *p_data, CaptureFunc p_capture)
			: data(p_data), capture(p_capture) {}
	};

private:
	static HashMap<StringName, Profiler> profilers;
	static HashMap<StringName, Capture> captures;

protected:
	static EngineDebugger *singleton;
	static ScriptDebugger *script_debugger;

public:
	static EngineDebugger *get_singleton() { return singleton; }
	static ScriptDebugger *get_script_debugger() { return script_debugger; }
	// A debugger runs and has its script debugger.
	static bool is_active() { return singleton != nullptr && script_debugger != nullptr; }

	// Profilers. A refused name is reported and changes nothing.
	static void register_profiler(const StringName &p_name, const Profiler &p_profiler);
	// Switches an active profiler off first.
	static void unregister_profiler(const StringName &p_name);
	static bool has_profiler(const StringName &p_name) { return profilers.has(p_name); }
	// False, silently, for an unknown name.
	static bool is_profiling(const StringName &p_name);
	static void profiler_enable(const StringName &p_name, bool p_enabled, const Array &p_opts = Array());
	// Reaches the profiler whether or not it is active.
	static void profiler_add_frame_data(const StringName &p_name, const Array &p_data);

	// Message captures.
	static void register_message_capture(const StringName &p_name, const Capture &p_capture);
	static void unregister_message_capture(const StringName &p_name);
	static bool has_capture(const StringName &p_name) { return captures.has(p_name); }
	// r_captured is false unless the capture recognised the message.
	static Error capture_parse(const StringName &p_name, const String &p_msg, const Array &p_args, bool &r_captured);

	// Empties both registries (shut-down).
	static void clear_registries();

	// Each debugger sends over its own channel; the base has none.
	virtual void send_message(const String &p_msg, const Array &p_data) {}

	virtual ~EngineDebugger() {}
};
