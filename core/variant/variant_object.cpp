#include "core/variant/variant.h"

// Object values until the object model lands: the pointer is held as plain bits.

void Variant::_object_init(Object *p_object) {
	_get_obj().id = 0;
	_get_obj().obj = p_object;
}

void Variant::_object_copy(const Variant &p_other) {
	_get_obj() = p_other._get_obj();
}

void Variant::_object_release() {
	_get_obj().id = 0;
	_get_obj().obj = nullptr;
}

Object *Variant::get_validated_object() const {
	return nullptr;
}

Object *Variant::get_validated_object_with_check(bool &r_was_freed) const {
	r_was_freed = false;
	return nullptr;
}
