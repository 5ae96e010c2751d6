#include "scene/main/resource_preloader.h"

void ResourcePreloader::add_resource(const StringName &p_name, const Ref<Resource> &p_resource) {
	ERR_FAIL_COND(p_resource.is_null());
	StringName name = p_name;
	for (int n = 2; resources.has(name); n++) {
		name = String(p_name) + " " + itos(n);
	}
	resources[name] = p_resource;
}

void ResourcePreloader::remove_resource(const StringName &p_name) {
	ERR_FAIL_COND(!resources.has(p_name));
	resources.erase(p_name);
}

void ResourcePreloader::rename_resource(const StringName &p_from_name, const StringName &p_to_name) {
	ERR_FAIL_COND(!resources.has(p_from_name));
	const Ref<Resource> resource = resources[p_from_name];
	resources.erase(p_from_name);
	add_resource(p_to_name, resource);
}

Ref<Resource> ResourcePreloader::get_resource(const StringName &p_name) const {
	ERR_FAIL_COND_V(!resources.has(p_name), Ref<Resource>());
	return resources[p_name];
}

PackedStringArray ResourcePreloader::get_resource_list() const {
	PackedStringArray names;
	for (const HashMap<StringName, Ref<Resource>>::Entry &entry : resources) {
		names.push_back(entry.key);
	}
	return names;
}

Array ResourcePreloader::_get_resources() const {
	Vector<String> sorted;
	for (const HashMap<StringName, Ref<Resource>>::Entry &entry : resources) {
		sorted.push_back(entry.key);
	}
	sorted.sort();
	PackedStringArray names;
	Array values;
	for (const String &name : sorted) {
		names.push_back(name);
		values.push_back(Variant(resources[name].ptr()));
	}
	Array data;
	data.push_back(names);
	data.push_back(values);
	return data;
}

void ResourcePreloader::_set_resources(const Array &p_data) {
	resources.clear();
	ERR_FAIL_COND(p_data.size() != 2);
	const PackedStringArray names = p_data[0];
	const Array resdata = p_data[1];
	ERR_FAIL_COND(names.size() != resdata.size());
	for (int i = 0; i < resdata.size(); i++) {
		const Ref<Resource> resource(Object::cast_to<Resource>(resdata[i].get_validated_object()));
		ERR_CONTINUE(!resource.is_valid());
		resources[names[i]] = resource;
	}
}

void ResourcePreloader::_bind_methods() {
	ClassDB::bind_method(D_METHOD("_set_resources"), &ResourcePreloader::_set_resources);
	ClassDB::bind_method(D_METHOD("_get_resources"), &ResourcePreloader::_get_resources);
	ClassDB::bind_method(D_METHOD("add_resource", "name", "resource"), &ResourcePreloader::add_resource);
	ClassDB::bind_method(D_METHOD("remove_resource", "name"), &ResourcePreloader::remove_resource);
	ClassDB::bind_method(D_METHOD("rename_resource", "name", "newname"), &ResourcePreloader::rename_resource);
	ClassDB::bind_method(D_METHOD("has_resource", "name"), &ResourcePreloader::has_resource);
	ClassDB::bind_method(D_METHOD("get_resource", "name"), &ResourcePreloader::get_resource);
	ClassDB::bind_method(D_METHOD("get_resource_list"), &ResourcePreloader::get_resource_list);
	ClassDB::add_property(get_class_static(), PropertyInfo(Variant::ARRAY, "resources", PROPERTY_HINT_NONE, "", PROPERTY_USAGE_NO_EDITOR | PROPERTY_USAGE_INTERNAL), "_set_resources", "_get_resources");
}
