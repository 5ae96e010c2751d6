#pragma once

// Short texts made lately, shared again when the same units come back: documents repeat their
// keys and many of their values, and a repeat shares the first one's buffer instead of
// allocating. Each slot holds the last text whose hash chose it; a clash only costs a new string.

#include "core/string/ustring.h"

#include <cstring>

template <uint32_t SLOTS>
class RecentStrings {
	String slots[SLOTS];

public:
	static constexpr int MAX_LENGTH = 16;

	// p_count from 1 to MAX_LENGTH; the units are kept as they are (String::from_plain_units).
	const String &get(const char32_t *p_units, int p_count) {
		// A few units and the length tell most short texts apart.
		uint32_t hash = uint32_t(p_count);
		hash = hash * 31 + uint32_t(p_units[0]);
		hash = hash * 31 + uint32_t(p_units[p_count / 2]);
		hash = hash * 31 + uint32_t(p_units[p_count - 1]);
		hash = hash * 31 + uint32_t(p_units[p_count / 4]);
		String &slot = slots[(hash ^ (hash >> 16)) % SLOTS];
		if (slot.length() != p_count || memcmp(slot.get_data(), p_units, size_t(p_count) * sizeof(char32_t)) != 0) {
			slot = String::from_plain_units(p_units, p_count);
		}
		return slot;
	}
};
