#pragma once

// An object's identity: bits 0-23 its slot in the object database, bits 24-62 the slot's
// validator when the object was entered, bit 63 set for reference-counted objects. 0 is the
// null id. Holders keep ids instead of pointers and resolve them at each use, so a freed object
// is seen as gone rather than dangling.

#include "core/typedefs.h"

class ObjectID {
	uint64_t id = 0;

public:
	static constexpr int SLOT_BITS = 24;
	static constexpr int VALIDATOR_BITS = 39;
	static constexpr uint64_t SLOT_MASK = (uint64_t(1) << SLOT_BITS) - 1;
	static constexpr uint64_t VALIDATOR_MASK = (uint64_t(1) << VALIDATOR_BITS) - 1;
	static constexpr uint64_t REF_COUNTED_BIT = uint64_t(1) << 63;
	static_assert(SLOT_BITS + VALIDATOR_BITS + 1 == 64, "slot, validator and flag fill the id");

	_FORCE_INLINE_ bool is_ref_counted() const { return (id & REF_COUNTED_BIT) != 0; }
	_FORCE_INLINE_ bool is_valid() const { return id != 0; }
	_FORCE_INLINE_ bool is_null() const { return id == 0; }
	_FORCE_INLINE_ uint32_t get_slot() const { return uint32_t(id & SLOT_MASK); }
	_FORCE_INLINE_ uint64_t get_validator() const { return (id >> SLOT_BITS) & VALIDATOR_MASK; }

	_FORCE_INLINE_ operator uint64_t() const { return id; }
	_FORCE_INLINE_ operator int64_t() const { return int64_t(id); }

	_FORCE_INLINE_ bool operator==(const ObjectID &p_id) const { return id == p_id.id; }
	_FORCE_INLINE_ bool operator!=(const ObjectID &p_id) const { return id != p_id.id; }
	_FORCE_INLINE_ bool operator<(const ObjectID &p_id) const { return id < p_id.id; }

	_FORCE_INLINE_ void operator=(int64_t p_int64) { id = uint64_t(p_int64); }
	_FORCE_INLINE_ void operator=(uint64_t p_uint64) { id = p_uint64; }

	_FORCE_INLINE_ ObjectID() {}
	_FORCE_INLINE_ explicit ObjectID(const uint64_t p_id) { id = p_id; }
	_FORCE_INLINE_ explicit ObjectID(const int64_t p_id) { id = uint64_t(p_id); }
};
