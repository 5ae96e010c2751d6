#include "core/io/resource_copy.h"

#include "core/io/resource_loader.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"

// The resource a value holds, counted for the caller; null for another object, an empty value
// or a resource already dying.
static Ref<Resource> _held_resource(const Variant &p_value) {
	if (p_value.get_type() != Variant::OBJECT) {
		return Ref<Resource>();
	}
	return Ref<Resource>(Object::cast_to<Resource>(p_value.get_validated_object()));
}

static Ref<Resource> _instantiate_like(const Resource *p_source) {
	Object *obj = ClassDB::instantiate(p_source->get_class());
	Resource *res = Object::cast_to<Resource>(obj);
	if (obj && !res) {
		memdelete(obj);
	}
	return Ref<Resource>(res);
}

namespace ResourceCopy {

Ref<Resource> duplicate(const Resource *p_source, bool p_subresources) {
	List<PropertyInfo> plist;
	p_source->get_property_list(&plist);

	Ref<Resource> r = _instantiate_like(p_source);
	ERR_FAIL_COND_V(r.is_null(), Ref<Resource>());

	for (const PropertyInfo &E : plist) {
		if (!(E.usage & PROPERTY_USAGE_STORAGE)) {
			continue;
		}
		const Variant p = p_source->get(E.name);
		if (p.get_type() == Variant::DICTIONARY || p.get_type() == Variant::ARRAY) {
			r->set(E.name, p.duplicate(p_subresources));
		} else if (p.get_type() == Variant::OBJECT && (p_subresources || (E.usage & PROPERTY_USAGE_DO_NOT_SHARE_ON_DUPLICATE))) {
			Ref<Resource> sr = _held_resource(p);
			if (sr.is_valid()) {
				r->set(E.name, Variant(duplicate(sr.ptr(), p_subresources).ptr()));
			}
		} else {
			r->set(E.name, p);
		}
	}
	return r;
}

Ref<Resource> duplicate_for_local_scene(const Resource *p_source, Node *p_for_scene, ResourceRemapCache &r_remap_cache) {
	List<PropertyInfo> plist;
	p_source->get_property_list(&plist);

	Ref<Resource> r = _instantiate_like(p_source);
	ERR_FAIL_COND_V(r.is_null(), Ref<Resource>());
	r->set_local_scene(p_for_scene);

	for (const PropertyInfo &E : plist) {
		if (!(E.usage & PROPERTY_USAGE_STORAGE)) {
			continue;
		}
		Variant p = p_source->get(E.name);
		Ref<Resource> sr = _held_resource(p);
		if (sr.is_valid() && sr->is_local_to_scene()) {
			if (const Ref<Resource> *mapped = r_remap_cache.value_pointer(sr)) {
				p = Variant(mapped->ptr());
			} else {
				Ref<Resource> dupe = duplicate_for_local_scene(sr.ptr(), p_for_scene, r_remap_cache);
				p = Variant(dupe.ptr());
				r_remap_cache[sr] = dupe;
			}
		}
		r->set(E.name, p);
	}
	return r;
}

void attach_to_local_scene(Resource *p_resource, Node *p_for_scene, ResourceRemapCache &r_remap_cache) {
	List<PropertyInfo> plist;
	p_resource->get_property_list(&plist);
	p_resource->set_local_scene(p_for_scene);

	for (const PropertyInfo &E : plist) {
		if (!(E.usage & PROPERTY_USAGE_STORAGE)) {
			continue;
		}
		Ref<Resource> sr = _held_resource(p_resource->get(E.name));
		if (sr.is_valid() && sr->is_local_to_scene() && !r_remap_cache.has(sr)) {
			attach_to_local_scene(sr.ptr(), p_for_scene, r_remap_cache);
			r_remap_cache[sr] = sr;
		}
	}
}

Error copy_from(Resource *p_target, const Ref<Resource> &p_resource) {
	ERR_FAIL_COND_V(p_resource.is_null(), ERR_INVALID_PARAMETER);
	if (p_target->get_class() != p_resource->get_class()) {
		return ERR_INVALID_PARAMETER;
	}
	p_target->clear_state();

	List<PropertyInfo> plist;
	p_resource->get_property_list(&plist);
	for (const PropertyInfo &E : plist) {
		if (!(E.usage & PROPERTY_USAGE_STORAGE) || E.name == "resource_path") {
			continue;
		}
		p_target->set(E.name, p_resource->get(E.name));
	}
	return OK;
}

void reload_from_file(Resource *p_resource) {
	const String path = p_resource->get_path();
	if (!path.begins_with("res://") || path.find("::") != -1) {
		return;
	}
	Ref<Resource> s = ResourceLoader::load(ResourceLoader::path_remap(path), p_resource->get_class(), ResourceFormatLoader::CACHE_MODE_IGNORE);
	if (s.is_null()) {
		return;
	}
	p_resource->copy_from(s); // Through the virtual, so a class's own copying is used.
}

} // namespace ResourceCopy
