#pragma once

// The per-object state of an attached script, as the object model asks it. Script languages
// implement it; the owning object deletes its instance with memdelete.

#include "core/object/object.h"

class ScriptInstance {
public:
	virtual bool set(const StringName &p_name, const Variant &p_value) = 0;
	virtual bool get(const StringName &p_name, Variant &r_ret) const = 0;
	virtual void get_property_list(List<PropertyInfo> *p_properties) const = 0;
	virtual void get_method_list(List<MethodInfo> *p_list) const = 0;
	virtual bool has_method(const StringName &p_method) const = 0;
	// A method the script does not have answers CALL_ERROR_INVALID_METHOD.
	virtual Variant callp(const StringName &p_method, const Variant **p_args, int p_argcount, Callable::CallError &r_error) = 0;
	virtual Variant callp_const(const StringName &p_method, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
		return callp(p_method, p_args, p_argcount, r_error);
	}
	virtual void notification(int p_notification) = 0;
	// Sets r_valid to whether the script gives the object a text form.
	virtual String to_string(bool *r_valid) {
		if (r_valid) {
			*r_valid = false;
		}
		return String();
	}
	// The script this instance runs, as a value.
	virtual Variant get_script() const = 0;

	virtual void refcount_incremented() {}
	// False keeps an object whose last reference went.
	virtual bool refcount_decremented() { return true; }

	virtual ~ScriptInstance() {}
};
