#include "scene/main/missing_node.h"

#include "core/string/translation_server.h"

bool MissingNode::_set(const StringName &p_name, const Variant &p_value) {
	if (recording_properties) {
		recorded_values[p_name] = p_value;
		return true;
	}
	Variant *kept = recorded_values.value_pointer(p_name);
	if (!kept) {
		return false;
	}
	*kept = p_value;
	return true;
}

bool MissingNode::_get(const StringName &p_name, Variant &r_ret) const {
	const Variant *kept = recorded_values.value_pointer(p_name);
	if (!kept) {
		return false;
	}
	r_ret = *kept;
	return true;
}

void MissingNode::_get_property_list(List<PropertyInfo> *p_list) const {
	for (const HashMap<StringName, Variant>::Entry &entry : recorded_values) {
		p_list->push_back(PropertyInfo(entry.value.get_type(), String(entry.key)));
	}
}

// The node's own warnings, not the base list: what matters is that its class is missing.
PackedStringArray MissingNode::get_configuration_warnings() const {
	PackedStringArray warnings;
	warnings.push_back(vformat(TranslationServer::translate_interface_text("This node was saved as class type '%s', which was no longer available when this scene was loaded."), original_class));
	warnings.push_back(TranslationServer::translate_interface_text("Data from the original node is kept as a placeholder until this type of node is available again. It can hence be safely re-saved without risk of data loss."));
	return warnings;
}

void MissingNode::_bind_methods() {
	ClassDB::bind_method(D_METHOD("set_original_class", "name"), &MissingNode::set_original_class);
	ClassDB::bind_method(D_METHOD("get_original_class"), &MissingNode::get_original_class);
	ClassDB::bind_method(D_METHOD("set_recording_properties", "enable"), &MissingNode::set_recording_properties);
	ClassDB::bind_method(D_METHOD("is_recording_properties"), &MissingNode::is_recording_properties);
	ClassDB::add_property(get_class_static(), PropertyInfo(Variant::STRING, "original_class", PROPERTY_HINT_NONE, "", PROPERTY_USAGE_NONE), "set_original_class", "get_original_class");
	ClassDB::add_property(get_class_static(), PropertyInfo(Variant::BOOL, "recording_properties", PROPERTY_HINT_NONE, "", PROPERTY_USAGE_NONE), "set_recording_properties", "is_recording_properties");
}
