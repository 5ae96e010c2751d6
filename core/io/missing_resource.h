#pragma once

// Stand-in for a resource whose class is not in this program: keeps the class name the data
// named and every stored property it was given, and answers them back as ordinary stored
// properties, so that reading and writing such data again loses nothing.

#include "core/io/resource.h"

class MissingResource : public Resource {
	QZCLASS(MissingResource, Resource);

	HashMap<StringName, Variant> properties;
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

	// While recording, every property set is kept; afterwards only kept ones can change.
	void set_recording_properties(bool p_enable) { recording_properties = p_enable; }
	bool is_recording_properties() const { return recording_properties; }
};
