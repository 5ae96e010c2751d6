#include "core/variant/container_type_validate.h"

#include "core/string/ustring.h"

bool ContainerTypeValidate::validate(const Variant &p_variant, const char *p_operation) const {
	if (type == Variant::NIL) {
		return true;
	}
	ERR_FAIL_COND_V_MSG(type != p_variant.get_type(), false, "Attempted to " + String(p_operation) + " a variable of type '" + Variant::get_type_name(p_variant.get_type()) + "' into a " + where + " of type '" + Variant::get_type_name(type) + "'.");
	return true;
}

bool ContainerTypeValidate::is_compatible_source(const ContainerTypeValidate &p_source) const {
	if (class_name.is_empty() != p_source.class_name.is_empty()) {
		return false;
	}
	return class_name == p_source.class_name;
}
