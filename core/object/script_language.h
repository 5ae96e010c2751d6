#pragma once

// The scripting layer as the core sees it: the registry of script languages and of the project's
// global script classes (ScriptServer), the language interface every scripting language
// implements (ScriptLanguage), the script resource (Script) and the per-object state of an
// attached script (ScriptInstance).
//
// Invariants of ScriptServer: the first `_language_count` entries of `_languages` are the
// registered languages, 0 <= `_language_count` <= MAX_LANGUAGES; a global class never names
// itself as its base, and adding a class whose base chain already leads back to it is refused
// (loops built by re-registering a class are still possible, and every walk over base chains is
// bounded so that it ends on them).

#include "core/io/resource.h"
#include "core/object/class_db.h"
#include "core/object/object.h"
#include "core/templates/hash_map.h"
#include "core/templates/list.h"

class ScriptLanguage;

// Process-wide and static: no instances. Written on the main thread during start-up and
// shut-down only; the walks over the language table take no lock and allocate nothing.
class ScriptServer {
public:
	static constexpr int MAX_LANGUAGES = 16;

private:
	// Not owned.
	static ScriptLanguage *_languages[MAX_LANGUAGES];
	static int _language_count;

	struct GlobalScriptClass {
		StringName language;
		String path;
		String base;
	};
	static HashMap<StringName, GlobalScriptClass> global_classes;

public:
	// Language table, in registration order. A full table refuses the language with a report.
	static void register_language(ScriptLanguage *p_language);
	// Fills the freed slot with the last language, so the order of the others may change.
	// A language that is not registered is ignored.
	static void unregister_language(const ScriptLanguage *p_language);
	static int get_language_count() { return _language_count; }
	// Null (reported) outside 0 .. count - 1.
	static ScriptLanguage *get_language(int p_idx);

	// Start-up, after the project settings are loaded: reads the global classes from the setting
	// "_global_script_classes", then initialises every language in table order.
	static void init_languages();
	// Shut-down: finishes every language in table order, then forgets the global classes.
	static void finish_languages();
	// Run around the function of every engine thread, on that thread.
	static void thread_enter();
	static void thread_exit();

	// Global script classes: a class name mapped to the language, script path and base class
	// that define it. A new record under a registered name replaces the old one.
	static void add_global_class(const StringName &p_class, const StringName &p_base, const StringName &p_language, const String &p_path);
	static bool is_global_class(const StringName &p_class);
	// The empty String (reported) for a name that is not a global class.
	static String get_global_class_path(const String &p_class);
	// The engine class at the root of the class's chain of global classes; the empty name
	// (reported) for a name that is not a global class or whose chain loops.
	static StringName get_global_class_native_base(const String &p_class);
	static void global_classes_clear();
};

// A scripting language. The script server calls these on every registered language; the rest of
// the engine reaches a language through ScriptServer::get_language.
class ScriptLanguage : public Object {
	QZCLASS(ScriptLanguage, Object);

public:
	virtual String get_name() const = 0;

	// Lifetime, driven by the script server.
	virtual void init() = 0;
	virtual void finish() = 0;

	// Run on an engine thread when it starts its function and after the function returns.
	virtual void thread_enter() = 0;
	virtual void thread_exit() = 0;

	virtual void profiling_start() = 0;
	virtual void profiling_stop() = 0;

	// Once per main-loop iteration.
	virtual void frame() = 0;

	virtual ~ScriptLanguage() {}
};

// A script: the resource a language compiles and attaches to objects. These are the operations
// the core asks of every script; a language answers them for its own scripts.
class Script : public Resource {
	QZCLASS(Script, Resource);

protected:
	static void _bind_methods();
	// Points the script debugger, when one runs, at this script's language.
	void _notification(int p_what);

	// The script-facing forms of the listings and queries below, as values a script can hold.
	Array _get_script_property_list();
	Array _get_script_method_list();
	Array _get_script_signal_list();
	// Nil when the script has no default for the property.
	Variant _get_property_default_value(const StringName &p_property);
	Dictionary _get_script_constant_map();

public:
	virtual ScriptLanguage *get_language() const = 0;
	// Each listing appends to what the list already holds.
	virtual void get_script_signal_list(List<MethodInfo> *r_signals) const = 0;
	// False, r_value untouched, when the script has no default for the property.
	virtual bool get_property_default_value(const StringName &p_property, Variant &r_value) const = 0;
	virtual void get_script_method_list(List<MethodInfo> *p_list) const = 0;
	virtual void get_script_property_list(List<PropertyInfo> *p_list) const = 0;
	// Adds the script's constants to the map; a name already there takes the script's value.
	virtual void get_constants(HashMap<StringName, Variant> *p_constants) = 0;
};

// The per-object state of an attached script, as the object model asks it. Script languages
// implement it; the owning object deletes its instance with memdelete.
class ScriptInstance {
public:
	// One stored property as get_property_state gives it.
	struct PropertyValue {
		StringName name;
		Variant value;
	};

	virtual bool set(const StringName &p_name, const Variant &p_value) = 0;
	virtual bool get(const StringName &p_name, Variant &r_ret) const = 0;
	virtual void get_property_list(List<PropertyInfo> *p_properties) const = 0;
	virtual void get_method_list(List<MethodInfo> *p_list) const = 0;
	virtual bool has_method(const StringName &p_method) const = 0;
	// A method the script does not have answers CALL_ERROR_INVALID_METHOD.
	virtual Variant callp(const StringName &p_method, const Variant **p_args, int p_argcount, Callable::CallError &r_error) = 0;
	// By default the same call as callp.
	virtual Variant call_const(const StringName &p_method, const Variant **p_args, int p_argcount, Callable::CallError &r_error);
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

	// Appends, after what r_state already holds, every stored property (usage with
	// PROPERTY_USAGE_STORAGE) that the instance can read, in listing order.
	virtual void get_property_state(List<PropertyValue> &r_state);

	// Last chance for a property nothing else handled; by default nothing handles it (r_valid,
	// when given, is set to false and the result is nil).
	virtual void try_set_property(const StringName &p_name, const Variant &p_value, bool *r_valid = nullptr);
	virtual Variant try_get_property(const StringName &p_name, bool *r_valid = nullptr);

	virtual void refcount_incremented() {}
	// False keeps an object whose last reference went.
	virtual bool refcount_decremented() { return true; }

	virtual ~ScriptInstance() {}
};
