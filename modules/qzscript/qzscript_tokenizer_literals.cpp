#include "modules/qzscript/qzscript_tokenizer.h"

#include "core/string/char_utils.h"
#include "core/string/node_path.h"
#include "core/string/string_name.h"

#include <cmath>
#include <cstdint>

static bool is_digit_of_base(char32_t p_char, int p_base) {
	switch (p_base) {
		case 2:
			return is_binary_digit(p_char);
		case 16:
			return is_hex_digit(p_char);
		default:
			return is_digit(p_char);
	}
}

static uint32_t digit_value(char32_t p_char) {
	if (is_digit(p_char)) {
		return p_char - '0';
	}
	if (p_char >= 'a' && p_char <= 'f') {
		return p_char - 'a' + 10;
	}
	return p_char - 'A' + 10;
}

// Reads the digits the scanner accepted; false when the value does not fit a signed 64-bit int.
// The scanner reports that as a script error itself, so the string conversions (which would
// log an engine error and clamp) are not used here.
static bool integer_from_digits(const String &p_digits, int p_base, int64_t *r_value) {
	uint64_t value = 0;
	for (int i = 0; i < p_digits.length(); i++) {
		const uint64_t digit = digit_value(p_digits[i]);
		if (value > (uint64_t(INT64_MAX) - digit) / uint64_t(p_base)) {
			*r_value = INT64_MAX;
			return false;
		}
		value = value * uint64_t(p_base) + digit;
	}
	*r_value = int64_t(value);
	return true;
}

// Decimal text with an optional point and exponent; false when it lies beyond the largest float.
// The magnitude is judged from the text first, so the converter never sees an exponent it
// would refuse.
static bool float_from_digits(const String &p_digits, double *r_value) {
	// Beyond these decimal magnitudes a double is infinite or zero.
	static constexpr int MAX_MAGNITUDE = 309;
	static constexpr int MIN_MAGNITUDE = -400;
	int integer_digits = 0;
	int leading_fraction_zeros = 0;
	bool nonzero_seen = false;
	bool after_point = false;
	int i = 0;
	for (; i < p_digits.length(); i++) {
		const char32_t c = p_digits[i];
		if (c == '.') {
			after_point = true;
		} else if (c == 'e' || c == 'E') {
			break;
		} else if (c != '0' || nonzero_seen) {
			if (!after_point) {
				integer_digits++;
			}
			nonzero_seen = true;
		} else if (after_point) {
			leading_fraction_zeros++;
		}
	}
	if (!nonzero_seen) {
		*r_value = 0.0;
		return true;
	}
	int64_t exponent = 0;
	bool negative = false;
	for (i++; i < p_digits.length(); i++) {
		const char32_t c = p_digits[i];
		if (c == '-') {
			negative = true;
		} else if (is_digit(c) && exponent < 100000) {
			exponent = exponent * 10 + (c - '0');
		}
	}
	if (negative) {
		exponent = -exponent;
	}
	const int64_t magnitude = exponent + (integer_digits > 0 ? integer_digits : -leading_fraction_zeros);
	if (magnitude > MAX_MAGNITUDE) {
		*r_value = INFINITY;
		return false;
	}
	if (magnitude < MIN_MAGNITUDE) {
		*r_value = 0.0;
		return true;
	}
	*r_value = p_digits.to_float();
	return true;
}

QZScriptTokenizer::Token QZScriptTokenizer::scan_number(char32_t p_first) {
	int base = 10;
	bool has_point = p_first == '.';
	bool has_exponent = false;
	bool has_error = false;
	int prefix_length = 0;
	if (p_first == '0' && peek() == 'x') {
		advance_char();
		base = 16;
		prefix_length = 2;
	} else if (p_first == '0' && peek() == 'b') {
		advance_char();
		base = 2;
		prefix_length = 2;
	}

	// Digits with single underscores as separators; a doubled one is reported and skipped.
	auto scan_digits = [this](int p_base, bool p_report_doubled) {
		bool previous_underscore = false;
		while (is_digit_of_base(peek(), p_base) || peek() == '_') {
			const bool underscore = peek() == '_';
			if (underscore && previous_underscore && p_report_doubled) {
				push_error_at("Only one underscore can be used as a numeric separator.", column, true);
			}
			previous_underscore = underscore;
			advance_char();
		}
	};
	scan_digits(base, true);

	if (peek() == '.' && peek(1) != '.') {
		const char *point_error = nullptr;
		if (base == 10 && !has_point) {
			advance_char();
			has_point = true;
			scan_digits(10, false);
		} else if (base == 10) {
			point_error = "Cannot use a decimal point twice in a number.";
		} else if (base == 16) {
			point_error = "Cannot use a decimal point in a hexadecimal number.";
		} else {
			point_error = "Cannot use a decimal point in a binary number.";
		}
		if (point_error) {
			push_error_at(point_error, column, true);
			has_error = true;
		}
	}

	if (base == 10 && (peek() == 'e' || peek() == 'E')) {
		advance_char();
		has_exponent = true;
		if (peek() == '+' || peek() == '-') {
			advance_char();
		}
		if (!is_digit(peek())) {
			push_error_at("Expected exponent value after \"e\".", column, true);
		}
		scan_digits(10, true);
	}

	if (!has_error && has_point && peek() == '.' && peek(1) != '.') {
		push_error_at("Cannot use a decimal point twice in a number.", column, true);
	} else if (is_ascii_identifier_char(peek())) {
		push_error("Invalid numeric notation.");
		has_error = true;
	}

	String digits;
	for (const char32_t *c = token_begin + prefix_length; c < text_current; c++) {
		if (*c != '_') {
			digits += *c;
		}
	}
	if (base == 10 && (has_point || has_exponent)) {
		double value;
		if (!float_from_digits(digits, &value)) {
			push_error("Float literal is out of range.");
		}
		return make_literal(value);
	}
	if (digits.is_empty()) {
		// "0x" or "0b" without digits names no number.
		if (!has_error) {
			push_error("Invalid numeric notation.");
		}
		return make_literal(int64_t(0));
	}
	int64_t value;
	if (!integer_from_digits(digits, base, &value)) {
		push_error("Integer literal is out of the 64-bit range.");
	}
	return make_literal(value);
}

static bool is_invisible_direction_char(char32_t p_char) {
	return p_char == 0x200E || p_char == 0x200F || (p_char >= 0x202A && p_char <= 0x202E) || (p_char >= 0x2066 && p_char <= 0x2069);
}

void QZScriptTokenizer::add_string_char(String &r_value, char32_t p_char, char32_t &r_lead, int p_lead_column) {
	if (r_lead != 0) {
		push_error_at("Invalid UTF-16 sequence in string, unpaired lead surrogate", p_lead_column, false);
		r_lead = 0;
	}
	r_value += p_char;
}

// Reads one escape after its backslash. Returns false when the source ended inside it.
bool QZScriptTokenizer::scan_escape(String &r_value, char32_t &r_lead, int &r_lead_column) {
	advance_char();
	if (is_at_end()) {
		return false;
	}
	const char32_t escape = advance_char();
	if (is_at_end()) {
		// The closing quote can no longer come.
		return false;
	}
	char32_t decoded = 0;
	switch (escape) {
		case 'a':
			decoded = 0x07;
			break;
		case 'b':
			decoded = 0x08;
			break;
		case 'f':
			decoded = 0x0C;
			break;
		case 'n':
			decoded = 0x0A;
			break;
		case 'r':
			decoded = 0x0D;
			break;
		case 't':
			decoded = 0x09;
			break;
		case 'v':
			decoded = 0x0B;
			break;
		case '"':
		case '\'':
		case '\\':
			decoded = escape;
			break;
		case 'u':
		case 'U': {
			const int digits = escape == 'u' ? 4 : 6;
			char32_t code = 0;
			for (int i = 0; i < digits; i++) {
				if (is_at_end()) {
					return false;
				}
				if (!is_hex_digit(peek())) {
					push_error_at("Invalid hexadecimal digit in unicode escape sequence.", column, true);
					return true;
				}
				code = (code << 4) | digit_value(advance_char());
			}
			if (code >= 0xD800 && code <= 0xDBFF) {
				if (r_lead != 0) {
					push_error_at("Invalid UTF-16 sequence in string, unpaired lead surrogate", column - 2, false);
					r_lead = 0;
				} else {
					r_lead = code;
					r_lead_column = column - 2;
				}
				return true;
			}
			if (code >= 0xDC00 && code <= 0xDFFF) {
				if (r_lead == 0) {
					push_error_at("Invalid UTF-16 sequence in string, unpaired trail surrogate", column - 2, false);
					return true;
				}
				decoded = (r_lead - 0xD800) * 0x400 + (code - 0xDC00) + 0x10000;
				r_lead = 0;
				break;
			}
			if (code == 0 || code > 0x10FFFF) {
				// A String holds neither U+0000 nor values beyond Unicode.
				push_error_at("Invalid Unicode code point in escape sequence.", column - 2, false);
				return true;
			}
			decoded = code;
		} break;
		case '\r':
			if (peek() != '\n') {
				// A carriage return alone after a backslash is taken as a line break that adds nothing.
				return true;
			}
			advance_char();
			[[fallthrough]];
		case '\n':
			new_line(false);
			return true;
		default:
			push_error_at("Invalid escape in string.", column - 2, false);
			return true;
	}
	add_string_char(r_value, decoded, r_lead, r_lead_column);
	return true;
}

QZScriptTokenizer::Token QZScriptTokenizer::scan_string(char32_t p_first) {
	enum Kind {
		STRING_PLAIN,
		STRING_NAME,
		STRING_NODEPATH,
	};
	Kind kind = STRING_PLAIN;
	char32_t quote = p_first;
	if (p_first == '&' || p_first == '^') {
		kind = p_first == '&' ? STRING_NAME : STRING_NODEPATH;
		quote = advance_char();
	}
	bool triple = false;
	if (peek() == quote && peek(1) == quote) {
		advance_char();
		advance_char();
		triple = true;
	}

	String value;
	char32_t lead = 0;
	int lead_column = 0;
	for (;;) {
		if (is_at_end()) {
			return make_error("Unterminated string.");
		}
		const char32_t c = peek();
		if (is_invisible_direction_char(c)) {
			push_error_at(vformat("Invisible text direction control character present in the string, escape it (\"\\u%s\") to avoid confusion.", String::num_int64(c, 16).pad_zeros(4)), column, true);
		}
		if (c == '\\') {
			if (!scan_escape(value, lead, lead_column)) {
				return make_error("Unterminated string.");
			}
			continue;
		}
		if (c == quote) {
			if (lead != 0) {
				push_error_at("Invalid UTF-16 sequence in string, unpaired lead surrogate", lead_column, false);
				lead = 0;
			}
			advance_char();
			if (!triple) {
				break;
			}
			if (peek() == quote && peek(1) == quote) {
				advance_char();
				advance_char();
				break;
			}
			value += quote;
			continue;
		}
		add_string_char(value, c, lead, lead_column);
		advance_char();
		if (c == '\n') {
			new_line(false);
		}
	}

	switch (kind) {
		case STRING_NAME:
			return make_literal(StringName(value));
		case STRING_NODEPATH:
			return make_literal(NodePath(value));
		default:
			return make_literal(value);
	}
}
