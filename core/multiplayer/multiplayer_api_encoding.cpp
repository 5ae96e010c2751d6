// The compact value form of the multiplayer packets. Booleans and integers, by far the most
// frequent values, take one header byte and at most eight payload bytes; every other value is
// the general value record, whose first byte is its type number, so the receiver tells the forms
// apart by the low five bits of the first byte.

#include "core/io/marshalls.h"
#include "core/multiplayer/multiplayer_api.h"

#include <climits>

static_assert(int(Variant::BOOL) == 1 && int(Variant::INT) == 2 && int(Variant::PACKED_VECTOR2_ARRAY) == int(MultiplayerAPI::VARIANT_META_TYPE_MASK) + 1, "the wire type numbers: 1 and 2 compact, from the packed vector arrays on refused");

Error MultiplayerAPI::encode_and_compress_variant(const Variant &p_variant, uint8_t *p_buffer, int &r_len, bool p_allow_object_decoding) {
	r_len = 0;
	const int type = p_variant.get_type();
	ERR_FAIL_COND_V(type > VARIANT_META_TYPE_MASK, ERR_INVALID_PARAMETER);

	switch (type) {
		case Variant::BOOL: {
			if (p_buffer) {
				p_buffer[0] = (bool(p_variant) ? VARIANT_META_BOOL_MASK : 0) | type;
			}
			r_len = 1;
		} break;
		case Variant::INT: {
			const int64_t val = p_variant;
			// Unsigned sums: a value fits a width exactly when shifting it by half the width's
			// range lands inside that range.
			const uint64_t u = uint64_t(val);
			uint8_t width_code;
			int width;
			if (u + 0x80u <= 0xFFu) {
				width_code = ENCODE_8;
				width = 1;
			} else if (u + 0x8000u <= 0xFFFFu) {
				width_code = ENCODE_16;
				width = 2;
			} else if (u + 0x80000000u <= 0xFFFFFFFFu) {
				width_code = ENCODE_32;
				width = 4;
			} else {
				width_code = ENCODE_64;
				width = 8;
			}
			if (p_buffer) {
				switch (width) {
					case 1:
						p_buffer[1] = uint8_t(u);
						break;
					case 2:
						encode_uint16(uint16_t(u), &p_buffer[1]);
						break;
					case 4:
						encode_uint32(uint32_t(u), &p_buffer[1]);
						break;
					default:
						encode_uint64(u, &p_buffer[1]);
						break;
				}
				p_buffer[0] = width_code | type;
			}
			r_len = 1 + width;
		} break;
		default: {
			Error err = encode_variant(p_variant, p_buffer, r_len, p_allow_object_decoding, 0);
			if (err != OK) {
				return err;
			}
			if (p_buffer) {
				p_buffer[0] = uint8_t(type);
			}
		}
	}
	return OK;
}

Error MultiplayerAPI::decode_and_decompress_variant(Variant &r_variant, const uint8_t *p_buffer, int p_len, int *r_len, bool p_allow_object_decoding) {
	int len = p_len;
	ERR_FAIL_COND_V(len < 1, ERR_INVALID_DATA);
	ERR_FAIL_NULL_V(p_buffer, ERR_INVALID_PARAMETER);

	const uint8_t *buf = p_buffer;
	const uint8_t type = buf[0] & VARIANT_META_TYPE_MASK;
	const uint8_t width_code = buf[0] & ENCODE_64;

	switch (type) {
		case Variant::BOOL: {
			r_variant = (buf[0] & VARIANT_META_BOOL_MASK) != 0;
			if (r_len) {
				*r_len = 1;
			}
		} break;
		case Variant::INT: {
			if (r_len) {
				*r_len = 1;
			}
			buf++;
			len--;
			// Sign extension by offset: (x ^ sign) - sign maps the unsigned payload onto its
			// signed value without an implementation-defined narrowing.
			int width;
			int64_t value;
			if (width_code == ENCODE_8) {
				ERR_FAIL_COND_V(len < 1, ERR_INVALID_DATA);
				width = 1;
				value = int64_t(buf[0] ^ 0x80u) - 0x80;
			} else if (width_code == ENCODE_16) {
				ERR_FAIL_COND_V(len < 2, ERR_INVALID_DATA);
				width = 2;
				value = int64_t(decode_uint16(buf) ^ 0x8000u) - 0x8000;
			} else if (width_code == ENCODE_32) {
				ERR_FAIL_COND_V(len < 4, ERR_INVALID_DATA);
				width = 4;
				value = int64_t(decode_uint32(buf) ^ 0x80000000u) - int64_t(0x80000000);
			} else {
				ERR_FAIL_COND_V(len < 8, ERR_INVALID_DATA);
				width = 8;
				uint64_t bits = decode_uint64(buf);
				memcpy(&value, &bits, sizeof(value));
			}
			r_variant = value;
			if (r_len) {
				*r_len += width;
			}
		} break;
		default: {
			return decode_variant(r_variant, p_buffer, p_len, r_len, p_allow_object_decoding, 0);
		}
	}
	return OK;
}

Error MultiplayerAPI::encode_and_compress_variants(const Variant **p_variants, int p_count, uint8_t *p_buffer, int &r_len, bool *r_raw, bool p_allow_object_decoding) {
	r_len = 0;
	ERR_FAIL_COND_V(p_count < 0, ERR_INVALID_PARAMETER);
	if (p_count == 0) {
		if (r_raw) {
			*r_raw = true;
		}
		return OK;
	}

	if (r_raw && p_count == 1) {
		*r_raw = false;
		const Variant &v = *(p_variants[0]);
		if (v.get_type() == Variant::PACKED_BYTE_ARRAY) {
			*r_raw = true;
			const PackedByteArray pba = v;
			if (p_buffer && pba.size()) {
				memcpy(p_buffer, pba.ptr(), pba.size());
			}
			r_len += pba.size();
			return OK;
		}
		return encode_and_compress_variant(v, p_buffer, r_len, p_allow_object_decoding);
	}

	// A refused value fails the whole list: a packet missing one of its values would be read
	// out of step by the receiver.
	for (int i = 0; i < p_count; i++) {
		const Variant &v = *(p_variants[i]);
		int len = 0;
		Error err = encode_and_compress_variant(v, p_buffer ? p_buffer + r_len : nullptr, len, p_allow_object_decoding);
		if (err != OK) {
			r_len = 0;
			return err;
		}
		ERR_FAIL_COND_V_MSG(len > INT_MAX - r_len, ERR_OUT_OF_MEMORY, "The encoded values do not fit in one packet.");
		r_len += len;
	}
	return OK;
}

Error MultiplayerAPI::decode_and_decompress_variants(Vector<Variant> &r_variants, const uint8_t *p_buffer, int p_len, int &r_len, bool p_raw, bool p_allow_object_decoding) {
	r_len = 0;
	const int argc = r_variants.size();
	ERR_FAIL_COND_V(p_len < 0, ERR_INVALID_PARAMETER);
	if (argc == 0 && p_raw) {
		return OK;
	}
	ERR_FAIL_COND_V(p_raw && argc != 1, ERR_INVALID_DATA);
	if (p_raw) {
		r_len = p_len;
		PackedByteArray pba;
		if (p_len) {
			ERR_FAIL_COND_V(pba.resize(p_len) != OK, ERR_OUT_OF_MEMORY);
			memcpy(pba.ptrw(), p_buffer, p_len);
		}
		r_variants.write[0] = pba;
		return OK;
	}

	Variant *values = r_variants.ptrw();
	for (int i = 0; i < argc; i++) {
		ERR_FAIL_COND_V_MSG(r_len >= p_len, ERR_INVALID_DATA, "Invalid packet received. Size too small.");

		int vlen = 0;
		Error err = decode_and_decompress_variant(values[i], &p_buffer[r_len], p_len - r_len, &vlen, p_allow_object_decoding);
		ERR_FAIL_COND_V_MSG(err != OK, err, "Invalid packet received. Unable to decode state variable.");
		r_len += vlen;
	}
	return OK;
}
