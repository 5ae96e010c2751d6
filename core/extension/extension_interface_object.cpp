// Object, instance-binding and class-database entries.

#include "core/extension/extension_interface_setup.h"

#include "core/config/engine.h"
#include "core/error_reporting/error_macros.h"
#include "core/extension/native_extension.h"
#include "core/object/class_db.h"
#include "core/templates/hashfuncs.h"

#include <new>

namespace {

_FORCE_INLINE_ Object *as_object(const void *p_ptr) {
	return static_cast<Object *>(const_cast<void *>(p_ptr));
}

void qznative_object_method_bind_call(const QZNativeMethodBindPtr p_method_bind, QZNativeObjectPtr p_instance, const QZNativeVariantPtr *p_args, QZNativeInt p_argument_count, QZNativeVariantPtr r_ret, QZNativeCallError *r_error) {
	const MethodBind *mb = static_cast<const MethodBind *>(p_method_bind);
	Callable::CallError error;
	Variant ret = mb->call(as_object(p_instance), const_cast<const Variant **>(reinterpret_cast<const Variant *const *>(p_args)), int32_t(p_argument_count), error);
	new (r_ret) Variant(ret);
	if (r_error) {
		r_error->error = error.error;
		r_error->argument = error.argument;
		r_error->expected = error.expected;
	}
}

void qznative_object_method_bind_ptrcall(const QZNativeMethodBindPtr p_method_bind, QZNativeObjectPtr p_instance, QZNativeConstTypePtr *p_args, QZNativeTypePtr r_ret) {
	static_cast<const MethodBind *>(p_method_bind)->ptrcall(as_object(p_instance), p_args, r_ret);
}

void qznative_object_destroy(QZNativeObjectPtr p_object) {
	memdelete(as_object(p_object));
}

QZNativeObjectPtr qznative_global_get_singleton(const char *p_name) {
	return Engine::get_singleton()->get_singleton_object(StringName(p_name));
}

// The table's callbacks take the object as an untyped pointer and flags as one byte; the
// engine's records hold the same functions under its own types. On this platform (System V
// x86-64) both signatures pass and return exactly the same registers. The detour through the
// generic function type is the compiler's sanctioned form of such a cast.
static_assert(sizeof(bool) == sizeof(QZNativeBool), "a C++ bool travels as one byte");

_FORCE_INLINE_ Object::InstanceBinding::FreeCallback engine_free_callback(const QZNativeInstanceBindingCallbacks *p_callbacks) {
	return p_callbacks ? reinterpret_cast<Object::InstanceBinding::FreeCallback>(reinterpret_cast<void (*)()>(p_callbacks->free_callback)) : nullptr;
}
_FORCE_INLINE_ Object::InstanceBinding::ReferenceCallback engine_reference_callback(const QZNativeInstanceBindingCallbacks *p_callbacks) {
	return p_callbacks ? reinterpret_cast<Object::InstanceBinding::ReferenceCallback>(reinterpret_cast<void (*)()>(p_callbacks->reference_callback)) : nullptr;
}

void *qznative_object_get_instance_binding(QZNativeObjectPtr p_object, void *p_token, const QZNativeInstanceBindingCallbacks *p_callbacks) {
	ERR_FAIL_NULL_V(p_object, nullptr);
	typedef void *(*CreateCallback)(void *, Object *);
	CreateCallback create = p_callbacks ? reinterpret_cast<CreateCallback>(reinterpret_cast<void (*)()>(p_callbacks->create_callback)) : nullptr;
	return as_object(p_object)->get_instance_binding(p_token, create, engine_free_callback(p_callbacks), engine_reference_callback(p_callbacks));
}

void qznative_object_set_instance_binding(QZNativeObjectPtr p_object, void *p_token, void *p_binding, const QZNativeInstanceBindingCallbacks *p_callbacks) {
	ERR_FAIL_NULL(p_object);
	as_object(p_object)->set_instance_binding(p_token, p_binding, engine_free_callback(p_callbacks), engine_reference_callback(p_callbacks));
}

void qznative_object_set_instance(QZNativeObjectPtr p_object, const char *p_classname, QZNativeExtensionClassInstancePtr p_instance) {
	ClassDB::set_object_extension_instance(as_object(p_object), StringName(p_classname), p_instance);
}

QZNativeObjectPtr qznative_object_cast_to(const QZNativeObjectPtr p_object, void *p_class_tag) {
	if (!p_object) {
		return nullptr;
	}
	Object *object = as_object(p_object);
	return object->is_class_id_ptr(p_class_tag) ? object : nullptr;
}

QZNativeObjectPtr qznative_object_get_instance_from_id(uint64_t p_instance_id) {
	return ObjectDB::get_instance(ObjectID(p_instance_id));
}

uint64_t qznative_object_get_instance_id(const QZNativeObjectPtr p_object) {
	return uint64_t(as_object(p_object)->get_instance_id());
}

QZNativeObjectPtr qznative_classdb_construct_object(const char *p_classname) {
	return ClassDB::instantiate(StringName(p_classname));
}

// The signature hash of a method bind: result and argument types (with the class names of
// object arguments), the default values, constness and varargs. A library compiled against
// another signature of the method is refused instead of calling it with the wrong arguments.
uint32_t method_bind_hash(const MethodBind *p_mb) {
	uint32_t hash = hash_murmur3_one_32(p_mb->returns_value());
	hash = hash_murmur3_one_32(uint32_t(p_mb->get_argument_count()), hash);
	for (int i = p_mb->returns_value() ? -1 : 0; i < p_mb->get_argument_count(); i++) {
		const PropertyInfo info = i < 0 ? p_mb->describe_return() : p_mb->get_argument_info(i);
		hash = hash_murmur3_one_32(uint32_t(info.type), hash);
		if (!info.class_name.is_empty()) {
			hash = hash_murmur3_one_32(String(info.class_name).hash(), hash);
		}
	}
	hash = hash_murmur3_one_32(uint32_t(p_mb->get_default_argument_count()), hash);
	for (int i = 0; i < p_mb->get_default_argument_count(); i++) {
		hash = hash_murmur3_one_32(p_mb->default_for(i).hash(), hash);
	}
	hash = hash_murmur3_one_32(p_mb->is_const(), hash);
	hash = hash_murmur3_one_32(p_mb->is_vararg(), hash);
	return hash_fmix32(hash);
}

bool method_bind_mismatch_unreported = true;

QZNativeMethodBindPtr qznative_classdb_get_method_bind(const char *p_classname, const char *p_methodname, QZNativeInt p_hash) {
	const StringName classname(p_classname);
	const StringName methodname(p_methodname);
	MethodBind *mb = ClassDB::get_method(classname, methodname);
	ERR_FAIL_COND_V(!mb, nullptr);
	if (uint64_t(method_bind_hash(mb)) != uint64_t(p_hash)) {
		if (method_bind_mismatch_unreported) {
			ERR_PRINT("Hash mismatch for method '" + String(classname) + "." + String(methodname) + "'.");
			method_bind_mismatch_unreported = false;
		}
		return nullptr;
	}
	return mb;
}

void *qznative_classdb_get_class_tag(const char *p_classname) {
	const ClassDB::ClassRecord *record = ClassDB::classes.value_pointer(StringName(p_classname));
	return record ? record->class_ptr : nullptr;
}

} // namespace

void qznative_fill_object_entries(QZNativeInterface &r_interface) {
	r_interface.object_method_bind_call = qznative_object_method_bind_call;
	r_interface.object_method_bind_ptrcall = qznative_object_method_bind_ptrcall;
	r_interface.object_destroy = qznative_object_destroy;
	r_interface.global_get_singleton = qznative_global_get_singleton;
	r_interface.object_get_instance_binding = qznative_object_get_instance_binding;
	r_interface.object_set_instance_binding = qznative_object_set_instance_binding;
	r_interface.object_set_instance = qznative_object_set_instance;
	r_interface.object_cast_to = qznative_object_cast_to;
	r_interface.object_get_instance_from_id = qznative_object_get_instance_from_id;
	r_interface.object_get_instance_id = qznative_object_get_instance_id;
	r_interface.classdb_construct_object = qznative_classdb_construct_object;
	r_interface.classdb_get_method_bind = qznative_classdb_get_method_bind;
	r_interface.classdb_get_class_tag = qznative_classdb_get_class_tag;

	r_interface.classdb_register_extension_class = NativeExtension::_register_extension_class;
	r_interface.classdb_register_extension_class_method = NativeExtension::_register_extension_class_method;
	r_interface.classdb_register_extension_class_integer_constant = NativeExtension::_register_extension_class_integer_constant;
	r_interface.classdb_register_extension_class_property = NativeExtension::_register_extension_class_property;
	r_interface.classdb_register_extension_class_property_group = NativeExtension::_register_extension_class_property_group;
	r_interface.classdb_register_extension_class_property_subgroup = NativeExtension::_register_extension_class_property_subgroup;
	r_interface.classdb_register_extension_class_signal = NativeExtension::_register_extension_class_signal;
	r_interface.classdb_unregister_extension_class = NativeExtension::_unregister_extension_class;
	r_interface.get_library_path = NativeExtension::_get_library_path;
}
