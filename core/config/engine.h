#pragma once

// The engine-wide record of timing settings, frame counters and GPU switches, and the registry
// of named singletons through which scripts reach engine objects by name. One instance exists,
// created first at start-up; the main loop writes its counters, any thread may read them.
//
// Registry invariant: `singleton_ptrs` maps exactly the names of the records in `singletons`
// to their objects; a name is registered at most once. Registered objects are not owned.

#include "core/string/string_name.h"
#include "core/string/ustring.h"
#include "core/templates/hash_map.h"
#include "core/templates/list.h"

class Array;
class Object;

class Engine {
public:
	struct Singleton {
		StringName name;
		Object *ptr = nullptr;
		StringName class_name;	   // May be empty.
		bool user_created = false; // Registered by a script.

		// Warns when p_ptr is a RefCounted that no Ref holds yet: nothing would keep it alive.
		Singleton(const StringName &p_name = StringName(), Object *p_ptr = nullptr, const StringName &p_class_name = StringName());
	};

private:
	friend class Main;

	uint64_t frames_drawn = 0;
	uint32_t _frame_delay = 0;
	uint64_t _frame_ticks = 0;
	double _process_step = 0;

	int ips = 60;
	double physics_jitter_fix = 0.5;
	double _fps = 1;
	int _target_fps = 0;
	double _time_scale = 1.0;
	uint64_t _physics_frames = 0;
	double _physics_interpolation_fraction = 0.0;
	bool abort_on_gpu_errors = false;
	bool use_validation_layers = false;
	int32_t gpu_idx = -1;

	uint64_t _process_frames = 0;
	bool _in_physics = false;

	List<Singleton> singletons;
	HashMap<StringName, Object *> singleton_ptrs;

	String shader_cache_path;

	static Engine *singleton;

public:
	static Engine *get_singleton() { return singleton; }

	// Timing settings.
	virtual void set_physics_ticks_per_second(int p_ips);
	virtual int get_physics_ticks_per_second() const;
	void set_physics_jitter_fix(double p_threshold);
	double get_physics_jitter_fix() const;
	double get_physics_interpolation_fraction() const { return _physics_interpolation_fraction; }
	virtual void set_target_fps(int p_fps);
	virtual int get_target_fps() const;
	virtual double get_frames_per_second() const { return _fps; }
	void set_time_scale(double p_scale);
	double get_time_scale() const;
	void set_frame_delay(uint32_t p_msec) { _frame_delay = p_msec; }
	uint32_t get_frame_delay() const { return _frame_delay; }

	// Counters, written by the main loop.
	uint64_t get_frames_drawn() const { return frames_drawn; }
	uint64_t get_frame_ticks() const { return _frame_ticks; }
	double get_process_step() const { return _process_step; }
	uint64_t get_physics_frames() const { return _physics_frames; }
	uint64_t get_process_frames() const { return _process_frames; }
	bool is_in_physics_frame() const { return _in_physics; }

	// GPU switches, set from the command line.
	bool is_abort_on_gpu_errors_enabled() const { return abort_on_gpu_errors; }
	bool is_validation_layers_enabled() const { return use_validation_layers; }
	int32_t get_gpu_index() const { return gpu_idx; }
	// Empty: the renderer uses "user://".
	String get_shader_cache_path() const { return shader_cache_path; }

	// The running program is never the editor.
	bool is_editor_hint() const { return false; }

	// Singleton registry. Refused operations report and change nothing.
	void add_singleton(const Singleton &p_singleton);
	bool has_singleton(const StringName &p_name) const;
	// Null, with a report, for an unregistered name.
	Object *get_singleton_object(const StringName &p_name) const;
	bool is_singleton_user_created(const StringName &p_name) const;
	void remove_singleton(const StringName &p_name);
	// Appends every record in registration order.
	void get_singletons(List<Singleton> *p_singletons);

	// The information queries' arrays: one String per UTF-8 text, in list order.
	Array array_from_info(const char *const *p_info_list) const;
	Array array_from_info_count(const char *const *p_info_list, int p_info_count) const;

	Engine();
	virtual ~Engine();
};
