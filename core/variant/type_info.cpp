#include "core/variant/type_info.h"

String enum_name_for_class_info(const String &p_qualified_name) {
	Vector<String> parts = p_qualified_name.split("::", false);
	if (parts.size() > 2) {
		parts = parts.slice(parts.size() - 2);
	}
	return String(".").join(parts);
}

PropertyInfo type_info_for_value(Variant::Type p_type) {
	return PropertyInfo(p_type, String());
}

PropertyInfo type_info_for_enum(const char *p_qualified_name) {
	return PropertyInfo(Variant::INT, String(), PROPERTY_HINT_NONE, String(), PROPERTY_USAGE_DEFAULT | PROPERTY_USAGE_CLASS_IS_ENUM, StringName(enum_name_for_class_info(p_qualified_name)));
}

PropertyInfo type_info_for_object(const StringName &p_class) {
	return PropertyInfo(Variant::OBJECT, String(), PROPERTY_HINT_NONE, String(), PROPERTY_USAGE_DEFAULT, p_class);
}

PropertyInfo type_info_for_resource(const StringName &p_class) {
	return PropertyInfo(Variant::OBJECT, String(), PROPERTY_HINT_RESOURCE_TYPE, p_class, PROPERTY_USAGE_DEFAULT);
}
