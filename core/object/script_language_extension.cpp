#include "core/object/script_language_extension.h"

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
