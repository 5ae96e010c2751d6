#pragma once

// Cuts QZScript source text into tokens, one per scan() call. Line structure becomes tokens of
// its own (NEWLINE, INDENT, DEDENT) and lexical errors come back in-band as ERROR tokens, so
// scanning always reaches TK_EOF.

#include "core/templates/local_vector.h"
#include "core/variant/variant.h"

class QZScriptTokenizer {
public:
	struct Token {
		enum Type {
			EMPTY,
			ANNOTATION,
			IDENTIFIER,
			LITERAL,
			// Comparison.
			LESS,
			LESS_EQUAL,
			GREATER,
			GREATER_EQUAL,
			EQUAL_EQUAL,
			BANG_EQUAL,
			// Logic.
			AND,
			OR,
			NOT,
			AMPERSAND_AMPERSAND,
			PIPE_PIPE,
			BANG,
			// Bits.
			AMPERSAND,
			PIPE,
			TILDE,
			CARET,
			LESS_LESS,
			GREATER_GREATER,
			// Arithmetic.
			PLUS,
			MINUS,
			STAR,
			STAR_STAR,
			SLASH,
			PERCENT,
			// Assignment.
			EQUAL,
			PLUS_EQUAL,
			MINUS_EQUAL,
			STAR_EQUAL,
			STAR_STAR_EQUAL,
			SLASH_EQUAL,
			PERCENT_EQUAL,
			LESS_LESS_EQUAL,
			GREATER_GREATER_EQUAL,
			AMPERSAND_EQUAL,
			PIPE_EQUAL,
			CARET_EQUAL,
			// Control flow.
			IF,
			ELIF,
			ELSE,
			FOR,
			WHILE,
			BREAK,
			CONTINUE,
			PASS,
			RETURN,
			MATCH,
			// Other keywords.
			AS,
			ASSERT,
			AWAIT,
			BREAKPOINT,
			CLASS,
			CLASS_NAME,
			CONST,
			ENUM,
			EXTENDS,
			FUNC,
			IN,
			IS,
			NAMESPACE,
			PRELOAD,
			SELF,
			SIGNAL,
			STATIC,
			SUPER,
			TRAIT,
			VAR,
			VOID,
			YIELD,
			// Punctuation.
			LEFT_BRACKET,
			RIGHT_BRACKET,
			LEFT_BRACE,
			RIGHT_BRACE,
			LEFT_PAREN,
			RIGHT_PAREN,
			COMMA,
			SEMICOLON,
			DOT,
			DOT_DOT,
			COLON,
			DOLLAR,
			ARROW,
			UNDERSCORE,
			// Line structure.
			NEWLINE,
			INDENT,
			DEDENT,
			// Constants.
			CONST_PI,
			CONST_TAU,
			CONST_INF,
			CONST_NAN,
			// Other marks.
			VCS_CONFLICT_MARKER,
			BACKTICK,
			QUESTION_MARK,
			ERROR,
			TK_EOF,
			TK_MAX,
		};

		enum CursorPlace {
			CURSOR_NONE,
			CURSOR_BEGINNING,
			CURSOR_MIDDLE,
			CURSOR_END,
		};

		Type type = EMPTY;
		// The value of a literal, the name of an identifier or annotation ("@" included), the
		// message of an error; nil for the other kinds.
		Variant literal;
		int start_line = 0, end_line = 0, start_column = 0, end_column = 0;
		int leftmost_column = 0, rightmost_column = 0;
		int cursor_position = -1;
		CursorPlace cursor_place = CURSOR_NONE;
		String source;

		// The display name of the kind, as the parser's messages show it; "<error>" out of range.
		String get_name() const { return get_name_of(type); }
		static String get_name_of(Type p_type);
		// "match" stays usable as a name.
		bool is_identifier() const { return type == IDENTIFIER || type == MATCH; }

		Token() {}
		explicit Token(Type p_type) :
				type(p_type) {}
	};

	void set_source_code(const String &p_source_code);
	void set_cursor_position(int p_line, int p_column);
	void set_multiline_mode(bool p_state) { multiline_mode = p_state; }
	// Lambda bodies inside brackets indent on their own: the open levels are saved around them.
	void push_expression_indented_block();
	void pop_expression_indented_block();

	int get_line() const { return line; }
	int get_column() const { return column; }

	Token scan();

	QZScriptTokenizer();

private:
	String source_code;
	const char32_t *text_begin = nullptr;
	const char32_t *text_current = nullptr;
	int line = -1;
	int column = -1;
	int cursor_line = -1;
	int cursor_column = -1;
	int tab_width = 4;

	// Running position data of the token being scanned.
	const char32_t *token_begin = nullptr;
	const char32_t *line_begin = nullptr;
	int start_line = 0;
	int start_column = 0;
	int leftmost_column = 0;
	int rightmost_column = 0;

	bool line_continuation = false;
	bool multiline_mode = false;
	// The last one pushed comes out first.
	LocalVector<Token> pending_errors;
	bool pending_newline = false;
	Token last_newline;
	// Positive: INDENT tokens owed; negative: DEDENT tokens owed.
	int pending_indents = 0;

	LocalVector<int> indent_stack;
	LocalVector<LocalVector<int>> indent_stack_stack;
	char32_t indent_char = 0;
	LocalVector<char32_t> bracket_stack;

	int position = 0;
	int length = 0;

	// Characters.
	bool is_at_end() const { return position >= length; }
	char32_t peek(int p_offset = 0) const;
	char32_t advance_char();
	void new_line(bool p_make_token);

	// Token making.
	Token make_token(Token::Type p_type);
	Token make_literal(const Variant &p_literal);
	Token make_identifier(const StringName &p_name);
	Token make_error(const String &p_message);
	Token make_bracket_error(char32_t p_closing, char32_t p_opening, bool p_had_opening);
	void push_error(const String &p_message);
	void push_error(const Token &p_error);
	// The most recent pending error; the caller has checked there is one.
	Token pop_error();
	// An error marking column p_column only, or from p_column to the current character.
	void push_error_at(const String &p_message, int p_column, bool p_single_column);

	// Scanning.
	void skip_whitespace();
	bool pop_bracket(char32_t p_expected, char32_t *r_removed);
	Token scan_word();
	Token scan_annotation();
	Token scan_number(char32_t p_first);
	Token scan_string(char32_t p_first);
	// False when the source ends inside the escape.
	bool scan_escape(String &r_value, char32_t &r_lead, int &r_lead_column);
	void add_string_char(String &r_value, char32_t p_char, char32_t &r_lead, int p_lead_column);
	Token scan_conflict_marker(char32_t p_char, Token::Type p_doubled);
	Token scan_operator(char32_t p_char);

	// Indentation.
	void check_indent();
	void close_blocks();
	String _get_indent_char_name(char32_t p_char) const;
};
