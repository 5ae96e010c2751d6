#pragma once

// A read-only, compact translation: three flat arrays read in place by each lookup.
//
// Layout. `hash_table` entry (hash(0, source) mod its size) is the start of a bucket in
// `bucket_table`, or -1 when no message falls there. A bucket is its element count k, its seed
// (0 for the default 0x01000193), then k elements of four words: the key (hash of the source
// under the bucket's seed), the offset of the translated text in `strings`, its stored size
// and its size once decompressed. A text whose two sizes match is plain UTF-8, any other is
// Smaz-compressed. Sources are known only by their keys, so two sources with the same key
// in one bucket share a translation.
//
// The arrays come from stored files: a lookup checks every index, count, offset and size it
// reads against the arrays, and an entry that points outside them is an absent message.

#include "core/string/translation.h"

class OptimizedTranslation : public Translation {
	QZCLASS(OptimizedTranslation, Translation);

	Vector<int32_t> hash_table;
	Vector<int32_t> bucket_table;
	Vector<uint8_t> strings;

protected:
	bool _set(const StringName &p_name, const Variant &p_value);
	bool _get(const StringName &p_name, Variant &r_ret) const;
	void _get_property_list(List<PropertyInfo> *p_list) const;
	static void _bind_methods();

public:
	// FNV-style hash of the UTF-8 bytes, each sign-extended; a seed of 0 means 0x01000193.
	static uint32_t hash(uint32_t p_seed, const char *p_text, int p_length);
	// Expands Smaz-coded p_src into r_dst, stopping when a step would not fit in p_dst_size.
	// Returns the bytes written, or -1 when the input ends inside a step.
	static int smaz_decompress(const uint8_t *p_src, int p_src_size, uint8_t *r_dst, int p_dst_size);

	virtual StringName get_message(const StringName &p_src_text, const StringName &p_context = "") const override;
	virtual StringName get_plural_message(const StringName &p_src_text, const StringName &p_plural_text, int p_n, const StringName &p_context = "") const override;

	// Building the tables from another translation is not offered: this leaves them as they are.
	void generate(const Ref<Translation> &p_from);

	OptimizedTranslation() {}
};
