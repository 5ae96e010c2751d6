#include "core/variant/container_type_validate.h"

#include "core/object/class_db.h"
#include "core/object/object.h"
#include "core/string/ustring.h"

bool ContainerTypeValidate::validate(const Variant &p_variant, const char *p_operation) const {
	if (type == Variant::NIL) {
		return true;
	}
	ERR_FAIL_COND_V_MSG(type != p_variant.get_type(), false, "Attempted to " + String(p_operation) + " a variable of type '" + Variant::get_type_name(p_variant.get_type()) + "' into a " + where + " of type '" + Variant::get_type_name(type) + "'.");
	if (type != Variant::OBJECT) {
		return true;
	}
	const ObjectID id = p_variant;
	if (id.is_null()) {
		return true;
	}
	Object *object = ObjectDB::get_instance(id);
	// The quote before the label is never closed: the text is matched as it is.
	ERR_FAIL_COND_V_MSG(object == nullptr, false, "Attempted to " + String(p_operation) + " an invalid (previously freed?) object instance into a '" + String(where) + ".");
	if (class_name == StringName() || object->get_class_name() == class_name) {
		return true;
	}
	ERR_FAIL_COND_V_MSG(!ClassDB::is_parent_class(object->get_class_name(), class_name), false, "Attempted to " + String(p_operation) + " an object of type '" + object->get_class() + "' into a " + where + ", which does not inherit from '" + String(class_name) + "'.");
	return true;
}

bool ContainerTypeValidate::is_compatible_source(const ContainerTypeValidate &p_source) const {
	if (class_name.is_empty() != p_source.class_name.is_empty()) {
		return false;
	}
	return class_name == p_source.class_name || ClassDB::is_parent_class(p_source.class_name, class_name);
}
