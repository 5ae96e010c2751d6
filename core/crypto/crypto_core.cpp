#include "core/crypto/crypto_core.h"

#include "core/error_reporting/error_macros.h"
#include "core/os/memory.h"
#include "core/os/os.h"
#include "core/string/ustring.h"

#include <mbedtls/aes.h>
#include <mbedtls/base64.h>
#include <mbedtls/ctr_drbg.h>
#include <mbedtls/entropy.h>
#include <mbedtls/md5.h>
#include <mbedtls/sha1.h>
#include <mbedtls/sha256.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <sys/random.h>

// Library contexts live in zero-filled engine blocks; the library's own free wipes them.
template <typename T>
static T *alloc_context() {
	void *block = Memory::alloc_static(sizeof(T));
	CRASH_COND(block == nullptr);
	memset(block, 0, sizeof(T));
	return static_cast<T *>(block);
}

// MD5

CryptoCore::MD5Context::MD5Context() {
	ctx = alloc_context<mbedtls_md5_context>();
	mbedtls_md5_init(static_cast<mbedtls_md5_context *>(ctx));
}

CryptoCore::MD5Context::~MD5Context() {
	mbedtls_md5_free(static_cast<mbedtls_md5_context *>(ctx));
	Memory::free_static(ctx);
}

Error CryptoCore::MD5Context::start() {
	return mbedtls_md5_starts_ret(static_cast<mbedtls_md5_context *>(ctx)) ? FAILED : OK;
}

Error CryptoCore::MD5Context::update(const uint8_t *p_src, size_t p_len) {
	return mbedtls_md5_update_ret(static_cast<mbedtls_md5_context *>(ctx), p_src, p_len) ? FAILED : OK;
}

Error CryptoCore::MD5Context::finish(uint8_t r_hash[16]) {
	return mbedtls_md5_finish_ret(static_cast<mbedtls_md5_context *>(ctx), r_hash) ? FAILED : OK;
}

// SHA-1

CryptoCore::SHA1Context::SHA1Context() {
	ctx = alloc_context<mbedtls_sha1_context>();
	mbedtls_sha1_init(static_cast<mbedtls_sha1_context *>(ctx));
}

CryptoCore::SHA1Context::~SHA1Context() {
	mbedtls_sha1_free(static_cast<mbedtls_sha1_context *>(ctx));
	Memory::free_static(ctx);
}

Error CryptoCore::SHA1Context::start() {
	return mbedtls_sha1_starts_ret(static_cast<mbedtls_sha1_context *>(ctx)) ? FAILED : OK;
}

Error CryptoCore::SHA1Context::update(const uint8_t *p_src, size_t p_len) {
	return mbedtls_sha1_update_ret(static_cast<mbedtls_sha1_context *>(ctx), p_src, p_len) ? FAILED : OK;
}

Error CryptoCore::SHA1Context::finish(uint8_t r_hash[20]) {
	return mbedtls_sha1_finish_ret(static_cast<mbedtls_sha1_context *>(ctx), r_hash) ? FAILED : OK;
}

// SHA-256

CryptoCore::SHA256Context::SHA256Context() {
	ctx = alloc_context<mbedtls_sha256_context>();
	mbedtls_sha256_init(static_cast<mbedtls_sha256_context *>(ctx));
}

CryptoCore::SHA256Context::~SHA256Context() {
	mbedtls_sha256_free(static_cast<mbedtls_sha256_context *>(ctx));
	Memory::free_static(ctx);
}

Error CryptoCore::SHA256Context::start() {
	const int is224 = 0;
	return mbedtls_sha256_starts_ret(static_cast<mbedtls_sha256_context *>(ctx), is224) ? FAILED : OK;
}

Error CryptoCore::SHA256Context::update(const uint8_t *p_src, size_t p_len) {
	return mbedtls_sha256_update_ret(static_cast<mbedtls_sha256_context *>(ctx), p_src, p_len) ? FAILED : OK;
}

Error CryptoCore::SHA256Context::finish(uint8_t r_hash[32]) {
	return mbedtls_sha256_finish_ret(static_cast<mbedtls_sha256_context *>(ctx), r_hash) ? FAILED : OK;
}

// AES

CryptoCore::AESContext::AESContext() {
	ctx = alloc_context<mbedtls_aes_context>();
	mbedtls_aes_init(static_cast<mbedtls_aes_context *>(ctx));
}

CryptoCore::AESContext::~AESContext() {
	mbedtls_aes_free(static_cast<mbedtls_aes_context *>(ctx));
	Memory::free_static(ctx);
}

void CryptoCore::AESContext::clear() {
	mbedtls_aes_free(static_cast<mbedtls_aes_context *>(ctx));
	mbedtls_aes_init(static_cast<mbedtls_aes_context *>(ctx));
}

Error CryptoCore::AESContext::set_encode_key(const uint8_t *p_key, size_t p_bits) {
	const int ret = mbedtls_aes_setkey_enc(static_cast<mbedtls_aes_context *>(ctx), p_key, static_cast<unsigned int>(p_bits));
	return ret ? FAILED : OK;
}

Error CryptoCore::AESContext::set_decode_key(const uint8_t *p_key, size_t p_bits) {
	const int ret = mbedtls_aes_setkey_dec(static_cast<mbedtls_aes_context *>(ctx), p_key, static_cast<unsigned int>(p_bits));
	return ret ? FAILED : OK;
}

Error CryptoCore::AESContext::encrypt_ecb(const uint8_t p_src[16], uint8_t r_dst[16]) {
	const int ret = mbedtls_aes_crypt_ecb(static_cast<mbedtls_aes_context *>(ctx), MBEDTLS_AES_ENCRYPT, p_src, r_dst);
	return ret ? FAILED : OK;
}

Error CryptoCore::AESContext::decrypt_ecb(const uint8_t p_src[16], uint8_t r_dst[16]) {
	const int ret = mbedtls_aes_crypt_ecb(static_cast<mbedtls_aes_context *>(ctx), MBEDTLS_AES_DECRYPT, p_src, r_dst);
	return ret ? FAILED : OK;
}

Error CryptoCore::AESContext::encrypt_cbc(size_t p_length, uint8_t r_iv[16], const uint8_t *p_src, uint8_t *r_dst) {
	const int ret = mbedtls_aes_crypt_cbc(static_cast<mbedtls_aes_context *>(ctx), MBEDTLS_AES_ENCRYPT, p_length, r_iv, p_src, r_dst);
	return ret ? FAILED : OK;
}

Error CryptoCore::AESContext::decrypt_cbc(size_t p_length, uint8_t r_iv[16], const uint8_t *p_src, uint8_t *r_dst) {
	const int ret = mbedtls_aes_crypt_cbc(static_cast<mbedtls_aes_context *>(ctx), MBEDTLS_AES_DECRYPT, p_length, r_iv, p_src, r_dst);
	return ret ? FAILED : OK;
}

Error CryptoCore::AESContext::encrypt_cfb(size_t p_length, uint8_t p_iv[16], size_t *r_offset, const uint8_t *p_src, uint8_t *r_dst) {
	const int ret = mbedtls_aes_crypt_cfb128(static_cast<mbedtls_aes_context *>(ctx), MBEDTLS_AES_ENCRYPT, p_length, r_offset, p_iv, p_src, r_dst);
	return ret ? FAILED : OK;
}

Error CryptoCore::AESContext::decrypt_cfb(size_t p_length, uint8_t p_iv[16], size_t *r_offset, const uint8_t *p_src, uint8_t *r_dst) {
	const int ret = mbedtls_aes_crypt_cfb128(static_cast<mbedtls_aes_context *>(ctx), MBEDTLS_AES_DECRYPT, p_length, r_offset, p_iv, p_src, r_dst);
	return ret ? FAILED : OK;
}

// Random generator

// The collector asks each strong source until it holds this many bytes before it seeds.
static const size_t ENTROPY_THRESHOLD = 256;
static_assert(-0x003C == MBEDTLS_ERR_ENTROPY_SOURCE_FAILED, "the entropy failure code is the library's");

int CryptoCore::RandomGenerator::_entropy_poll(void *, unsigned char *r_buffer, size_t p_len, size_t *r_len) {
	*r_len = 0;
	OS *os = OS::get_singleton();
	const Error err = (os && p_len <= size_t(INT_MAX)) ? os->get_entropy(r_buffer, int(p_len)) : ERR_UNAVAILABLE;
	ERR_FAIL_COND_V(err, -0x003C);
	*r_len = p_len;
	return 0;
}

CryptoCore::RandomGenerator::RandomGenerator() {
	entropy = alloc_context<mbedtls_entropy_context>();
	mbedtls_entropy_init(static_cast<mbedtls_entropy_context *>(entropy));
	// The library's default sources may already fill the collector's table.
	if (static_cast<mbedtls_entropy_context *>(entropy)->source_count < MBEDTLS_ENTROPY_MAX_SOURCES) {
		mbedtls_entropy_add_source(static_cast<mbedtls_entropy_context *>(entropy), &_entropy_poll, nullptr, ENTROPY_THRESHOLD, MBEDTLS_ENTROPY_SOURCE_STRONG);
	}
	ctx = alloc_context<mbedtls_ctr_drbg_context>();
	mbedtls_ctr_drbg_init(static_cast<mbedtls_ctr_drbg_context *>(ctx));
}

CryptoCore::RandomGenerator::~RandomGenerator() {
	mbedtls_ctr_drbg_free(static_cast<mbedtls_ctr_drbg_context *>(ctx));
	Memory::free_static(ctx);
	mbedtls_entropy_free(static_cast<mbedtls_entropy_context *>(entropy));
	Memory::free_static(entropy);
}

Error CryptoCore::RandomGenerator::init() {
	const int ret = mbedtls_ctr_drbg_seed(static_cast<mbedtls_ctr_drbg_context *>(ctx), mbedtls_entropy_func, entropy, nullptr, 0);
	ERR_FAIL_COND_V_MSG(ret, FAILED, " failed\n  ! mbedtls_ctr_drbg_seed returned an error" + itos(ret));
	return OK;
}

Error CryptoCore::RandomGenerator::get_random_bytes(uint8_t *r_buffer, size_t p_bytes) {
	const int ret = mbedtls_ctr_drbg_random(static_cast<mbedtls_ctr_drbg_context *>(ctx), r_buffer, p_bytes);
	ERR_FAIL_COND_V_MSG(ret, FAILED, "Failed to generate random bytes, mbedtls returned: " + itos(ret));
	return OK;
}

// Base64

// The 64 digits fill exactly one cache line, so which digit a (possibly secret) byte picks does
// not show in which memory is touched.
alignas(64) static const char BASE64_DIGITS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
static_assert(sizeof(BASE64_DIGITS) == 64 + 1, "64 digits and the terminator");

String CryptoCore::base64_encode_to_string(const uint8_t *p_src, int p_src_len) {
	if (p_src_len <= 0) {
		return String();
	}
	// Four characters per started group of three bytes; the text is made in place, in one block.
	const int64_t length = (int64_t(p_src_len) + 2) / 3 * 4;
	ERR_FAIL_COND_V(length >= INT32_MAX, String());
	String ret;
	if (ret.resize(int(length) + 1) != OK) {
		return String();
	}
	char32_t *w = ret.ptrw();
	int i = 0;
	for (; i + 3 <= p_src_len; i += 3) {
		const uint32_t group = uint32_t(p_src[i]) << 16 | uint32_t(p_src[i + 1]) << 8 | p_src[i + 2];
		w[0] = BASE64_DIGITS[group >> 18];
		w[1] = BASE64_DIGITS[(group >> 12) & 0x3F];
		w[2] = BASE64_DIGITS[(group >> 6) & 0x3F];
		w[3] = BASE64_DIGITS[group & 0x3F];
		w += 4;
	}
	if (i < p_src_len) {
		const bool two = i + 1 < p_src_len;
		const uint32_t group = uint32_t(p_src[i]) << 16 | (two ? uint32_t(p_src[i + 1]) << 8 : 0);
		w[0] = BASE64_DIGITS[group >> 18];
		w[1] = BASE64_DIGITS[(group >> 12) & 0x3F];
		w[2] = two ? BASE64_DIGITS[(group >> 6) & 0x3F] : U'=';
		w[3] = U'=';
		w += 4;
	}
	*w = 0;
	return ret;
}

Error CryptoCore::b64_decode(uint8_t *r_dst, size_t p_dst_len, size_t *r_len, const uint8_t *p_src, size_t p_src_len) {
	// The callers report a failure with their own context.
	return mbedtls_base64_decode(r_dst, p_dst_len, r_len, p_src, p_src_len) ? FAILED : OK;
}

// One-shot helpers

Error CryptoCore::md5(const uint8_t *p_src, size_t p_length, uint8_t r_hash[16]) {
	mbedtls_md5_context md5_ctx;
	mbedtls_md5_init(&md5_ctx);
	int ret = mbedtls_md5_starts_ret(&md5_ctx);
	if (ret == 0) {
		ret = mbedtls_md5_update_ret(&md5_ctx, p_src, p_length);
	}
	if (ret == 0) {
		ret = mbedtls_md5_finish_ret(&md5_ctx, r_hash);
	}
	mbedtls_md5_free(&md5_ctx);
	return ret ? FAILED : OK;
}

Error CryptoCore::get_random_bytes(uint8_t *r_dst, size_t p_length) {
	size_t filled = 0;
	while (filled < p_length) {
		const ssize_t n = getrandom(r_dst + filled, p_length - filled, 0);
		if (n < 0) {
			if (errno == EINTR) {
				continue;
			}
			return FAILED;
		}
		filled += size_t(n);
	}
	return OK;
}
