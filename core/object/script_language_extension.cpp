#include "core/object/script_language_extension.h"

#include "core/variant/array.h"
#include "core/variant/dictionary.h"

namespace {

// The types a virtual method's arguments and result are described with.
enum class VirtualType : uint8_t {
	NONE, // No result.
	BOOL,
	INT,
	STRING,
	STRING_NAME,
	DICTIONARY,
	PACKED_STRING_ARRAY,
	VARIANT,		 // A value of any type.
	ERROR,			 // An Error code, described as the enumeration.
	OBJECT,			 // Any object.
	SCRIPT_LANGUAGE, // A ScriptLanguage object.
	SCRIPT,			 // A counted reference to a Script resource.
	DICTIONARY_ARRAY,
	STRING_NAME_ARRAY,
	POINTER,				// An address carried as an integer.
	PROFILING_INFO_POINTER, // The address of an array of profiling records.
};

PropertyInfo describe(VirtualType p_type) {
	switch (p_type) {
		case VirtualType::NONE:
			return PropertyInfo();
		case VirtualType::BOOL:
			return type_info_for_value(Variant::BOOL);
		case VirtualType::INT:
			return type_info_for_value(Variant::INT);
		case VirtualType::STRING:
			return type_info_for_value(Variant::STRING);
		case VirtualType::STRING_NAME:
			return type_info_for_value(Variant::STRING_NAME);
		case VirtualType::DICTIONARY:
			return type_info_for_value(Variant::DICTIONARY);
		case VirtualType::PACKED_STRING_ARRAY:
			return type_info_for_value(Variant::PACKED_STRING_ARRAY);
		case VirtualType::VARIANT:
			return GetTypeInfo<Variant>::get_class_info();
		case VirtualType::ERROR:
			return GetTypeInfo<Error>::get_class_info();
		case VirtualType::OBJECT:
			return type_info_for_object("Object");
		case VirtualType::SCRIPT_LANGUAGE:
			return type_info_for_object("ScriptLanguage");
		case VirtualType::SCRIPT:
			return type_info_for_resource("Script");
		case VirtualType::DICTIONARY_ARRAY:
			return PropertyInfo(Variant::ARRAY, String(), PROPERTY_HINT_ARRAY_TYPE, Variant::get_type_name(Variant::DICTIONARY));
		case VirtualType::STRING_NAME_ARRAY:
			return PropertyInfo(Variant::ARRAY, String(), PROPERTY_HINT_ARRAY_TYPE, Variant::get_type_name(Variant::STRING_NAME));
		case VirtualType::POINTER:
			return PropertyInfo(Variant::INT, String(), PROPERTY_HINT_INT_IS_POINTER, "void");
		case VirtualType::PROFILING_INFO_POINTER:
			return PropertyInfo(Variant::INT, String(), PROPERTY_HINT_INT_IS_POINTER, "ScriptLanguageExtensionProfilingInfo");
	}
	return PropertyInfo();
}

struct VirtualArgument {
	const char *name;
	VirtualType type;
};

// One script-overridable method. Arguments end at the first one without a name.
struct VirtualMethod {
	const char *name;
	bool is_const;
	VirtualType result;
	VirtualArgument arguments[6];
};

void declare_virtual_methods(const StringName &p_class, const VirtualMethod *p_methods, int p_count) {
	for (int i = 0; i < p_count; i++) {
		const VirtualMethod &method = p_methods[i];
		MethodInfo info(method.name);
		// Replaces the normal flag a fresh description carries.
		info.flags = METHOD_FLAG_VIRTUAL;
		if (method.is_const) {
			info.flags |= METHOD_FLAG_CONST;
		}
		info.return_val = describe(method.result);
		Vector<String> argument_names;
		for (const VirtualArgument &argument : method.arguments) {
			if (!argument.name) {
				break;
			}
			info.arguments.push_back(describe(argument.type));
			argument_names.push_back(argument.name);
		}
		ClassDB::add_virtual_method(p_class, info, true, argument_names);
	}
}

using T = VirtualType;

// In the order of the Script operations they answer.
const VirtualMethod script_virtuals[] = {
	{ "_editor_can_reload_from_file", false, T::BOOL, {} },
	{ "_placeholder_erased", false, T::NONE, { { "placeholder", T::POINTER } } },
	{ "_can_instantiate", true, T::BOOL, {} },
	{ "_get_base_script", true, T::SCRIPT, {} },
	{ "_inherits_script", true, T::BOOL, { { "script", T::SCRIPT } } },
	{ "_get_instance_base_type", true, T::STRING_NAME, {} },
	{ "_instance_create", true, T::POINTER, { { "for_object", T::OBJECT } } },
	{ "_placeholder_instance_create", true, T::POINTER, { { "for_object", T::OBJECT } } },
	{ "_instance_has", true, T::BOOL, { { "object", T::OBJECT } } },
	{ "_has_source_code", true, T::BOOL, {} },
	{ "_get_source_code", true, T::STRING, {} },
	{ "_set_source_code", false, T::NONE, { { "code", T::STRING } } },
	{ "_reload", false, T::ERROR, { { "keep_state", T::BOOL } } },
	{ "_get_documentation", true, T::DICTIONARY_ARRAY, {} },
	{ "_has_method", true, T::BOOL, { { "method", T::STRING_NAME } } },
	{ "_get_method_info", true, T::DICTIONARY, { { "method", T::STRING_NAME } } },
	{ "_is_tool", true, T::BOOL, {} },
	{ "_is_valid", true, T::BOOL, {} },
	{ "_get_language", true, T::SCRIPT_LANGUAGE, {} },
	{ "_has_script_signal", true, T::BOOL, { { "signal", T::STRING_NAME } } },
	{ "_get_script_signal_list", true, T::DICTIONARY_ARRAY, {} },
	{ "_has_property_default_value", true, T::BOOL, { { "property", T::STRING_NAME } } },
	{ "_get_property_default_value", true, T::VARIANT, { { "property", T::STRING_NAME } } },
	{ "_update_exports", false, T::NONE, {} },
	{ "_get_script_method_list", true, T::DICTIONARY_ARRAY, {} },
	{ "_get_script_property_list", true, T::DICTIONARY_ARRAY, {} },
	{ "_get_member_line", true, T::INT, { { "member", T::STRING_NAME } } },
	{ "_get_constants", true, T::DICTIONARY, {} },
	{ "_get_members", true, T::STRING_NAME_ARRAY, {} },
	{ "_is_placeholder_fallback_enabled", true, T::BOOL, {} },
	{ "_get_rpc_methods", true, T::DICTIONARY_ARRAY, {} },
};
static_assert(sizeof(script_virtuals) / sizeof(script_virtuals[0]) == 31, "one method per overridable Script operation");

// In the order of the ScriptLanguage operations they answer.
const VirtualMethod language_virtuals[] = {
	{ "_get_name", true, T::STRING, {} },
	{ "_init", false, T::NONE, {} },
	{ "_get_type", true, T::STRING, {} },
	{ "_get_extension", true, T::STRING, {} },
	{ "_execute_file", false, T::ERROR, { { "path", T::STRING } } },
	{ "_finish", false, T::NONE, {} },
	{ "_get_reserved_words", true, T::PACKED_STRING_ARRAY, {} },
	{ "_is_control_flow_keyword", true, T::BOOL, { { "keyword", T::STRING } } },
	{ "_get_comment_delimiters", true, T::PACKED_STRING_ARRAY, {} },
	{ "_get_string_delimiters", true, T::PACKED_STRING_ARRAY, {} },
	{ "_make_template", true, T::SCRIPT, { { "template", T::STRING }, { "class_name", T::STRING }, { "base_class_name", T::STRING } } },
	// The argument is a class name despite its name.
	{ "_get_built_in_templates", true, T::DICTIONARY_ARRAY, { { "object", T::STRING_NAME } } },
	{ "_is_using_templates", false, T::BOOL, {} },
	{ "_validate", true, T::DICTIONARY, { { "script", T::STRING }, { "path", T::STRING }, { "validate_functions", T::BOOL }, { "validate_errors", T::BOOL }, { "validate_warnings", T::BOOL }, { "validate_safe_lines", T::BOOL } } },
	{ "_validate_path", true, T::STRING, { { "path", T::STRING } } },
	{ "_create_script", true, T::OBJECT, {} },
	{ "_has_named_classes", true, T::BOOL, {} },
	{ "_supports_builtin_mode", true, T::BOOL, {} },
	{ "_supports_documentation", true, T::BOOL, {} },
	{ "_can_inherit_from_file", true, T::BOOL, {} },
	{ "_find_function", true, T::INT, { { "class_name", T::STRING }, { "function_name", T::STRING } } },
	{ "_make_function", true, T::STRING, { { "class_name", T::STRING }, { "function_name", T::STRING }, { "function_args", T::PACKED_STRING_ARRAY } } },
	{ "_open_in_external_editor", false, T::ERROR, { { "script", T::SCRIPT }, { "line", T::INT }, { "column", T::INT } } },
	{ "_overrides_external_editor", false, T::BOOL, {} },
	{ "_complete_code", true, T::DICTIONARY, { { "code", T::STRING }, { "path", T::STRING }, { "owner", T::OBJECT } } },
	{ "_lookup_code", true, T::DICTIONARY, { { "code", T::STRING }, { "symbol", T::STRING }, { "path", T::STRING }, { "owner", T::OBJECT } } },
	{ "_auto_indent_code", true, T::STRING, { { "code", T::STRING }, { "from_line", T::INT }, { "to_line", T::INT } } },
	{ "_add_global_constant", false, T::NONE, { { "name", T::STRING_NAME }, { "value", T::VARIANT } } },
	{ "_add_named_global_constant", false, T::NONE, { { "name", T::STRING_NAME }, { "value", T::VARIANT } } },
	{ "_remove_named_global_constant", false, T::NONE, { { "name", T::STRING_NAME } } },
	{ "_thread_enter", false, T::NONE, {} },
	{ "_thread_exit", false, T::NONE, {} },
	{ "_debug_get_error", true, T::STRING, {} },
	{ "_debug_get_stack_level_count", true, T::INT, {} },
	{ "_debug_get_stack_level_line", true, T::INT, { { "level", T::INT } } },
	{ "_debug_get_stack_level_function", true, T::STRING, { { "level", T::INT } } },
	{ "_debug_get_stack_level_source", true, T::STRING, { { "level", T::INT } } },
	{ "_debug_get_stack_level_locals", false, T::DICTIONARY, { { "level", T::INT }, { "max_subitems", T::INT }, { "max_depth", T::INT } } },
	{ "_debug_get_stack_level_members", false, T::DICTIONARY, { { "level", T::INT }, { "max_subitems", T::INT }, { "max_depth", T::INT } } },
	{ "_debug_get_stack_level_instance", false, T::POINTER, { { "level", T::INT } } },
	{ "_debug_get_globals", false, T::DICTIONARY, { { "max_subitems", T::INT }, { "max_depth", T::INT } } },
	{ "_debug_parse_stack_level_expression", false, T::STRING, { { "level", T::INT }, { "expression", T::STRING }, { "max_subitems", T::INT }, { "max_depth", T::INT } } },
	{ "_debug_get_current_stack_info", false, T::DICTIONARY_ARRAY, {} },
	{ "_reload_all_scripts", false, T::NONE, {} },
	{ "_reload_tool_script", false, T::NONE, { { "script", T::SCRIPT }, { "soft_reload", T::BOOL } } },
	{ "_get_recognized_extensions", true, T::PACKED_STRING_ARRAY, {} },
	{ "_get_public_functions", true, T::DICTIONARY_ARRAY, {} },
	{ "_get_public_constants", true, T::DICTIONARY, {} },
	{ "_get_public_annotations", true, T::DICTIONARY_ARRAY, {} },
	{ "_profiling_start", false, T::NONE, {} },
	{ "_profiling_stop", false, T::NONE, {} },
	{ "_profiling_get_accumulated_data", false, T::INT, { { "info_array", T::PROFILING_INFO_POINTER }, { "info_max", T::INT } } },
	{ "_profiling_get_frame_data", false, T::INT, { { "info_array", T::PROFILING_INFO_POINTER }, { "info_max", T::INT } } },
	{ "_alloc_instance_binding_data", false, T::POINTER, { { "object", T::OBJECT } } },
	{ "_free_instance_binding_data", false, T::NONE, { { "data", T::POINTER } } },
	{ "_refcount_incremented_instance_binding", false, T::NONE, { { "object", T::OBJECT } } },
	{ "_refcount_decremented_instance_binding", false, T::BOOL, { { "object", T::OBJECT } } },
	{ "_frame", false, T::NONE, {} },
	{ "_handles_global_class_type", true, T::BOOL, { { "type", T::STRING } } },
	{ "_get_global_class_name", true, T::DICTIONARY, { { "path", T::STRING } } },
};
static_assert(sizeof(language_virtuals) / sizeof(language_virtuals[0]) == 60, "one method per ScriptLanguage operation");

struct EnumConstant {
	const char *name;
	int64_t value;
};

// Named as scripts see the enum ("ScriptLanguageExtension.Kind"); the class database files it
// under the last part.
template <typename E>
void bind_enum(const StringName &p_class, const EnumConstant *p_constants, int p_count) {
	const StringName enum_name = GetTypeInfo<E>::get_class_info().class_name;
	for (int i = 0; i < p_count; i++) {
		ClassDB::bind_integer_constant(p_class, enum_name, p_constants[i].name, p_constants[i].value);
	}
}

using SLE = ScriptLanguageExtension;

const EnumConstant lookup_result_types[] = {
	{ "LOOKUP_RESULT_SCRIPT_LOCATION", SLE::LOOKUP_RESULT_SCRIPT_LOCATION },
	{ "LOOKUP_RESULT_CLASS", SLE::LOOKUP_RESULT_CLASS },
	{ "LOOKUP_RESULT_CLASS_CONSTANT", SLE::LOOKUP_RESULT_CLASS_CONSTANT },
	{ "LOOKUP_RESULT_CLASS_PROPERTY", SLE::LOOKUP_RESULT_CLASS_PROPERTY },
	{ "LOOKUP_RESULT_CLASS_METHOD", SLE::LOOKUP_RESULT_CLASS_METHOD },
	{ "LOOKUP_RESULT_CLASS_SIGNAL", SLE::LOOKUP_RESULT_CLASS_SIGNAL },
	{ "LOOKUP_RESULT_CLASS_ENUM", SLE::LOOKUP_RESULT_CLASS_ENUM },
	{ "LOOKUP_RESULT_CLASS_TBD_GLOBALSCOPE", SLE::LOOKUP_RESULT_CLASS_TBD_GLOBALSCOPE },
	{ "LOOKUP_RESULT_CLASS_ANNOTATION", SLE::LOOKUP_RESULT_CLASS_ANNOTATION },
	{ "LOOKUP_RESULT_MAX", SLE::LOOKUP_RESULT_MAX },
};
static_assert(sizeof(lookup_result_types) / sizeof(lookup_result_types[0]) == SLE::LOOKUP_RESULT_MAX + 1, "every lookup result, the count included");

const EnumConstant code_completion_locations[] = {
	{ "LOCATION_LOCAL", SLE::LOCATION_LOCAL },
	{ "LOCATION_PARENT_MASK", SLE::LOCATION_PARENT_MASK },
	{ "LOCATION_OTHER_USER_CODE", SLE::LOCATION_OTHER_USER_CODE },
	{ "LOCATION_OTHER", SLE::LOCATION_OTHER },
};
static_assert(SLE::LOCATION_PARENT_MASK == 256 && SLE::LOCATION_OTHER == 1024, "locations are script constants");

const EnumConstant code_completion_kinds[] = {
	{ "CODE_COMPLETION_KIND_CLASS", SLE::CODE_COMPLETION_KIND_CLASS },
	{ "CODE_COMPLETION_KIND_FUNCTION", SLE::CODE_COMPLETION_KIND_FUNCTION },
	{ "CODE_COMPLETION_KIND_SIGNAL", SLE::CODE_COMPLETION_KIND_SIGNAL },
	{ "CODE_COMPLETION_KIND_VARIABLE", SLE::CODE_COMPLETION_KIND_VARIABLE },
	{ "CODE_COMPLETION_KIND_MEMBER", SLE::CODE_COMPLETION_KIND_MEMBER },
	{ "CODE_COMPLETION_KIND_ENUM", SLE::CODE_COMPLETION_KIND_ENUM },
	{ "CODE_COMPLETION_KIND_CONSTANT", SLE::CODE_COMPLETION_KIND_CONSTANT },
	{ "CODE_COMPLETION_KIND_NODE_PATH", SLE::CODE_COMPLETION_KIND_NODE_PATH },
	{ "CODE_COMPLETION_KIND_FILE_PATH", SLE::CODE_COMPLETION_KIND_FILE_PATH },
	{ "CODE_COMPLETION_KIND_PLAIN_TEXT", SLE::CODE_COMPLETION_KIND_PLAIN_TEXT },
	{ "CODE_COMPLETION_KIND_MAX", SLE::CODE_COMPLETION_KIND_MAX },
};
static_assert(sizeof(code_completion_kinds) / sizeof(code_completion_kinds[0]) == SLE::CODE_COMPLETION_KIND_MAX + 1, "every completion kind, the count included");

template <typename A>
constexpr int count_of(const A &p_array) {
	return int(sizeof(p_array) / sizeof(p_array[0]));
}

} // namespace

void ScriptExtension::_bind_methods() {
	declare_virtual_methods(get_class_static(), script_virtuals, count_of(script_virtuals));
}

void ScriptLanguageExtension::_bind_methods() {
	declare_virtual_methods(get_class_static(), language_virtuals, count_of(language_virtuals));
	bind_enum<LookupResultType>(get_class_static(), lookup_result_types, count_of(lookup_result_types));
	bind_enum<CodeCompletionLocation>(get_class_static(), code_completion_locations, count_of(code_completion_locations));
	bind_enum<CodeCompletionKind>(get_class_static(), code_completion_kinds, count_of(code_completion_kinds));
}

namespace {

// An answer that must be an array of dictionaries. One element of another type empties the whole
// list (the typed assignment reports it).
Array dictionary_array(const Array &p_answer) {
	return Array(p_answer, Variant::DICTIONARY, StringName(), Variant());
}

// The value of a key known to be present.
const Variant &value_of(const Dictionary &p_dict, const char *p_key) {
	return *p_dict.lookup_value(p_key);
}

String text_of(const Dictionary &p_dict, const char *p_key) {
	return value_of(p_dict, p_key);
}

int int_of(const Dictionary &p_dict, const char *p_key) {
	return value_of(p_dict, p_key);
}

// A value read as a dictionary: anything else is an empty one.
Dictionary as_dictionary(const Variant &p_value) {
	return p_value;
}

} // namespace

// Script.

void ScriptExtension::get_script_signal_list(List<MethodInfo> *r_signals) const {
	Array ret;
	_qzvirtual__get_script_signal_list_call(ret);
	Array signals = dictionary_array(ret);
	for (int i = 0; i < signals.size(); i++) {
		r_signals->push_back(MethodInfo::from_dictionary(signals[i]));
	}
}

bool ScriptExtension::get_property_default_value(const StringName &p_property, Variant &r_value) const {
	bool has_default = false;
	if (!_qzvirtual__has_property_default_value_call(p_property, has_default) || !has_default) {
		return false;
	}
	Variant ret;
	_qzvirtual__get_property_default_value_call(p_property, ret);
	r_value = ret;
	return true;
}

void ScriptExtension::get_script_method_list(List<MethodInfo> *r_methods) const {
	Array ret;
	_qzvirtual__get_script_method_list_call(ret);
	Array methods = dictionary_array(ret);
	for (int i = 0; i < methods.size(); i++) {
		r_methods->push_back(MethodInfo::from_dictionary(methods[i]));
	}
}

void ScriptExtension::get_script_property_list(List<PropertyInfo> *r_properties) const {
	Array ret;
	_qzvirtual__get_script_property_list_call(ret);
	Array properties = dictionary_array(ret);
	for (int i = 0; i < properties.size(); i++) {
		r_properties->push_back(PropertyInfo::from_dictionary(properties[i]));
	}
}

void ScriptExtension::get_constants(HashMap<StringName, Variant> *r_constants) {
	Dictionary ret;
	_qzvirtual__get_constants_call(ret);
	Array keys = ret.keys();
	for (int i = 0; i < keys.size(); i++) {
		const Variant &key = keys[i];
		// A key that is no name or text files its value under the empty name.
		(*r_constants)[key.operator StringName()] = *ret.lookup_value(key);
	}
}

void ScriptExtension::get_members(HashSet<StringName> *r_members) {
	Array ret;
	_qzvirtual__get_members_call(ret);
	// Texts become names; any other element still fails the typed assignment, and with it the
	// whole answer.
	Array names;
	for (int i = 0; i < ret.size(); i++) {
		const Variant &element = ret[i];
		names.push_back(element.get_type() == Variant::STRING ? Variant(element.operator StringName()) : element);
	}
	Array members(names, Variant::STRING_NAME, StringName(), Variant());
	for (int i = 0; i < members.size(); i++) {
		r_members->insert(members[i]);
	}
}

Vector<RpcMethodConfig> ScriptExtension::get_rpc_methods() const {
	Vector<RpcMethodConfig> configs;
	Array ret;
	_qzvirtual__get_rpc_methods_call(ret);
	Array answer = dictionary_array(ret);
	for (int i = 0; i < answer.size(); i++) {
		Dictionary d = answer[i];
		RpcMethodConfig config;
		ERR_CONTINUE(!d.has("name"));
		config.name = value_of(d, "name");
		ERR_CONTINUE(!d.has("rpc_mode"));
		config.rpc_mode = int_of(d, "rpc_mode");
		ERR_CONTINUE(!d.has("call_local"));
		config.call_local = value_of(d, "call_local").booleanize();
		ERR_CONTINUE(!d.has("transfer_mode"));
		config.transfer_mode = int_of(d, "transfer_mode");
		ERR_CONTINUE(!d.has("channel"));
		config.channel = int_of(d, "channel");
		configs.push_back(config);
	}
	return configs;
}

// Language: code editing.

// The language writes into the caller's array and says how many entries it filled: a count the
// array cannot hold would send the caller reading past its end.
static int _profiling_count(int p_count, int p_info_max) {
	ERR_FAIL_COND_V(p_count < 0, 0);
	ERR_FAIL_COND_V(p_count > p_info_max, MAX(p_info_max, 0));
	return p_count;
}

int ScriptLanguageExtension::profiling_get_accumulated_data(ProfilingInfo *p_info_array, int p_info_max) {
	int ret = 0;
	_qzvirtual__profiling_get_accumulated_data_call(p_info_array, p_info_max, ret);
	return _profiling_count(ret, p_info_max);
}

int ScriptLanguageExtension::profiling_get_frame_data(ProfilingInfo *p_info_array, int p_info_max) {
	int ret = 0;
	_qzvirtual__profiling_get_frame_data_call(p_info_array, p_info_max, ret);
	return _profiling_count(ret, p_info_max);
}

void ScriptLanguageExtension::_append_strings(const PackedStringArray &p_strings, List<String> *p_list) {
	for (int i = 0; i < p_strings.size(); i++) {
		p_list->push_back(p_strings[i]);
	}
}

Vector<ScriptLanguage::ScriptTemplate> ScriptLanguageExtension::get_built_in_templates(const StringName &p_object) {
	Array ret;
	_qzvirtual__get_built_in_templates_call(p_object, ret);
	Array answer = dictionary_array(ret);
	Vector<ScriptTemplate> templates;
	for (int i = 0; i < answer.size(); i++) {
		Dictionary d = answer[i];
		ScriptTemplate st;
		ERR_CONTINUE(!d.has("inherit"));
		st.inherit = text_of(d, "inherit");
		ERR_CONTINUE(!d.has("name"));
		st.name = text_of(d, "name");
		ERR_CONTINUE(!d.has("description"));
		st.description = text_of(d, "description");
		ERR_CONTINUE(!d.has("content"));
		st.content = text_of(d, "content");
		ERR_CONTINUE(!d.has("id"));
		st.id = int_of(d, "id");
		ERR_CONTINUE(!d.has("origin"));
		st.origin = int_of(d, "origin");
		templates.push_back(st);
	}
	return templates;
}

bool ScriptLanguageExtension::validate(const String &p_script, const String &p_path, List<String> *r_functions, List<ScriptError> *r_errors, List<ScriptWarning> *r_warnings, HashSet<int> *r_safe_lines) const {
	Dictionary ret;
	_qzvirtual__validate_call(p_script, p_path, r_functions != nullptr, r_errors != nullptr, r_warnings != nullptr, r_safe_lines != nullptr, ret);
	if (!ret.has("valid")) {
		return false;
	}
	if (r_functions && ret.has("functions")) {
		_append_strings(value_of(ret, "functions"), r_functions);
	}
	if (r_errors && ret.has("errors")) {
		Array errors = value_of(ret, "errors");
		for (int i = 0; i < errors.size(); i++) {
			Dictionary err = as_dictionary(errors[i]);
			ERR_CONTINUE(!err.has("line"));
			ERR_CONTINUE(!err.has("column"));
			ERR_CONTINUE(!err.has("message"));
			ScriptError se;
			se.line = int_of(err, "line");
			se.column = int_of(err, "column");
			se.message = text_of(err, "message");
			r_errors->push_back(se);
		}
	}
	if (r_warnings && ret.has("warnings")) {
		Array warnings = value_of(ret, "warnings");
		for (int i = 0; i < warnings.size(); i++) {
			Dictionary warn = as_dictionary(warnings[i]);
			ERR_CONTINUE(!warn.has("start_line"));
			ERR_CONTINUE(!warn.has("end_line"));
			ERR_CONTINUE(!warn.has("leftmost_column"));
			ERR_CONTINUE(!warn.has("rightmost_column"));
			ERR_CONTINUE(!warn.has("code"));
			ERR_CONTINUE(!warn.has("string_code"));
			ERR_CONTINUE(!warn.has("message"));
			ScriptWarning sw;
			sw.start_line = int_of(warn, "start_line");
			sw.end_line = int_of(warn, "end_line");
			sw.leftmost_column = int_of(warn, "leftmost_column");
			sw.rightmost_column = int_of(warn, "rightmost_column");
			sw.code = int_of(warn, "code");
			sw.string_code = text_of(warn, "string_code");
			sw.message = text_of(warn, "message");
			r_warnings->push_back(sw);
		}
	}
	if (r_safe_lines && ret.has("safe_lines")) {
		PackedInt32Array safe_lines = value_of(ret, "safe_lines");
		for (int i = 0; i < safe_lines.size(); i++) {
			r_safe_lines->insert(safe_lines[i]);
		}
	}
	return value_of(ret, "valid").booleanize();
}

Error ScriptLanguageExtension::complete_code(const String &p_code, const String &p_path, Object *p_owner, List<CodeCompletionOption> *r_options, bool &r_force, String &r_call_hint) {
	Dictionary ret;
	_qzvirtual__complete_code_call(p_code, p_path, p_owner, ret);
	if (!ret.has("result")) {
		return ERR_UNAVAILABLE;
	}
	if (r_options && ret.has("options")) {
		Array options = value_of(ret, "options");
		for (int i = 0; i < options.size(); i++) {
			Dictionary op = as_dictionary(options[i]);
			CodeCompletionOption option;
			ERR_CONTINUE(!op.has("kind"));
			option.kind = CodeCompletionKind(int_of(op, "kind"));
			ERR_CONTINUE(!op.has("display"));
			option.display = text_of(op, "display");
			ERR_CONTINUE(!op.has("insert_text"));
			option.insert_text = text_of(op, "insert_text");
			ERR_CONTINUE(!op.has("font_color"));
			option.font_color = value_of(op, "font_color");
			ERR_CONTINUE(!op.has("icon"));
			option.icon = Ref<Resource>(Object::cast_to<Resource>(value_of(op, "icon").get_validated_object()));
			ERR_CONTINUE(!op.has("default_value"));
			option.default_value = value_of(op, "default_value");
			ERR_CONTINUE(!op.has("location"));
			option.location = int_of(op, "location");
			if (op.has("matches")) {
				PackedInt32Array matches = value_of(op, "matches");
				ERR_CONTINUE(matches.size() & 1);
				for (int j = 0; j < matches.size(); j += 2) {
					option.matches.push_back({ matches[j], matches[j + 1] });
				}
			}
			r_options->push_back(option);
		}
	}
	ERR_FAIL_COND_V(!ret.has("force"), ERR_UNAVAILABLE);
	r_force = value_of(ret, "force").booleanize();
	ERR_FAIL_COND_V(!ret.has("call_hint"), ERR_UNAVAILABLE);
	r_call_hint = text_of(ret, "call_hint");
	return Error(int64_t(value_of(ret, "result")));
}

Error ScriptLanguageExtension::lookup_code(const String &p_code, const String &p_symbol, const String &p_path, Object *p_owner, LookupResult &r_result) {
	Dictionary ret;
	_qzvirtual__lookup_code_call(p_code, p_symbol, p_path, p_owner, ret);
	if (!ret.has("result")) {
		return ERR_UNAVAILABLE;
	}
	ERR_FAIL_COND_V(!ret.has("type"), ERR_UNAVAILABLE);
	r_result.type = LookupResultType(int_of(ret, "type"));
	ERR_FAIL_COND_V(!ret.has("script"), ERR_UNAVAILABLE);
	r_result.script = Ref<Script>(Object::cast_to<Script>(value_of(ret, "script").get_validated_object()));
	ERR_FAIL_COND_V(!ret.has("class_name"), ERR_UNAVAILABLE);
	r_result.class_name = text_of(ret, "class_name");
	ERR_FAIL_COND_V(!ret.has("class_path"), ERR_UNAVAILABLE);
	r_result.class_path = text_of(ret, "class_path");
	ERR_FAIL_COND_V(!ret.has("location"), ERR_UNAVAILABLE);
	r_result.location = int_of(ret, "location");
	return Error(int64_t(value_of(ret, "result")));
}

// Language: debugging and reflection.

namespace {

// Names under p_names_key and "values", each appended only when its list was given.
void append_variables(const Dictionary &p_answer, const char *p_names_key, List<String> *r_names, List<Variant> *r_values) {
	if (p_answer.is_empty()) {
		return;
	}
	if (r_names && p_answer.has(p_names_key)) {
		PackedStringArray names = value_of(p_answer, p_names_key);
		for (int i = 0; i < names.size(); i++) {
			r_names->push_back(names[i]);
		}
	}
	if (r_values && p_answer.has("values")) {
		Array values = value_of(p_answer, "values");
		for (int i = 0; i < values.size(); i++) {
			r_values->push_back(values[i]);
		}
	}
}

void append_methods(const Array &p_answer, List<MethodInfo> *r_methods) {
	Array methods = dictionary_array(p_answer);
	for (int i = 0; i < methods.size(); i++) {
		r_methods->push_back(MethodInfo::from_dictionary(methods[i]));
	}
}

} // namespace

void ScriptLanguageExtension::debug_get_stack_level_locals(int p_level, List<String> *p_locals, List<Variant> *p_values, int p_max_subitems, int p_max_depth) {
	Dictionary ret;
	_qzvirtual__debug_get_stack_level_locals_call(p_level, p_max_subitems, p_max_depth, ret);
	append_variables(ret, "locals", p_locals, p_values);
}

void ScriptLanguageExtension::debug_get_stack_level_members(int p_level, List<String> *p_members, List<Variant> *p_values, int p_max_subitems, int p_max_depth) {
	Dictionary ret;
	_qzvirtual__debug_get_stack_level_members_call(p_level, p_max_subitems, p_max_depth, ret);
	append_variables(ret, "members", p_members, p_values);
}

void ScriptLanguageExtension::debug_get_globals(List<String> *p_globals, List<Variant> *p_values, int p_max_subitems, int p_max_depth) {
	Dictionary ret;
	_qzvirtual__debug_get_globals_call(p_max_subitems, p_max_depth, ret);
	append_variables(ret, "globals", p_globals, p_values);
}

Vector<ScriptLanguage::StackInfo> ScriptLanguageExtension::debug_get_current_stack_info() {
	Array ret;
	_qzvirtual__debug_get_current_stack_info_call(ret);
	Array frames = dictionary_array(ret);
	Vector<StackInfo> stack;
	for (int i = 0; i < frames.size(); i++) {
		Dictionary d = frames[i];
		ERR_CONTINUE(!d.has("file"));
		ERR_CONTINUE(!d.has("func"));
		ERR_CONTINUE(!d.has("line"));
		StackInfo si;
		si.file = text_of(d, "file");
		si.func = text_of(d, "func");
		si.line = int_of(d, "line");
		stack.push_back(si);
	}
	return stack;
}

void ScriptLanguageExtension::get_public_functions(List<MethodInfo> *p_functions) const {
	Array ret;
	_qzvirtual__get_public_functions_call(ret);
	append_methods(ret, p_functions);
}

void ScriptLanguageExtension::get_public_constants(List<PublicConstant> *p_constants) const {
	Dictionary ret;
	_qzvirtual__get_public_constants_call(ret);
	// Entries sit under their positions; the count is taken once, before the walk.
	const int count = ret.size();
	for (int i = 0; i < count; i++) {
		const Variant *entry = ret.lookup_value(Variant(int64_t(i)));
		Dictionary d = entry ? as_dictionary(*entry) : Dictionary();
		ERR_CONTINUE(!d.has("name"));
		ERR_CONTINUE(!d.has("value"));
		p_constants->push_back({ text_of(d, "name"), value_of(d, "value") });
	}
}

void ScriptLanguageExtension::get_public_annotations(List<MethodInfo> *p_annotations) const {
	Array ret;
	_qzvirtual__get_public_annotations_call(ret);
	append_methods(ret, p_annotations);
}

String ScriptLanguageExtension::get_global_class_name(const String &p_path, String *r_base_type, String *r_icon_path) const {
	Dictionary ret;
	_qzvirtual__get_global_class_name_call(p_path, ret);
	if (!ret.has("name")) {
		return String();
	}
	if (r_base_type && ret.has("base_type")) {
		*r_base_type = text_of(ret, "base_type");
	}
	if (r_icon_path && ret.has("icon_path")) {
		*r_icon_path = text_of(ret, "icon_path");
	}
	return text_of(ret, "name");
}
