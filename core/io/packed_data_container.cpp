#include "core/io/packed_data_container.h"

#include "core/io/marshalls.h"
#include "core/object/class_db.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"

namespace {

struct HashedKey {
	uint32_t hash = 0;
	Variant key;
};

struct HashedKeyCompare {
	bool operator()(const HashedKey &p_a, const HashedKey &p_b) const { return p_a.hash < p_b.hash; }
};

// Bytes per table slot after a node's tag and count.
constexpr uint64_t ARRAY_SLOT = 4;
constexpr uint64_t DICTIONARY_SLOT = 12;

} // namespace

// ---------------------------------------------------------------------------------------------
// Packing.

uint32_t PackedDataContainer::_pack_value(const Variant &p_value, Vector<uint8_t> &r_buf, HashMap<String, uint32_t> &r_string_cache, int p_depth, bool &r_failed) {
	if (r_failed) {
		return 0;
	}
	const uint32_t pos = uint32_t(r_buf.size());

	switch (p_value.get_type()) {
		case Variant::DICTIONARY:
		case Variant::ARRAY: {
			if (p_depth > Variant::MAX_RECURSION_DEPTH) {
				r_failed = true;
				ERR_FAIL_V_MSG(0, "Packing a value nested deeper than the limit; a container may hold itself.");
			}
			const bool is_dict = p_value.get_type() == Variant::DICTIONARY;
			const Dictionary d = is_dict ? Dictionary(p_value) : Dictionary();
			const Array a = is_dict ? Array() : Array(p_value);
			const int count = is_dict ? d.size() : a.size();
			const uint64_t table = 8 + uint64_t(count) * (is_dict ? DICTIONARY_SLOT : ARRAY_SLOT);
			if (uint64_t(pos) + table > uint64_t(INT32_MAX) || r_buf.resize(int(pos + table)) != OK) {
				r_failed = true;
				ERR_FAIL_V_MSG(0, "Packed data would not fit in one buffer.");
			}
			encode_uint32(is_dict ? DICTIONARY_TAG : ARRAY_TAG, r_buf.ptrw() + pos);
			encode_uint32(uint32_t(count), r_buf.ptrw() + pos + 4);

			if (!is_dict) {
				for (int i = 0; i < count; i++) {
					const uint32_t ofs = _pack_value(a[i], r_buf, r_string_cache, p_depth + 1, r_failed);
					encode_uint32(ofs, r_buf.ptrw() + pos + 8 + 4 * i);
				}
				return pos;
			}

			const Array keys = d.keys();
			Vector<HashedKey> sorted;
			sorted.resize(count);
			for (int i = 0; i < count; i++) {
				sorted.write[i].key = keys[i];
				sorted.write[i].hash = keys[i].recursive_hash(0);
			}
			sorted.sort_custom<HashedKeyCompare>();
			for (int i = 0; i < count; i++) {
				encode_uint32(sorted[i].hash, r_buf.ptrw() + pos + 8 + 12 * i);
				const uint32_t key_ofs = _pack_value(sorted[i].key, r_buf, r_string_cache, p_depth + 1, r_failed);
				encode_uint32(key_ofs, r_buf.ptrw() + pos + 12 + 12 * i);
				const uint32_t value_ofs = _pack_value(d[sorted[i].key], r_buf, r_string_cache, p_depth + 1, r_failed);
				encode_uint32(value_ofs, r_buf.ptrw() + pos + 16 + 12 * i);
			}
			return pos;
		}
		case Variant::OBJECT:
		case Variant::RID:
		case Variant::CALLABLE:
		case Variant::SIGNAL:
			// Nothing of these survives outside the running process.
			return _pack_value(Variant(), r_buf, r_string_cache, p_depth, r_failed);
		case Variant::STRING: {
			const String s = p_value;
			const uint32_t *cached = r_string_cache.value_pointer(s);
			if (cached) {
				return *cached;
			}
			r_string_cache[s] = pos;
			[[fallthrough]];
		}
		default: {
			int len = 0;
			Error err = encode_variant(p_value, nullptr, len, false, 0);
			if (err != OK || uint64_t(pos) + uint64_t(len) > uint64_t(INT32_MAX) || r_buf.resize(int(pos) + len) != OK) {
				r_failed = true;
				ERR_FAIL_V_MSG(0, "Packed data would not fit in one buffer.");
			}
			err = encode_variant(p_value, r_buf.ptrw() + pos, len, false, 0);
			if (err != OK) {
				r_failed = true;
				ERR_FAIL_V_MSG(0, "Cannot encode a value for packing.");
			}
			return pos;
		}
	}
}

Error PackedDataContainer::pack(const Variant &p_data) {
	Vector<uint8_t> buf;
	HashMap<String, uint32_t> string_cache;
	bool failed = false;
	_pack_value(p_data, buf, string_cache, 0, failed);
	if (failed) {
		return ERR_INVALID_PARAMETER;
	}
	_set_data(buf);
	return OK;
}

void PackedDataContainer::_set_data(const Vector<uint8_t> &p_data) {
	data = p_data;
	data_length = data.size();
}

// ---------------------------------------------------------------------------------------------
// Reading.

uint32_t PackedDataContainer::_word(uint64_t p_ofs) const {
	return decode_uint32(data.ptr() + p_ofs);
}

bool PackedDataContainer::_type_at_ofs(uint64_t p_ofs, uint32_t &r_tag) const {
	ERR_FAIL_COND_V(p_ofs + 4 > (uint32_t)data.size(), false);
	const uint8_t *rd = data.ptr();
	ERR_FAIL_COND_V(!rd, false);
	r_tag = _word(p_ofs);
	return true;
}

int PackedDataContainer::_size(uint64_t p_ofs) const {
	ERR_FAIL_COND_V(p_ofs + 4 > (uint32_t)data.size(), 0);
	const uint8_t *rd = data.ptr();
	ERR_FAIL_COND_V(!rd, 0);

	const uint32_t tag = _word(p_ofs);
	if (tag != ARRAY_TAG && tag != DICTIONARY_TAG) {
		return -1;
	}
	const uint64_t count_ofs = p_ofs + 4;
	ERR_FAIL_COND_V(count_ofs + 4 > (uint32_t)data.size(), 0);
	const uint64_t count = _word(count_ofs);
	// The whole table must lie inside the buffer before any slot of it is read.
	const uint64_t slot = tag == ARRAY_TAG ? ARRAY_SLOT : DICTIONARY_SLOT;
	ERR_FAIL_COND_V_MSG(count * slot > data.size() - (count_ofs + 4), 0, "Packed data is corrupt: a table reaches past the end of the buffer.");
	return int(count);
}

Variant PackedDataContainer::_get_at_ofs(uint64_t p_ofs, bool &r_err) const {
	if (p_ofs + 4 > (uint32_t)data.size()) {
		r_err = true;
		ERR_FAIL_COND_V(p_ofs + 4 > (uint32_t)data.size(), Variant());
	}
	const uint32_t tag = _word(p_ofs);
	if (tag == ARRAY_TAG || tag == DICTIONARY_TAG) {
		Ref<PackedDataContainerRef> pdcr;
		pdcr.instantiate();
		pdcr->offset = uint32_t(p_ofs);
		pdcr->from = Ref<PackedDataContainer>(const_cast<PackedDataContainer *>(this));
		return Variant(static_cast<const Object *>(pdcr.ptr()));
	}

	Variant v;
	const Error err = decode_variant(v, data.ptr() + p_ofs, int(data.size() - p_ofs), nullptr, false);
	if (err != OK) {
		r_err = true;
		ERR_FAIL_COND_V_MSG(err != OK, Variant(), "Error when trying to decode Variant.");
	}
	return v;
}

Variant PackedDataContainer::_key_at_ofs(uint64_t p_ofs, const Variant &p_key, bool &r_err) const {
	if (p_ofs + 4 > (uint32_t)data.size()) {
		r_err = true;
		ERR_FAIL_COND_V(p_ofs + 4 > (uint32_t)data.size(), Variant());
	}
	const uint32_t tag = _word(p_ofs);

	if (tag == ARRAY_TAG) {
		if (p_key.get_type() != Variant::INT && p_key.get_type() != Variant::FLOAT) {
			r_err = true;
			return Variant();
		}
		const int64_t idx = p_key;
		const int count = _size(p_ofs);
		if (idx < 0 || idx >= count) {
			r_err = true;
			return Variant();
		}
		return _get_at_ofs(_word(p_ofs + 8 + ARRAY_SLOT * uint64_t(idx)), r_err);
	}

	if (tag == DICTIONARY_TAG) {
		const uint32_t hash = p_key.recursive_hash(0);
		const int count = _size(p_ofs);
		bool hash_found = false;
		for (int i = 0; i < count; i++) {
			const uint64_t entry = p_ofs + 8 + DICTIONARY_SLOT * uint64_t(i);
			if (_word(entry) != hash) {
				if (hash_found) {
					break; // Entries are sorted: the run of this hash is over.
				}
				continue;
			}
			hash_found = true;
			const Variant key = _get_at_ofs(_word(entry + 4), r_err);
			if (r_err) {
				return Variant();
			}
			if (key.hash_compare(p_key)) {
				return _get_at_ofs(_word(entry + 8), r_err);
			}
		}
		r_err = true;
		return Variant();
	}

	r_err = true;
	return Variant();
}

Variant PackedDataContainer::_iter_begin_ofs(Array &r_iter, uint64_t p_ofs) const {
	const int size = _size(p_ofs);
	// A plain value (-1) has nothing to walk, like an empty container.
	if (size <= 0 || r_iter.size() != 1) {
		return false;
	}
	r_iter.set(0, 0);
	return true;
}

Variant PackedDataContainer::_iter_step_ofs(Array &r_iter, uint64_t p_ofs) const {
	const int size = _size(p_ofs);
	if (r_iter.size() != 1) {
		return false;
	}
	const int64_t pos = r_iter[0];
	if (pos < 0 || pos >= size) {
		return false;
	}
	r_iter.set(0, pos + 1);
	return pos + 1 != size;
}

Variant PackedDataContainer::_iter_get_ofs(const Variant &p_iter, uint64_t p_ofs) const {
	const int size = _size(p_ofs);
	const int64_t pos = p_iter;
	if (pos < 0 || pos >= size) {
		return Variant();
	}
	bool err = false;
	switch (_word(p_ofs)) {
		case ARRAY_TAG:
			return _get_at_ofs(_word(p_ofs + 8 + ARRAY_SLOT * uint64_t(pos)), err);
		case DICTIONARY_TAG:
			return _get_at_ofs(_word(p_ofs + 8 + DICTIONARY_SLOT * uint64_t(pos) + 4), err);
		default:
			ERR_FAIL_V(Variant());
	}
}

Variant PackedDataContainer::get_by_key(const Variant &p_key, bool *r_valid) const {
	bool err = false;
	const Variant ret = _key_at_ofs(0, p_key, err);
	if (err) {
		return Resource::get_by_key(p_key, r_valid);
	}
	if (r_valid) {
		*r_valid = true;
	}
	return ret;
}

int PackedDataContainer::size() const {
	return _size(0);
}

Variant PackedDataContainer::_iter_init(const Array &p_iter) const {
	Array iter = p_iter;
	return _iter_begin_ofs(iter, 0);
}

Variant PackedDataContainer::_iter_next(const Array &p_iter) const {
	Array iter = p_iter;
	return _iter_step_ofs(iter, 0);
}

Variant PackedDataContainer::_iter_get(const Variant &p_iter) const {
	return _iter_get_ofs(p_iter, 0);
}

void PackedDataContainer::_bind_methods() {
	ClassDB::bind_method(D_METHOD("_set_data"), &PackedDataContainer::_set_data);
	ClassDB::bind_method(D_METHOD("_get_data"), &PackedDataContainer::_get_data);
	ClassDB::bind_method(D_METHOD("_iter_init"), &PackedDataContainer::_iter_init);
	ClassDB::bind_method(D_METHOD("_iter_get"), &PackedDataContainer::_iter_get);
	ClassDB::bind_method(D_METHOD("_iter_next"), &PackedDataContainer::_iter_next);
	ClassDB::bind_method(D_METHOD("pack", "value"), &PackedDataContainer::pack);
	ClassDB::bind_method(D_METHOD("size"), &PackedDataContainer::size);

	ClassDB::add_property(get_class_static(), PropertyInfo(Variant::PACKED_BYTE_ARRAY, "__data__", PROPERTY_HINT_NONE, "", PROPERTY_USAGE_DEFAULT), "_set_data", "_get_data");
}

// ---------------------------------------------------------------------------------------------
// Views.

Variant PackedDataContainerRef::_iter_init(const Array &p_iter) const {
	ERR_FAIL_COND_V(from.is_null(), false);
	Array iter = p_iter;
	return from->_iter_begin_ofs(iter, offset);
}

Variant PackedDataContainerRef::_iter_next(const Array &p_iter) const {
	ERR_FAIL_COND_V(from.is_null(), false);
	Array iter = p_iter;
	return from->_iter_step_ofs(iter, offset);
}

Variant PackedDataContainerRef::_iter_get(const Variant &p_iter) const {
	ERR_FAIL_COND_V(from.is_null(), Variant());
	return from->_iter_get_ofs(p_iter, offset);
}

bool PackedDataContainerRef::_is_dictionary() const {
	ERR_FAIL_COND_V(from.is_null(), false);
	uint32_t tag = 0;
	return from->_type_at_ofs(offset, tag) && tag == PackedDataContainer::DICTIONARY_TAG;
}

int PackedDataContainerRef::size() const {
	ERR_FAIL_COND_V(from.is_null(), 0);
	return from->_size(offset);
}

Variant PackedDataContainerRef::get_by_key(const Variant &p_key, bool *r_valid) const {
	if (from.is_null()) {
		if (r_valid) {
			*r_valid = false;
		}
		ERR_FAIL_COND_V(from.is_null(), Variant());
	}
	bool err = false;
	const Variant ret = from->_key_at_ofs(offset, p_key, err);
	if (r_valid) {
		*r_valid = !err;
	}
	return ret;
}

void PackedDataContainerRef::_bind_methods() {
	ClassDB::bind_method(D_METHOD("size"), &PackedDataContainerRef::size);
	ClassDB::bind_method(D_METHOD("_iter_init"), &PackedDataContainerRef::_iter_init);
	ClassDB::bind_method(D_METHOD("_iter_get"), &PackedDataContainerRef::_iter_get);
	ClassDB::bind_method(D_METHOD("_iter_next"), &PackedDataContainerRef::_iter_next);
	ClassDB::bind_method(D_METHOD("_is_dictionary"), &PackedDataContainerRef::_is_dictionary);
}
