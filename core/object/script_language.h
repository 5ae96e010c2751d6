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
#include "core/math/color.h"
#include "core/templates/hash_map.h"
#include "core/templates/hash_set.h"
#include "core/templates/list.h"

class ScriptLanguage;
class ScriptInstance;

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

// One remote-call setting of a script method. The mode and transfer values are the multiplayer
// interface's RPC_MODE_* and TRANSFER_MODE_* constants.
struct RpcMethodConfig {
	StringName name;
	int32_t rpc_mode = 0; // RPC_MODE_DISABLED
	bool call_local = false;
	int32_t transfer_mode = 2; // TRANSFER_MODE_RELIABLE
	int32_t channel = 0;
};

// A script: the resource a language compiles and attaches to objects. These are the operations
// the core asks of every script; a language answers them for its own scripts. Operations that
// are not abstract answer as a script that knows nothing.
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
	bool editor_can_reload_from_file() override { return false; }
	// A placeholder instance of this script was erased; the address is only passed on.
	virtual void placeholder_erased(ScriptInstance *p_placeholder) { (void)p_placeholder; }

	virtual bool can_instantiate() const { return false; }
	virtual Ref<Script> get_base_script() const;
	virtual bool inherits_script(const Ref<Script> &p_script) const;
	virtual StringName get_instance_base_type() const { return StringName(); }
	// The caller owns the instance; null when none can be made.
	virtual ScriptInstance *instance_create(Object *p_this) { return (void)p_this, nullptr; }
	virtual ScriptInstance *placeholder_instance_create(Object *p_this) { return (void)p_this, nullptr; }
	virtual bool instance_has(const Object *p_this) const { return (void)p_this, false; }

	virtual bool has_source_code() const { return false; }
	virtual String get_source_code() const { return String(); }
	virtual void set_source_code(const String &p_code) { (void)p_code; }
	virtual Error reload(bool p_keep_state = false) { return (void)p_keep_state, OK; }

	virtual bool has_method(const StringName &p_method) const { return (void)p_method, false; }
	virtual MethodInfo get_method_info(const StringName &p_method) const { return (void)p_method, MethodInfo(); }

	virtual bool is_tool() const { return false; }
	virtual bool is_valid() const { return false; }

	virtual ScriptLanguage *get_language() const = 0;
	virtual bool has_script_signal(const StringName &p_signal) const { return (void)p_signal, false; }
	// Each listing appends to what the list already holds.
	virtual void get_script_signal_list(List<MethodInfo> *r_signals) const = 0;
	// False, r_value untouched, when the script has no default for the property.
	virtual bool get_property_default_value(const StringName &p_property, Variant &r_value) const = 0;
	virtual void update_exports() {}
	virtual void get_script_method_list(List<MethodInfo> *p_list) const = 0;
	virtual void get_script_property_list(List<PropertyInfo> *p_list) const = 0;
	// The line a member is declared on; -1 when unknown.
	virtual int get_member_line(const StringName &p_member) const { return (void)p_member, -1; }
	// Adds the script's constants to the map; a name already there takes the script's value.
	virtual void get_constants(HashMap<StringName, Variant> *p_constants) = 0;
	// Adds the script's member names to the set.
	virtual void get_members(HashSet<StringName> *p_members) { (void)p_members; }
	virtual bool is_placeholder_fallback_enabled() const { return false; }
	virtual Vector<RpcMethodConfig> get_rpc_methods() const { return Vector<RpcMethodConfig>(); }
};

// One profiled function, as a language's profiling queries fill it. Native extensions share this
// layout: a StringName is one pointer wide.
struct ScriptLanguageExtensionProfilingInfo {
	StringName signature;
	uint64_t call_count;
	uint64_t total_time;
	uint64_t self_time;
};
static_assert(sizeof(ScriptLanguageExtensionProfilingInfo) == 32, "the profiling record is shared with native extensions");

// A scripting language. The script server calls these on every registered language; the rest of
// the engine reaches a language through ScriptServer::get_language. Operations that are not
// abstract answer as a language that offers nothing: empty text, false, 0, OK, null, outputs as
// they were.
class ScriptLanguage : public Object {
	QZCLASS(ScriptLanguage, Object);

public:
	// What a symbol lookup found.
	enum LookupResultType {
		LOOKUP_RESULT_SCRIPT_LOCATION,
		LOOKUP_RESULT_CLASS,
		LOOKUP_RESULT_CLASS_CONSTANT,
		LOOKUP_RESULT_CLASS_PROPERTY,
		LOOKUP_RESULT_CLASS_METHOD,
		LOOKUP_RESULT_CLASS_SIGNAL,
		LOOKUP_RESULT_CLASS_ENUM,
		LOOKUP_RESULT_CLASS_TBD_GLOBALSCOPE,
		LOOKUP_RESULT_CLASS_ANNOTATION,
		LOOKUP_RESULT_MAX,
	};

	// Where a completion option comes from; the parent mask is added once per class level up.
	// Not a bit field: values are compared, never combined otherwise.
	enum CodeCompletionLocation {
		LOCATION_LOCAL = 0,
		LOCATION_PARENT_MASK = 1 << 8,
		LOCATION_OTHER_USER_CODE = 1 << 9,
		LOCATION_OTHER = 1 << 10,
	};

	// What a completion option is.
	enum CodeCompletionKind {
		CODE_COMPLETION_KIND_CLASS,
		CODE_COMPLETION_KIND_FUNCTION,
		CODE_COMPLETION_KIND_SIGNAL,
		CODE_COMPLETION_KIND_VARIABLE,
		CODE_COMPLETION_KIND_MEMBER,
		CODE_COMPLETION_KIND_ENUM,
		CODE_COMPLETION_KIND_CONSTANT,
		CODE_COMPLETION_KIND_NODE_PATH,
		CODE_COMPLETION_KIND_FILE_PATH,
		CODE_COMPLETION_KIND_PLAIN_TEXT,
		CODE_COMPLETION_KIND_MAX,
	};

	struct ScriptTemplate {
		String inherit = "Object";
		String name;
		String description;
		String content;
		int id = 0;
		int origin = 0; // Where the template comes from; only carried.
	};

	struct ScriptError {
		int line = -1;
		int column = -1;
		String message;
	};

	struct ScriptWarning {
		int start_line = -1;
		int end_line = -1;
		int leftmost_column = -1;
		int rightmost_column = -1;
		int code = 0;
		String string_code;
		String message;
	};

	// A run of matched characters in a completion option's display text.
	struct CodeCompletionMatch {
		int start = 0;
		int length = 0;
	};

	struct CodeCompletionOption {
		CodeCompletionKind kind = CODE_COMPLETION_KIND_PLAIN_TEXT;
		String display;
		String insert_text;
		Color font_color;
		Ref<Resource> icon;
		Variant default_value;
		Vector<CodeCompletionMatch> matches;
		int location = LOCATION_OTHER;
	};

	// Symbol lookup writes every field but class_member, which keeps what the caller put there.
	struct LookupResult {
		LookupResultType type = LOOKUP_RESULT_SCRIPT_LOCATION;
		Ref<Script> script;
		String class_name;
		String class_member;
		String class_path;
		int location = 0;
	};

	struct StackInfo {
		String file;
		String func;
		int line = 0;
	};

	struct PublicConstant {
		String name;
		Variant value;
	};

	typedef ScriptLanguageExtensionProfilingInfo ProfilingInfo;

	virtual String get_name() const = 0;
	// Lifetime, driven by the script server.
	virtual void init() = 0;
	virtual String get_type() const { return String(); }
	virtual String get_extension() const { return String(); }
	virtual Error execute_file(const String &p_path) { return (void)p_path, OK; }
	virtual void finish() = 0;

	// Code editing. List results are appended after what the lists already hold.
	virtual void get_reserved_words(List<String> *p_words) const { (void)p_words; }
	virtual bool is_control_flow_keyword(const String &p_keyword) const { return (void)p_keyword, false; }
	virtual void get_comment_delimiters(List<String> *p_delimiters) const { (void)p_delimiters; }
	virtual void get_string_delimiters(List<String> *p_delimiters) const { (void)p_delimiters; }
	virtual Ref<Script> make_template(const String &p_template, const String &p_class_name, const String &p_base_class_name) const;
	// p_object is a class name.
	virtual Vector<ScriptTemplate> get_built_in_templates(const StringName &p_object);
	virtual bool is_using_templates() { return false; }
	// Each output may be null: it is then neither asked for nor filled.
	virtual bool validate(const String &p_script, const String &p_path = String(), List<String> *r_functions = nullptr, List<ScriptError> *r_errors = nullptr, List<ScriptWarning> *r_warnings = nullptr, HashSet<int> *r_safe_lines = nullptr) const;
	virtual String validate_path(const String &p_path) const { return (void)p_path, String(); }
	// A new script, or null.
	virtual Script *create_script() const { return nullptr; }
	virtual bool has_named_classes() const { return false; }
	virtual bool supports_builtin_mode() const { return false; }
	virtual bool supports_documentation() const { return false; }
	virtual bool can_inherit_from_file() const { return false; }
	virtual int find_function(const String &p_function, const String &p_code) const;
	virtual String make_function(const String &p_class, const String &p_name, const PackedStringArray &p_args) const;
	virtual Error open_in_external_editor(const Ref<Script> &p_script, int p_line, int p_column);
	virtual bool overrides_external_editor() { return false; }
	// r_options may be null.
	virtual Error complete_code(const String &p_code, const String &p_path, Object *p_owner, List<CodeCompletionOption> *r_options, bool &r_force, String &r_call_hint);
	virtual Error lookup_code(const String &p_code, const String &p_symbol, const String &p_path, Object *p_owner, LookupResult &r_result);
	virtual void auto_indent_code(String &p_code, int p_from_line, int p_to_line) const;

	virtual void add_global_constant(const StringName &p_variable, const Variant &p_value);
	virtual void add_named_global_constant(const StringName &p_name, const Variant &p_value);
	virtual void remove_named_global_constant(const StringName &p_name) { (void)p_name; }

	// Run on an engine thread when it starts its function and after the function returns.
	virtual void thread_enter() = 0;
	virtual void thread_exit() = 0;

	// Debugging a paused script. The limits' meaning belongs to the language.
	virtual String debug_get_error() const { return String(); }
	virtual int debug_get_stack_level_count() const { return 0; }
	virtual int debug_get_stack_level_line(int p_level) const { return (void)p_level, 0; }
	virtual String debug_get_stack_level_function(int p_level) const { return (void)p_level, String(); }
	virtual String debug_get_stack_level_source(int p_level) const { return (void)p_level, String(); }
	// Names and values are appended to the lists given; either may be null.
	virtual void debug_get_stack_level_locals(int p_level, List<String> *p_locals, List<Variant> *p_values, int p_max_subitems = -1, int p_max_depth = -1);
	virtual void debug_get_stack_level_members(int p_level, List<String> *p_members, List<Variant> *p_values, int p_max_subitems = -1, int p_max_depth = -1);
	virtual ScriptInstance *debug_get_stack_level_instance(int p_level) { return (void)p_level, nullptr; }
	virtual void debug_get_globals(List<String> *p_globals, List<Variant> *p_values, int p_max_subitems = -1, int p_max_depth = -1);
	virtual String debug_parse_stack_level_expression(int p_level, const String &p_expression, int p_max_subitems = -1, int p_max_depth = -1);
	virtual Vector<StackInfo> debug_get_current_stack_info() { return Vector<StackInfo>(); }

	virtual void reload_all_scripts() {}
	virtual void reload_tool_script(const Ref<Script> &p_script, bool p_soft_reload);

	// Reflection. Results are appended after what the lists already hold.
	virtual void get_recognized_extensions(List<String> *p_extensions) const { (void)p_extensions; }
	virtual void get_public_functions(List<MethodInfo> *p_functions) const { (void)p_functions; }
	virtual void get_public_constants(List<PublicConstant> *p_constants) const { (void)p_constants; }
	virtual void get_public_annotations(List<MethodInfo> *p_annotations) const { (void)p_annotations; }

	virtual void profiling_start() = 0;
	virtual void profiling_stop() = 0;
	// Fill at most p_info_max records from p_info_array on; return how many were written.
	virtual int profiling_get_accumulated_data(ProfilingInfo *p_info_array, int p_info_max);
	virtual int profiling_get_frame_data(ProfilingInfo *p_info_array, int p_info_max);

	// The language's companion data for an object, made and released through these.
	virtual void *alloc_instance_binding_data(Object *p_object) { return (void)p_object, nullptr; }
	virtual void free_instance_binding_data(void *p_data) { (void)p_data; }
	virtual void refcount_incremented_instance_binding(Object *p_object) { (void)p_object; }
	// False keeps an object whose last reference went.
	virtual bool refcount_decremented_instance_binding(Object *p_object) { return (void)p_object, false; }

	// Once per main-loop iteration.
	virtual void frame() = 0;

	virtual bool handles_global_class_type(const String &p_type) const { return (void)p_type, false; }
	// The global class a script file declares, or the empty text; the outputs may be null.
	virtual String get_global_class_name(const String &p_path, String *r_base_type = nullptr, String *r_icon_path = nullptr) const;

	virtual ~ScriptLanguage() {}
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
