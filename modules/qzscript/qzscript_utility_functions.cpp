#include "modules/qzscript/qzscript_utility_functions.h"

#include "core/math/color.h"
#include "core/math/vector2.h"
#include "core/math/vector3.h"
#include "core/object/class_db.h"
#include "core/os/thread.h"
#include "core/string/print_string.h"
#include "core/string/translation_server.h"
#include "core/templates/hash_map.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"

static HashMap<StringName, QZScriptUtilityFunctions::FunctionInfo> &function_table() {
	static HashMap<StringName, QZScriptUtilityFunctions::FunctionInfo> table;
	return table;
}

static List<StringName> &function_names() {
	static List<StringName> names;
	return names;
}

static void fail_call(Variant *r_ret, Callable::CallError &r_error, Callable::CallError::Error p_error, int p_argument, int p_expected) {
	*r_ret = Variant();
	r_error.error = p_error;
	r_error.argument = p_argument;
	r_error.expected = p_expected;
}

// True when the count is exactly p_count; otherwise the call has failed.
static bool check_count(Variant *r_ret, int p_arg_count, int p_count, Callable::CallError &r_error) {
	if (p_arg_count < p_count) {
		fail_call(r_ret, r_error, Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS, p_count, p_count);
		return false;
	}
	if (p_arg_count > p_count) {
		fail_call(r_ret, r_error, Callable::CallError::CALL_ERROR_TOO_MANY_ARGUMENTS, p_count, p_count);
		return false;
	}
	return true;
}

static bool on_main_thread() {
	return Thread::get_caller_id() == Thread::get_main_id();
}

static String join_arguments(const Variant **p_args, int p_arg_count) {
	String text;
	for (int i = 0; i < p_arg_count; i++) {
		text += p_args[i]->stringify();
	}
	return text;
}

static void utility_convert(Variant *r_ret, const Variant **p_args, int p_arg_count, Callable::CallError &r_error) {
	if (!check_count(r_ret, p_arg_count, 2, r_error)) {
		return;
	}
	if (p_args[1]->get_type() != Variant::INT) {
		fail_call(r_ret, r_error, Callable::CallError::CALL_ERROR_INVALID_ARGUMENT, 1, Variant::INT);
		return;
	}
	const int64_t type = *p_args[1];
	if (type < 0 || type >= Variant::VARIANT_MAX) {
		*r_ret = TranslationServer::translate_interface_text("Invalid type argument to convert(), use TYPE_* constants.");
		r_error.error = Callable::CallError::CALL_ERROR_INVALID_ARGUMENT;
		r_error.argument = 0;
		r_error.expected = Variant::INT;
		return;
	}
	Variant::construct(Variant::Type(type), *r_ret, p_args, 1, r_error);
}

static void utility_type_exists(Variant *r_ret, const Variant **p_args, int p_arg_count, Callable::CallError &r_error) {
	if (!check_count(r_ret, p_arg_count, 1, r_error)) {
		return;
	}
	StringName name;
	if (p_args[0]->get_type() == Variant::STRING_NAME) {
		name = *p_args[0];
	} else if (p_args[0]->get_type() == Variant::STRING) {
		name = StringName(String(*p_args[0]));
	}
	*r_ret = ClassDB::class_exists(name);
}

// Only code points a string can hold: negative, surrogate and too-large codes are refused rather
// than stored as broken characters.
static void utility_char(Variant *r_ret, const Variant **p_args, int p_arg_count, Callable::CallError &r_error) {
	if (!check_count(r_ret, p_arg_count, 1, r_error)) {
		return;
	}
	if (p_args[0]->get_type() != Variant::INT) {
		fail_call(r_ret, r_error, Callable::CallError::CALL_ERROR_INVALID_ARGUMENT, 0, Variant::INT);
		return;
	}
	const int64_t code = *p_args[0];
	if (code < 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
		fail_call(r_ret, r_error, Callable::CallError::CALL_ERROR_INVALID_ARGUMENT, 0, Variant::INT);
		return;
	}
	*r_ret = code == 0 ? String() : String::chr(char32_t(code));
}

static void utility_str(Variant *r_ret, const Variant **p_args, int p_arg_count, Callable::CallError &r_error) {
	if (p_arg_count < 1) {
		fail_call(r_ret, r_error, Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS, 1, 1);
		return;
	}
	*r_ret = join_arguments(p_args, p_arg_count);
}

static void utility_range(Variant *r_ret, const Variant **p_args, int p_arg_count, Callable::CallError &r_error) {
	if (p_arg_count < 1) {
		fail_call(r_ret, r_error, Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS, 1, 1);
		return;
	}
	if (p_arg_count > 3) {
		fail_call(r_ret, r_error, Callable::CallError::CALL_ERROR_TOO_MANY_ARGUMENTS, 3, 3);
		return;
	}
	int32_t values[3] = { 0, 0, 1 };
	for (int i = 0; i < p_arg_count; i++) {
		const Variant::Type type = p_args[i]->get_type();
		if (type != Variant::INT && type != Variant::FLOAT) {
			fail_call(r_ret, r_error, Callable::CallError::CALL_ERROR_INVALID_ARGUMENT, i, Variant::FLOAT);
			return;
		}
		values[i] = int32_t(int64_t(*p_args[i]));
	}
	int64_t from = 0, to = values[0], step = 1;
	if (p_arg_count >= 2) {
		from = values[0];
		to = values[1];
	}
	if (p_arg_count == 3) {
		step = values[2];
	}
	if (step == 0) {
		*r_ret = TranslationServer::translate_interface_text("Step argument is zero!");
		r_error.error = Callable::CallError::CALL_ERROR_INVALID_METHOD;
		return;
	}
	Array array;
	if ((step > 0 && from < to) || (step < 0 && from > to)) {
		const int64_t count = step > 0 ? (to - from - 1) / step + 1 : (from - to - 1) / -step + 1;
		if (array.resize(int(count)) != OK) {
			fail_call(r_ret, r_error, Callable::CallError::CALL_ERROR_INVALID_METHOD, 0, 0);
			return;
		}
		for (int64_t i = 0; i < count; i++) {
			array[int(i)] = from + i * step;
		}
	}
	*r_ret = array;
}

static void utility_color8(Variant *r_ret, const Variant **p_args, int p_arg_count, Callable::CallError &r_error) {
	if (p_arg_count < 3) {
		fail_call(r_ret, r_error, Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS, 3, 3);
		return;
	}
	if (p_arg_count > 4) {
		fail_call(r_ret, r_error, Callable::CallError::CALL_ERROR_TOO_MANY_ARGUMENTS, 4, 4);
		return;
	}
	float channels[4] = { 0, 0, 0, 1 };
	for (int i = 0; i < p_arg_count; i++) {
		if (p_args[i]->get_type() != Variant::INT) {
			fail_call(r_ret, r_error, Callable::CallError::CALL_ERROR_INVALID_ARGUMENT, i, Variant::INT);
			return;
		}
		channels[i] = float(int64_t(*p_args[i])) / 255.0f;
	}
	*r_ret = Color(channels[0], channels[1], channels[2], channels[3]);
}

// No call stack is tracked until the language runs functions; the text then carries no position.
static void utility_print_debug(Variant *r_ret, const Variant **p_args, int p_arg_count, Callable::CallError &r_error) {
	String text = join_arguments(p_args, p_arg_count);
	if (!on_main_thread()) {
		text += "\n   At: Cannot retrieve debug info outside the main thread. Thread ID: " + itos(int64_t(Thread::get_caller_id()));
	}
	print_line(text);
	*r_ret = Variant();
}

static void utility_print_stack(Variant *r_ret, const Variant **p_args, int p_arg_count, Callable::CallError &r_error) {
	if (!check_count(r_ret, p_arg_count, 0, r_error)) {
		return;
	}
	if (!on_main_thread()) {
		print_line("Cannot retrieve debug info outside the main thread. Thread ID: " + itos(int64_t(Thread::get_caller_id())));
	}
	*r_ret = Variant();
}

static void utility_get_stack(Variant *r_ret, const Variant **p_args, int p_arg_count, Callable::CallError &r_error) {
	if (!check_count(r_ret, p_arg_count, 0, r_error)) {
		return;
	}
	*r_ret = Array();
}

static void utility_len(Variant *r_ret, const Variant **p_args, int p_arg_count, Callable::CallError &r_error) {
	if (!check_count(r_ret, p_arg_count, 1, r_error)) {
		return;
	}
	const Variant &value = *p_args[0];
	switch (value.get_type()) {
		case Variant::STRING:
			*r_ret = String(value).length();
			return;
		case Variant::DICTIONARY:
			*r_ret = Dictionary(value).size();
			return;
		case Variant::ARRAY:
			*r_ret = Array(value).size();
			return;
		case Variant::PACKED_BYTE_ARRAY:
			*r_ret = PackedByteArray(value).size();
			return;
		case Variant::PACKED_INT32_ARRAY:
			*r_ret = PackedInt32Array(value).size();
			return;
		case Variant::PACKED_INT64_ARRAY:
			*r_ret = PackedInt64Array(value).size();
			return;
		case Variant::PACKED_FLOAT32_ARRAY:
			*r_ret = PackedFloat32Array(value).size();
			return;
		case Variant::PACKED_FLOAT64_ARRAY:
			*r_ret = PackedFloat64Array(value).size();
			return;
		case Variant::PACKED_STRING_ARRAY:
			*r_ret = PackedStringArray(value).size();
			return;
		case Variant::PACKED_VECTOR2_ARRAY:
			*r_ret = PackedVector2Array(value).size();
			return;
		case Variant::PACKED_VECTOR3_ARRAY:
			*r_ret = PackedVector3Array(value).size();
			return;
		case Variant::PACKED_COLOR_ARRAY:
			*r_ret = PackedColorArray(value).size();
			return;
		default:
			*r_ret = vformat(TranslationServer::translate_interface_text("Value of type '%s' can't provide a length."), Variant::get_type_name(value.get_type()));
			r_error.error = Callable::CallError::CALL_ERROR_INVALID_ARGUMENT;
			r_error.argument = 0;
			r_error.expected = Variant::NIL;
	}
}

void QZScriptUtilityFunctions::_register_function(const String &p_name, const MethodInfo &p_info, FunctionPtr p_function, bool p_is_constant) {
	const StringName sname(p_name);
	ERR_FAIL_COND(function_table().has(sname));
	FunctionInfo entry;
	entry.function = p_function;
	entry.info = p_info;
	entry.is_constant = p_is_constant;
	function_table().insert(sname, entry);
	function_names().push_back(sname);
}

static PropertyInfo any_value(const String &p_name) {
	return PropertyInfo(Variant::NIL, p_name, PROPERTY_HINT_NONE, String(), PROPERTY_USAGE_DEFAULT | PROPERTY_USAGE_NIL_IS_VARIANT);
}

static MethodInfo function_info(const String &p_name, const PropertyInfo &p_return, std::initializer_list<PropertyInfo> p_arguments, bool p_is_vararg = false) {
	MethodInfo info(p_name);
	info.return_val = p_return;
	for (const PropertyInfo &argument : p_arguments) {
		info.arguments.push_back(argument);
	}
	if (p_is_vararg) {
		info.flags |= METHOD_FLAG_VARARG;
	}
	return info;
}

void QZScriptUtilityFunctions::register_builtin_functions() {
	const PropertyInfo nothing;
	_register_function("convert", function_info("convert", any_value(""), { any_value("what"), PropertyInfo(Variant::INT, "type") }), utility_convert, true);
	_register_function("type_exists", function_info("type_exists", PropertyInfo(Variant::BOOL, ""), { PropertyInfo(Variant::STRING_NAME, "type") }), utility_type_exists, true);
	_register_function("char", function_info("char", PropertyInfo(Variant::STRING, ""), { PropertyInfo(Variant::INT, "char") }), utility_char, true);
	_register_function("str", function_info("str", PropertyInfo(Variant::STRING, ""), {}, true), utility_str, true);
	_register_function("range", function_info("range", PropertyInfo(Variant::ARRAY, ""), {}, true), utility_range, false);
	MethodInfo color8 = function_info("Color8", PropertyInfo(Variant::COLOR, ""), { PropertyInfo(Variant::INT, "r8"), PropertyInfo(Variant::INT, "g8"), PropertyInfo(Variant::INT, "b8"), PropertyInfo(Variant::INT, "a8") });
	color8.default_arguments.push_back(255);
	_register_function("Color8", color8, utility_color8, true);
	_register_function("print_debug", function_info("print_debug", nothing, {}, true), utility_print_debug, false);
	_register_function("print_stack", function_info("print_stack", nothing, {}), utility_print_stack, false);
	_register_function("get_stack", function_info("get_stack", PropertyInfo(Variant::ARRAY, ""), {}), utility_get_stack, false);
	_register_function("len", function_info("len", PropertyInfo(Variant::INT, ""), { any_value("var") }), utility_len, true);
}

QZScriptUtilityFunctions::FunctionPtr QZScriptUtilityFunctions::get_function(const StringName &p_name) {
	const FunctionInfo *info = function_table().value_pointer(p_name);
	ERR_FAIL_COND_V(!info, nullptr);
	return info->function;
}

bool QZScriptUtilityFunctions::has_function(const StringName &p_name) {
	return function_table().has(p_name);
}

MethodInfo QZScriptUtilityFunctions::get_function_info(const StringName &p_name) {
	const FunctionInfo *info = function_table().value_pointer(p_name);
	ERR_FAIL_COND_V(!info, MethodInfo());
	return info->info;
}

bool QZScriptUtilityFunctions::is_function_constant(const StringName &p_name) {
	const FunctionInfo *info = function_table().value_pointer(p_name);
	ERR_FAIL_COND_V(!info, false);
	return info->is_constant;
}

const List<StringName> &QZScriptUtilityFunctions::get_function_names() {
	return function_names();
}
