#include "core/io/resource_loader.h"

#include "core/config/project_settings.h"
#include "core/io/file_access.h"
#include "core/io/resource_copy.h"
#include "core/io/resource_importer.h"
#include "core/io/resource_uid.h"
#include "core/object/script_language.h"
#include "core/os/os.h"
#include "core/string/print_string.h"
#include "core/string/translation_server.h"
#include "core/variant/variant_parser.h"

Ref<ResourceFormatLoader> ResourceLoader::loader[ResourceLoader::MAX_LOADERS];
int ResourceLoader::loader_count = 0;
bool ResourceLoader::abort_on_missing_resources = true;
HashMap<String, Vector<String>> ResourceLoader::translation_remaps;
HashMap<String, String> ResourceLoader::path_remaps;
HashMap<String, ResourceLoader::LoadTask> ResourceLoader::load_tasks;
Vector<Thread *> ResourceLoader::unjoined_threads;
Mutex *ResourceLoader::load_task_mutex = nullptr;
Semaphore *ResourceLoader::loading_slots = nullptr;
int ResourceLoader::max_loading_threads = 1;
int ResourceLoader::loading_thread_count = 0;
int ResourceLoader::suspended_thread_count = 0;
int ResourceLoader::waiting_thread_count = 0;

// ---- ResourceFormatLoader ----

bool ResourceFormatLoader::_script_call(const StringName &p_method, const Variant **p_args, int p_argcount, Variant &r_ret) const {
	ScriptInstance *si = get_script_instance();
	if (!si) {
		return false;
	}
	Callable::CallError ce;
	r_ret = si->callp(p_method, p_args, p_argcount, ce);
	return ce.error == Callable::CallError::CALL_OK;
}

static void _append_strings(const Variant &p_list, List<String> *r_list) {
	const PackedStringArray strings = p_list;
	for (int i = 0; i < strings.size(); i++) {
		r_list->push_back(strings[i]);
	}
}

Ref<Resource> ResourceFormatLoader::load(const String &p_path, const String &p_original_path, Error *r_error, bool p_use_sub_threads, float *r_progress, CacheMode p_cache_mode) {
	(void)r_progress;
	static const StringName load_name("_load");
	const Variant path = p_path, original = p_original_path, sub_threads = p_use_sub_threads, mode = int64_t(p_cache_mode);
	const Variant *args[4] = { &path, &original, &sub_threads, &mode };
	Variant ret;
	if (_script_call(load_name, args, 4, ret)) {
		if (ret.get_type() == Variant::INT) {
			if (r_error) {
				*r_error = Error(int64_t(ret));
			}
			return Ref<Resource>();
		}
		if (r_error) {
			*r_error = OK;
		}
		return Ref<Resource>(Object::cast_to<Resource>(ret.get_validated_object()));
	}
	ERR_FAIL_V_MSG(Ref<Resource>(), "Failed to load resource '" + p_path + "'. ResourceFormatLoader::load was not implemented for this resource type.");
	return Ref<Resource>();
}

bool ResourceFormatLoader::exists(const String &p_path) const {
	static const StringName name("_exists");
	const Variant path = p_path;
	const Variant *args[1] = { &path };
	Variant ret;
	if (_script_call(name, args, 1, ret)) {
		return ret;
	}
	return FileAccess::exists(p_path);
}

static MethodInfo _returning(Variant::Type p_type, MethodInfo p_info) {
	p_info.return_val.type = p_type;
	return p_info;
}

static void _add_virtual(const StringName &p_class, const MethodInfo &p_info) {
	Vector<String> names;
	for (const PropertyInfo &E : p_info.arguments) {
		names.push_back(E.name);
	}
	ClassDB::add_virtual_method(p_class, p_info, true, names);
}

void ResourceFormatLoader::get_recognized_extensions(List<String> *p_extensions) const {
	static const StringName name("_get_recognized_extensions");
	Variant ret;
	if (_script_call(name, nullptr, 0, ret)) {
		_append_strings(ret, p_extensions);
	}
}

void ResourceFormatLoader::get_recognized_extensions_for_type(const String &p_type, List<String> *p_extensions) const {
	if (p_type.is_empty() || handles_type(p_type)) {
		get_recognized_extensions(p_extensions);
	}
}

bool ResourceFormatLoader::recognize_path(const String &p_path, const String &p_for_type) const {
	const String extension = p_path.get_extension();
	List<String> extensions;
	if (p_for_type.is_empty()) {
		get_recognized_extensions(&extensions);
	} else {
		get_recognized_extensions_for_type(p_for_type, &extensions);
	}
	for (const String &E : extensions) {
		if (E.nocasecmp_to(extension) == 0) {
			return true;
		}
	}
	return false;
}

bool ResourceFormatLoader::handles_type(const String &p_type) const {
	static const StringName name("_handles_type");
	const Variant type = StringName(p_type);
	const Variant *args[1] = { &type };
	Variant ret;
	if (_script_call(name, args, 1, ret)) {
		return ret;
	}
	return false;
}

String ResourceFormatLoader::get_resource_type(const String &p_path) const {
	static const StringName name("_get_resource_type");
	const Variant path = p_path;
	const Variant *args[1] = { &path };
	Variant ret;
	if (_script_call(name, args, 1, ret)) {
		return ret;
	}
	return String();
}

int64_t ResourceFormatLoader::get_resource_uid(const String &p_path) const {
	static const StringName name("_get_resource_uid");
	const Variant path = p_path;
	const Variant *args[1] = { &path };
	Variant ret;
	if (_script_call(name, args, 1, ret)) {
		return ret;
	}
	return ResourceUID::INVALID_ID;
}

void ResourceFormatLoader::get_dependencies(const String &p_path, List<String> *p_dependencies, bool p_add_types) {
	static const StringName name("_get_dependencies");
	const Variant path = p_path, add_types = p_add_types;
	const Variant *args[2] = { &path, &add_types };
	Variant ret;
	if (_script_call(name, args, 2, ret)) {
		_append_strings(ret, p_dependencies);
	}
}

Error ResourceFormatLoader::rename_dependencies(const String &p_path, const HashMap<String, String> &p_map) {
	static const StringName name("_rename_dependencies");
	Dictionary renames;
	for (const HashMap<String, String>::Entry &E : p_map) {
		renames[E.key] = E.value;
	}
	const Variant path = p_path, dict = renames;
	const Variant *args[2] = { &path, &dict };
	Variant ret;
	if (_script_call(name, args, 2, ret)) {
		return Error(int64_t(ret));
	}
	return OK;
}

void ResourceFormatLoader::_bind_methods() {
	const StringName cls = get_class_static();
	_add_virtual(cls, _returning(Variant::PACKED_STRING_ARRAY, MethodInfo("_get_recognized_extensions")));
	_add_virtual(cls, _returning(Variant::BOOL, MethodInfo("_handles_type", PropertyInfo(Variant::STRING_NAME, "type"))));
	_add_virtual(cls, _returning(Variant::STRING, MethodInfo("_get_resource_type", PropertyInfo(Variant::STRING, "path"))));
	_add_virtual(cls, _returning(Variant::INT, MethodInfo("_get_resource_uid", PropertyInfo(Variant::STRING, "path"))));
	_add_virtual(cls, _returning(Variant::PACKED_STRING_ARRAY, MethodInfo("_get_dependencies", PropertyInfo(Variant::STRING, "path"), PropertyInfo(Variant::BOOL, "add_types"))));
	_add_virtual(cls, _returning(Variant::INT, MethodInfo("_rename_dependencies", PropertyInfo(Variant::STRING, "path"), PropertyInfo(Variant::DICTIONARY, "renames"))));
	_add_virtual(cls, _returning(Variant::BOOL, MethodInfo("_exists", PropertyInfo(Variant::STRING, "path"))));
	_add_virtual(cls, _returning(Variant::NIL, MethodInfo("_load", PropertyInfo(Variant::STRING, "path"), PropertyInfo(Variant::STRING, "original_path"), PropertyInfo(Variant::BOOL, "use_sub_threads"), PropertyInfo(Variant::INT, "cache_mode"))));
	ClassDB::bind_integer_constant(cls, "CacheMode", "CACHE_MODE_IGNORE", CACHE_MODE_IGNORE);
	ClassDB::bind_integer_constant(cls, "CacheMode", "CACHE_MODE_REUSE", CACHE_MODE_REUSE);
	ClassDB::bind_integer_constant(cls, "CacheMode", "CACHE_MODE_REPLACE", CACHE_MODE_REPLACE);
}

// ---- Registry ----

void ResourceLoader::add_resource_format_loader(Ref<ResourceFormatLoader> p_format_loader, bool p_at_front) {
	ERR_FAIL_COND(p_format_loader.is_null());
	ERR_FAIL_COND(loader_count >= MAX_LOADERS);
	if (p_at_front) {
		for (int i = loader_count; i > 0; i--) {
			loader[i] = loader[i - 1];
		}
		loader[0] = p_format_loader;
	} else {
		loader[loader_count] = p_format_loader;
	}
	loader_count++;
}

void ResourceLoader::remove_resource_format_loader(Ref<ResourceFormatLoader> p_format_loader) {
	ERR_FAIL_COND(p_format_loader.is_null());
	int i = 0;
	for (; i < loader_count; ++i) {
		if (loader[i] == p_format_loader) {
			break;
		}
	}
	ERR_FAIL_COND(i >= loader_count);
	for (; i < loader_count - 1; ++i) {
		loader[i] = loader[i + 1];
	}
	loader[loader_count - 1].unref();
	--loader_count;
}

void ResourceLoader::remove_script_loaders() {
	List<Ref<ResourceFormatLoader>> to_remove;
	for (int i = 0; i < loader_count; ++i) {
		if (loader[i]->get_script_instance()) {
			to_remove.push_back(loader[i]);
		}
	}
	for (const Ref<ResourceFormatLoader> &E : to_remove) {
		remove_resource_format_loader(E);
	}
}

Ref<ResourceFormatLoader> ResourceLoader::get_loader(int p_index) {
	ERR_FAIL_INDEX_V(p_index, loader_count, Ref<ResourceFormatLoader>());
	return loader[p_index];
}

// ---- Loading ----

String ResourceLoader::resolve_local_path(const String &p_path) {
	if (ResourceUID::get_singleton()) {
		const ResourceUID::ID uid = ResourceUID::get_singleton()->text_to_id(p_path);
		if (uid != ResourceUID::INVALID_ID) {
			return ResourceUID::get_singleton()->get_id_path(uid);
		}
	}
	if (p_path.is_absolute_path()) {
		return ProjectSettings::get_singleton() ? ProjectSettings::get_singleton()->localize_path(p_path) : p_path.simplify_path();
	}
	return "res://" + p_path;
}

Ref<Resource> ResourceLoader::_load(const String &p_path, const String &p_original_path, const String &p_type_hint, ResourceFormatLoader::CacheMode p_cache_mode, Error *r_error, bool p_use_sub_threads, float *r_progress) {
	bool found = false;
	for (int i = 0; i < loader_count; i++) {
		if (!loader[i]->recognize_path(p_path, p_type_hint)) {
			continue;
		}
		found = true;
		Ref<Resource> res = loader[i]->load(p_path, !p_original_path.is_empty() ? p_original_path : p_path, r_error, p_use_sub_threads, r_progress, p_cache_mode);
		if (res.is_valid()) {
			return res;
		}
	}
	// No resource is never success, whatever a loader left in the error.
	if (r_error && *r_error == OK) {
		*r_error = ERR_CANT_OPEN;
	}
	ERR_FAIL_COND_V_MSG(found, Ref<Resource>(), vformat("Failed loading resource: %s. Make sure resources have been imported by opening the project in the editor at least once.", p_path));
	ERR_FAIL_V_MSG(Ref<Resource>(), "No loader found for resource: " + p_path + ".");
}

Ref<Resource> ResourceLoader::load(const String &p_path, const String &p_type_hint, ResourceFormatLoader::CacheMode p_cache_mode, Error *r_error) {
	if (r_error) {
		*r_error = ERR_CANT_OPEN;
	}
	const String local_path = resolve_local_path(p_path);

	if (p_cache_mode == ResourceFormatLoader::CACHE_MODE_IGNORE) {
		bool xl_remapped = false;
		const String path = _path_remap(local_path, &xl_remapped);
		if (path.is_empty()) {
			ERR_FAIL_V_MSG(Ref<Resource>(), "Remapping '" + local_path + "' failed.");
		}
		print_verbose("Loading resource: " + path);
		float progress = 0.0f;
		Ref<Resource> res = _load(path, local_path, p_type_hint, p_cache_mode, r_error, false, &progress);
		if (res.is_null()) {
			print_verbose("Failed loading resource: " + path);
			return Ref<Resource>();
		}
		if (xl_remapped) {
			res->mark_translation_remapped(true);
		}
		return res;
	}

	ERR_FAIL_NULL_V(load_task_mutex, Ref<Resource>());
	load_task_mutex->lock();
	if (load_tasks.has(local_path)) {
		const Error err = load_threaded_request(p_path, p_type_hint, false, String());
		if (err != OK) {
			if (r_error) {
				*r_error = err;
			}
			load_task_mutex->unlock();
			return Ref<Resource>();
		}
		load_task_mutex->unlock();
		return load_threaded_get(p_path, r_error);
	}

	Ref<Resource> cached = LoadedResourceCache::get_ref(local_path);
	if (cached.is_valid()) {
		load_task_mutex->unlock();
		if (r_error) {
			*r_error = OK;
		}
		return cached;
	}

	LoadTask task;
	task.requests = 1;
	task.remapped_path = _path_remap(local_path, &task.translation_remapped);
	task.local_path = local_path;
	task.type_hint = p_type_hint;
	task.cache_mode = p_cache_mode;
	task.loader_thread_id = Thread::get_caller_id();
	LoadTask *record = &load_tasks.insert(local_path, task)->value;
	load_task_mutex->unlock();

	run_load_task(record);
	return load_threaded_get(p_path, r_error);
}

bool ResourceLoader::exists(const String &p_path, const String &p_type_hint) {
	const String local_path = resolve_local_path(p_path);
	if (LoadedResourceCache::has(local_path)) {
		return true;
	}
	const String path = _path_remap(local_path);
	for (int i = 0; i < loader_count; i++) {
		if (!loader[i]->recognize_path(path, p_type_hint)) {
			continue;
		}
		if (loader[i]->exists(path)) {
			return true;
		}
	}
	return false;
}

void ResourceLoader::get_dependencies(const String &p_path, List<String> *p_dependencies, bool p_add_types) {
	const String path = _path_remap(resolve_local_path(p_path));
	for (int i = 0; i < loader_count; i++) {
		if (!loader[i]->recognize_path(path)) {
			continue;
		}
		loader[i]->get_dependencies(path, p_dependencies, p_add_types);
	}
}

Error ResourceLoader::rename_dependencies(const String &p_path, const HashMap<String, String> &p_map) {
	const String path = _path_remap(resolve_local_path(p_path));
	for (int i = 0; i < loader_count; i++) {
		if (loader[i]->recognize_path(path)) {
			return loader[i]->rename_dependencies(path, p_map);
		}
	}
	return OK;
}

String ResourceLoader::get_resource_type(const String &p_path) {
	const String path = _path_remap(resolve_local_path(p_path));
	for (int i = 0; i < loader_count; i++) {
		const String type = loader[i]->get_resource_type(path);
		if (!type.is_empty()) {
			return type;
		}
	}
	return String();
}

int64_t ResourceLoader::get_resource_uid(const String &p_path) {
	const String path = _path_remap(resolve_local_path(p_path));
	for (int i = 0; i < loader_count; i++) {
		const int64_t uid = loader[i]->get_resource_uid(path);
		if (uid != ResourceUID::INVALID_ID) {
			return uid;
		}
	}
	return ResourceUID::INVALID_ID;
}

void ResourceLoader::get_recognized_extensions_for_type(const String &p_type, List<String> *p_extensions) {
	for (int i = 0; i < loader_count; i++) {
		loader[i]->get_recognized_extensions_for_type(p_type, p_extensions);
	}
}

bool ResourceLoader::has_cached(const String &p_path) {
	return LoadedResourceCache::has(resolve_local_path(p_path));
}

// ---- Load tasks ----

ResourceLoader::LoadTask::LoadTask(const LoadTask &p_other)
	: thread(p_other.thread),
	  loader_thread_id(p_other.loader_thread_id),
	  completion_semaphore(p_other.completion_semaphore),
	  local_path(p_other.local_path),
	  remapped_path(p_other.remapped_path),
	  type_hint(p_other.type_hint),
	  progress(p_other.progress.load()),
	  status(p_other.status),
	  cache_mode(p_other.cache_mode),
	  error(p_other.error),
	  resource(p_other.resource),
	  translation_remapped(p_other.translation_remapped),
	  use_sub_threads(p_other.use_sub_threads),
	  release_slot_on_finish(p_other.release_slot_on_finish),
	  requests(p_other.requests),
	  waiter_count(p_other.waiter_count),
	  sub_tasks(p_other.sub_tasks),
	  spent_semaphore(p_other.spent_semaphore),
	  spent_waiters(p_other.spent_waiters) {}

ResourceLoader::LoadTask &ResourceLoader::LoadTask::operator=(const LoadTask &p_other) {
	thread = p_other.thread;
	loader_thread_id = p_other.loader_thread_id;
	completion_semaphore = p_other.completion_semaphore;
	local_path = p_other.local_path;
	remapped_path = p_other.remapped_path;
	type_hint = p_other.type_hint;
	progress = p_other.progress.load();
	status = p_other.status;
	cache_mode = p_other.cache_mode;
	error = p_other.error;
	resource = p_other.resource;
	translation_remapped = p_other.translation_remapped;
	use_sub_threads = p_other.use_sub_threads;
	release_slot_on_finish = p_other.release_slot_on_finish;
	requests = p_other.requests;
	waiter_count = p_other.waiter_count;
	sub_tasks = p_other.sub_tasks;
	spent_semaphore = p_other.spent_semaphore;
	spent_waiters = p_other.spent_waiters;
	awaiting = p_other.awaiting;
	return *this;
}

void ResourceLoader::initialize() {
	if (!load_task_mutex) {
		load_task_mutex = memnew(Mutex);
		loading_slots = memnew(Semaphore);
	}
	max_loading_threads = OS::get_singleton() ? OS::get_singleton()->get_processor_count() : 1;
	loading_thread_count = 0;
	suspended_thread_count = 0;
	waiting_thread_count = 0;
}

void ResourceLoader::finalize() {
	if (!load_task_mutex) {
		return;
	}
	// Loader threads still running use the lock, the slots and the table, so they end first.
	// A thread joined here may have started others before it ended: repeat until none is left.
	for (;;) {
		load_task_mutex->lock();
		Vector<Thread *> ending = unjoined_threads;
		unjoined_threads.clear();
		for (HashMap<String, LoadTask>::Entry &E : load_tasks) {
			if (E.value.thread) {
				ending.push_back(E.value.thread);
				// Taken under the lock, so no requester joins it too.
				E.value.thread = nullptr;
			}
		}
		load_task_mutex->unlock();
		if (ending.is_empty()) {
			break;
		}
		for (Thread *thread : ending) {
			thread->wait_to_finish();
			memdelete(thread);
		}
	}
	for (HashMap<String, LoadTask>::Entry &E : load_tasks) {
		if (E.value.spent_semaphore) {
			memdelete(E.value.spent_semaphore);
		}
	}
	load_tasks.clear();
	memdelete(load_task_mutex);
	memdelete(loading_slots);
	load_task_mutex = nullptr;
	loading_slots = nullptr;
}

void ResourceLoader::_run_load_task(void *p_userdata) {
	run_load_task(static_cast<LoadTask *>(p_userdata));
}

void ResourceLoader::run_load_task(LoadTask *p_task) {
	load_task_mutex->lock();
	p_task->loader_thread_id = Thread::get_caller_id();
	const bool background = p_task->completion_semaphore != nullptr;
	load_task_mutex->unlock();
	if (background) {
		loading_slots->wait();
	}

	Error error = OK;
	float progress = 0.0f;
	const String original = p_task->local_path != p_task->remapped_path ? p_task->local_path : String();
	Ref<Resource> res = _load(p_task->remapped_path, original, p_task->type_hint, p_task->cache_mode, &error, p_task->use_sub_threads, &progress);
	p_task->progress = 1.0f;

	MutexLock lock(*load_task_mutex);
	p_task->resource = res;
	p_task->error = error;
	p_task->status = error == OK ? THREAD_LOAD_LOADED : THREAD_LOAD_FAILED;

	if (p_task->completion_semaphore) {
		if (p_task->release_slot_on_finish && suspended_thread_count > 0) {
			suspended_thread_count--;
			loading_slots->post();
		} else {
			loading_thread_count--;
		}
		for (int i = 0; i < p_task->waiter_count; i++) {
			p_task->completion_semaphore->post();
		}
		if (p_task->waiter_count > 0) {
			p_task->spent_semaphore = p_task->completion_semaphore;
			p_task->spent_waiters = p_task->waiter_count;
		} else {
			memdelete(p_task->completion_semaphore);
		}
		p_task->completion_semaphore = nullptr;
	}

	if (p_task->resource.is_valid()) {
		p_task->resource->set_path(p_task->local_path);
		if (p_task->translation_remapped) {
			p_task->resource->mark_translation_remapped(true);
		}
	}

	if (background && p_task->requests == 0) {
		// Every requester was refused its wait while this ran: no load_threaded_get will come
		// to end the record, so it ends here and finalize joins the thread.
		if (p_task->thread) {
			unjoined_threads.push_back(p_task->thread);
		}
		const String local_path = p_task->local_path;
		load_tasks.erase(local_path);
	}
}

Error ResourceLoader::load_threaded_request(const String &p_path, const String &p_type_hint, bool p_use_sub_threads, const String &p_source_resource) {
	const String local_path = resolve_local_path(p_path);
	ERR_FAIL_NULL_V(load_task_mutex, ERR_UNCONFIGURED);
	MutexLock lock(*load_task_mutex);

	LoadTask *source = nullptr;
	if (!p_source_resource.is_empty()) {
		source = load_tasks.value_pointer(p_source_resource);
		ERR_FAIL_COND_V_MSG(!source, ERR_INVALID_PARAMETER, "There is no thread loading source resource '" + p_source_resource + "'.");
		ERR_FAIL_COND_V_MSG(source->loader_thread_id != Thread::get_caller_id(), ERR_INVALID_PARAMETER, "Threading loading resource'" + local_path + " failed: Source specified: '" + p_source_resource + "' but was not called by it.");
		ERR_FAIL_COND_V_MSG(source->sub_tasks.has(local_path), ERR_INVALID_PARAMETER, "Thread loading source resource '" + p_source_resource + "' already is loading '" + local_path + "'.");
		// A task among its own sub-tasks would wait for itself.
		ERR_FAIL_COND_V_MSG(local_path == p_source_resource, ERR_INVALID_PARAMETER, "Attempted to load a resource already being loaded from this thread, cyclic reference?");
	}

	LoadTask *existing = load_tasks.value_pointer(local_path);
	if (existing) {
		existing->requests++;
		if (source) {
			source->sub_tasks.insert(local_path);
		}
		return OK;
	}

	LoadTask task;
	task.requests = 1;
	task.remapped_path = _path_remap(local_path, &task.translation_remapped);
	task.local_path = local_path;
	task.type_hint = p_type_hint;
	task.use_sub_threads = p_use_sub_threads;
	Ref<Resource> cached = LoadedResourceCache::get_ref(local_path);
	if (cached.is_valid()) {
		task.resource = cached;
		task.status = THREAD_LOAD_LOADED;
		task.progress = 1.0f;
	}
	if (source) {
		source->sub_tasks.insert(local_path);
	}
	LoadTask *record = &load_tasks.insert(local_path, task)->value;

	if (record->resource.is_null()) {
		record->completion_semaphore = memnew(Semaphore);
		if (loading_thread_count < max_loading_threads) {
			loading_thread_count++;
			loading_slots->post();
		} else {
			suspended_thread_count++;
		}
		record->thread = memnew(Thread);
		record->thread->start(_run_load_task, record);
		record->loader_thread_id = record->thread->get_id();
	}
	return OK;
}

Ref<Resource> ResourceLoader::load_threaded_get(const String &p_path, Error *r_error) {
	const String local_path = resolve_local_path(p_path);
	ERR_FAIL_NULL_V(load_task_mutex, Ref<Resource>());
	load_task_mutex->lock();
	LoadTask *task = load_tasks.value_pointer(local_path);
	if (!task) {
		load_task_mutex->unlock();
		if (r_error) {
			*r_error = ERR_INVALID_PARAMETER;
		}
		return Ref<Resource>();
	}

	if (task->completion_semaphore) {
		// Waiting for a task that is (through others) waiting for this thread would never wake.
		LoadTask *caller = _caller_task();
		if (task->loader_thread_id == Thread::get_caller_id() || (caller && _would_wait_for_itself(caller, local_path))) {
			// The refused caller gives its request back; the task's other requesters take theirs.
			task->requests--;
			load_task_mutex->unlock();
			if (r_error) {
				*r_error = ERR_INVALID_PARAMETER;
			}
			ERR_FAIL_V_MSG(Ref<Resource>(), "Attempted to load a resource already being loaded from this thread, cyclic reference?");
		}
		task->waiter_count++;
		if (suspended_thread_count > 0) {
			loading_thread_count++;
			suspended_thread_count--;
			loading_slots->post();
			task->release_slot_on_finish = false;
		}
		waiting_thread_count++;
		Semaphore *semaphore = task->completion_semaphore;
		if (caller) {
			caller->awaiting = local_path;
		}
		load_task_mutex->unlock();
		semaphore->wait();
		load_task_mutex->lock();
		waiting_thread_count--;
		caller = _caller_task();
		if (caller) {
			caller->awaiting = String();
		}
		task = load_tasks.value_pointer(local_path);
		if (task && task->spent_semaphore == semaphore && --task->spent_waiters == 0) {
			memdelete(task->spent_semaphore);
			task->spent_semaphore = nullptr;
		}
		if (!task) {
			load_task_mutex->unlock();
			if (r_error) {
				*r_error = ERR_INVALID_PARAMETER;
			}
			return Ref<Resource>();
		}
	}

	Ref<Resource> res = task->resource;
	if (r_error) {
		*r_error = task->error;
	}
	task->requests--;
	if (task->requests == 0) {
		if (task->thread) {
			task->thread->wait_to_finish();
			memdelete(task->thread);
			task->thread = nullptr;
		}
		load_tasks.erase(local_path);
	}
	load_task_mutex->unlock();
	return res;
}

ResourceLoader::LoadTask *ResourceLoader::_caller_task() {
	const Thread::ID caller = Thread::get_caller_id();
	for (HashMap<String, LoadTask>::Entry &E : load_tasks) {
		if (E.value.completion_semaphore && E.value.loader_thread_id == caller) {
			return &E.value;
		}
	}
	return nullptr;
}

bool ResourceLoader::_would_wait_for_itself(const LoadTask *p_caller, const String &p_target) {
	// Each task waits for at most one other, so the chain ends or loops within the table's size.
	String path = p_target;
	for (uint32_t steps = 0; steps <= load_tasks.size(); steps++) {
		if (path == p_caller->local_path) {
			return true;
		}
		const LoadTask *t = load_tasks.value_pointer(path);
		if (!t || t->awaiting.is_empty()) {
			return false;
		}
		path = t->awaiting;
	}
	return false;
}

ResourceLoader::ThreadLoadStatus ResourceLoader::load_threaded_get_status(const String &p_path, float *r_progress) {
	const String local_path = resolve_local_path(p_path);
	ERR_FAIL_NULL_V(load_task_mutex, THREAD_LOAD_INVALID_RESOURCE);
	MutexLock lock(*load_task_mutex);
	const LoadTask *task = load_tasks.value_pointer(local_path);
	if (!task) {
		if (r_progress) {
			*r_progress = 0.0f;
		}
		return THREAD_LOAD_INVALID_RESOURCE;
	}
	if (r_progress) {
		*r_progress = task_progress(local_path);
	}
	return task->status;
}

float ResourceLoader::_task_progress(const String &p_path, HashSet<String> &r_visiting) {
	const LoadTask &task = load_tasks[p_path];
	const float own = task.progress;
	if (task.sub_tasks.is_empty()) {
		return own;
	}
	// A path already on the way down is counted as done instead of descended into again.
	r_visiting.insert(p_path);
	float sum = 0.0f;
	for (const String &sub : task.sub_tasks) {
		if (load_tasks.has(sub) && !r_visiting.has(sub)) {
			sum += _task_progress(sub, r_visiting);
		} else {
			sum += 1.0f;
		}
	}
	r_visiting.erase(p_path);
	return sum / float(task.sub_tasks.size()) * 0.5f + own * 0.5f;
}

float ResourceLoader::task_progress(const String &p_path) {
	HashSet<String> visiting;
	return _task_progress(p_path, visiting);
}

// ---- Remapping ----

String ResourceLoader::_path_remap(const String &p_path, bool *r_translation_remapped) {
	String new_path = p_path;

	if (translation_remaps.has(p_path)) {
		const String locale = TranslationServer::get_singleton() ? TranslationServer::get_singleton()->get_locale() : String();
		ERR_FAIL_COND_V_MSG(locale.length() < 2, p_path, "Could not remap path '" + p_path + "' for translation as configured locale '" + locale + "' is invalid.");
		const Vector<String> &res_remaps = translation_remaps[p_path];
		int best_score = 0;
		for (int i = 0; i < res_remaps.size(); i++) {
			const int split = res_remaps[i].rfind(":");
			if (split == -1) {
				continue;
			}
			const String l = res_remaps[i].substr(split + 1).strip_edges();
			const int score = TranslationServer::get_singleton()->compare_locales(locale, l);
			if (score > 0 && score >= best_score) {
				new_path = res_remaps[i].left(split);
				best_score = score;
				if (score == 10) {
					break;
				}
			}
		}
		if (r_translation_remapped) {
			*r_translation_remapped = true;
		}
	}

	if (path_remaps.has(new_path)) {
		new_path = path_remaps[new_path];
	}

	if (new_path == p_path) {
		Ref<FileAccess> f = FileAccess::open(p_path + ".remap", FileAccess::READ);
		if (f.is_valid()) {
			VariantParser::StreamFile stream;
			stream.file = f;
			String assign;
			Variant value;
			VariantParser::Tag next_tag;
			int lines = 0;
			String error_text;
			while (true) {
				assign = String();
				next_tag.fields.clear();
				next_tag.name = String();
				const Error err = VariantParser::parse_tag_or_assign(&stream, lines, error_text, next_tag, assign, value, nullptr, true);
				if (err == ERR_FILE_EOF) {
					break;
				} else if (err != OK) {
					ERR_PRINT("Parse error: " + p_path + ".remap:" + itos(lines) + " error: " + error_text + ".");
					break;
				}
				if (assign == "path") {
					new_path = value;
					break;
				} else if (next_tag.name != "remap") {
					break;
				}
			}
		}
	}
	return new_path;
}

void ResourceLoader::load_translation_remaps() {
	ProjectSettings *settings = ProjectSettings::get_singleton();
	if (!settings || !settings->has_setting("internationalization/locale/translation_remaps")) {
		return;
	}
	const Dictionary remaps = settings->get_setting("internationalization/locale/translation_remaps");
	const Array keys = remaps.keys();
	for (int i = 0; i < keys.size(); i++) {
		const Array langs = remaps[keys[i]];
		Vector<String> lang_remaps;
		lang_remaps.resize(langs.size());
		for (int j = 0; j < langs.size(); j++) {
			lang_remaps.write[j] = langs[j];
		}
		translation_remaps[String(keys[i])] = lang_remaps;
	}
}

void ResourceLoader::clear_translation_remaps() {
	translation_remaps.clear();
	LoadedResourceCache::lock_cache();
	while (Resource::translation_remapped_list.first() != nullptr) {
		Resource::translation_remapped_list.remove(Resource::translation_remapped_list.first());
	}
	LoadedResourceCache::unlock_cache();
}

void ResourceLoader::load_path_remaps() {
	ProjectSettings *settings = ProjectSettings::get_singleton();
	if (!settings || !settings->has_setting("path_remap/remapped_paths")) {
		return;
	}
	const Vector<String> remaps = settings->get_setting("path_remap/remapped_paths");
	const int rc = remaps.size();
	ERR_FAIL_COND(rc & 1);
	for (int i = 0; i < rc; i += 2) {
		path_remaps[remaps[i]] = remaps[i + 1];
	}
}

void ResourceLoader::clear_path_remaps() {
	path_remaps.clear();
}

String ResourceLoader::imported_resource_path(const String &p_path) {
	ResourceFormatImporter *importer = ResourceFormatImporter::get_singleton();
	if (importer && importer->recognize_path(p_path)) {
		return importer->get_internal_resource_path(p_path);
	}
	return p_path;
}

void ResourceLoader::reload_remapped_resources() {
	List<Ref<Resource>> to_reload;
	LoadedResourceCache::lock_cache();
	for (SelfList<Resource> *E = Resource::translation_remapped_list.first(); E; E = E->next()) {
		to_reload.push_back(Ref<Resource>(E->self()));
	}
	LoadedResourceCache::unlock_cache();
	for (Ref<Resource> &res : to_reload) {
		if (res.is_valid()) {
			res->reload_from_file();
		}
	}
}
