#include "core/object/property_info.h"

PropertyInfo::PropertyInfo(Variant::Type p_type, const String &p_name, PropertyHint p_hint, const String &p_hint_string, uint32_t p_usage, const StringName &p_class_name)
		: type(p_type), name(p_name), hint(p_hint), hint_string(p_hint_string), usage(p_usage) {
	if (hint == PROPERTY_HINT_RESOURCE_TYPE) {
		class_name = StringName(hint_string);
	} else {
		class_name = p_class_name;
	}
}

void MethodInfo::_append_arguments(std::initializer_list<PropertyInfo> p_arguments) {
	for (const PropertyInfo &argument : p_arguments) {
		arguments.push_back(argument);
	}
}

MethodInfo::MethodInfo(const MethodInfo &p_other)
		: name(p_other.name), return_val(p_other.return_val), flags(p_other.flags), id(p_other.id), default_arguments(p_other.default_arguments) {
	for (const PropertyInfo &argument : p_other.arguments) {
		arguments.push_back(argument);
	}
}

MethodInfo &MethodInfo::operator=(const MethodInfo &p_other) {
	if (this == &p_other) {
		return *this;
	}
	name = p_other.name;
	return_val = p_other.return_val;
	flags = p_other.flags;
	id = p_other.id;
	arguments.clear();
	for (const PropertyInfo &argument : p_other.arguments) {
		arguments.push_back(argument);
	}
	default_arguments = p_other.default_arguments;
	return *this;
}

MethodInfo::~MethodInfo() {}
