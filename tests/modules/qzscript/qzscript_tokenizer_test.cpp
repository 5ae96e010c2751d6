#include "modules/qzscript/qzscript_tokenizer.h"

#include "core/string/string_name.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using Token = QZScriptTokenizer::Token;

static std::string u8(const String &p_str) {
	return p_str.utf8().get_data();
}

// One word per token: the display name, with the value of literals, identifiers and errors.
static std::string describe(const Token &p_token) {
	switch (p_token.type) {
		case Token::LITERAL:
			return "Literal(" + u8(Variant::get_type_name(p_token.literal.get_type())) + ":" + u8(p_token.literal.stringify()) + ")";
		case Token::IDENTIFIER:
		case Token::ANNOTATION:
			return u8(p_token.get_name()) + "(" + u8(p_token.literal.stringify()) + ")";
		case Token::ERROR:
			return "Error(" + u8(p_token.literal.stringify()) + ")";
		default:
			return u8(p_token.get_name());
	}
}

static std::vector<Token> scan_all(const String &p_source, bool p_multiline = false) {
	QZScriptTokenizer tokenizer;
	tokenizer.set_source_code(p_source);
	tokenizer.set_multiline_mode(p_multiline);
	std::vector<Token> tokens;
	for (int guard = 0; guard < 100000; guard++) {
		tokens.push_back(tokenizer.scan());
		if (tokens.back().type == Token::TK_EOF) {
			break;
		}
	}
	return tokens;
}

static std::string scan_text(const char *p_source_utf8, bool p_multiline = false) {
	std::string out;
	for (const Token &token : scan_all(String::from_utf8(p_source_utf8), p_multiline)) {
		if (!out.empty()) {
			out += " ";
		}
		out += describe(token);
	}
	return out;
}

TEST(QZScriptTokenizer, Hello) {
	EXPECT_EQ(scan_text("var x = 1\n"), "var Identifier(x) = Literal(int:1) Newline End of file");
	QZScriptTokenizer tokenizer;
	tokenizer.set_source_code("");
	EXPECT_EQ(tokenizer.scan().type, Token::TK_EOF);
	EXPECT_EQ(tokenizer.scan().type, Token::TK_EOF);
}

TEST(QZScriptTokenizer, TokenNames) {
	EXPECT_EQ(u8(Token::get_name_of(Token::EMPTY)), "Empty");
	EXPECT_EQ(u8(Token::get_name_of(Token::STAR_STAR_EQUAL)), "**=");
	EXPECT_EQ(u8(Token::get_name_of(Token::CLASS_NAME)), "class_name");
	EXPECT_EQ(u8(Token::get_name_of(Token::UNDERSCORE)), "_");
	EXPECT_EQ(u8(Token::get_name_of(Token::CONST_NAN)), "NaN");
	EXPECT_EQ(u8(Token::get_name_of(Token::BACKTICK)), "`");
	EXPECT_EQ(u8(Token::get_name_of(Token::TK_EOF)), "End of file");
	EXPECT_EQ(int(Token::TK_MAX), 98);
	EXPECT_EQ(u8(Token::get_name_of(Token::TK_MAX)), "<error>");
}

struct ScanCase {
	const char *source;
	const char *tokens;
};

class QZScriptTokenizerScan : public testing::TestWithParam<ScanCase> {};

// "3_var_x_1" for the fourth row with source "var x = 1": the row keeps names unique, the source
// makes them readable.
static std::string scan_case_name(const testing::TestParamInfo<ScanCase> &p_info) {
	std::string name = std::to_string(p_info.index);
	bool gap = true;
	for (const char *c = p_info.param.source; *c && name.size() < 32; c++) {
		const bool word = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9');
		if (word) {
			if (gap) {
				name += '_';
			}
			name += *c;
		}
		gap = !word;
	}
	return name;
}

TEST_P(QZScriptTokenizerScan, Tokens) {
	EXPECT_EQ(scan_text(GetParam().source), GetParam().tokens) << GetParam().source;
}

INSTANTIATE_TEST_SUITE_P(Words, QZScriptTokenizerScan, testing::Values(
	ScanCase{ "_ __ _x", "_ Identifier(__) Identifier(_x) Newline End of file" },
	ScanCase{ "If pi NaN NAN PI TAU INF", "Identifier(If) Identifier(pi) Identifier(NaN) NaN PI TAU INF Newline End of file" },
	ScanCase{ "class_name class_names", "class_name Identifier(class_names) Newline End of file" },
	ScanCase{ "true false null", "Literal(bool:true) Literal(bool:false) Literal(Nil:null) Newline End of file" },
	ScanCase{ "match breakpoint yield", "match breakpoint yield Newline End of file" },
	ScanCase{ "@tool", "Annotation(@tool) Newline End of file" },
	ScanCase{ "@ x", "Annotation(@) Error(Expected annotation identifier after \"@\".) Identifier(x) Newline End of file" }), scan_case_name);

INSTANTIATE_TEST_SUITE_P(Operators, QZScriptTokenizerScan, testing::Values(
	ScanCase{ "a->b", "Identifier(a) -> Identifier(b) Newline End of file" },
	ScanCase{ "1..2", "Literal(int:1) .. Literal(int:2) Newline End of file" },
	ScanCase{ "x**=2", "Identifier(x) **= Literal(int:2) Newline End of file" },
	ScanCase{ "a<<b", "Identifier(a) << Identifier(b) Newline End of file" },
	ScanCase{ "<<= >>= ** * *= != ! && & &= || | |= ^ ^= ~ % %= / /= - -= + += == = < <= > >= >>",
			"<<= >>= ** * *= != ! && & &= || | |= ^ ^= ~ % %= / /= - -= + += == = < <= > >= >> Newline End of file" },
	ScanCase{ "$ ? ` , ; : . [ ] { } ( )", "$ ? ` , ; : . [ ] { } ( ) Newline End of file" },
	ScanCase{ "=======", "VCS conflict marker Newline End of file" },
	ScanCase{ "======", "== == == Newline End of file" },
	ScanCase{ "<<<<<<<<", "VCS conflict marker Newline End of file" },
	ScanCase{ "x = 1 # note", "Identifier(x) = Literal(int:1) Newline End of file" },
	ScanCase{ "a\n\n\n", "Identifier(a) Newline End of file" },
	ScanCase{ "a \\\nb", "Identifier(a) Identifier(b) Newline End of file" },
	ScanCase{ "a \\\r\nb", "Identifier(a) Identifier(b) Newline End of file" },
	ScanCase{ "a \\ b", "Identifier(a) Error(Expected new line after \"\\\".) Identifier(b) Newline End of file" },
	ScanCase{ "a \\\rb", "Identifier(a) Error(Unexpected carriage return character.) Error(Stray carriage return character in source code.) Identifier(b) Newline End of file" },
	ScanCase{ "a\rb", "Identifier(a) Error(Stray carriage return character in source code.) Identifier(b) Newline End of file" },
	ScanCase{ "a\r\nb", "Identifier(a) Newline Identifier(b) Newline End of file" },
	ScanCase{ "(]", "( Error(Closing \"]\" doesn't match the opening \"(\".) Newline End of file" },
	ScanCase{ "([))", "( [ Error(Closing \")\" doesn't match the opening \"[\".) ) Newline End of file" },
	ScanCase{ ")", "Error(Closing \")\" doesn't have an opening counterpart.) Newline End of file" },
	ScanCase{ "\xC3\xA9", "Error(Unknown character \"\xC3\xA9\".) Newline End of file" },
	ScanCase{ "a\fb", "Identifier(a) Error(Unknown character \"\f\".) Identifier(b) Newline End of file" }), scan_case_name);

INSTANTIATE_TEST_SUITE_P(Numbers, QZScriptTokenizerScan, testing::Values(
	ScanCase{ "0x1F 0b101 1_000 .5 1e3 1..2", "Literal(int:31) Literal(int:5) Literal(int:1000) Literal(float:0.5) Literal(float:1000) Literal(int:1) .. Literal(int:2) Newline End of file" },
	ScanCase{ "0xff 007 5. 2E-2 1_000.5 1_000_000", "Literal(int:255) Literal(int:7) Literal(float:5) Literal(float:0.02) Literal(float:1000.5) Literal(int:1000000) Newline End of file" },
	ScanCase{ "1__0", "Literal(int:10) Error(Only one underscore can be used as a numeric separator.) Newline End of file" },
	ScanCase{ "1___0", "Literal(int:10) Error(Only one underscore can be used as a numeric separator.) Error(Only one underscore can be used as a numeric separator.) Newline End of file" },
	ScanCase{ "0X1F", "Literal(int:0) Error(Invalid numeric notation.) Identifier(X1F) Newline End of file" },
	ScanCase{ "0b102", "Literal(int:2) Error(Invalid numeric notation.) Literal(int:2) Newline End of file" },
	ScanCase{ "1.2.3", "Literal(float:1.2) Error(Cannot use a decimal point twice in a number.) Literal(float:0.3) Newline End of file" },
	ScanCase{ "0x1.5", "Literal(int:1) Error(Cannot use a decimal point in a hexadecimal number.) Literal(float:0.5) Newline End of file" },
	ScanCase{ "0b1.1", "Literal(int:1) Error(Cannot use a decimal point in a binary number.) Literal(float:0.1) Newline End of file" },
	ScanCase{ "12abc", "Literal(int:12) Error(Invalid numeric notation.) Identifier(abc) Newline End of file" },
	ScanCase{ "1e+", "Literal(float:1) Error(Expected exponent value after \"e\".) Newline End of file" },
	ScanCase{ "9223372036854775807", "Literal(int:9223372036854775807) Newline End of file" },
	ScanCase{ "9223372036854775808", "Literal(int:9223372036854775807) Error(Integer literal is out of the 64-bit range.) Newline End of file" },
	ScanCase{ "0x8000000000000000", "Literal(int:9223372036854775807) Error(Integer literal is out of the 64-bit range.) Newline End of file" },
	ScanCase{ "1e400 1e-400 0.0e999", "Literal(float:inf) Error(Float literal is out of range.) Literal(float:0) Literal(float:0) Newline End of file" },
	ScanCase{ "0x 0b", "Literal(int:0) Error(Invalid numeric notation.) Literal(int:0) Error(Invalid numeric notation.) Newline End of file" }), scan_case_name);

INSTANTIATE_TEST_SUITE_P(Strings, QZScriptTokenizerScan, testing::Values(
	ScanCase{ "'ab' \"ab\"", "Literal(String:ab) Literal(String:ab) Newline End of file" },
	ScanCase{ "&\"name\" ^\"a/b\" & \"x\"", "Literal(StringName:name) Literal(NodePath:a/b) & Literal(String:x) Newline End of file" },
	ScanCase{ "\"\"\"a\"b\"\"c\"\"\"", "Literal(String:a\"b\"\"c) Newline End of file" },
	ScanCase{ "\"\\ud83d\\ude00\" \"\\U01f600\"", "Literal(String:\xF0\x9F\x98\x80) Literal(String:\xF0\x9F\x98\x80) Newline End of file" },
	ScanCase{ "\"\\ud83d\"", "Literal(String:) Error(Invalid UTF-16 sequence in string, unpaired lead surrogate) Newline End of file" },
	ScanCase{ "\"\\ude00\"", "Literal(String:) Error(Invalid UTF-16 sequence in string, unpaired trail surrogate) Newline End of file" },
	ScanCase{ "\"\\ud83dx\"", "Literal(String:x) Error(Invalid UTF-16 sequence in string, unpaired lead surrogate) Newline End of file" },
	ScanCase{ "\"\\u12G4\"", "Literal(String:G4) Error(Invalid hexadecimal digit in unicode escape sequence.) Newline End of file" },
	ScanCase{ "\"a\\qb\"", "Literal(String:ab) Error(Invalid escape in string.) Newline End of file" },
	ScanCase{ "\"\\U110000\"", "Literal(String:) Error(Invalid Unicode code point in escape sequence.) Newline End of file" },
	ScanCase{ "\"a\\\nb\" \"a\\\r\nb\"", "Literal(String:ab) Literal(String:ab) Newline End of file" },
	ScanCase{ "\"\\t\\\\\\\"\\'\"", "Literal(String:\t\\\"') Newline End of file" },
	ScanCase{ "\"abc", "Error(Unterminated string.) Newline End of file" },
	ScanCase{ "\"a\xE2\x80\x8E\"", "Literal(String:a\xE2\x80\x8E) Error(Invisible text direction control character present in the string, escape it (\"\\u200e\") to avoid confusion.) Newline End of file" }), scan_case_name);

TEST(QZScriptTokenizer, Positions) {
	std::vector<Token> tokens = scan_all("ab  cd");
	ASSERT_EQ(tokens.size(), 4u);
	EXPECT_EQ(tokens[0].start_line, 1);
	EXPECT_EQ(tokens[0].start_column, 1);
	EXPECT_EQ(tokens[0].end_column, 3);
	EXPECT_EQ(u8(tokens[0].source), "ab");
	// The last token of a text without a final line feed ends on the line after it.
	EXPECT_EQ(tokens[1].start_column, 5);
	EXPECT_EQ(tokens[1].end_line, 2);
	EXPECT_EQ(tokens[1].end_column, 1);
	EXPECT_EQ(tokens[2].type, Token::NEWLINE);
	EXPECT_EQ(tokens[2].start_line, 1);

	// A string spanning lines keeps the line count; tabs between tokens count four columns.
	tokens = scan_all("'a\nb'\tx");
	ASSERT_GE(tokens.size(), 2u);
	EXPECT_EQ(tokens[0].start_line, 1);
	EXPECT_EQ(tokens[0].end_line, 2);
	EXPECT_EQ(u8(tokens[0].source), "'a\nb'");
	EXPECT_EQ(tokens[1].start_line, 2);
	EXPECT_EQ(tokens[1].start_column, 7);

	// An error inside a token marks its own column.
	tokens = scan_all("1__0");
	ASSERT_EQ(tokens[1].type, Token::ERROR);
	EXPECT_EQ(tokens[1].start_column, 3);
	EXPECT_EQ(tokens[1].end_column, 4);
}

INSTANTIATE_TEST_SUITE_P(Indentation, QZScriptTokenizerScan, testing::Values(
	ScanCase{ "    a", "Indent Identifier(a) Newline Dedent End of file" },
	ScanCase{ "a\n    b\n        c\nd", "Identifier(a) Newline Indent Identifier(b) Newline Indent Identifier(c) Newline Dedent Dedent Identifier(d) Newline End of file" },
	ScanCase{ "a\n        b\n    c\n        d\n    e",
			"Identifier(a) Newline Indent Identifier(b) Newline Error(Unindent doesn't match the previous indentation level.) Dedent Identifier(c) Newline Indent Identifier(d) Newline Dedent Identifier(e) Newline Dedent End of file" },
	ScanCase{ "a\n\tb\n    c", "Identifier(a) Newline Indent Identifier(b) Newline Error(Used space character for indentation instead of tab as used before in the file.) Identifier(c) Newline Dedent End of file" },
	ScanCase{ "a\n\t  b\n      c", "Identifier(a) Newline Error(Mixed use of tabs and spaces for indentation.) Indent Identifier(b) Newline Error(Used space character for indentation instead of tab as used before in the file.) Identifier(c) Newline Dedent End of file" },
	ScanCase{ "a\n    b\n\n  \n        # c\n    d", "Identifier(a) Newline Indent Identifier(b) Newline Identifier(d) Newline Dedent End of file" },
	ScanCase{ "a:\n b:\n  c:\n   d", "Identifier(a) : Newline Indent Identifier(b) : Newline Indent Identifier(c) : Newline Indent Identifier(d) Newline Dedent Dedent Dedent End of file" },
	ScanCase{ "a:\n b:\n  c:\n   d   \n  ", "Identifier(a) : Newline Indent Identifier(b) : Newline Indent Identifier(c) : Newline Indent Identifier(d) Newline Dedent Dedent Dedent End of file" },
	ScanCase{ "a \\\n        b\nc", "Identifier(a) Identifier(b) Newline Identifier(c) Newline End of file" }), scan_case_name);

TEST(QZScriptTokenizer, MultilineModeDropsLineStructure) {
	EXPECT_EQ(scan_text("a\n        b\n    c\nd", true), "Identifier(a) Identifier(b) Identifier(c) Identifier(d) End of file");
	// Mixing is still reported inside brackets; the indentation character is not.
	EXPECT_EQ(scan_text("a\n\t b\n", true), "Identifier(a) Error(Mixed use of tabs and spaces for indentation.) Identifier(b) End of file");
}

TEST(QZScriptTokenizer, ExpressionIndentedBlockRestoresLevels) {
	QZScriptTokenizer tokenizer;
	tokenizer.set_source_code("a\n    b\nc\n");
	EXPECT_EQ(tokenizer.scan().type, Token::IDENTIFIER);
	tokenizer.push_expression_indented_block();
	EXPECT_EQ(tokenizer.scan().type, Token::NEWLINE);
	EXPECT_EQ(tokenizer.scan().type, Token::INDENT);
	EXPECT_EQ(tokenizer.scan().type, Token::IDENTIFIER);
	tokenizer.pop_expression_indented_block();
	// The saved levels had no open block, so the line at width 0 closes nothing.
	EXPECT_EQ(tokenizer.scan().type, Token::NEWLINE);
	EXPECT_EQ(tokenizer.scan().type, Token::IDENTIFIER);
}

// INDENT and DEDENT lines agree with python3's own tokenizer over real, space-indented files,
// with multiline mode on inside brackets as the parser sets it.
static std::string ozmar_indents(const std::string &p_text) {
	QZScriptTokenizer tokenizer;
	tokenizer.set_source_code(String::from_utf8(p_text.c_str(), int(p_text.size())));
	std::string out;
	int depth = 0;
	for (;;) {
		const Token token = tokenizer.scan();
		switch (token.type) {
			case Token::LEFT_PAREN:
			case Token::LEFT_BRACKET:
			case Token::LEFT_BRACE:
				depth++;
				break;
			case Token::RIGHT_PAREN:
			case Token::RIGHT_BRACKET:
			case Token::RIGHT_BRACE:
				depth--;
				break;
			case Token::INDENT:
				out += "I" + std::to_string(token.start_line) + " ";
				break;
			case Token::DEDENT:
				out += "D" + std::to_string(token.start_line) + " ";
				break;
			default:
				break;
		}
		tokenizer.set_multiline_mode(depth > 0);
		if (token.type == Token::TK_EOF) {
			return out;
		}
	}
}

static bool run_command(const std::string &p_command, std::string *r_output) {
	FILE *pipe = popen(p_command.c_str(), "r");
	if (!pipe) {
		return false;
	}
	char buffer[4096];
	size_t n;
	while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0) {
		r_output->append(buffer, n);
	}
	return pclose(pipe) == 0;
}

TEST(QZScriptTokenizer, IndentationAgreesWithPythonTokenize) {
	std::string probe;
	if (!run_command("python3 -c 'import tokenize' 2>/dev/null", &probe)) {
		GTEST_SKIP() << "python3 is not available: the indentation comparison is skipped.";
	}
	const char *files[] = { "textwrap.py", "argparse.py", "json/decoder.py", "ast.py", "difflib.py", "dataclasses.py", "string.py", "heapq.py" };
	int compared = 0;
	for (const char *name : files) {
		const std::string path = std::string("/usr/lib/python3.11/") + name;
		std::ifstream file(path, std::ios::binary);
		if (!file) {
			continue;
		}
		std::stringstream text;
		text << file.rdbuf();
		const std::string source = text.str();
		if (source.find("\n\t") != std::string::npos || source.find('\f') != std::string::npos) {
			continue; // Only space-indented files measure alike.
		}
		std::string expected;
		const std::string script = "import sys, tokenize\n"
								   "for t in tokenize.generate_tokens(open(sys.argv[1], encoding='utf-8').readline):\n"
								   "    if t.type == tokenize.INDENT: print('I%d' % t.start[0], end=' ')\n"
								   "    elif t.type == tokenize.DEDENT: print('D%d' % t.start[0], end=' ')\n";
		ASSERT_TRUE(run_command("python3 -c \"" + script + "\" " + path, &expected)) << path;
		EXPECT_EQ(ozmar_indents(source), expected) << path;
		compared++;
	}
	if (compared == 0) {
		GTEST_SKIP() << "No space-indented python3.11 library files found to compare with.";
	}
}
