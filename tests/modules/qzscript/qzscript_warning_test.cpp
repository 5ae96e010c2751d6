#include "modules/qzscript/qzscript_warning.h"

#include "tests/test_utils.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

static std::string u8(const String &p_str) {
	return p_str.utf8().get_data();
}

static QZScriptWarning make_warning(QZScriptWarning::Code p_code, std::initializer_list<const char *> p_symbols) {
	QZScriptWarning warning;
	warning.code = p_code;
	for (const char *symbol : p_symbols) {
		warning.symbols.push_back(symbol);
	}
	return warning;
}

TEST(QZScriptWarning, Hello) {
	EXPECT_EQ(u8(make_warning(QZScriptWarning::UNUSED_PARAMETER, { "move", "delta" }).get_message()),
			"The parameter 'delta' is never used in the function 'move'. If this is intended, prefix it with an underscore: '_delta'");
}

struct MessageCase {
	QZScriptWarning::Code code;
	std::initializer_list<const char *> symbols;
	const char *message;
};

TEST(QZScriptWarning, Messages) {
	const MessageCase cases[] = {
		{ QZScriptWarning::UNUSED_VARIABLE, { "x" }, "The local variable 'x' is declared but never used in the block. If this is intended, prefix it with an underscore: '_x'" },
		{ QZScriptWarning::SHADOWED_VARIABLE, { "variable", "a", "variable", "3" }, "The local variable \"a\" is shadowing an already-declared variable at line 3." },
		{ QZScriptWarning::SHADOWED_GLOBAL_IDENTIFIER, { "enum member", "print", "built-in function" }, "The enum member 'print' has the same name as a built-in function." },
		{ QZScriptWarning::EMPTY_FILE, { "ignored", "symbols" }, "Empty script file." },
		{ QZScriptWarning::REDUNDANT_AWAIT, {}, "\"await\" keyword not needed in this case, because the expression isn't a coroutine nor a signal." },
		// A symbol that looks like a placeholder is inserted as it is.
		{ QZScriptWarning::UNASSIGNED_VARIABLE, { "{0}" }, "The variable '{0}' was used but never assigned a value." },
	};
	for (const MessageCase &c : cases) {
		EXPECT_EQ(u8(make_warning(c.code, c.symbols).get_message()), c.message);
	}
}

TEST(QZScriptWarning, NamesAndSettings) {
	EXPECT_EQ(u8(QZScriptWarning::get_name_from_code(QZScriptWarning::UNASSIGNED_VARIABLE)), "UNASSIGNED_VARIABLE");
	EXPECT_EQ(u8(QZScriptWarning::get_name_from_code(QZScriptWarning::Code(31))), "INT_ASSIGNED_TO_ENUM");
	EXPECT_EQ(u8(QZScriptWarning::get_settings_path_from_code(QZScriptWarning::UNSAFE_CAST)), "debug/qzscript/warnings/unsafe_cast");
	EXPECT_EQ(QZScriptWarning::get_default_value(QZScriptWarning::UNSAFE_CAST), QZScriptWarning::IGNORE);
	EXPECT_EQ(u8(QZScriptWarning::get_settings_path_from_code(QZScriptWarning::INTEGER_DIVISION)), "debug/qzscript/warnings/integer_division");
	EXPECT_EQ(QZScriptWarning::get_default_value(QZScriptWarning::INTEGER_DIVISION), QZScriptWarning::WARN);
	EXPECT_EQ(QZScriptWarning::get_code_from_name("UNUSED_VARIABLE"), QZScriptWarning::UNUSED_VARIABLE);
	EXPECT_EQ(QZScriptWarning::get_code_from_name("unused_variable"), QZScriptWarning::WARNING_MAX);
	for (int i = 0; i < QZScriptWarning::WARNING_MAX; i++) {
		const QZScriptWarning::Code code = QZScriptWarning::Code(i);
		EXPECT_EQ(QZScriptWarning::get_code_from_name(QZScriptWarning::get_name_from_code(code)), code);
	}
}

TEST(QZScriptWarning, Errors) {
	ReportCapture capture;
	EXPECT_EQ(u8(QZScriptWarning::get_name_from_code(QZScriptWarning::WARNING_MAX)), "");
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.last_error(), "Condition \"p_code < 0 || p_code >= WARNING_MAX\" is true. Returning: String()");

	capture.clear();
	EXPECT_EQ(u8(make_warning(QZScriptWarning::SHADOWED_VARIABLE, { "variable", "a", "variable" }).get_message()), "");
	EXPECT_EQ(capture.count(), 1u);

	capture.clear();
	EXPECT_EQ(u8(make_warning(QZScriptWarning::WARNING_MAX, {}).get_message()), "");
	ASSERT_FALSE(capture.reports.empty());
	EXPECT_EQ(capture.reports.back().message, "Invalid QZScript warning code: .");
}
