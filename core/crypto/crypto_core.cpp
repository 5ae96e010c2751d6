#include "core/crypto/crypto_core.h"

#include "core/error_reporting/error_macros.h"
#include "core/os/memory.h"
#include "core/string/ustring.h"

#include <mbedtls/aes.h>
#include <mbedtls/base64.h>
#include <mbedtls/md5.h>

#include <cerrno>
#include <sys/random.h>

CryptoCore::AESContext::AESContext() {
	ctx = Memory::alloc_static(sizeof(mbedtls_aes_context));
	CRASH_COND(ctx == nullptr);
	mbedtls_aes_init(static_cast<mbedtls_aes_context *>(ctx));
}

CryptoCore::AESContext::~AESContext() {
	mbedtls_aes_free(static_cast<mbedtls_aes_context *>(ctx));
	Memory::free_static(ctx);
}

Error CryptoCore::AESContext::set_encode_key(const uint8_t *p_key, size_t p_bits) {
	const int ret = mbedtls_aes_setkey_enc(static_cast<mbedtls_aes_context *>(ctx), p_key, static_cast<unsigned int>(p_bits));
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

String CryptoCore::b64_encode_text(const uint8_t *p_src, size_t p_length) {
	if (p_length == 0) {
		return String();
	}
	// Four characters per started group of three bytes, and the terminator.
	const size_t capacity = p_length / 3 * 4 + 5;
	uint8_t *buffer = static_cast<uint8_t *>(Memory::alloc_static(capacity));
	ERR_FAIL_NULL_V(buffer, String());
	size_t written = 0;
	String text;
	if (mbedtls_base64_encode(buffer, capacity, &written, p_src, p_length) == 0) {
		text = String(reinterpret_cast<const char *>(buffer));
	}
	Memory::free_static(buffer);
	return text;
}

Error CryptoCore::b64_decode(uint8_t *r_dst, size_t p_dst_len, size_t *r_len, const uint8_t *p_src, size_t p_src_len) {
	return mbedtls_base64_decode(r_dst, p_dst_len, r_len, p_src, p_src_len) ? FAILED : OK;
}
