#pragma once

// The non-fatal diagnostics that the parser and the analyzer raise about a script: 32 codes,
// each with a name (project settings, ignore annotations) and a message made from symbols
// only when it is shown.

#include "core/string/ustring.h"
#include "core/templates/vector.h"

class QZScriptWarning {
public:
	enum WarnLevel {
		IGNORE,
		WARN,
		ERROR,
	};

	enum Code {
		UNASSIGNED_VARIABLE,
		UNASSIGNED_VARIABLE_OP_ASSIGN,
		UNUSED_VARIABLE,
		UNUSED_LOCAL_CONSTANT,
		SHADOWED_VARIABLE,
		SHADOWED_VARIABLE_BASE_CLASS,
		UNUSED_PRIVATE_CLASS_VARIABLE,
		UNUSED_PARAMETER,
		UNREACHABLE_CODE,
		UNREACHABLE_PATTERN,
		STANDALONE_EXPRESSION,
		VOID_ASSIGNMENT,
		NARROWING_CONVERSION,
		INCOMPATIBLE_TERNARY,
		UNUSED_SIGNAL,
		RETURN_VALUE_DISCARDED,
		PROPERTY_USED_AS_FUNCTION,
		CONSTANT_USED_AS_FUNCTION,
		FUNCTION_USED_AS_PROPERTY,
		INTEGER_DIVISION,
		UNSAFE_PROPERTY_ACCESS,
		UNSAFE_METHOD_ACCESS,
		UNSAFE_CAST,
		UNSAFE_CALL_ARGUMENT,
		DEPRECATED_KEYWORD,
		STANDALONE_TERNARY,
		ASSERT_ALWAYS_TRUE,
		ASSERT_ALWAYS_FALSE,
		REDUNDANT_AWAIT,
		EMPTY_FILE,
		SHADOWED_GLOBAL_IDENTIFIER,
		INT_ASSIGNED_TO_ENUM,
		WARNING_MAX,
	};

	Code code = WARNING_MAX;
	int start_line = -1, end_line = -1;
	int leftmost_column = -1, rightmost_column = -1;
	Vector<String> symbols;

	// Empty, with an engine error, when the record has fewer symbols than its message needs.
	String get_message() const;

	static String get_name_from_code(Code p_code);
	// "debug/qzscript/warnings/" and the name in lower case; the setting holds a WarnLevel.
	static String get_settings_path_from_code(Code p_code);
	// The level the language registers for the code's setting.
	static WarnLevel get_default_value(Code p_code);
	// Exact, upper-case names; WARNING_MAX when none matches.
	static Code get_code_from_name(const String &p_name);
};
