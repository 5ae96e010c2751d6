#include "core/variant/variant.h"

#include "core/object/object_id.h"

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

::RID Variant::_object_get_rid() const {
	return ::RID();
}

String Variant::_object_stringify() const {
	return _get_obj().obj ? "[Freed Object]" : "[Object:null]";
}

String Variant::get_object_display_class(const Object *) {
	return String();
}

Object *Callable::get_object() const {
	return nullptr;
}

void Callable::_call_method(const Variant **, int, Variant &r_return_value, CallError &r_call_error) const {
	r_call_error.error = CallError::CALL_ERROR_INSTANCE_IS_NULL;
	r_call_error.argument = 0;
	r_call_error.expected = 0;
	r_return_value = Variant();
}

Object *Signal::get_object() const {
	return nullptr;
}

// Object identifiers travel as integers.

Variant::Variant(const ObjectID &p_id) {
	_zero();
	type = INT;
	_data._int = int64_t(uint64_t(p_id));
}

Variant::operator ObjectID() const {
	switch (type) {
		case INT:
			return ObjectID(uint64_t(_data._int));
		case OBJECT:
			return ObjectID(_get_obj().id);
		default:
			return ObjectID();
	}
}

Variant::operator Object *() const {
	return type == OBJECT ? _get_obj().obj : nullptr;
}

ObjectID Callable::get_object_id() const {
	return ObjectID(get_object_id_raw());
}

Callable::Callable(ObjectID p_object, const StringName &p_method)
	: Callable(uint64_t(p_object), p_method) {}

ObjectID Signal::get_object_id() const {
	return ObjectID(object);
}

Signal::Signal(ObjectID p_object, const StringName &p_name)
	: Signal(uint64_t(p_object), p_name) {}
