#include "core/extension/extension_interface_script_instance.h"

#include "core/extension/extension_interface_setup.h"
#include "core/extension/native_extension.h"
#include "core/object/object.h"

namespace {

MethodInfo method_from_native(const QZNativeMethodInfo &p_info) {
	MethodInfo info;
	info.name = String(p_info.name);
	info.return_val = property_info_from_native(p_info.return_value);
	info.flags = p_info.flags;
	info.id = p_info.id;
	for (uint32_t i = 0; i < p_info.argument_count; i++) {
		info.arguments.push_back(property_info_from_native(p_info.arguments[i]));
	}
	const Variant *defaults = static_cast<const Variant *>(p_info.default_arguments);
	for (uint32_t i = 0; i < p_info.default_argument_count; i++) {
		info.default_arguments.push_back(defaults[i]);
	}
	return info;
}

// The engine's add function handed to get_property_state_func; the userdata is the list.
void add_property_state(const QZNativeStringNamePtr p_name, const QZNativeVariantPtr p_value, void *p_userdata) {
	ScriptInstance::PropertyValue state;
	state.name = *static_cast<const StringName *>(p_name);
	state.value = *static_cast<const Variant *>(p_value);
	static_cast<List<ScriptInstance::PropertyValue> *>(p_userdata)->push_back(state);
}

QZNativeScriptInstancePtr qznative_script_instance_create(const QZNativeScriptInstanceInfo *p_info, QZNativeScriptInstanceDataPtr p_instance_data) {
	return static_cast<ScriptInstance *>(memnew(ScriptInstanceExtension(p_info, p_instance_data)));
}

} // namespace

// The callbacks take names and values as untyped pointers; the engine passes its own storage.
#define NATIVE_PTR(m_value) const_cast<void *>(static_cast<const void *>(&(m_value)))

bool ScriptInstanceExtension::set(const StringName &p_name, const Variant &p_value) {
	return info->set_func && info->set_func(instance_data, NATIVE_PTR(p_name), NATIVE_PTR(p_value)) != 0;
}

bool ScriptInstanceExtension::get(const StringName &p_name, Variant &r_ret) const {
	return info->get_func && info->get_func(instance_data, NATIVE_PTR(p_name), &r_ret) != 0;
}

void ScriptInstanceExtension::get_property_list(List<PropertyInfo> *p_properties) const {
	if (!info->get_property_list_func) {
		return;
	}
	uint32_t count = 0;
	const QZNativePropertyInfo *list = info->get_property_list_func(instance_data, &count);
	for (uint32_t i = 0; i < count; i++) {
		p_properties->push_back(property_info_from_native(list[i]));
	}
	if (info->free_property_list_func) {
		info->free_property_list_func(instance_data, list);
	}
}

Variant::Type ScriptInstanceExtension::get_property_type(const StringName &p_name, bool *r_is_valid) const {
	if (!info->get_property_type_func) {
		return Variant::NIL;
	}
	QZNativeBool valid = 0;
	const QZNativeVariantType type = info->get_property_type_func(instance_data, NATIVE_PTR(p_name), &valid);
	if (r_is_valid) {
		*r_is_valid = valid != 0;
	}
	return Variant::Type(type);
}

Object *ScriptInstanceExtension::get_owner() {
	return info->get_owner_func ? static_cast<Object *>(info->get_owner_func(instance_data)) : nullptr;
}

void ScriptInstanceExtension::get_property_state(List<PropertyValue> &r_state) {
	if (info->get_property_state_func) {
		info->get_property_state_func(instance_data, add_property_state, &r_state);
	}
}

void ScriptInstanceExtension::get_method_list(List<MethodInfo> *p_list) const {
	if (!info->get_method_list_func) {
		return;
	}
	uint32_t count = 0;
	const QZNativeMethodInfo *list = info->get_method_list_func(instance_data, &count);
	for (uint32_t i = 0; i < count; i++) {
		p_list->push_back(method_from_native(list[i]));
	}
	if (info->free_method_list_func) {
		info->free_method_list_func(instance_data, list);
	}
}

bool ScriptInstanceExtension::has_method(const StringName &p_method) const {
	return info->has_method_func && info->has_method_func(instance_data, NATIVE_PTR(p_method)) != 0;
}

Variant ScriptInstanceExtension::callp(const StringName &p_method, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	Variant ret;
	if (!info->call_func) {
		// Nothing ran: a caller that preset success must not read this as a call that worked.
		r_error.error = Callable::CallError::CALL_ERROR_INVALID_METHOD;
		r_error.argument = 0;
		r_error.expected = 0;
		return ret;
	}
	QZNativeCallError error = { 0, 0, 0 };
	info->call_func(instance_data, NATIVE_PTR(p_method), reinterpret_cast<const QZNativeVariantPtr *>(const_cast<Variant **>(p_args)), QZNativeInt(p_argcount), &ret, &error);
	r_error.error = Callable::CallError::Error(error.error);
	r_error.argument = error.argument;
	r_error.expected = error.expected;
	return ret;
}

void ScriptInstanceExtension::notification(int p_notification) {
	if (info->notification_func) {
		info->notification_func(instance_data, int32_t(p_notification));
	}
}

String ScriptInstanceExtension::to_string(bool *r_valid) {
	if (!info->to_string_func) {
		return String();
	}
	QZNativeBool valid = 0;
	const String text(info->to_string_func(instance_data, &valid));
	if (r_valid) {
		*r_valid = valid != 0;
	}
	return text;
}

void ScriptInstanceExtension::refcount_incremented() {
	if (info->refcount_incremented_func) {
		info->refcount_incremented_func(instance_data);
	}
}

// Without the callback the object never dies of its last reference: the library keeps it.
// Without the callback the instance has no say in its owner's lifetime: the owner may die,
// otherwise the last reference would never free it.
bool ScriptInstanceExtension::refcount_decremented() {
	if (!info->refcount_decremented_func) {
		return true;
	}
	return info->refcount_decremented_func(instance_data) != 0;
}

Variant ScriptInstanceExtension::get_script() const {
	if (!info->get_script_func) {
		return Variant();
	}
	// A reference-counted script gains a reference; a dying one gives the empty value.
	return Variant(static_cast<const Object *>(info->get_script_func(instance_data)));
}

bool ScriptInstanceExtension::is_placeholder() const {
	return info->is_placeholder_func && info->is_placeholder_func(instance_data) != 0;
}

void ScriptInstanceExtension::try_set_property(const StringName &p_name, const Variant &p_value, bool *r_valid) {
	if (!info->set_fallback_func) {
		return;
	}
	const bool handled = info->set_fallback_func(instance_data, NATIVE_PTR(p_name), NATIVE_PTR(p_value)) != 0;
	if (r_valid) {
		*r_valid = handled;
	}
}

Variant ScriptInstanceExtension::try_get_property(const StringName &p_name, bool *r_valid) {
	Variant ret;
	if (!info->get_fallback_func) {
		return ret;
	}
	const bool handled = info->get_fallback_func(instance_data, NATIVE_PTR(p_name), &ret) != 0;
	if (r_valid) {
		*r_valid = handled;
	}
	return ret;
}

ScriptLanguage *ScriptInstanceExtension::get_language() {
	return info->get_language_func ? static_cast<ScriptLanguage *>(info->get_language_func(instance_data)) : nullptr;
}

ScriptInstanceExtension::~ScriptInstanceExtension() {
	if (info->free_func) {
		info->free_func(instance_data);
	}
}

#undef NATIVE_PTR

void qznative_fill_script_instance_entries(QZNativeInterface &r_interface) {
	r_interface.script_instance_create = qznative_script_instance_create;
}
