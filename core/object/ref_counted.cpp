#include "core/object/ref_counted.h"

#include "core/extension/native_extension.h"
#include "core/object/script_language.h"

RefCounted::RefCounted()
	: Object(true) {
}

bool RefCounted::init_ref() {
	if (!reference()) {
		return false;
	}
	if (init_refcount.load(std::memory_order_acquire) == 1 && init_refcount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
		// The reference just taken stands in for the floating one the object was born with.
		unreference();
	}
	return true;
}

void RefCounted::notify_referenced() {
	if (get_script_instance()) {
		get_script_instance()->refcount_incremented();
	}
	if (ExtensionClassRecord *extension = get_extension_class(); extension && extension->reference) {
		extension->reference(get_extension_instance());
	}
	if (_instance_bindings) {
		MutexLock lock(instance_binding_lock);
		for (uint32_t i = 0; i < instance_binding_count; i++) {
			if (_instance_bindings[i].reference_callback) {
				_instance_bindings[i].reference_callback(_instance_bindings[i].token, _instance_bindings[i].binding, true);
			}
		}
	}
}

bool RefCounted::_unreference_slow(uint32_t p_remaining) {
	bool die = p_remaining == 0;
	if (get_script_instance()) {
		bool script_ret = get_script_instance()->refcount_decremented();
		die = die && script_ret;
	}
	// The library hears of every drop the script hears of, whatever the script answered.
	if (ExtensionClassRecord *extension = get_extension_class(); extension && extension->unreference) {
		extension->unreference(get_extension_instance());
	}
	if (die && _instance_bindings) {
		MutexLock lock(instance_binding_lock);
		for (uint32_t i = 0; i < instance_binding_count; i++) {
			if (_instance_bindings[i].reference_callback && !_instance_bindings[i].reference_callback(_instance_bindings[i].token, _instance_bindings[i].binding, false)) {
				die = false;
			}
		}
	}
	return die;
}

void RefCounted::_bind_methods() {
	ClassDB::bind_method(D_METHOD("init_ref"), &RefCounted::init_ref);
	ClassDB::bind_method(D_METHOD("reference"), &RefCounted::reference);
	ClassDB::bind_method(D_METHOD("unreference"), &RefCounted::unreference);
}

void WeakRef::_bind_methods() {
	ClassDB::bind_method(D_METHOD("get_ref"), &WeakRef::get_ref);
}

Variant WeakRef::get_ref() const {
	if (ref.is_null()) {
		return Variant();
	}
	// A reference-counted object that is already dying gives nil too: the value refuses it.
	Object *object = ObjectDB::get_instance(ref);
	return object ? Variant(object) : Variant();
}

void WeakRef::set_obj(Object *p_object) {
	ref = p_object ? p_object->get_instance_id() : ObjectID();
}

void WeakRef::set_ref(const Ref<RefCounted> &p_ref) {
	ref = p_ref.is_valid() ? p_ref->get_instance_id() : ObjectID();
}

Variant weakref(const Variant &p_value, Callable::CallError &r_error) {
	if (p_value.get_type() == Variant::NIL) {
		r_error.error = Callable::CallError::CALL_OK;
		return Variant(memnew(WeakRef));
	}
	if (p_value.get_type() != Variant::OBJECT) {
		r_error.error = Callable::CallError::CALL_ERROR_INVALID_ARGUMENT;
		r_error.argument = 0;
		r_error.expected = Variant::OBJECT;
		return Variant();
	}
	r_error.error = Callable::CallError::CALL_OK;
	Ref<WeakRef> weak(memnew(WeakRef));
	Object *object = p_value.get_validated_object();
	if (ObjectID(p_value).is_ref_counted()) {
		RefCounted *target = Object::cast_to<RefCounted>(object);
		// A temporary reference proves the object is not being released; dropping it may free it.
		if (target && target->reference()) {
			weak->set_obj(target);
			if (target->unreference()) {
				memdelete(target);
			}
		}
	} else if (object) {
		weak->set_obj(object);
	}
	return Variant(weak.ptr());
}
