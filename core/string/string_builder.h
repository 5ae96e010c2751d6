#pragma once

// StringBuilder: joins many pieces into one String with a single allocation.
//
// Invariant: string_length is the sum of the lengths of every recorded piece; appended holds one
// entry per piece in overall order, -1 for the next entry of strings or the byte count of the next
// entry of c_strings. Empty pieces are never recorded.

#include "core/string/ustring.h"
#include "core/templates/vector.h"

class StringBuilder {
	uint32_t string_length = 0;
	Vector<String> strings;
	// Not owned: each 8-bit piece must outlive the builder, or at least the next as_string().
	Vector<const char *> c_strings;
	Vector<int32_t> appended;

public:
	// A piece that would take the total past the longest String is reported and dropped.
	void append(const String &p_string);
	void append(const char *p_cstring); // NUL-terminated Latin-1.

	String as_string() const;

	uint32_t get_string_length() const { return string_length; }
};
