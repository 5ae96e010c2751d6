#pragma once

// A tree of arrays, dictionaries and plain values packed into one byte buffer and read in place.
// Reading decodes only what it touches; nested arrays and dictionaries come out as
// `PackedDataContainerRef` views (container plus offset) with the same reading operations.
//
// Layout (unsigned 32-bit little-endian words, offsets in bytes from the buffer's start, root at
// 0): an array is ARRAY_TAG, its count N and N element offsets; a dictionary is DICTIONARY_TAG,
// its count N and N entries of (key hash, key offset, value offset) in ascending hash order; any
// other value is one record of the binary value encoding, whose header word is never a tag.
// Equal strings are stored once. Objects, RIDs, callables and signals are stored as nil.
//
// The buffer may come from a file, so every read checks the words it touches against the
// buffer: a count whose table would reach past the end, or an offset outside the buffer, is
// reported and read as nothing, never followed.

#include "core/io/resource.h"

class PackedDataContainer : public Resource {
	QZCLASS(PackedDataContainer, Resource);

	friend class PackedDataContainerRef;

public:
	static constexpr uint32_t ARRAY_TAG = 0xFFFFFFFE;
	static constexpr uint32_t DICTIONARY_TAG = 0xFFFFFFFF;

private:
	Vector<uint8_t> data;
	int32_t data_length = 0;

	// Packing: p_depth guards against containers that hold themselves.
	uint32_t _pack_value(const Variant &p_value, Vector<uint8_t> &r_buf, HashMap<String, uint32_t> &r_string_cache, int p_depth, bool &r_failed);

	// Reading at an offset. Offsets are 64-bit here so that bound checks never wrap.
	Variant _get_at_ofs(uint64_t p_ofs, bool &r_err) const;
	Variant _key_at_ofs(uint64_t p_ofs, const Variant &p_key, bool &r_err) const;
	Variant _iter_begin_ofs(Array &r_iter, uint64_t p_ofs) const;
	Variant _iter_step_ofs(Array &r_iter, uint64_t p_ofs) const;
	Variant _iter_get_ofs(const Variant &p_iter, uint64_t p_ofs) const;
	// The count of the array or dictionary at p_ofs, -1 for a plain value, 0 with a report when
	// the node does not fit in the buffer.
	int _size(uint64_t p_ofs) const;
	// The tag at p_ofs; false with a report when the word lies outside the buffer.
	bool _type_at_ofs(uint64_t p_ofs, uint32_t &r_tag) const;
	uint32_t _word(uint64_t p_ofs) const;

	void _set_data(const Vector<uint8_t> &p_data);
	Vector<uint8_t> _get_data() const { return data; }

	Variant _iter_init(const Array &p_iter) const;
	Variant _iter_next(const Array &p_iter) const;
	Variant _iter_get(const Variant &p_iter) const;

protected:
	static void _bind_methods();

public:
	// Indexing with a key; a key the packed root lacks falls back to the object's properties.
	virtual Variant get_by_key(const Variant &p_key, bool *r_valid = nullptr) const override;

	// Fails only for a value nested deeper than the value type allows (a container that holds
	// itself), leaving the previous content.
	Error pack(const Variant &p_data);
	int size() const;

	PackedDataContainer() {}
};

class PackedDataContainerRef : public RefCounted {
	QZCLASS(PackedDataContainerRef, RefCounted);

	friend class PackedDataContainer;

	uint32_t offset = 0;
	Ref<PackedDataContainer> from;

	Variant _iter_init(const Array &p_iter) const;
	Variant _iter_next(const Array &p_iter) const;
	Variant _iter_get(const Variant &p_iter) const;
	bool _is_dictionary() const;

protected:
	static void _bind_methods();

public:
	virtual Variant get_by_key(const Variant &p_key, bool *r_valid = nullptr) const override;
	int size() const;

	PackedDataContainerRef() {}
};
