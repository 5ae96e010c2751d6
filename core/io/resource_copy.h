#pragma once

// Making one resource from another: duplication (optionally of its sub-resources too), copies
// for scene instances of resources marked local to their scene, copying the stored properties of
// another resource of the same class, and refilling a resource from its own file.
//
// All of them go through the generic property interface: exactly the properties with the
// storage usage bit are copied, in property-list order; the path, sub-resource id, owners and
// local scene are never copied. These are the bodies of Resource's copying operations
// (duplicate, duplicate_for_local_scene, attach_to_local_scene, copy_from, reload_from_file),
// which call them.

#include "core/io/resource.h"

class Node;

// Hashes a resource reference by object identity.
struct ResourceRefHasher {
	static _FORCE_INLINE_ uint32_t hash(const Ref<Resource> &p_ref) { return HashMapHasherDefault::hash(p_ref.ptr()); }
};

// Each local-to-scene resource met so far, mapped to what stands for it in the scene being built.
typedef HashMap<Ref<Resource>, Ref<Resource>, ResourceRefHasher> ResourceRemapCache;

namespace ResourceCopy {
// A new resource of the source's class with its stored properties; arrays and dictionaries are
// always copied (deeply with p_subresources), sub-resources only with p_subresources or the
// do-not-share usage bit. Null, with a report, when the class cannot be instantiated.
Ref<Resource> duplicate(const Resource *p_source, bool p_subresources = false);
Ref<Resource> duplicate_for_local_scene(const Resource *p_source, Node *p_for_scene, ResourceRemapCache &r_remap_cache);
void attach_to_local_scene(Resource *p_resource, Node *p_for_scene, ResourceRemapCache &r_remap_cache);
// ERR_INVALID_PARAMETER for a null source (reported) or one of another class (silent).
Error copy_from(Resource *p_target, const Ref<Resource> &p_resource);
// Loads the resource's "res://" file again, bypassing the cache, and copies it in.
void reload_from_file(Resource *p_resource);
} // namespace ResourceCopy
