#include "core/io/resource.h"

#include "core/io/resource_copy.h"

#include "core/io/file_access.h"
#include "core/variant/variant.h"
#include "core/object/script_language.h"
#include "core/os/os.h"
#include "core/string/print_string.h"

SelfList<Resource>::List Resource::translation_remapped_list;

HashMap<String, Resource *> LoadedResourceCache::resources;
Mutex LoadedResourceCache::lock;

void Resource::set_path(const String &p_path, bool p_take_over) {
	if (path_cache == p_path) {
		return;
	}
	if (p_path.is_empty()) {
		p_take_over = false;
	}

	LoadedResourceCache::lock.lock();
	if (!path_cache.is_empty()) {
		LoadedResourceCache::erase(path_cache);
	}
	path_cache = String();

	Ref<Resource> holder = LoadedResourceCache::get_ref(p_path);
	if (holder.is_valid()) {
		if (!p_take_over) {
			LoadedResourceCache::lock.unlock();
			ERR_FAIL_MSG("Another resource is loaded from path '" + p_path + "' (possible cyclic resource inclusion).");
		}
		holder->path_cache = String();
		LoadedResourceCache::erase(p_path);
	}

	path_cache = p_path;
	if (!path_cache.is_empty()) {
		LoadedResourceCache::enter(path_cache, this);
	}
	LoadedResourceCache::lock.unlock();
	_on_path_changed();
}

void Resource::set_name(const String &p_name) {
	name = p_name;
	emit_changed();
}

void Resource::emit_changed() {
	emit_signal("changed");
}

void Resource::setup_local_to_scene() {
	emit_signal("setup_local_to_scene_requested");
}

RID Resource::get_rid() const {
	if (get_script_instance()) {
		static const StringName get_rid_name("_get_rid");
		Callable::CallError error;
		Variant ret = get_script_instance()->callp(get_rid_name, nullptr, 0, error);
		if (error.error == Callable::CallError::CALL_OK) {
			RID rid = ret;
			if (rid.is_valid()) {
				return rid;
			}
		}
	}
	return RID();
}

void Resource::notify_change_to_owners() {
	for (const ObjectID &id : owners) {
		Object *obj = ObjectDB::get_instance(id);
		ERR_CONTINUE_MSG(!obj, "Object was deleted, while still owning a resource.");
		// A resource already on its way out goes as a null object.
		Ref<Resource> self(this);
		Variant arg = self.is_valid() ? Variant(self.ptr()) : Variant(static_cast<Object *>(nullptr));
		const Variant *args[1] = { &arg };
		Callable::CallError error;
		obj->callp("resource_changed", args, 1, error);
	}
}

void Resource::mark_translation_remapped(bool p_remapped) {
	if (remapped_list.in_list() == p_remapped) {
		return;
	}
	MutexLock guard(LoadedResourceCache::lock);
	if (p_remapped) {
		translation_remapped_list.add(&remapped_list);
	} else {
		translation_remapped_list.remove(&remapped_list);
	}
}

Error Resource::copy_from(const Ref<Resource> &p_resource) {
	return ResourceCopy::copy_from(this, p_resource);
}

void Resource::reload_from_file() {
	ResourceCopy::reload_from_file(this);
}

Ref<Resource> Resource::duplicate(bool p_subresources) const {
	return ResourceCopy::duplicate(this, p_subresources);
}

void Resource::_bind_methods() {
	ClassDB::bind_method(D_METHOD("duplicate", "subresources"), &Resource::duplicate, DEFVAL(false));
	ClassDB::bind_method(D_METHOD("set_path", "path"), &Resource::_set_path);
	ClassDB::bind_method(D_METHOD("take_over_path", "path"), &Resource::_take_over_path);
	ClassDB::bind_method(D_METHOD("get_path"), &Resource::get_path);
	ClassDB::bind_method(D_METHOD("set_name", "name"), &Resource::set_name);
	ClassDB::bind_method(D_METHOD("get_name"), &Resource::get_name);
	ClassDB::bind_method(D_METHOD("get_rid"), &Resource::get_rid);
	ClassDB::bind_method(D_METHOD("set_local_to_scene", "enable"), &Resource::set_local_to_scene);
	ClassDB::bind_method(D_METHOD("is_local_to_scene"), &Resource::is_local_to_scene);
	ClassDB::bind_method(D_METHOD("setup_local_to_scene"), &Resource::setup_local_to_scene);
	ClassDB::bind_method(D_METHOD("emit_changed"), &Resource::emit_changed);

	ClassDB::add_signal(get_class_static(), MethodInfo("changed"));
	ClassDB::add_signal(get_class_static(), MethodInfo("setup_local_to_scene_requested"));

	ClassDB::add_property_group(get_class_static(), "Resource", "resource_");
	ClassDB::add_property(get_class_static(), PropertyInfo(Variant::BOOL, "resource_local_to_scene"), "set_local_to_scene", "is_local_to_scene");
	ClassDB::add_property(get_class_static(), PropertyInfo(Variant::STRING, "resource_path", PROPERTY_HINT_NONE, "", PROPERTY_USAGE_EDITOR), "set_path", "get_path");
	ClassDB::add_property(get_class_static(), PropertyInfo(Variant::STRING_NAME, "resource_name"), "set_name", "get_name");

	MethodInfo get_rid_info("_get_rid");
	get_rid_info.return_val = PropertyInfo(Variant::RID, "");
	ClassDB::add_virtual_method(get_class_static(), get_rid_info);
}

Resource::Resource()
	: remapped_list(this) {}

Resource::~Resource() {
	if (!path_cache.is_empty()) {
		MutexLock guard(LoadedResourceCache::lock);
		// A later holder may have taken the path over; only our own entry is ours to erase.
		Resource **entry = LoadedResourceCache::resources.value_pointer(path_cache);
		if (entry && *entry == this) {
			LoadedResourceCache::erase(path_cache);
		}
	}
	if (!owners.is_empty()) {
		WARN_PRINT("Resource is still owned.");
	}
	if (remapped_list.in_list()) {
		MutexLock guard(LoadedResourceCache::lock);
		translation_remapped_list.remove(&remapped_list);
	}
}

bool LoadedResourceCache::has(const String &p_path) {
	MutexLock guard(lock);
	Resource **entry = resources.value_pointer(p_path);
	if (!entry) {
		return false;
	}
	if ((*entry)->get_reference_count() != 0) {
		return true;
	}
	(*entry)->path_cache = String();
	resources.erase(p_path);
	return false;
}

Ref<Resource> LoadedResourceCache::get_ref(const String &p_path) {
	MutexLock guard(lock);
	Resource **entry = resources.value_pointer(p_path);
	if (!entry) {
		return Ref<Resource>();
	}
	Ref<Resource> ref(*entry);
	if (ref.is_null()) {
		(*entry)->path_cache = String();
		resources.erase(p_path);
	}
	return ref;
}

void LoadedResourceCache::dump(const char *p_file, bool p_short) {
	MutexLock guard(lock);
	HashMap<String, int> counts;
	Ref<FileAccess> f;
	if (p_file) {
		String file_name = String::from_utf8(p_file);
		f = FileAccess::open(file_name, FileAccess::WRITE);
		ERR_FAIL_COND_MSG(f.is_null(), "Cannot create file at path '" + file_name + "'.");
	}
	for (const auto &E : resources) {
		String class_name = E.value->get_class();
		if (!counts.has(class_name)) {
			counts[class_name] = 0;
		}
		counts[class_name] += 1;
		if (!p_short && f.is_valid()) {
			f->store_line(class_name + ": " + E.value->get_path());
		}
	}
	if (f.is_valid()) {
		for (const auto &E : counts) {
			f->store_line(E.key + " count: " + itos(E.value));
		}
	}
}

void LoadedResourceCache::clear() {
	if (!resources.is_empty()) {
		ERR_PRINT("Resources still in use at exit (run with --verbose for details).");
		if (OS::get_singleton() && OS::get_singleton()->is_stdout_verbose()) {
			for (const auto &E : resources) {
				print_line(vformat("Resource still in use: %s (%s)", E.key, E.value->get_class()));
			}
		}
	}
	resources.clear();
}

void LoadedResourceCache::get_cached_resources(List<Ref<Resource>> *p_resources) {
	MutexLock guard(lock);
	for (const auto &E : resources) {
		// A Ref refuses a resource whose count already reached zero: it stays empty.
		p_resources->push_back(Ref<Resource>(E.value));
	}
}

