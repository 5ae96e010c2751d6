#pragma once

// Character classes for code units; ASCII only unless the name says otherwise.

#include "core/typedefs.h"

static _FORCE_INLINE_ bool is_digit(char32_t c) {
	return c >= '0' && c <= '9';
}

static _FORCE_INLINE_ bool is_hex_digit(char32_t c) {
	return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

static _FORCE_INLINE_ bool is_binary_digit(char32_t c) {
	return c == '0' || c == '1';
}

static _FORCE_INLINE_ bool is_ascii_upper_case(char32_t c) {
	return c >= 'A' && c <= 'Z';
}

static _FORCE_INLINE_ bool is_ascii_lower_case(char32_t c) {
	return c >= 'a' && c <= 'z';
}

static _FORCE_INLINE_ bool is_ascii_alphabet_char(char32_t c) {
	return is_ascii_upper_case(c) || is_ascii_lower_case(c);
}

static _FORCE_INLINE_ bool is_ascii_identifier_char(char32_t c) {
	return is_ascii_alphabet_char(c) || is_digit(c) || c == '_';
}
