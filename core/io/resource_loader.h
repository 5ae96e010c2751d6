#pragma once

// Reading resources: the format-loader interface, the ordered registry of loaders, the public
// load entry points with their cache modes, path and translation remapping, and the table of
// load tasks shared by every requester of one path.
//
// Registry invariant: loader[0 .. loader_count) hold the registered loaders in priority order
// (index 0 is asked first), every slot beyond is empty.
// Task invariant: load_tasks holds one record per local path being loaded; a record stays at
// one address from insertion until the load_threaded_get that takes its last request removes
// it, or, when refused waits gave back every request while it ran, until its own thread ends
// it (that thread is then left in unjoined_threads for finalize). Every field another thread reads is changed under load_task_mutex; when both it and the
// cache lock are held, load_task_mutex was taken first.

#include "core/io/resource.h"
#include "core/object/ref_counted.h"
#include "core/os/mutex.h"
#include "core/os/semaphore.h"
#include "core/os/thread.h"
#include "core/templates/hash_map.h"
#include "core/templates/hash_set.h"
#include "core/templates/list.h"

#include <atomic>

class ResourceFormatLoader : public RefCounted {
	QZCLASS(ResourceFormatLoader, RefCounted);

public:
	enum CacheMode {
		CACHE_MODE_IGNORE,	// Neither the resource nor its sub-resources touch the cache.
		CACHE_MODE_REUSE,	// A resource already loaded from a path is reused.
		CACHE_MODE_REPLACE, // A resource already loaded from a path is refilled from the file.
	};

protected:
	static void _bind_methods();

	// Offers the call to the script instance under p_method; true when the script answered.
	bool _script_call(const StringName &p_method, const Variant **p_args, int p_argcount, Variant &r_ret) const;

public:
	// r_error, when given, receives the failure; the base class asks the "_load" override.
	virtual Ref<Resource> load(const String &p_path, const String &p_original_path = "", Error *r_error = nullptr, bool p_use_sub_threads = false, float *r_progress = nullptr, CacheMode p_cache_mode = CACHE_MODE_REUSE);
	virtual bool exists(const String &p_path) const;
	virtual void get_recognized_extensions(List<String> *p_extensions) const;
	virtual void get_recognized_extensions_for_type(const String &p_type, List<String> *p_extensions) const;
	// Whether the path's extension is one this loader lists (for p_type when given), ignoring case.
	virtual bool recognize_path(const String &p_path, const String &p_for_type = String()) const;
	virtual bool handles_type(const String &p_type) const;
	virtual String get_resource_type(const String &p_path) const;
	virtual int64_t get_resource_uid(const String &p_path) const;
	virtual void get_dependencies(const String &p_path, List<String> *p_dependencies, bool p_add_types = false);
	virtual Error rename_dependencies(const String &p_path, const HashMap<String, String> &p_map);
	virtual bool is_import_valid(const String &) const { return true; }
	virtual bool is_imported(const String &) const { return false; }
	virtual int get_import_order(const String &) const { return 0; }
	virtual String get_import_group_file(const String &) const { return String(); }

	virtual ~ResourceFormatLoader() {}
};

class ResourceLoader {
public:
	enum {
		MAX_LOADERS = 64,
	};

	enum ThreadLoadStatus {
		THREAD_LOAD_INVALID_RESOURCE,
		THREAD_LOAD_IN_PROGRESS,
		THREAD_LOAD_FAILED,
		THREAD_LOAD_LOADED,
	};

	struct LoadTask {
		Thread *thread = nullptr;
		Thread::ID loader_thread_id = 0;
		Semaphore *completion_semaphore = nullptr;
		String local_path;
		String remapped_path;
		String type_hint;
		// Written by the loader while it reads, read by status queries at the same time.
		std::atomic<float> progress{ 0.0f };
		ThreadLoadStatus status = THREAD_LOAD_IN_PROGRESS;
		ResourceFormatLoader::CacheMode cache_mode = ResourceFormatLoader::CACHE_MODE_REUSE;
		Error error = OK;
		Ref<Resource> resource;
		bool translation_remapped = false;
		bool use_sub_threads = false;
		bool release_slot_on_finish = true;
		int requests = 0;
		int waiter_count = 0;
		HashSet<String> sub_tasks;
		// The finished task's semaphore, kept until the last woken waiter has left it: a waiter
		// may still be inside wait() when the task ends.
		Semaphore *spent_semaphore = nullptr;
		int spent_waiters = 0;
		// The task this task's thread is blocked on, if any: a chain leading back to a waiter
		// is a cycle that would never wake.
		String awaiting;

		LoadTask() {}
		LoadTask(const LoadTask &p_other);
		LoadTask &operator=(const LoadTask &p_other);
	};

private:
	static Ref<ResourceFormatLoader> loader[MAX_LOADERS];
	static int loader_count;
	static bool abort_on_missing_resources;

	static HashMap<String, Vector<String>> translation_remaps;
	static HashMap<String, String> path_remaps;

	static HashMap<String, LoadTask> load_tasks;
	// Threads of tasks nobody collected: a thread cannot join itself.
	static Vector<Thread *> unjoined_threads;
	static Mutex *load_task_mutex;
	static Semaphore *loading_slots;
	static int max_loading_threads;
	static int loading_thread_count;
	static int suspended_thread_count;
	static int waiting_thread_count;

	static void _run_load_task(void *p_userdata);
	static float _task_progress(const String &p_path, HashSet<String> &r_visiting);
	// The background task running on the calling thread, or null.
	static LoadTask *_caller_task();
	static bool _would_wait_for_itself(const LoadTask *p_caller, const String &p_target);

public:
	// Start-up and shut-down of the task table's lock and loading slots.
	static void initialize();
	static void finalize();

	static String resolve_local_path(const String &p_path);

	// Loads p_path through the cache, a running task or the loaders. Null on failure, with the
	// reason in *r_error (ERR_CANT_OPEN until a loader writes it).
	static Ref<Resource> load(const String &p_path, const String &p_type_hint = "", ResourceFormatLoader::CacheMode p_cache_mode = ResourceFormatLoader::CACHE_MODE_REUSE, Error *r_error = nullptr);
	// Asks the loaders, in order, for an already remapped path.
	static Ref<Resource> _load(const String &p_path, const String &p_original_path, const String &p_type_hint, ResourceFormatLoader::CacheMode p_cache_mode, Error *r_error, bool p_use_sub_threads, float *r_progress);
	static bool exists(const String &p_path, const String &p_type_hint = "");
	static void get_dependencies(const String &p_path, List<String> *p_dependencies, bool p_add_types = false);
	static Error rename_dependencies(const String &p_path, const HashMap<String, String> &p_map);
	static String get_resource_type(const String &p_path);
	static int64_t get_resource_uid(const String &p_path);
	static void get_recognized_extensions_for_type(const String &p_type, List<String> *p_extensions);
	static bool has_cached(const String &p_path);

	// Background loads.
	static Error load_threaded_request(const String &p_path, const String &p_type_hint = "", bool p_use_sub_threads = false, const String &p_source_resource = String());
	static Ref<Resource> load_threaded_get(const String &p_path, Error *r_error = nullptr);
	static ThreadLoadStatus load_threaded_get_status(const String &p_path, float *r_progress = nullptr);
	static void run_load_task(LoadTask *p_task);
	// The caller holds load_task_mutex and knows the task exists.
	static float task_progress(const String &p_path);
	static void set_max_loading_threads(int p_count) { max_loading_threads = p_count; }

	// The registry.
	static void add_resource_format_loader(Ref<ResourceFormatLoader> p_format_loader, bool p_at_front = false);
	static void remove_resource_format_loader(Ref<ResourceFormatLoader> p_format_loader);
	static void remove_script_loaders();
	static int get_loader_count() { return loader_count; }
	static Ref<ResourceFormatLoader> get_loader(int p_index);

	// Remapping.
	static String _path_remap(const String &p_path, bool *r_translation_remapped = nullptr);
	static String path_remap(const String &p_path) { return _path_remap(p_path); }
	static void load_translation_remaps();
	static void clear_translation_remaps();
	static void load_path_remaps();
	static void clear_path_remaps();
	static void reload_remapped_resources();
	// The resource that the import step made for a source asset; the path itself when it has no
	// import file, and the empty path when its import file cannot be read.
	static String imported_resource_path(const String &p_path);

	// A dependency that cannot be loaded fails the whole load while this is on (the default).
	static void set_abort_on_missing_resources(bool p_abort) { abort_on_missing_resources = p_abort; }
	static bool get_abort_on_missing_resources() { return abort_on_missing_resources; }
};
