#pragma once

// The one-allocation building block of the string operations that know their result's length.

#include "core/string/ustring.h"

// A String of p_length units with its terminator stored and the units left for the caller to
// fill through r_units. A length of 0 gives the empty String; a length past the 32-bit element
// count is reported; either way, and when the block can't be had, r_units is null.
String make_sized_string(int64_t p_length, char32_t **r_units);

// Copies p_count units and returns the position after them.
_FORCE_INLINE_ char32_t *copy_units(char32_t *p_dst, const char32_t *p_src, int p_count) {
	if (p_count > 0) {
		memcpy(p_dst, p_src, size_t(p_count) * sizeof(char32_t));
	}
	return p_dst + p_count;
}
