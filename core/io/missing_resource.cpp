#include "core/io/missing_resource.h"

bool MissingResource::_set(const StringName &p_name, const Variant &p_value) {
	if (recording_properties) {
		properties[p_name] = p_value;
		return true;
	}
	Variant *kept = properties.value_pointer(p_name);
	if (!kept) {
		return false;
	}
	*kept = p_value;
	return true;
}

bool MissingResource::_get(const StringName &p_name, Variant &r_ret) const {
	const Variant *kept = properties.value_pointer(p_name);
	if (!kept) {
		return false;
	}
	r_ret = *kept;
	return true;
}

void MissingResource::_get_property_list(List<PropertyInfo> *p_list) const {
	for (const HashMap<StringName, Variant>::Entry &E : properties) {
		p_list->push_back(PropertyInfo(E.value.get_type(), String(E.key)));
	}
}

void MissingResource::_bind_methods() {
	ClassDB::bind_method(D_METHOD("set_original_class", "name"), &MissingResource::set_original_class);
	ClassDB::bind_method(D_METHOD("get_original_class"), &MissingResource::get_original_class);
	ClassDB::bind_method(D_METHOD("set_recording_properties", "enable"), &MissingResource::set_recording_properties);
	ClassDB::bind_method(D_METHOD("is_recording_properties"), &MissingResource::is_recording_properties);
	ClassDB::add_property(get_class_static(), PropertyInfo(Variant::STRING, "original_class", PROPERTY_HINT_NONE, "", 0), "set_original_class", "get_original_class");
	ClassDB::add_property(get_class_static(), PropertyInfo(Variant::BOOL, "recording_properties", PROPERTY_HINT_NONE, "", 0), "set_recording_properties", "is_recording_properties");
}
