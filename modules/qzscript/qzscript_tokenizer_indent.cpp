#include "modules/qzscript/qzscript_tokenizer.h"

#include "core/error_reporting/error_macros.h"

// indent_stack holds the widths of the open blocks, innermost last, each wider than the one
// before it; the outermost level (width 0) has no entry. pending_indents owes the INDENT
// (positive) or DEDENT (negative) tokens that scan() hands out before the line's first token.

String QZScriptTokenizer::_get_indent_char_name(char32_t p_char) const {
	ERR_FAIL_COND_V(p_char != ' ' && p_char != '\t', String::chr(p_char).c_escape());
	return p_char == ' ' ? "space" : "tab";
}

void QZScriptTokenizer::close_blocks() {
	pending_indents -= int(indent_stack.size());
	indent_stack.clear();
}

void QZScriptTokenizer::check_indent() {
	ERR_FAIL_COND_MSG(column != 1, "Checking tokenizer indentation in the middle of a line.");
	if (is_at_end()) {
		close_blocks();
		return;
	}
	for (;;) {
		char32_t c = peek();
		if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '#') {
			if (!line_continuation && !multiline_mode) {
				close_blocks();
			}
			return;
		}
		if (c == '\r') {
			advance_char();
			if (peek() != '\n') {
				push_error("Stray carriage return character in source code.");
			}
			c = peek();
		}
		if (peek() == '\n') {
			advance_char();
			new_line(false);
			continue;
		}

		int width = 0;
		bool mixed = false;
		while (!is_at_end() && (peek() == ' ' || peek() == '\t')) {
			const char32_t space = advance_char();
			if (space == '\t') {
				width += tab_width;
				column += tab_width - 1;
			} else {
				width++;
			}
			if (space != c) {
				mixed = true;
			}
		}
		if (mixed) {
			Token error = make_error("Mixed use of tabs and spaces for indentation.");
			error.start_line = line;
			error.start_column = 1;
			error.leftmost_column = 1;
			error.rightmost_column = column;
			push_error(error);
		}
		if (is_at_end()) {
			close_blocks();
			return;
		}
		if (peek() == '\r') {
			advance_char();
			if (peek() != '\n') {
				push_error("Stray carriage return character in source code.");
			}
		}
		if (peek() == '\n') {
			advance_char();
			new_line(false);
			continue;
		}
		if (peek() == '#') {
			while (!is_at_end() && peek() != '\n') {
				advance_char();
			}
			if (is_at_end()) {
				close_blocks();
				return;
			}
			advance_char();
			new_line(false);
			continue;
		}
		if (line_continuation || multiline_mode) {
			return;
		}

		// Only a space or a tab may become the file's indentation character.
		if (c == ' ' || c == '\t') {
			if (indent_char == 0) {
				indent_char = c;
			} else if (c != indent_char) {
				Token error = make_error(vformat("Used %s character for indentation instead of %s as used before in the file.", _get_indent_char_name(c), _get_indent_char_name(indent_char)));
				error.start_line = line;
				error.start_column = 1;
				error.leftmost_column = 1;
				error.rightmost_column = column;
				push_error(error);
			}
		}

		const int previous = indent_stack.is_empty() ? 0 : indent_stack[indent_stack.size() - 1];
		if (width == previous) {
			return;
		}
		if (width > previous) {
			indent_stack.push_back(width);
			pending_indents++;
			return;
		}
		if (indent_stack.is_empty()) {
			push_error("Tokenizer bug: trying to dedent without previous indent.");
			return;
		}
		while (!indent_stack.is_empty() && indent_stack[indent_stack.size() - 1] > width) {
			indent_stack.resize(indent_stack.size() - 1);
			pending_indents--;
		}
		if ((indent_stack.is_empty() && width != 0) || (!indent_stack.is_empty() && indent_stack[indent_stack.size() - 1] != width)) {
			Token error = make_error("Unindent doesn't match the previous indentation level.");
			error.start_line = line;
			error.start_column = 1;
			error.leftmost_column = 1;
			error.end_column = column + 1;
			error.rightmost_column = column + 1;
			push_error(error);
			indent_stack.push_back(width);
		}
		return;
	}
}
