#pragma once

// Script languages and scripts implemented outside the core: by a native extension, or by a
// script that derives from these classes. Each operation of ScriptLanguage and Script is answered
// by a script-overridable virtual method named after it with a leading underscore, reached
// through the scriptable-virtual callers (the script first, then the extension). Structured
// answers (dictionaries with fixed keys, arrays of them) are read key by key into the engine's
// records; every key is tested before it is read, so reading never changes an answer. The binding
// routines declare the methods (names, argument names and types, results, const flags) to the
// class database, which is where extensions, scripts and the documentation read the contract from.

#include "core/object/script_language.h"
#include "core/object/script_virtual.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "core/variant/type_info.h"

class ScriptExtension : public Script {
	QZCLASS(ScriptExtension, Script);

protected:
	static void _bind_methods();

	// One record per overridable method, in registration order.
	QZVIRTUAL_REQUIRED(_editor_can_reload_from_file, bool());
	QZVIRTUAL(_placeholder_erased, void(ScriptInstance *));
	QZVIRTUAL_REQUIRED(_can_instantiate, bool());
	QZVIRTUAL_REQUIRED(_get_base_script, Ref<Script>());
	QZVIRTUAL_REQUIRED(_inherits_script, bool(const Ref<Script> &));
	QZVIRTUAL_REQUIRED(_get_instance_base_type, StringName());
	QZVIRTUAL_REQUIRED(_instance_create, ScriptInstance *(Object *));
	QZVIRTUAL_REQUIRED(_placeholder_instance_create, ScriptInstance *(Object *));
	QZVIRTUAL_REQUIRED(_instance_has, bool(const Object *));
	QZVIRTUAL_REQUIRED(_has_source_code, bool());
	QZVIRTUAL_REQUIRED(_get_source_code, String());
	QZVIRTUAL_REQUIRED(_set_source_code, void(const String &));
	QZVIRTUAL_REQUIRED(_reload, Error(bool));
	// Registered for the documentation tools; no engine operation asks it.
	QZVIRTUAL_REQUIRED(_get_documentation, Array());
	QZVIRTUAL_REQUIRED(_has_method, bool(const StringName &));
	QZVIRTUAL_REQUIRED(_get_method_info, Dictionary(const StringName &));
	QZVIRTUAL_REQUIRED(_is_tool, bool());
	QZVIRTUAL_REQUIRED(_is_valid, bool());
	QZVIRTUAL_REQUIRED(_get_language, ScriptLanguage *());
	QZVIRTUAL_REQUIRED(_has_script_signal, bool(const StringName &));
	QZVIRTUAL_REQUIRED(_get_script_signal_list, Array());
	QZVIRTUAL_REQUIRED(_has_property_default_value, bool(const StringName &));
	QZVIRTUAL_REQUIRED(_get_property_default_value, Variant(const StringName &));
	QZVIRTUAL_REQUIRED(_update_exports, void());
	QZVIRTUAL_REQUIRED(_get_script_method_list, Array());
	QZVIRTUAL_REQUIRED(_get_script_property_list, Array());
	QZVIRTUAL_REQUIRED(_get_member_line, int(const StringName &));
	QZVIRTUAL_REQUIRED(_get_constants, Dictionary());
	QZVIRTUAL_REQUIRED(_get_members, Array());
	QZVIRTUAL_REQUIRED(_is_placeholder_fallback_enabled, bool());
	QZVIRTUAL_REQUIRED(_get_rpc_methods, Array());

public:
	bool editor_can_reload_from_file() override {
		bool ret = false;
		_qzvirtual__editor_can_reload_from_file_call(ret);
		return ret;
	}
	void placeholder_erased(ScriptInstance *p_placeholder) override { _qzvirtual__placeholder_erased_call(p_placeholder); }

	bool can_instantiate() const override {
		bool ret = false;
		_qzvirtual__can_instantiate_call(ret);
		return ret;
	}
	Ref<Script> get_base_script() const override {
		Ref<Script> ret;
		_qzvirtual__get_base_script_call(ret);
		return ret;
	}
	bool inherits_script(const Ref<Script> &p_script) const override {
		bool ret = false;
		_qzvirtual__inherits_script_call(p_script, ret);
		return ret;
	}
	StringName get_instance_base_type() const override {
		StringName ret;
		_qzvirtual__get_instance_base_type_call(ret);
		return ret;
	}
	ScriptInstance *instance_create(Object *p_this) override {
		ScriptInstance *ret = nullptr;
		_qzvirtual__instance_create_call(p_this, ret);
		return ret;
	}
	ScriptInstance *placeholder_instance_create(Object *p_this) override {
		ScriptInstance *ret = nullptr;
		_qzvirtual__placeholder_instance_create_call(p_this, ret);
		return ret;
	}
	bool instance_has(const Object *p_this) const override {
		bool ret = false;
		_qzvirtual__instance_has_call(p_this, ret);
		return ret;
	}

	bool has_source_code() const override {
		bool ret = false;
		_qzvirtual__has_source_code_call(ret);
		return ret;
	}
	String get_source_code() const override {
		String ret;
		_qzvirtual__get_source_code_call(ret);
		return ret;
	}
	void set_source_code(const String &p_code) override { _qzvirtual__set_source_code_call(p_code); }
	Error reload(bool p_keep_state = false) override {
		Error ret = OK;
		_qzvirtual__reload_call(p_keep_state, ret);
		return ret;
	}

	bool has_method(const StringName &p_method) const override {
		bool ret = false;
		_qzvirtual__has_method_call(p_method, ret);
		return ret;
	}
	MethodInfo get_method_info(const StringName &p_method) const override {
		Dictionary ret;
		_qzvirtual__get_method_info_call(p_method, ret);
		return MethodInfo::from_dictionary(ret);
	}

	bool is_tool() const override {
		bool ret = false;
		_qzvirtual__is_tool_call(ret);
		return ret;
	}
	bool is_valid() const override {
		bool ret = false;
		_qzvirtual__is_valid_call(ret);
		return ret;
	}

	ScriptLanguage *get_language() const override {
		ScriptLanguage *ret = nullptr;
		_qzvirtual__get_language_call(ret);
		return ret;
	}
	bool has_script_signal(const StringName &p_signal) const override {
		bool ret = false;
		_qzvirtual__has_script_signal_call(p_signal, ret);
		return ret;
	}
	void get_script_signal_list(List<MethodInfo> *r_signals) const override;
	bool get_property_default_value(const StringName &p_property, Variant &r_value) const override;
	void update_exports() override { _qzvirtual__update_exports_call(); }
	void get_script_method_list(List<MethodInfo> *r_methods) const override;
	void get_script_property_list(List<PropertyInfo> *r_properties) const override;
	int get_member_line(const StringName &p_member) const override {
		int ret = 0;
		_qzvirtual__get_member_line_call(p_member, ret);
		return ret;
	}
	void get_constants(HashMap<StringName, Variant> *r_constants) override;
	void get_members(HashSet<StringName> *r_members) override;
	bool is_placeholder_fallback_enabled() const override {
		bool ret = false;
		_qzvirtual__is_placeholder_fallback_enabled_call(ret);
		return ret;
	}
	Vector<RpcMethodConfig> get_rpc_methods() const override;
};

// What "_create_script" answers. The language hands out a plain Script pointer while a script's
// answer may hold the only reference to a new script; holding it here keeps the script alive
// until the caller takes its own reference.
struct CreatedScript {
	Ref<Script> script;
};

template <>
struct VirtualType<CreatedScript> {
	typedef Object *Slot;
	static CreatedScript from_variant(const Variant &p_value) { return { Ref<Script>(Object::cast_to<Script>(p_value.get_validated_object())) }; }
	static CreatedScript from_slot(Slot p_slot) { return { Ref<Script>(Object::cast_to<Script>(p_slot)) }; }
	static PropertyInfo describe() { return type_info_for_object("Object"); }
};

class ScriptLanguageExtension : public ScriptLanguage {
	QZCLASS(ScriptLanguageExtension, ScriptLanguage);

	// The script most recently answered by "_create_script" (see CreatedScript).
	mutable Ref<Script> _created_script;

protected:
	static void _bind_methods();

	// One record per operation, in the order of the ScriptLanguage operations.
	QZVIRTUAL_REQUIRED(_get_name, String());
	QZVIRTUAL_REQUIRED(_init, void());
	QZVIRTUAL_REQUIRED(_get_type, String());
	QZVIRTUAL_REQUIRED(_get_extension, String());
	QZVIRTUAL_REQUIRED(_execute_file, Error(const String &));
	QZVIRTUAL_REQUIRED(_finish, void());
	QZVIRTUAL_REQUIRED(_get_reserved_words, PackedStringArray());
	QZVIRTUAL_REQUIRED(_is_control_flow_keyword, bool(const String &));
	QZVIRTUAL_REQUIRED(_get_comment_delimiters, PackedStringArray());
	QZVIRTUAL_REQUIRED(_get_string_delimiters, PackedStringArray());
	QZVIRTUAL_REQUIRED(_make_template, Ref<Script>(const String &, const String &, const String &));
	QZVIRTUAL_REQUIRED(_get_built_in_templates, Array(const StringName &));
	QZVIRTUAL_REQUIRED(_is_using_templates, bool());
	QZVIRTUAL_REQUIRED(_validate, Dictionary(const String &, const String &, bool, bool, bool, bool));
	QZVIRTUAL_REQUIRED(_validate_path, String(const String &));
	QZVIRTUAL_REQUIRED(_create_script, CreatedScript());
	QZVIRTUAL_REQUIRED(_has_named_classes, bool());
	QZVIRTUAL_REQUIRED(_supports_builtin_mode, bool());
	QZVIRTUAL_REQUIRED(_supports_documentation, bool());
	QZVIRTUAL_REQUIRED(_can_inherit_from_file, bool());
	QZVIRTUAL_REQUIRED(_find_function, int(const String &, const String &));
	QZVIRTUAL_REQUIRED(_make_function, String(const String &, const String &, const PackedStringArray &));
	QZVIRTUAL_REQUIRED(_open_in_external_editor, Error(const Ref<Script> &, int, int));
	QZVIRTUAL_REQUIRED(_overrides_external_editor, bool());
	QZVIRTUAL_REQUIRED(_complete_code, Dictionary(const String &, const String &, Object *));
	QZVIRTUAL_REQUIRED(_lookup_code, Dictionary(const String &, const String &, const String &, Object *));
	QZVIRTUAL_REQUIRED(_auto_indent_code, String(const String &, int, int));
	QZVIRTUAL_REQUIRED(_add_global_constant, void(const StringName &, const Variant &));
	QZVIRTUAL_REQUIRED(_add_named_global_constant, void(const StringName &, const Variant &));
	QZVIRTUAL_REQUIRED(_remove_named_global_constant, void(const StringName &));
	QZVIRTUAL_REQUIRED(_thread_enter, void());
	QZVIRTUAL_REQUIRED(_thread_exit, void());
	QZVIRTUAL_REQUIRED(_debug_get_error, String());
	QZVIRTUAL_REQUIRED(_debug_get_stack_level_count, int());
	QZVIRTUAL_REQUIRED(_debug_get_stack_level_line, int(int));
	QZVIRTUAL_REQUIRED(_debug_get_stack_level_function, String(int));
	QZVIRTUAL_REQUIRED(_debug_get_stack_level_source, String(int));
	QZVIRTUAL_REQUIRED(_debug_get_stack_level_locals, Dictionary(int, int, int));
	QZVIRTUAL_REQUIRED(_debug_get_stack_level_members, Dictionary(int, int, int));
	QZVIRTUAL_REQUIRED(_debug_get_stack_level_instance, void *(int));
	QZVIRTUAL_REQUIRED(_debug_get_globals, Dictionary(int, int));
	QZVIRTUAL_REQUIRED(_debug_parse_stack_level_expression, String(int, const String &, int, int));
	QZVIRTUAL_REQUIRED(_debug_get_current_stack_info, Array());
	QZVIRTUAL_REQUIRED(_reload_all_scripts, void());
	QZVIRTUAL_REQUIRED(_reload_tool_script, void(const Ref<Script> &, bool));
	QZVIRTUAL_REQUIRED(_get_recognized_extensions, PackedStringArray());
	QZVIRTUAL_REQUIRED(_get_public_functions, Array());
	QZVIRTUAL_REQUIRED(_get_public_constants, Dictionary());
	QZVIRTUAL_REQUIRED(_get_public_annotations, Array());
	QZVIRTUAL_REQUIRED(_profiling_start, void());
	QZVIRTUAL_REQUIRED(_profiling_stop, void());
	QZVIRTUAL_REQUIRED(_profiling_get_accumulated_data, int(ProfilingInfo *, int));
	QZVIRTUAL_REQUIRED(_profiling_get_frame_data, int(ProfilingInfo *, int));
	QZVIRTUAL_REQUIRED(_alloc_instance_binding_data, void *(Object *));
	QZVIRTUAL_REQUIRED(_free_instance_binding_data, void(void *));
	QZVIRTUAL_REQUIRED(_refcount_incremented_instance_binding, void(Object *));
	QZVIRTUAL_REQUIRED(_refcount_decremented_instance_binding, bool(Object *));
	QZVIRTUAL_REQUIRED(_frame, void());
	QZVIRTUAL_REQUIRED(_handles_global_class_type, bool(const String &));
	QZVIRTUAL_REQUIRED(_get_global_class_name, Dictionary(const String &));

	// The answers read as lists of strings are appended to p_list.
	static void _append_strings(const PackedStringArray &p_strings, List<String> *p_list);

public:
	String get_name() const override {
		String ret;
		_qzvirtual__get_name_call(ret);
		return ret;
	}
	void init() override { _qzvirtual__init_call(); }
	String get_type() const override {
		String ret;
		_qzvirtual__get_type_call(ret);
		return ret;
	}
	String get_extension() const override {
		String ret;
		_qzvirtual__get_extension_call(ret);
		return ret;
	}
	Error execute_file(const String &p_path) override {
		Error ret = OK;
		_qzvirtual__execute_file_call(p_path, ret);
		return ret;
	}
	void finish() override { _qzvirtual__finish_call(); }

	void get_reserved_words(List<String> *p_words) const override {
		PackedStringArray ret;
		_qzvirtual__get_reserved_words_call(ret);
		_append_strings(ret, p_words);
	}
	bool is_control_flow_keyword(const String &p_keyword) const override {
		bool ret = false;
		_qzvirtual__is_control_flow_keyword_call(p_keyword, ret);
		return ret;
	}
	void get_comment_delimiters(List<String> *p_delimiters) const override {
		PackedStringArray ret;
		_qzvirtual__get_comment_delimiters_call(ret);
		_append_strings(ret, p_delimiters);
	}
	void get_string_delimiters(List<String> *p_delimiters) const override {
		PackedStringArray ret;
		_qzvirtual__get_string_delimiters_call(ret);
		_append_strings(ret, p_delimiters);
	}
	Ref<Script> make_template(const String &p_template, const String &p_class_name, const String &p_base_class_name) const override {
		Ref<Script> ret;
		_qzvirtual__make_template_call(p_template, p_class_name, p_base_class_name, ret);
		return ret;
	}
	Vector<ScriptTemplate> get_built_in_templates(const StringName &p_object) override;
	bool is_using_templates() override {
		bool ret = false;
		_qzvirtual__is_using_templates_call(ret);
		return ret;
	}
	bool validate(const String &p_script, const String &p_path = String(), List<String> *r_functions = nullptr, List<ScriptError> *r_errors = nullptr, List<ScriptWarning> *r_warnings = nullptr, HashSet<int> *r_safe_lines = nullptr) const override;
	String validate_path(const String &p_path) const override {
		String ret;
		_qzvirtual__validate_path_call(p_path, ret);
		return ret;
	}
	Script *create_script() const override {
		CreatedScript ret;
		_qzvirtual__create_script_call(ret);
		_created_script = ret.script;
		return _created_script.ptr();
	}
	bool has_named_classes() const override {
		bool ret = false;
		_qzvirtual__has_named_classes_call(ret);
		return ret;
	}
	bool supports_builtin_mode() const override {
		bool ret = false;
		_qzvirtual__supports_builtin_mode_call(ret);
		return ret;
	}
	bool supports_documentation() const override {
		bool ret = false;
		_qzvirtual__supports_documentation_call(ret);
		return ret;
	}
	bool can_inherit_from_file() const override {
		bool ret = false;
		_qzvirtual__can_inherit_from_file_call(ret);
		return ret;
	}
	int find_function(const String &p_function, const String &p_code) const override {
		int ret = 0;
		_qzvirtual__find_function_call(p_function, p_code, ret);
		return ret;
	}
	String make_function(const String &p_class, const String &p_name, const PackedStringArray &p_args) const override {
		String ret;
		_qzvirtual__make_function_call(p_class, p_name, p_args, ret);
		return ret;
	}
	Error open_in_external_editor(const Ref<Script> &p_script, int p_line, int p_column) override {
		Error ret = OK;
		_qzvirtual__open_in_external_editor_call(p_script, p_line, p_column, ret);
		return ret;
	}
	bool overrides_external_editor() override {
		bool ret = false;
		_qzvirtual__overrides_external_editor_call(ret);
		return ret;
	}
	Error complete_code(const String &p_code, const String &p_path, Object *p_owner, List<CodeCompletionOption> *r_options, bool &r_force, String &r_call_hint) override;
	Error lookup_code(const String &p_code, const String &p_symbol, const String &p_path, Object *p_owner, LookupResult &r_result) override;
	// The text is replaced by the answer, the empty text when nothing answers.
	void auto_indent_code(String &p_code, int p_from_line, int p_to_line) const override {
		String ret;
		_qzvirtual__auto_indent_code_call(p_code, p_from_line, p_to_line, ret);
		p_code = ret;
	}

	void add_global_constant(const StringName &p_variable, const Variant &p_value) override { _qzvirtual__add_global_constant_call(p_variable, p_value); }
	void add_named_global_constant(const StringName &p_name, const Variant &p_value) override { _qzvirtual__add_named_global_constant_call(p_name, p_value); }
	void remove_named_global_constant(const StringName &p_name) override { _qzvirtual__remove_named_global_constant_call(p_name); }

	void thread_enter() override { _qzvirtual__thread_enter_call(); }
	void thread_exit() override { _qzvirtual__thread_exit_call(); }

	String debug_get_error() const override {
		String ret;
		_qzvirtual__debug_get_error_call(ret);
		return ret;
	}
	int debug_get_stack_level_count() const override {
		int ret = 0;
		_qzvirtual__debug_get_stack_level_count_call(ret);
		return ret;
	}
	int debug_get_stack_level_line(int p_level) const override {
		int ret = 0;
		_qzvirtual__debug_get_stack_level_line_call(p_level, ret);
		return ret;
	}
	String debug_get_stack_level_function(int p_level) const override {
		String ret;
		_qzvirtual__debug_get_stack_level_function_call(p_level, ret);
		return ret;
	}
	String debug_get_stack_level_source(int p_level) const override {
		String ret;
		_qzvirtual__debug_get_stack_level_source_call(p_level, ret);
		return ret;
	}
	void debug_get_stack_level_locals(int p_level, List<String> *p_locals, List<Variant> *p_values, int p_max_subitems = -1, int p_max_depth = -1) override;
	void debug_get_stack_level_members(int p_level, List<String> *p_members, List<Variant> *p_values, int p_max_subitems = -1, int p_max_depth = -1) override;
	// The address is used as answered; nothing validates it.
	ScriptInstance *debug_get_stack_level_instance(int p_level) override {
		void *ret = nullptr;
		_qzvirtual__debug_get_stack_level_instance_call(p_level, ret);
		return static_cast<ScriptInstance *>(ret);
	}
	void debug_get_globals(List<String> *p_globals, List<Variant> *p_values, int p_max_subitems = -1, int p_max_depth = -1) override;
	String debug_parse_stack_level_expression(int p_level, const String &p_expression, int p_max_subitems = -1, int p_max_depth = -1) override {
		String ret;
		_qzvirtual__debug_parse_stack_level_expression_call(p_level, p_expression, p_max_subitems, p_max_depth, ret);
		return ret;
	}
	Vector<StackInfo> debug_get_current_stack_info() override;

	void reload_all_scripts() override { _qzvirtual__reload_all_scripts_call(); }
	void reload_tool_script(const Ref<Script> &p_script, bool p_soft_reload) override { _qzvirtual__reload_tool_script_call(p_script, p_soft_reload); }

	void get_recognized_extensions(List<String> *p_extensions) const override {
		PackedStringArray ret;
		_qzvirtual__get_recognized_extensions_call(ret);
		_append_strings(ret, p_extensions);
	}
	void get_public_functions(List<MethodInfo> *p_functions) const override;
	void get_public_constants(List<PublicConstant> *p_constants) const override;
	void get_public_annotations(List<MethodInfo> *p_annotations) const override;

	void profiling_start() override { _qzvirtual__profiling_start_call(); }
	void profiling_stop() override { _qzvirtual__profiling_stop_call(); }
	int profiling_get_accumulated_data(ProfilingInfo *p_info_array, int p_info_max) override;
	int profiling_get_frame_data(ProfilingInfo *p_info_array, int p_info_max) override;

	void *alloc_instance_binding_data(Object *p_object) override {
		void *ret = nullptr;
		_qzvirtual__alloc_instance_binding_data_call(p_object, ret);
		return ret;
	}
	void free_instance_binding_data(void *p_data) override { _qzvirtual__free_instance_binding_data_call(p_data); }
	void refcount_incremented_instance_binding(Object *p_object) override { _qzvirtual__refcount_incremented_instance_binding_call(p_object); }
	bool refcount_decremented_instance_binding(Object *p_object) override {
		bool ret = false;
		_qzvirtual__refcount_decremented_instance_binding_call(p_object, ret);
		return ret;
	}

	void frame() override { _qzvirtual__frame_call(); }

	bool handles_global_class_type(const String &p_type) const override {
		bool ret = false;
		_qzvirtual__handles_global_class_type_call(p_type, ret);
		return ret;
	}
	String get_global_class_name(const String &p_path, String *r_base_type = nullptr, String *r_icon_path = nullptr) const override;
};

VARIANT_ENUM_CAST(ScriptLanguageExtension::LookupResultType)
VARIANT_ENUM_CAST(ScriptLanguageExtension::CodeCompletionLocation)
VARIANT_ENUM_CAST(ScriptLanguageExtension::CodeCompletionKind)
