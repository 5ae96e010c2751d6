#pragma once

// The small cryptographic primitives the file layer needs, over mbedTLS: the MD5 digest, an
// AES-256 context for CFB-128 (which uses only the cipher's forward direction, so one encryption
// key schedule serves both ways) and random bytes from the operating system's entropy source.
// Keys, initialisation vectors and identifiers take their bytes from get_random_bytes, never from
// the scripts' generator, whose state a script can set.

#include "core/error_reporting/error_list.h"
#include "core/typedefs.h"

#include <cstddef>
#include <cstdint>

class String;

class CryptoCore {
public:
	// AES state for CFB-128; the state is wiped when the context goes.
	class AESContext {
		// mbedtls_aes_context, held opaquely so this header stays free of the library's.
		void *ctx = nullptr;

	public:
		// p_bits: 128, 192 or 256.
		Error set_encode_key(const uint8_t *p_key, size_t p_bits);
		// p_iv is the running feedback block: it is updated, and *r_offset keeps the position in it.
		Error encrypt_cfb(size_t p_length, uint8_t p_iv[16], size_t *r_offset, const uint8_t *p_src, uint8_t *r_dst);
		Error decrypt_cfb(size_t p_length, uint8_t p_iv[16], size_t *r_offset, const uint8_t *p_src, uint8_t *r_dst);

		AESContext();
		~AESContext();
		AESContext(const AESContext &) = delete;
		AESContext &operator=(const AESContext &) = delete;
	};

	// RFC 1321 digest of p_length bytes into r_hash (16 bytes).
	static Error md5(const uint8_t *p_src, size_t p_length, uint8_t r_hash[16]);
	// Fills p_length bytes from the kernel's entropy pool; FAILED when it cannot.
	static Error get_random_bytes(uint8_t *r_dst, size_t p_length);

	// Base64 with the standard alphabet and "=" padding. Encoding gives "" for no bytes or a
	// failure. Decoding writes at most p_dst_len bytes and stores their count in *r_len; FAILED
	// for text outside the alphabet or a result that does not fit.
	static String b64_encode_text(const uint8_t *p_src, size_t p_length);
	static Error b64_decode(uint8_t *r_dst, size_t p_dst_len, size_t *r_len, const uint8_t *p_src, size_t p_src_len);
};
