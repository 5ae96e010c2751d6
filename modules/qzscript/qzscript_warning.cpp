#include "modules/qzscript/qzscript_warning.h"

#include "core/error_reporting/error_macros.h"

struct WarningInfo {
	const char *name;
	int symbol_count;
	// "{N}" stands for symbol N.
	const char *message;
};

static const WarningInfo warning_info[] = {
	{ "UNASSIGNED_VARIABLE", 1, "The variable '{0}' was used but never assigned a value." },
	{ "UNASSIGNED_VARIABLE_OP_ASSIGN", 1, "Using assignment with operation but the variable '{0}' was not previously assigned a value." },
	{ "UNUSED_VARIABLE", 1, "The local variable '{0}' is declared but never used in the block. If this is intended, prefix it with an underscore: '_{0}'" },
	{ "UNUSED_LOCAL_CONSTANT", 1, "The local constant '{0}' is declared but never used in the block. If this is intended, prefix it with an underscore: '_{0}'" },
	{ "SHADOWED_VARIABLE", 4, "The local {0} \"{1}\" is shadowing an already-declared {2} at line {3}." },
	{ "SHADOWED_VARIABLE_BASE_CLASS", 4, "The local {0} \"{1}\" is shadowing an already-declared {2} at the base class \"{3}\"." },
	{ "UNUSED_PRIVATE_CLASS_VARIABLE", 1, "The class variable '{0}' is declared but never used in the script." },
	{ "UNUSED_PARAMETER", 2, "The parameter '{1}' is never used in the function '{0}'. If this is intended, prefix it with an underscore: '_{1}'" },
	{ "UNREACHABLE_CODE", 1, "Unreachable code (statement after return) in function '{0}()'." },
	{ "UNREACHABLE_PATTERN", 0, "Unreachable pattern (pattern after wildcard or bind)." },
	{ "STANDALONE_EXPRESSION", 0, "Standalone expression (the line has no effect)." },
	{ "VOID_ASSIGNMENT", 1, "Assignment operation, but the function '{0}()' returns void." },
	{ "NARROWING_CONVERSION", 0, "Narrowing conversion (float is converted to int and loses precision)." },
	{ "INCOMPATIBLE_TERNARY", 0, "Values of the ternary conditional are not mutually compatible." },
	{ "UNUSED_SIGNAL", 1, "The signal '{0}' is declared but never emitted." },
	{ "RETURN_VALUE_DISCARDED", 1, "The function '{0}()' returns a value, but this value is never used." },
	{ "PROPERTY_USED_AS_FUNCTION", 2, "The method '{0}()' was not found in base '{1}' but there's a property with the same name. Did you mean to access it?" },
	{ "CONSTANT_USED_AS_FUNCTION", 2, "The method '{0}()' was not found in base '{1}' but there's a constant with the same name. Did you mean to access it?" },
	{ "FUNCTION_USED_AS_PROPERTY", 2, "The property '{0}' was not found in base '{1}' but there's a method with the same name. Did you mean to call it?" },
	{ "INTEGER_DIVISION", 0, "Integer division, decimal part will be discarded." },
	{ "UNSAFE_PROPERTY_ACCESS", 2, "The property '{0}' is not present on the inferred type '{1}' (but may be present on a subtype)." },
	{ "UNSAFE_METHOD_ACCESS", 2, "The method '{0}' is not present on the inferred type '{1}' (but may be present on a subtype)." },
	{ "UNSAFE_CAST", 1, "The value is cast to '{0}' but has an unknown type." },
	{ "UNSAFE_CALL_ARGUMENT", 4, "The argument '{0}' of the function '{1}' requires a the subtype '{2}' but the supertype '{3}' was provided" },
	{ "DEPRECATED_KEYWORD", 2, "The '{0}' keyword is deprecated and will be removed in a future release, please replace its uses by '{1}'." },
	{ "STANDALONE_TERNARY", 0, "Standalone ternary conditional operator: the return value is being discarded." },
	{ "ASSERT_ALWAYS_TRUE", 0, "Assert statement is redundant because the expression is always true." },
	{ "ASSERT_ALWAYS_FALSE", 0, "Assert statement will raise an error because the expression is always false." },
	{ "REDUNDANT_AWAIT", 0, "\"await\" keyword not needed in this case, because the expression isn't a coroutine nor a signal." },
	{ "EMPTY_FILE", 0, "Empty script file." },
	{ "SHADOWED_GLOBAL_IDENTIFIER", 3, "The {0} '{1}' has the same name as a {2}." },
	{ "INT_ASSIGNED_TO_ENUM", 0, "Integer used when an enum value is expected. If this is intended cast the integer to the enum type." },
};
static_assert(sizeof(warning_info) / sizeof(warning_info[0]) == QZScriptWarning::WARNING_MAX, "One name and message per warning code.");

// Symbols are names from the script, so they are inserted in one pass over the template and
// never scanned for placeholders themselves.
static String fill_symbols(const char *p_template, const Vector<String> &p_symbols) {
	String out;
	for (const char *c = p_template; *c; c++) {
		if (c[0] == '{' && c[1] >= '0' && c[1] <= '9' && c[2] == '}') {
			out += p_symbols[c[1] - '0'];
			c += 2;
		} else {
			out += char32_t(static_cast<unsigned char>(*c));
		}
	}
	return out;
}

String QZScriptWarning::get_message() const {
	ERR_FAIL_COND_V_MSG(code < 0 || code >= WARNING_MAX, String(), "Invalid QZScript warning code: " + get_name_from_code(code) + ".");
	const int symbols_needed = warning_info[code].symbol_count;
	ERR_FAIL_COND_V(symbols.size() < symbols_needed, String());
	return fill_symbols(warning_info[code].message, symbols);
}

String QZScriptWarning::get_name_from_code(Code p_code) {
	ERR_FAIL_COND_V(p_code < 0 || p_code >= WARNING_MAX, String());
	return warning_info[p_code].name;
}

String QZScriptWarning::get_settings_path_from_code(Code p_code) {
	return "debug/qzscript/warnings/" + get_name_from_code(p_code).to_lower();
}

QZScriptWarning::WarnLevel QZScriptWarning::get_default_value(Code p_code) {
	ERR_FAIL_COND_V(p_code < 0 || p_code >= WARNING_MAX, WARN);
	return get_name_from_code(p_code).to_lower().begins_with("unsafe_") ? IGNORE : WARN;
}

QZScriptWarning::Code QZScriptWarning::get_code_from_name(const String &p_name) {
	for (int i = 0; i < WARNING_MAX; i++) {
		if (p_name == warning_info[i].name) {
			return Code(i);
		}
	}
	return WARNING_MAX;
}
