#pragma once

// Stand-in for a node whose class is not in this program: keeps the class name it was saved
// with and the property values it was given, and lists them back as its own stored properties,
// so that saving the scene again loses nothing.

#include "scene/main/node.h"

class MissingNode : public Node {
	QZCLASS(MissingNode, Node);

	HashMap<StringName, Variant> recorded_values;
	String original_class;
	bool recording_properties = false;

protected:
	bool _set(const StringName &p_name, const Variant &p_value);
	bool _get(const StringName &p_name, Variant &r_ret) const;
	void _get_property_list(List<PropertyInfo> *p_list) const;
	static void _bind_methods();

public:
	void set_original_class(const String &p_class) { original_class = p_class; }
	String get_original_class() const { return original_class; }
	// While recording, every unknown property set is kept; afterwards only kept ones can change.
	void set_recording_properties(bool p_enable) { recording_properties = p_enable; }
	bool is_recording_properties() const { return recording_properties; }

	PackedStringArray get_configuration_warnings() const override;
};
