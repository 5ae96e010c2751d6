#pragma once

// The cryptographic primitives the engine uses, over mbedTLS: the MD5, SHA-1 and SHA-256 digests,
// AES blocks in ECB, CBC and CFB-128, Base64, a seeded random generator, and random bytes from
// the operating system's entropy source. Keys, initialisation vectors and identifiers take their
// bytes from get_random_bytes or RandomGenerator, never from the scripts' generator, whose state
// a script can set. Every library context lives in a block of the engine allocator that the
// library wipes before it is freed.

#include "core/error_reporting/error_list.h"
#include "core/typedefs.h"

#include <cstddef>
#include <cstdint>

class String;

class CryptoCore {
public:
	// Streaming digests: start, any number of updates, finish. The holder drives one digest at a
	// time and may start again after finish.
	class MD5Context {
		void *ctx = nullptr; // mbedtls_md5_context

	public:
		Error start();
		Error update(const uint8_t *p_src, size_t p_len);
		Error finish(uint8_t r_hash[16]);

		MD5Context();
		~MD5Context();
		MD5Context(const MD5Context &) = delete;
		MD5Context &operator=(const MD5Context &) = delete;
	};

	class SHA1Context {
		void *ctx = nullptr; // mbedtls_sha1_context

	public:
		Error start();
		Error update(const uint8_t *p_src, size_t p_len);
		Error finish(uint8_t r_hash[20]);

		SHA1Context();
		~SHA1Context();
		SHA1Context(const SHA1Context &) = delete;
		SHA1Context &operator=(const SHA1Context &) = delete;
	};

	// SHA-256 proper; the library's SHA-224 switch stays off.
	class SHA256Context {
		void *ctx = nullptr; // mbedtls_sha256_context

	public:
		Error start();
		Error update(const uint8_t *p_src, size_t p_len);
		Error finish(uint8_t r_hash[32]);

		SHA256Context();
		~SHA256Context();
		SHA256Context(const SHA256Context &) = delete;
		SHA256Context &operator=(const SHA256Context &) = delete;
	};

	// One AES key schedule. The encode key serves ECB and CBC encryption and both CFB directions
	// (CFB runs only the forward cipher); the decode key serves ECB and CBC decryption.
	class AESContext {
		void *ctx = nullptr; // mbedtls_aes_context, zero-filled at construction

	public:
		// p_bits: 128, 192 or 256.
		Error set_encode_key(const uint8_t *p_key, size_t p_bits);
		Error set_decode_key(const uint8_t *p_key, size_t p_bits);

		Error encrypt_ecb(const uint8_t p_src[16], uint8_t r_dst[16]);
		Error decrypt_ecb(const uint8_t p_src[16], uint8_t r_dst[16]);
		// p_length is a multiple of 16. r_iv is the chaining value: it is left holding the value
		// for the block after the last one, so consecutive calls continue one stream.
		Error encrypt_cbc(size_t p_length, uint8_t r_iv[16], const uint8_t *p_src, uint8_t *r_dst);
		Error decrypt_cbc(size_t p_length, uint8_t r_iv[16], const uint8_t *p_src, uint8_t *r_dst);
		// p_iv is the running feedback block: it is updated, and *r_offset keeps the position in it.
		Error encrypt_cfb(size_t p_length, uint8_t p_iv[16], size_t *r_offset, const uint8_t *p_src, uint8_t *r_dst);
		Error decrypt_cfb(size_t p_length, uint8_t p_iv[16], size_t *r_offset, const uint8_t *p_src, uint8_t *r_dst);

		// Wipes the key schedule; a key must be set again before the next use.
		void clear();

		AESContext();
		~AESContext();
		AESContext(const AESContext &) = delete;
		AESContext &operator=(const AESContext &) = delete;
	};

	// A deterministic generator (CTR-DRBG) seeded from the operating system's entropy. Unusable
	// until init() succeeds.
	class RandomGenerator {
		void *entropy = nullptr; // mbedtls_entropy_context
		void *ctx = nullptr;	 // mbedtls_ctr_drbg_context

	public:
		// The entropy collector's source: asks the operating system for p_len bytes. Returns 0,
		// or the library's entropy-source failure code with *r_len left at 0.
		static int _entropy_poll(void *p_data, unsigned char *r_buffer, size_t p_len, size_t *r_len);

		Error init();
		Error get_random_bytes(uint8_t *r_buffer, size_t p_bytes);

		RandomGenerator();
		~RandomGenerator();
		RandomGenerator(const RandomGenerator &) = delete;
		RandomGenerator &operator=(const RandomGenerator &) = delete;
	};

	// Standard alphabet with "=" padding, no line breaks; empty for no bytes or on failure.
	static String base64_encode_to_string(const uint8_t *p_src, int p_src_len);
	// Decodes standard Base64 into at most p_dst_len bytes (*r_len receives the count). Fails on
	// malformed text or when the bytes do not fit.
	static Error b64_decode(uint8_t *r_dst, size_t p_dst_len, size_t *r_len, const uint8_t *p_src, size_t p_src_len);

	// RFC 1321 digest of p_length bytes into r_hash (16 bytes).
	static Error md5(const uint8_t *p_src, size_t p_length, uint8_t r_hash[16]);
	// Fills p_length bytes from the kernel's entropy pool; FAILED when it cannot.
	static Error get_random_bytes(uint8_t *r_dst, size_t p_length);
};
