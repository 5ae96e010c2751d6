// Digests and AES beside OpenSSL's EVP layer in the same process, over 16 KiB blocks as
// `openssl speed -evp <algorithm> -bytes 16384` measures them: a digest is one whole digest of a
// block (start, update, finish); a cipher keeps one started context and runs each block through
// it. The engine goes through its script-facing contexts, so the copy of every output block
// into a new PackedByteArray is part of its figure.

#include "core/crypto/aes_context.h"
#include "core/crypto/hashing_context.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int BLOCK = 16 * 1024;

const PackedByteArray &block_engine() {
	static const PackedByteArray block = [] {
		PackedByteArray b;
		b.resize(BLOCK);
		uint8_t *w = b.ptrw();
		for (int i = 0; i < BLOCK; i++) {
			w[i] = uint8_t(i * 131 + 17);
		}
		return b;
	}();
	return block;
}

const PackedByteArray &key_engine() {
	static const PackedByteArray key = [] {
		PackedByteArray k;
		k.resize(32);
		for (int i = 0; i < 32; i++) {
			k.set(i, uint8_t(i + 1));
		}
		return k;
	}();
	return key;
}

const PackedByteArray &iv_engine() {
	static const PackedByteArray iv = [] {
		PackedByteArray v;
		v.resize(16);
		for (int i = 0; i < 16; i++) {
			v.set(i, uint8_t(0xF0 - i));
		}
		return v;
	}();
	return iv;
}

void BM_Crypto_Digest_Engine(benchmark::State &state, HashingContext::HashType p_type) {
	const PackedByteArray &block = block_engine();
	Ref<HashingContext> ctx;
	ctx.instantiate();
	for (auto _ : state) {
		ctx->start(p_type);
		ctx->update(block);
		PackedByteArray digest = ctx->finish();
		if (digest.is_empty()) {
			state.SkipWithError("digest failed");
			break;
		}
		benchmark::DoNotOptimize(digest.ptr());
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * BLOCK);
}
BENCHMARK_CAPTURE(BM_Crypto_Digest_Engine, md5, HashingContext::HASH_MD5);
BENCHMARK_CAPTURE(BM_Crypto_Digest_Engine, sha1, HashingContext::HASH_SHA1);
BENCHMARK_CAPTURE(BM_Crypto_Digest_Engine, sha256, HashingContext::HASH_SHA256);

void BM_Crypto_Digest_OpenSSL(benchmark::State &state, const EVP_MD *p_md) {
	const PackedByteArray &block = block_engine();
	EVP_MD_CTX *ctx = EVP_MD_CTX_new();
	unsigned char digest[EVP_MAX_MD_SIZE];
	for (auto _ : state) {
		unsigned int len = 0;
		if (EVP_DigestInit_ex(ctx, p_md, nullptr) != 1 || EVP_DigestUpdate(ctx, block.ptr(), BLOCK) != 1 || EVP_DigestFinal_ex(ctx, digest, &len) != 1) {
			state.SkipWithError("digest failed");
			break;
		}
		benchmark::DoNotOptimize(digest);
	}
	EVP_MD_CTX_free(ctx);
	state.SetBytesProcessed(int64_t(state.iterations()) * BLOCK);
}
BENCHMARK_CAPTURE(BM_Crypto_Digest_OpenSSL, md5, EVP_md5());
BENCHMARK_CAPTURE(BM_Crypto_Digest_OpenSSL, sha1, EVP_sha1());
BENCHMARK_CAPTURE(BM_Crypto_Digest_OpenSSL, sha256, EVP_sha256());

void BM_Crypto_AES256_Engine(benchmark::State &state, AESContext::Mode p_mode) {
	const PackedByteArray &block = block_engine();
	Ref<AESContext> ctx;
	ctx.instantiate();
	const bool cbc = p_mode == AESContext::MODE_CBC_ENCRYPT || p_mode == AESContext::MODE_CBC_DECRYPT;
	if (ctx->start(p_mode, key_engine(), cbc ? iv_engine() : PackedByteArray()) != OK) {
		state.SkipWithError("start failed");
		return;
	}
	for (auto _ : state) {
		PackedByteArray out = ctx->update(block);
		if (out.size() != BLOCK) {
			state.SkipWithError("update failed");
			break;
		}
		benchmark::DoNotOptimize(out.ptr());
	}
	ctx->finish();
	state.SetBytesProcessed(int64_t(state.iterations()) * BLOCK);
}
BENCHMARK_CAPTURE(BM_Crypto_AES256_Engine, ecb_encrypt, AESContext::MODE_ECB_ENCRYPT);
BENCHMARK_CAPTURE(BM_Crypto_AES256_Engine, ecb_decrypt, AESContext::MODE_ECB_DECRYPT);
BENCHMARK_CAPTURE(BM_Crypto_AES256_Engine, cbc_encrypt, AESContext::MODE_CBC_ENCRYPT);
BENCHMARK_CAPTURE(BM_Crypto_AES256_Engine, cbc_decrypt, AESContext::MODE_CBC_DECRYPT);

void BM_Crypto_AES256_OpenSSL(benchmark::State &state, const EVP_CIPHER *p_cipher, int p_encrypt) {
	const PackedByteArray &block = block_engine();
	EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
	// The engine's contexts take whole blocks and never pad; neither does this one.
	if (EVP_CipherInit_ex(ctx, p_cipher, nullptr, key_engine().ptr(), iv_engine().ptr(), p_encrypt) != 1 || EVP_CIPHER_CTX_set_padding(ctx, 0) != 1) {
		state.SkipWithError("init failed");
		EVP_CIPHER_CTX_free(ctx);
		return;
	}
	std::vector<unsigned char> out(BLOCK);
	for (auto _ : state) {
		int len = 0;
		if (EVP_CipherUpdate(ctx, out.data(), &len, block.ptr(), BLOCK) != 1 || len != BLOCK) {
			state.SkipWithError("update failed");
			break;
		}
		benchmark::DoNotOptimize(out.data());
	}
	EVP_CIPHER_CTX_free(ctx);
	state.SetBytesProcessed(int64_t(state.iterations()) * BLOCK);
}
BENCHMARK_CAPTURE(BM_Crypto_AES256_OpenSSL, ecb_encrypt, EVP_aes_256_ecb(), 1);
BENCHMARK_CAPTURE(BM_Crypto_AES256_OpenSSL, ecb_decrypt, EVP_aes_256_ecb(), 0);
BENCHMARK_CAPTURE(BM_Crypto_AES256_OpenSSL, cbc_encrypt, EVP_aes_256_cbc(), 1);
BENCHMARK_CAPTURE(BM_Crypto_AES256_OpenSSL, cbc_decrypt, EVP_aes_256_cbc(), 0);

} // namespace
