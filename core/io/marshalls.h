#pragma once

// The binary form of values: one little-endian record per value, a u32 header (type in the low
// byte, bit 16 the wide flag) followed by the payload, the whole always a multiple of 4 bytes.
// Files, packets, byte arrays, settings and the debugger all store values this way.

#include "core/object/ref_counted.h"
#include "core/variant/variant.h"

#include <cstring>

// Little-endian stores and loads of plain words; the buffer needs no alignment. Each store
// returns the number of bytes written.

static inline unsigned int encode_uint16(uint16_t p_value, uint8_t *p_arr) {
	p_arr[0] = uint8_t(p_value);
	p_arr[1] = uint8_t(p_value >> 8);
	return sizeof(uint16_t);
}

static inline unsigned int encode_uint32(uint32_t p_value, uint8_t *p_arr) {
	for (int i = 0; i < 4; i++) {
		p_arr[i] = uint8_t(p_value >> (8 * i));
	}
	return sizeof(uint32_t);
}

static inline unsigned int encode_uint64(uint64_t p_value, uint8_t *p_arr) {
	for (int i = 0; i < 8; i++) {
		p_arr[i] = uint8_t(p_value >> (8 * i));
	}
	return sizeof(uint64_t);
}

static inline unsigned int encode_float(float p_value, uint8_t *p_arr) {
	uint32_t bits;
	memcpy(&bits, &p_value, sizeof(bits));
	return encode_uint32(bits, p_arr);
}

static inline unsigned int encode_double(double p_value, uint8_t *p_arr) {
	uint64_t bits;
	memcpy(&bits, &p_value, sizeof(bits));
	return encode_uint64(bits, p_arr);
}

static inline uint16_t decode_uint16(const uint8_t *p_arr) {
	return uint16_t(p_arr[0] | (p_arr[1] << 8));
}

static inline uint32_t decode_uint32(const uint8_t *p_arr) {
	uint32_t value = 0;
	for (int i = 3; i >= 0; i--) {
		value = (value << 8) | p_arr[i];
	}
	return value;
}

static inline uint64_t decode_uint64(const uint8_t *p_arr) {
	uint64_t value = 0;
	for (int i = 7; i >= 0; i--) {
		value = (value << 8) | p_arr[i];
	}
	return value;
}

static inline float decode_float(const uint8_t *p_arr) {
	const uint32_t bits = decode_uint32(p_arr);
	float value;
	memcpy(&value, &bits, sizeof(value));
	return value;
}

static inline double decode_double(const uint8_t *p_arr) {
	const uint64_t bits = decode_uint64(p_arr);
	double value;
	memcpy(&value, &bits, sizeof(value));
	return value;
}

// What decoding gives for an object that was sent by its instance id: the id alone, since the
// object lives in another process or may be gone.
class EncodedObjectAsID : public RefCounted {
	QZCLASS(EncodedObjectAsID, RefCounted);

	ObjectID id;

protected:
	static void _bind_methods();

public:
	void set_object_id(ObjectID p_id);
	ObjectID get_object_id() const;

	EncodedObjectAsID() {}
};

// Writes the record of p_variant into r_buffer and sets r_len to its length. With a null buffer
// nothing is written and r_len still gets the exact length, so callers size their buffer with a
// first call and fill it with a second. p_full_objects writes objects as their class name and
// stored properties instead of their instance id. The buffer may hold a partial record after a
// failure. A record that would not fit in 2^31 bytes is refused.
Error encode_variant(const Variant &p_variant, uint8_t *r_buffer, int &r_len, bool p_full_objects = false, int p_depth = 0);

// Reads one record from the first p_len bytes of p_buffer, never reading past them; bytes after
// the record are not looked at. On success r_variant takes the value and *r_len (when given) the
// record's length; on failure r_variant is left as it was. Objects written with their properties
// are created only when p_allow_objects is true, and their "script" property is never set; the
// instance-id form always decodes, as an EncodedObjectAsID.
Error decode_variant(Variant &r_variant, const uint8_t *p_buffer, int p_len, int *r_len = nullptr, bool p_allow_objects = false, int p_depth = 0);
