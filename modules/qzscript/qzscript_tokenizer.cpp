#include "modules/qzscript/qzscript_tokenizer.h"

#include "core/error_reporting/error_macros.h"
#include "core/string/char_utils.h"
#include "core/string/node_path.h"
#include "core/string/string_name.h"

static const char *token_names[] = {
	"Empty", "Annotation", "Identifier", "Literal",
	"<", "<=", ">", ">=", "==", "!=",
	"and", "or", "not", "&&", "||", "!",
	"&", "|", "~", "^", "<<", ">>",
	"+", "-", "*", "**", "/", "%",
	"=", "+=", "-=", "*=", "**=", "/=", "%=", "<<=", ">>=", "&=", "|=", "^=",
	"if", "elif", "else", "for", "while", "break", "continue", "pass", "return", "match",
	"as", "assert", "await", "breakpoint", "class", "class_name", "const", "enum", "extends", "func",
	"in", "is", "namespace", "preload", "self", "signal", "static", "super", "trait", "var", "void", "yield",
	"[", "]", "{", "}", "(", ")", ",", ";", ".", "..", ":", "$", "->", "_",
	"Newline", "Indent", "Dedent",
	"PI", "TAU", "INF", "NaN",
	"VCS conflict marker", "`", "?",
	"Error", "End of file",
};
static_assert(sizeof(token_names) / sizeof(token_names[0]) == QZScriptTokenizer::Token::TK_MAX, "One display name per token kind.");

String QZScriptTokenizer::Token::get_name_of(Type p_type) {
	ERR_FAIL_INDEX_V_MSG(p_type, TK_MAX, "<error>", "Using token type out of the enum.");
	return token_names[p_type];
}

// Keywords are matched without hashing: only words of a keyword's length and first character
// are compared, and only words of 2 to 10 characters at all.
struct KeywordEntry {
	const char *text;
	int length;
	QZScriptTokenizer::Token::Type type;
};

#define KW(m_text, m_type) { m_text, int(sizeof(m_text) - 1), QZScriptTokenizer::Token::m_type }
static const KeywordEntry keywords[] = {
	KW("and", AND), KW("as", AS), KW("assert", ASSERT), KW("await", AWAIT),
	KW("break", BREAK), KW("breakpoint", BREAKPOINT),
	KW("class", CLASS), KW("class_name", CLASS_NAME), KW("const", CONST), KW("continue", CONTINUE),
	KW("elif", ELIF), KW("else", ELSE), KW("enum", ENUM), KW("extends", EXTENDS),
	KW("for", FOR), KW("func", FUNC),
	KW("if", IF), KW("in", IN), KW("is", IS),
	KW("match", MATCH),
	KW("namespace", NAMESPACE), KW("not", NOT),
	KW("or", OR),
	KW("pass", PASS), KW("preload", PRELOAD),
	KW("return", RETURN),
	KW("self", SELF), KW("signal", SIGNAL), KW("static", STATIC), KW("super", SUPER),
	KW("trait", TRAIT),
	KW("var", VAR), KW("void", VOID),
	KW("while", WHILE),
	KW("yield", YIELD),
	KW("PI", CONST_PI), KW("TAU", CONST_TAU), KW("INF", CONST_INF), KW("NAN", CONST_NAN),
};
#undef KW
static_assert(sizeof(keywords) / sizeof(keywords[0]) == 39, "35 keywords and 4 constants.");
static constexpr int MIN_KEYWORD_LENGTH = 2;
static constexpr int MAX_KEYWORD_LENGTH = 10;

static bool word_equals(const char32_t *p_word, const char *p_text, int p_length) {
	for (int i = 0; i < p_length; i++) {
		if (p_word[i] != char32_t(p_text[i])) {
			return false;
		}
	}
	return true;
}

QZScriptTokenizer::QZScriptTokenizer() {
	static const char32_t empty_text = 0;
	text_begin = &empty_text;
	text_current = &empty_text;
	token_begin = &empty_text;
	line_begin = &empty_text;
}

void QZScriptTokenizer::set_source_code(const String &p_source_code) {
	source_code = p_source_code;
	text_begin = source_code.get_data();
	text_current = text_begin;
	token_begin = text_begin;
	line_begin = text_begin;
	line = 1;
	column = 1;
	position = 0;
	length = source_code.length();
}

void QZScriptTokenizer::set_cursor_position(int p_line, int p_column) {
	cursor_line = p_line;
	cursor_column = p_column;
}

void QZScriptTokenizer::push_expression_indented_block() {
	indent_stack_stack.push_back(indent_stack);
}

void QZScriptTokenizer::pop_expression_indented_block() {
	ERR_FAIL_COND(indent_stack_stack.size() == 0);
	indent_stack = indent_stack_stack[indent_stack_stack.size() - 1];
	indent_stack_stack.resize(indent_stack_stack.size() - 1);
}

char32_t QZScriptTokenizer::peek(int p_offset) const {
	const int at = position + p_offset;
	if (at < 0 || at >= length) {
		return 0;
	}
	return text_current[p_offset];
}

char32_t QZScriptTokenizer::advance_char() {
	if (is_at_end()) {
		return 0;
	}
	const char32_t c = *text_current;
	text_current++;
	position++;
	column++;
	if (column > rightmost_column) {
		rightmost_column = column;
	}
	// Every source ends with a line break and closes its blocks. A final line feed is left to
	// the caller that consumed it, which counts the line itself, so the line is counted once.
	if (is_at_end() && c != '\n') {
		// The last line has content, so a continuation that led to it is over.
		line_continuation = false;
		new_line(true);
		check_indent();
	}
	return c;
}

void QZScriptTokenizer::new_line(bool p_make_token) {
	if (p_make_token && !pending_newline && !line_continuation) {
		Token newline(Token::NEWLINE);
		newline.start_line = line;
		newline.end_line = line;
		newline.start_column = column - 1;
		newline.leftmost_column = column - 1;
		newline.end_column = column;
		newline.rightmost_column = column;
		last_newline = newline;
		pending_newline = true;
	}
	line++;
	column = 1;
	leftmost_column = 1;
	line_begin = text_current;
}

QZScriptTokenizer::Token QZScriptTokenizer::make_token(Token::Type p_type) {
	Token token(p_type);
	token.start_line = start_line;
	token.end_line = line;
	token.start_column = start_column;
	token.end_column = column;
	token.leftmost_column = leftmost_column;
	token.rightmost_column = rightmost_column;
	token.source = String(token_begin, int(text_current - token_begin));
	return token;
}

QZScriptTokenizer::Token QZScriptTokenizer::make_literal(const Variant &p_literal) {
	Token token = make_token(Token::LITERAL);
	token.literal = p_literal;
	return token;
}

QZScriptTokenizer::Token QZScriptTokenizer::make_identifier(const StringName &p_name) {
	Token token = make_token(Token::IDENTIFIER);
	token.literal = p_name;
	return token;
}

QZScriptTokenizer::Token QZScriptTokenizer::make_error(const String &p_message) {
	Token token = make_token(Token::ERROR);
	token.literal = p_message;
	return token;
}

void QZScriptTokenizer::push_error(const String &p_message) {
	pending_errors.push_back(make_error(p_message));
}

void QZScriptTokenizer::push_error(const Token &p_error) {
	pending_errors.push_back(p_error);
}

void QZScriptTokenizer::push_error_at(const String &p_message, int p_column, bool p_single_column) {
	Token error = make_error(p_message);
	error.start_column = p_column;
	error.leftmost_column = p_column;
	if (p_single_column) {
		error.end_column = p_column + 1;
		error.rightmost_column = p_column + 1;
	}
	pending_errors.push_back(error);
}

QZScriptTokenizer::Token QZScriptTokenizer::make_bracket_error(char32_t p_closing, char32_t p_opening, bool p_had_opening) {
	Token error;
	if (p_had_opening) {
		error = make_error(vformat("Closing \"%c\" doesn't match the opening \"%c\".", String::chr(p_closing), String::chr(p_opening)));
	} else {
		error = make_error(vformat("Closing \"%c\" doesn't have an opening counterpart.", String::chr(p_closing)));
	}
	error.start_column = column - 1;
	error.leftmost_column = column - 1;
	error.end_column = column;
	error.rightmost_column = column;
	return error;
}

bool QZScriptTokenizer::pop_bracket(char32_t p_expected, char32_t *r_removed) {
	*r_removed = 0;
	if (bracket_stack.is_empty()) {
		return false;
	}
	*r_removed = bracket_stack[bracket_stack.size() - 1];
	bracket_stack.resize(bracket_stack.size() - 1);
	return *r_removed == p_expected;
}

void QZScriptTokenizer::skip_whitespace() {
	if (column == 1) {
		check_indent();
		return;
	}
	for (;;) {
		switch (peek()) {
			case ' ':
				advance_char();
				break;
			case '\t':
				advance_char();
				column += tab_width - 1;
				break;
			case '\r':
				advance_char();
				if (peek() != '\n') {
					push_error("Stray carriage return character in source code.");
					return;
				}
				break;
			case '\n':
				advance_char();
				new_line(true);
				check_indent();
				break;
			case '#':
				while (!is_at_end() && peek() != '\n') {
					advance_char();
				}
				if (is_at_end()) {
					return;
				}
				advance_char();
				new_line(true);
				check_indent();
				break;
			default:
				return;
		}
	}
}

QZScriptTokenizer::Token QZScriptTokenizer::pop_error() {
	Token error = pending_errors[pending_errors.size() - 1];
	pending_errors.resize(pending_errors.size() - 1);
	return error;
}

QZScriptTokenizer::Token QZScriptTokenizer::scan() {
	// A loop rather than recursion: any number of continued lines costs no stack.
	for (;;) {
		if (!pending_errors.is_empty()) {
			return pop_error();
		}
		if (pending_indents == 0) {
			skip_whitespace();
		}
		if (pending_newline) {
			pending_newline = false;
			if (!multiline_mode) {
				return last_newline;
			}
		}
		if (!pending_errors.is_empty()) {
			return pop_error();
		}

		token_begin = text_current;
		start_line = line;
		start_column = column;
		leftmost_column = column;
		rightmost_column = column;

		if (pending_indents != 0) {
			token_begin = line_begin;
			start_column = 1;
			leftmost_column = 1;
			if (pending_indents > 0) {
				pending_indents--;
				return make_token(Token::INDENT);
			}
			pending_indents++;
			Token dedent = make_token(Token::DEDENT);
			dedent.end_column++;
			dedent.rightmost_column++;
			return dedent;
		}

		if (is_at_end()) {
			return make_token(Token::TK_EOF);
		}

		const char32_t c = advance_char();
		if (c == '\\') {
			if (peek() == '\r') {
				if (peek(1) != '\n') {
					return make_error("Unexpected carriage return character.");
				}
				advance_char();
			}
			if (peek() != '\n') {
				return make_error("Expected new line after \"\\\".");
			}
			advance_char();
			new_line(false);
			line_continuation = true;
			continue;
		}
		line_continuation = false;

		if (is_digit(c)) {
			return scan_number(c);
		}
		if (is_ascii_alphabet_char(c) || c == '_') {
			return scan_word();
		}
		return scan_operator(c);
	}
}

QZScriptTokenizer::Token QZScriptTokenizer::scan_operator(char32_t p_char) {
	using T = Token;
	auto if_next = [this](char32_t p_next, T::Type p_yes, T::Type p_no) {
		if (peek() == p_next) {
			advance_char();
			return make_token(p_yes);
		}
		return make_token(p_no);
	};
	switch (p_char) {
		case '!':
			return if_next('=', T::BANG_EQUAL, T::BANG);
		case '$':
			return make_token(T::DOLLAR);
		case '%':
			return if_next('=', T::PERCENT_EQUAL, T::PERCENT);
		case '&':
			if (peek() == '&') {
				advance_char();
				return make_token(T::AMPERSAND_AMPERSAND);
			}
			if (peek() == '=') {
				advance_char();
				return make_token(T::AMPERSAND_EQUAL);
			}
			if (peek() == '"' || peek() == '\'') {
				return scan_string(p_char);
			}
			return make_token(T::AMPERSAND);
		case '(':
			bracket_stack.push_back(p_char);
			return make_token(T::LEFT_PAREN);
		case '[':
			bracket_stack.push_back(p_char);
			return make_token(T::LEFT_BRACKET);
		case '{':
			bracket_stack.push_back(p_char);
			return make_token(T::LEFT_BRACE);
		case ')':
		case ']':
		case '}': {
			const char32_t expected = p_char == ')' ? '(' : (p_char == ']' ? '[' : '{');
			const bool had_opening = !bracket_stack.is_empty();
			char32_t removed;
			if (!pop_bracket(expected, &removed)) {
				return make_bracket_error(p_char, removed, had_opening);
			}
			return make_token(p_char == ')' ? T::RIGHT_PAREN : (p_char == ']' ? T::RIGHT_BRACKET : T::RIGHT_BRACE));
		}
		case '*':
			if (peek() == '=') {
				advance_char();
				return make_token(T::STAR_EQUAL);
			}
			if (peek() == '*') {
				advance_char();
				return if_next('=', T::STAR_STAR_EQUAL, T::STAR_STAR);
			}
			return make_token(T::STAR);
		case '+':
			return if_next('=', T::PLUS_EQUAL, T::PLUS);
		case ',':
			return make_token(T::COMMA);
		case '-':
			if (peek() == '>') {
				advance_char();
				return make_token(T::ARROW);
			}
			return if_next('=', T::MINUS_EQUAL, T::MINUS);
		case '.':
			if (peek() == '.') {
				advance_char();
				return make_token(T::DOT_DOT);
			}
			if (is_digit(peek())) {
				return scan_number(p_char);
			}
			return make_token(T::DOT);
		case '/':
			return if_next('=', T::SLASH_EQUAL, T::SLASH);
		case ':':
			return make_token(T::COLON);
		case ';':
			return make_token(T::SEMICOLON);
		case '<':
			if (peek() == '=') {
				advance_char();
				return make_token(T::LESS_EQUAL);
			}
			if (peek() == '<') {
				if (peek(1) == '=') {
					advance_char();
					advance_char();
					return make_token(T::LESS_LESS_EQUAL);
				}
				return scan_conflict_marker('<', T::LESS_LESS);
			}
			return make_token(T::LESS);
		case '=':
			if (peek() == '=') {
				return scan_conflict_marker('=', T::EQUAL_EQUAL);
			}
			return make_token(T::EQUAL);
		case '>':
			if (peek() == '=') {
				advance_char();
				return make_token(T::GREATER_EQUAL);
			}
			if (peek() == '>') {
				if (peek(1) == '=') {
					advance_char();
					advance_char();
					return make_token(T::GREATER_GREATER_EQUAL);
				}
				return scan_conflict_marker('>', T::GREATER_GREATER);
			}
			return make_token(T::GREATER);
		case '?':
			return make_token(T::QUESTION_MARK);
		case '@':
			return scan_annotation();
		case '^':
			if (peek() == '=') {
				advance_char();
				return make_token(T::CARET_EQUAL);
			}
			if (peek() == '"' || peek() == '\'') {
				return scan_string(p_char);
			}
			return make_token(T::CARET);
		case '"':
		case '\'':
			return scan_string(p_char);
		case '`':
			return make_token(T::BACKTICK);
		case '|':
			if (peek() == '|') {
				advance_char();
				return make_token(T::PIPE_PIPE);
			}
			return if_next('=', T::PIPE_EQUAL, T::PIPE);
		case '~':
			return make_token(T::TILDE);
		default:
			return make_error(vformat("Unknown character \"%s\".", String::chr(p_char)));
	}
}

QZScriptTokenizer::Token QZScriptTokenizer::scan_conflict_marker(char32_t p_char, Token::Type p_doubled) {
	// Seven or more in a row are the lines version control leaves behind after a merge.
	static constexpr int MARKER_LENGTH = 7;
	int count = 2;
	while (peek(count - 1) == p_char) {
		count++;
	}
	if (count >= MARKER_LENGTH) {
		for (int i = 1; i < count; i++) {
			advance_char();
		}
		return make_token(Token::VCS_CONFLICT_MARKER);
	}
	advance_char();
	return make_token(p_doubled);
}

QZScriptTokenizer::Token QZScriptTokenizer::scan_word() {
	while (is_ascii_identifier_char(peek())) {
		advance_char();
	}
	const int word_length = int(text_current - token_begin);
	if (word_length == 1 && *token_begin == '_') {
		return make_token(Token::UNDERSCORE);
	}
	if (word_length >= MIN_KEYWORD_LENGTH && word_length <= MAX_KEYWORD_LENGTH) {
		for (const KeywordEntry &keyword : keywords) {
			if (keyword.length == word_length && char32_t(keyword.text[0]) == *token_begin && word_equals(token_begin, keyword.text, word_length)) {
				return make_token(keyword.type);
			}
		}
	}
	if (word_length == 4 && word_equals(token_begin, "true", 4)) {
		return make_literal(true);
	}
	if (word_length == 5 && word_equals(token_begin, "false", 5)) {
		return make_literal(false);
	}
	if (word_length == 4 && word_equals(token_begin, "null", 4)) {
		return make_literal(Variant());
	}
	return make_identifier(StringName(String(token_begin, word_length)));
}

QZScriptTokenizer::Token QZScriptTokenizer::scan_annotation() {
	if (!is_ascii_identifier_char(peek())) {
		push_error("Expected annotation identifier after \"@\".");
	}
	while (is_ascii_identifier_char(peek())) {
		advance_char();
	}
	Token annotation = make_token(Token::ANNOTATION);
	annotation.literal = StringName(annotation.source);
	return annotation;
}
