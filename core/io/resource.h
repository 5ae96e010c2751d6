#pragma once

// Resources: reference-counted objects that can be saved, loaded and shared by path, and the
// process-wide cache that finds the one live resource holding a path.
//
// Invariant (kept by Resource::set_path, ~Resource and the cache's own lookups, all under the
// cache lock): a cache entry under P points to the live or dying resource whose path is P, and
// a resource with a non-empty path is the one entry under that path, so two live resources
// never hold the same path. The cache holds plain pointers: it never keeps a resource alive,
// and a resource whose count has fallen to zero counts as absent.

#include "core/object/class_db.h"
#include "core/object/ref_counted.h"
#include "core/os/mutex.h"
#include "core/templates/hash_map.h"
#include "core/templates/hash_set.h"
#include "core/templates/list.h"
#include "core/templates/rid.h"
#include "core/templates/self_list.h"

class Node;

struct ObjectIDHasher {
	static _FORCE_INLINE_ uint32_t hash(const ObjectID &p_id) { return HashMapHasherDefault::hash(uint64_t(p_id)); }
};

class Resource : public RefCounted {
	QZCLASS(Resource, RefCounted);

	friend class LoadedResourceCache;

	HashSet<ObjectID, ObjectIDHasher> owners;
	String name;
	String path_cache;
	String sub_resource_id;
	bool local_to_scene = false;
	Node *local_scene = nullptr;
	SelfList<Resource> remapped_list;

protected:
	static void _bind_methods();

	void _set_path(const String &p_path) { set_path(p_path, false); }
	void _take_over_path(const String &p_path) { set_path(p_path, true); }

public:
	// Resources loaded through a translation remap, newest first; guarded by the cache lock.
	static SelfList<Resource>::List translation_remapped_list;

	// The default file extension of this class's saved form.
	virtual String get_base_extension() const { return "res"; }
	// Run at the end of every set_path that changed the path.
	virtual void _on_path_changed() {}
	virtual bool editor_can_reload_from_file() { return true; }
	// Resets state kept outside the properties, before a copy overwrites them.
	virtual void clear_state() {}

	// Enters the resource in the cache under p_path. A path held by another live resource is
	// refused (the resource then has no path) unless p_take_over, which takes the path from it.
	virtual void set_path(const String &p_path, bool p_take_over = false);
	String get_path() const { return path_cache; }
	void set_name(const String &p_name);
	String get_name() const { return name; }

	virtual void setup_local_to_scene();

	// Copying; the bodies are in core/io/resource_copy.cpp.
	virtual Error copy_from(const Ref<Resource> &p_resource);
	virtual void reload_from_file();
	virtual Ref<Resource> duplicate(bool p_subresources = false) const;

	// A script's "_get_rid" answer when it is valid, else the empty RID.
	virtual RID get_rid() const;

	void set_local_to_scene(bool p_enable) { local_to_scene = p_enable; }
	bool is_local_to_scene() const { return local_to_scene; }
	// The scene root this copy was made for; null when none.
	Node *get_local_scene() const { return local_scene; }
	void set_local_scene(Node *p_scene) { local_scene = p_scene; }

	void set_sub_resource_id(const String &p_id) { sub_resource_id = p_id; }
	String get_sub_resource_id() const { return sub_resource_id; }

	void emit_changed();

	// Owners are objects that hear "resource_changed" when notify_change_to_owners runs.
	void register_owner(ObjectID p_owner) { owners.insert(p_owner); }
	void unregister_owner(ObjectID p_owner) { owners.erase(p_owner); }
	void notify_change_to_owners();

	void mark_translation_remapped(bool p_remapped);
	bool is_translation_remapped() const { return remapped_list.in_list(); }

	Resource();
	~Resource();
};

// The process-wide table from path to the one live resource holding it. All static.
class LoadedResourceCache {
	friend class Resource;

	static HashMap<String, Resource *> resources;
	static Mutex lock;

	// Callers hold the lock.
	static void enter(const String &p_path, Resource *p_resource) { resources[p_path] = p_resource; }
	static void erase(const String &p_path) { resources.erase(p_path); }

public:
	static bool has(const String &p_path);
	// A counted reference to the live holder of p_path, or null; a dying holder is dropped.
	static Ref<Resource> get_ref(const String &p_path);

	// Counts per class and, unless p_short, one line per resource, written into p_file; with
	// no file only counts.
	static void dump(const char *p_file, bool p_short);
	// At exit: reports what is still cached and empties the table.
	static void clear();

	// Appends a counted reference to every cached resource, in the cache's order; a resource whose
	// last reference is being dropped meanwhile appears as an empty reference.
	static void get_cached_resources(List<Ref<Resource>> *p_resources);

	// The number of cached resources, read under the cache's lock.
	static int get_cached_count() {
		lock.lock();
		const int count = resources.size();
		lock.unlock();
		return count;
	}

	static void lock_cache() { lock.lock(); }
	static void unlock_cache() { lock.unlock(); }
};
