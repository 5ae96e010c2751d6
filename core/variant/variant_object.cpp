// Values that name objects: OBJECT values, method callables and signals. A reference-counted
// object is held by a reference; any other object only by its id, which is looked up at every
// use so that a freed object is never touched.

#include "core/variant/variant.h"

#include "core/object/object.h"
#include "core/object/ref_counted.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"

namespace {

// Id 0 names no object: it is answered without asking the object database.
Object *resolve(uint64_t p_id) {
	return p_id == 0 ? nullptr : ObjectDB::get_instance(ObjectID(p_id));
}

} // namespace

// OBJECT payloads.

void Variant::_object_init(Object *p_object) {
	ObjData &data = _get_obj();
	data.id = ObjectID();
	data.obj = nullptr;
	if (!p_object) {
		return;
	}
	if (p_object->is_ref_counted()) {
		// Turns a new object's floating reference into this value's; a dying object stays out.
		if (!static_cast<RefCounted *>(p_object)->init_ref()) {
			return;
		}
	}
	data.obj = p_object;
	data.id = p_object->get_instance_id();
}

void Variant::_object_copy(const Variant &p_other) {
	ObjData &data = _get_obj();
	const ObjData &other = p_other._get_obj();
	data.id = ObjectID();
	data.obj = nullptr;
	if (other.obj && other.id.is_ref_counted()) {
		if (!static_cast<RefCounted *>(other.obj)->reference()) {
			return;
		}
	}
	data = other;
}

void Variant::_object_release() {
	ObjData &data = _get_obj();
	if (data.obj && data.id.is_ref_counted()) {
		RefCounted *ref = static_cast<RefCounted *>(data.obj);
		if (ref->unreference()) {
			memdelete(ref);
		}
	}
	data.id = ObjectID();
	data.obj = nullptr;
}

Object *Variant::get_validated_object() const {
	if (type != OBJECT) {
		return nullptr;
	}
	return resolve(_get_obj().id);
}

Object *Variant::get_validated_object_with_check(bool &r_was_freed) const {
	r_was_freed = false;
	if (type != OBJECT) {
		return nullptr;
	}
	ObjectID id = _get_obj().id;
	Object *object = resolve(id);
	r_was_freed = object == nullptr && id.is_valid();
	return object;
}

// A stale pointer is never handed out: an object the value does not keep alive is looked up.
Variant::operator Object *() const {
	if (type != OBJECT) {
		return nullptr;
	}
	const ObjData &data = _get_obj();
	return data.id.is_ref_counted() ? data.obj : resolve(data.id);
}

::RID Variant::_object_get_rid() const {
	if (!_get_obj().obj) {
		return ::RID();
	}
	ERR_FAIL_COND_V_MSG(ObjectDB::get_instance(_get_obj().id) == nullptr, ::RID(), "Invalid pointer (object was freed).");
	Callable::CallError ce;
	Variant ret = _get_obj().obj->callp(SNAME("get_rid"), nullptr, 0, ce);
	if (ce.error == Callable::CallError::CALL_OK && ret.get_type() == RID) {
		return *ret._as<::RID>();
	}
	return ::RID();
}

String Variant::_object_stringify() const {
	const ObjData &data = _get_obj();
	if (!data.obj) {
		return "[Object:null]";
	}
	// A reference-counted object is kept alive by this value; any other may have been freed.
	if (data.id.is_ref_counted()) {
		return data.obj->to_string();
	}
	Object *object = resolve(data.id);
	return object ? object->to_string() : String("[Freed Object]");
}

String Variant::get_object_display_class(const Object *p_object) {
	return p_object->get_class();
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
			return _get_obj().id;
		default:
			return ObjectID();
	}
}

// Method callables.

Callable::Callable(const Object *p_object, const StringName &p_method) {
	if (p_method.is_empty()) {
		ERR_FAIL_MSG("Method argument to Callable constructor must be a non-empty string");
	}
	if (p_object == nullptr) {
		ERR_FAIL_MSG("Object argument to Callable constructor must be non-null");
	}
	method = p_method;
	word = uint64_t(p_object->get_instance_id());
}

ObjectID Callable::get_object_id() const {
	return ObjectID(get_object_id_raw());
}

Object *Callable::get_object() const {
	return is_null() ? nullptr : resolve(get_object_id_raw());
}

bool Callable::is_valid() const {
	Object *object = get_object();
	if (!object) {
		return false;
	}
	return is_custom() || object->has_method(method);
}

void Callable::_call_method(const Variant **p_arguments, int p_argcount, Variant &r_return_value, CallError &r_call_error) const {
	Object *object = resolve(word);
	if (!object) {
		r_call_error.error = CallError::CALL_ERROR_INSTANCE_IS_NULL;
		r_call_error.argument = 0;
		r_call_error.expected = 0;
		r_return_value = Variant();
		return;
	}
	r_return_value = object->callp(method, p_arguments, p_argcount, r_call_error);
}

// Signals.

Signal::Signal(const Object *p_object, const StringName &p_name) {
	ERR_FAIL_COND_MSG(p_object == nullptr, "Object argument to Signal constructor must be non-null");
	object_id = uint64_t(p_object->get_instance_id());
	name = p_name;
}

ObjectID Signal::get_object_id() const {
	return ObjectID(object_id);
}

Object *Signal::get_object() const {
	return resolve(object_id);
}

Error Signal::connect(const Callable &p_callable, uint32_t p_flags) {
	Object *object = get_object();
	ERR_FAIL_COND_V(!object, ERR_UNCONFIGURED);
	return object->connect(name, p_callable, Vector<Variant>(), p_flags);
}

void Signal::disconnect(const Callable &p_callable) {
	Object *object = get_object();
	ERR_FAIL_COND(!object);
	object->disconnect(name, p_callable);
}

bool Signal::is_connected(const Callable &p_callable) const {
	Object *object = get_object();
	ERR_FAIL_COND_V(!object, false);
	return object->is_connected(name, p_callable);
}

void Signal::emit(const Variant **p_arguments, int p_argcount) const {
	Object *object = get_object();
	if (!object) {
		return;
	}
	object->emit_signalp(name, p_arguments, p_argcount);
}

Array Signal::get_connections() const {
	Array result;
	Object *object = get_object();
	if (!object) {
		return result;
	}
	List<Object::ConnectionRecord> connections;
	object->get_signal_connection_list(name, &connections);
	for (const Object::ConnectionRecord &record : connections) {
		result.push_back(Variant(record));
	}
	return result;
}
