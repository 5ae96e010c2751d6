#pragma once

// A script instance whose every operation forwards to a library's callback table, with the
// library's per-object data as the first argument. A null callback makes its operation answer
// the neutral value (false, nil, empty, nothing added) without calling anything. The table is
// the library's and is not copied; the instance owns only itself and calls free_func once when
// deleted.

#include "core/extension/extension_interface.h"
#include "core/object/script_language.h"

class ScriptInstanceExtension : public ScriptInstance {
	const QZNativeScriptInstanceInfo *info = nullptr;
	QZNativeScriptInstanceDataPtr instance_data = nullptr;

public:
	bool set(const StringName &p_name, const Variant &p_value) override;
	bool get(const StringName &p_name, Variant &r_ret) const override;
	void get_property_list(List<PropertyInfo> *p_properties) const override;
	// r_is_valid, when given, is written only when the callback exists.
	Variant::Type get_property_type(const StringName &p_name, bool *r_is_valid = nullptr) const;
	Object *get_owner();
	void get_property_state(List<PropertyValue> &r_state) override;
	void get_method_list(List<MethodInfo> *p_list) const override;
	bool has_method(const StringName &p_method) const override;
	// Without call_func the answer is nil and r_error is left as it was.
	Variant callp(const StringName &p_method, const Variant **p_args, int p_argcount, Callable::CallError &r_error) override;
	void notification(int p_notification) override;
	String to_string(bool *r_valid) override;
	void refcount_incremented() override;
	bool refcount_decremented() override;
	Variant get_script() const override;
	bool is_placeholder() const;
	void try_set_property(const StringName &p_name, const Variant &p_value, bool *r_valid = nullptr) override;
	Variant try_get_property(const StringName &p_name, bool *r_valid = nullptr) override;
	ScriptLanguage *get_language();

	ScriptInstanceExtension(const QZNativeScriptInstanceInfo *p_info, QZNativeScriptInstanceDataPtr p_instance_data) :
			info(p_info), instance_data(p_instance_data) {}
	~ScriptInstanceExtension() override;
};
