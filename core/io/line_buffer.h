#pragma once

// The bytes of one text line or word while a file reads it. Lines up to 256 bytes stay in place;
// longer ones move to a heap buffer that doubles (to the next power of two) as they grow.
// `data` always points at whichever store holds the bytes, so appending a byte while there is
// room is a compare and a store; push_back (file_access.cpp) grows, or reports the byte it drops.

#include "core/templates/vector.h"

class String;

class LineBuffer {
	static constexpr int INLINE_CAPACITY = 256;

	uint8_t inline_bytes[INLINE_CAPACITY];
	Vector<uint8_t> heap;
	uint8_t *data = inline_bytes;
	int64_t capacity = INLINE_CAPACITY;
	int64_t written = 0;

	bool grow();

public:
	void push_back(uint8_t p_byte);
	void append(uint8_t p_byte) {
		if (likely(written < capacity)) {
			data[written++] = p_byte;
		} else {
			push_back(p_byte);
		}
	}

	int64_t size() const { return written; }

	String decode() const;

	LineBuffer() {}
	LineBuffer(const LineBuffer &) = delete;
	LineBuffer &operator=(const LineBuffer &) = delete;
};
