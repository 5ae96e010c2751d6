#include "core/crypto/aes_context.h"

#include "tests/core/crypto/crypto_test_utils.h"
#include "tests/core/object/object_test_env.h"
#include "tests/test_utils.h"

#include <gtest/gtest.h>

// NIST SP 800-38A, appendix F: two plaintext blocks under the 128- and 256-bit example keys.
static const char *const KEY_128 = "2b7e151628aed2a6abf7158809cf4f3c";
static const char *const KEY_256 = "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4";
static const char *const IV = "000102030405060708090a0b0c0d0e0f";
static const char *const PLAIN = "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51";

TEST(AESContext, Hello) {
	Ref<AESContext> aes;
	aes.instantiate();
	ASSERT_EQ(aes->start(AESContext::MODE_ECB_ENCRYPT, hex_bytes(KEY_128)), OK);
	EXPECT_EQ(to_hex(aes->update(hex_bytes(PLAIN).slice(0, 16))), "3ad77bb40d7a3660a89ecaf32466ef97");
	aes->finish();
}

TEST(AESContext, KnownAnswers) {
	const struct {
		const char *key;
		AESContext::Mode encrypt;
		const char *cipher;
	} cases[] = {
		{ KEY_128, AESContext::MODE_ECB_ENCRYPT, "3ad77bb40d7a3660a89ecaf32466ef97f5d3d58503b9699de785895a96fdbaaf" },
		{ KEY_256, AESContext::MODE_ECB_ENCRYPT, "f3eed1bdb5d2a03c064b5a7e3db181f8591ccb10d410ed26dc5ba74a31362870" },
		{ KEY_128, AESContext::MODE_CBC_ENCRYPT, "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2" },
		{ KEY_256, AESContext::MODE_CBC_ENCRYPT, "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d" },
	};
	Ref<AESContext> aes;
	aes.instantiate();
	for (const auto &c : cases) {
		SCOPED_TRACE(std::string(c.key) + " mode " + std::to_string(c.encrypt));
		const AESContext::Mode decrypt = AESContext::Mode(c.encrypt + 1);
		const bool cbc = c.encrypt == AESContext::MODE_CBC_ENCRYPT;

		// Whole input at once, both ways.
		ASSERT_EQ(aes->start(c.encrypt, hex_bytes(c.key), hex_bytes(IV)), OK);
		EXPECT_EQ(to_hex(aes->update(hex_bytes(PLAIN))), c.cipher);
		aes->finish();
		ASSERT_EQ(aes->start(decrypt, hex_bytes(c.key), hex_bytes(IV)), OK);
		EXPECT_EQ(to_hex(aes->update(hex_bytes(c.cipher))), PLAIN);
		aes->finish();

		// One block per update continues the same stream; the chaining value after a block is
		// the ciphertext block just produced (encrypting) or consumed (decrypting).
		for (AESContext::Mode mode : { c.encrypt, decrypt }) {
			const PackedByteArray in = hex_bytes(mode == c.encrypt ? PLAIN : c.cipher);
			const std::string out = mode == c.encrypt ? c.cipher : PLAIN;
			ASSERT_EQ(aes->start(mode, hex_bytes(c.key), hex_bytes(IV)), OK);
			if (cbc) {
				EXPECT_EQ(to_hex(aes->get_iv_state()), IV);
			}
			EXPECT_EQ(to_hex(aes->update(in.slice(0, 16))), out.substr(0, 32));
			if (cbc) {
				EXPECT_EQ(to_hex(aes->get_iv_state()), std::string(c.cipher).substr(0, 32));
			}
			EXPECT_EQ(to_hex(aes->update(in.slice(16, 32))), out.substr(32));
			aes->finish();
		}
	}

	// ECB: equal plaintext blocks give equal ciphertext blocks.
	ASSERT_EQ(aes->start(AESContext::MODE_ECB_ENCRYPT, hex_bytes(KEY_256)), OK);
	const std::string twice = to_hex(aes->update(hex_bytes(std::string(PLAIN).substr(0, 32) + std::string(PLAIN).substr(0, 32))));
	EXPECT_EQ(twice.substr(0, 32), twice.substr(32));
	// An empty update is no error.
	ReportCapture capture;
	EXPECT_TRUE(aes->update(PackedByteArray()).is_empty());
	EXPECT_EQ(capture.count(), 0u);
}

TEST(AESContext, IvStateAndFinish) {
	ReportCapture capture;
	Ref<AESContext> aes;
	aes.instantiate();

	// Finishing an idle context is silent.
	aes->finish();
	aes->finish();
	EXPECT_EQ(capture.count(), 0u);

	const std::string only_cbc = "Condition \"mode != MODE_CBC_ENCRYPT && mode != MODE_CBC_DECRYPT\" is true. Returning: PackedByteArray()";
	EXPECT_TRUE(aes->get_iv_state().is_empty());
	EXPECT_EQ(capture.last_error(), only_cbc);
	EXPECT_EQ(capture.reports.back().message, "Calling 'get_iv_state' only makes sense when the context is started in CBC mode.");
	ASSERT_EQ(aes->start(AESContext::MODE_ECB_DECRYPT, hex_bytes(KEY_128)), OK);
	EXPECT_TRUE(aes->get_iv_state().is_empty());
	aes->finish();

	// An array handed out keeps its bytes through later updates and the finish.
	PackedByteArray iv = hex_bytes(IV);
	ASSERT_EQ(aes->start(AESContext::MODE_CBC_ENCRYPT, hex_bytes(KEY_128), iv), OK);
	const PackedByteArray before = aes->get_iv_state();
	aes->update(hex_bytes(PLAIN));
	EXPECT_EQ(to_hex(before), IV);
	EXPECT_EQ(to_hex(iv), IV);
	const PackedByteArray after = aes->get_iv_state();
	aes->finish();
	EXPECT_EQ(to_hex(after), "5086cb9b507219ee95db113a917678b2");
	capture.clear();
	EXPECT_TRUE(aes->get_iv_state().is_empty());
	EXPECT_EQ(capture.last_error(), only_cbc);

	// Finished, it starts again.
	ASSERT_EQ(aes->start(AESContext::MODE_CBC_DECRYPT, hex_bytes(KEY_128), hex_bytes(IV)), OK);
	EXPECT_EQ(to_hex(aes->update(hex_bytes("7649abac8119b246cee98e9b12e9197d"))), std::string(PLAIN).substr(0, 32));
}

TEST(AESContext, StartErrors) {
	ReportCapture capture;
	Ref<AESContext> aes;
	aes.instantiate();
	const struct {
		int mode;
		int key_size;
		int iv_size;
		Error result;
		const char *error;
		const char *message;
	} cases[] = {
		{ 4, 16, 16, ERR_INVALID_PARAMETER, "Condition \"p_mode < 0 || p_mode >= MODE_MAX\" is true. Returning: ERR_INVALID_PARAMETER", "Invalid mode requested." },
		{ -1, 16, 16, ERR_INVALID_PARAMETER, "Condition \"p_mode < 0 || p_mode >= MODE_MAX\" is true. Returning: ERR_INVALID_PARAMETER", "Invalid mode requested." },
		{ 0, 24, 0, ERR_INVALID_PARAMETER, "Condition \"key_bits != 128 && key_bits != 256\" is true. Returning: ERR_INVALID_PARAMETER", "AES key must be either 16 or 32 bytes" },
		{ 2, 0, 16, ERR_INVALID_PARAMETER, "Condition \"key_bits != 128 && key_bits != 256\" is true. Returning: ERR_INVALID_PARAMETER", "AES key must be either 16 or 32 bytes" },
		{ 2, 16, 0, ERR_INVALID_PARAMETER, "Condition \"p_iv.size() != 16\" is true. Returning: ERR_INVALID_PARAMETER", "The initialization vector (IV) must be exactly 16 bytes." },
		{ 3, 32, 17, ERR_INVALID_PARAMETER, "Condition \"p_iv.size() != 16\" is true. Returning: ERR_INVALID_PARAMETER", "The initialization vector (IV) must be exactly 16 bytes." },
		// ECB ignores the iv, whatever its length.
		{ 0, 16, 0, OK, nullptr, nullptr },
		{ 1, 32, 5, OK, nullptr, nullptr },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE("mode " + std::to_string(c.mode) + " key " + std::to_string(c.key_size) + " iv " + std::to_string(c.iv_size));
		capture.clear();
		PackedByteArray key, iv;
		key.resize(c.key_size);
		iv.resize(c.iv_size);
		EXPECT_EQ(aes->start(AESContext::Mode(c.mode), key, iv), c.result);
		if (c.error) {
			ASSERT_EQ(capture.count(), 1u);
			EXPECT_EQ(capture.last_error(), c.error);
			EXPECT_EQ(capture.reports.back().message, c.message);
			EXPECT_EQ(capture.reports.back().function, "start");
			EXPECT_EQ(capture.reports.back().file, "core/crypto/aes_context.cpp");
			// A failed start leaves the context idle.
			EXPECT_TRUE(aes->update(PackedByteArray()).is_empty());
			EXPECT_EQ(capture.reports.back().message, "AESContext not started. Call 'start' before calling 'update'.");
		} else {
			EXPECT_EQ(capture.count(), 0u);
		}
		aes->finish();
	}

	// A running context refuses any second start, even one with bad arguments.
	ASSERT_EQ(aes->start(AESContext::MODE_CBC_ENCRYPT, hex_bytes(KEY_128), hex_bytes(IV)), OK);
	capture.clear();
	EXPECT_EQ(aes->start(AESContext::Mode(9), PackedByteArray(), PackedByteArray()), ERR_ALREADY_IN_USE);
	EXPECT_EQ(capture.last_error(), "Condition \"mode != MODE_MAX\" is true. Returning: ERR_ALREADY_IN_USE");
	EXPECT_EQ(capture.reports.back().message, "AESContext already started. Call 'finish' before starting a new one.");
	EXPECT_EQ(to_hex(aes->update(hex_bytes(PLAIN))), "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2");
}

TEST(AESContext, UpdateErrors) {
	ReportCapture capture;
	Ref<AESContext> aes;
	aes.instantiate();
	EXPECT_TRUE(aes->update(hex_bytes(PLAIN)).is_empty());
	EXPECT_EQ(capture.last_error(), "Condition \"mode < 0 || mode >= MODE_MAX\" is true. Returning: PackedByteArray()");
	EXPECT_EQ(capture.reports.back().message, "AESContext not started. Call 'start' before calling 'update'.");

	ASSERT_EQ(aes->start(AESContext::MODE_CBC_ENCRYPT, hex_bytes(KEY_128), hex_bytes(IV)), OK);
	for (int size : { 15, 17, 1 }) {
		capture.clear();
		PackedByteArray odd;
		odd.resize(size);
		EXPECT_TRUE(aes->update(odd).is_empty()) << size;
		EXPECT_EQ(capture.last_error(), "Condition \"len % 16\" is true. Returning: PackedByteArray()");
		EXPECT_EQ(capture.reports.back().message, "The number of bytes to be encrypted must be multiple of 16. Add padding if needed");
	}
	// Still started, the chaining value untouched.
	EXPECT_EQ(to_hex(aes->get_iv_state()), IV);
	EXPECT_EQ(to_hex(aes->update(hex_bytes(PLAIN))), "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2");
}

TEST(AESContext, Bindings) {
	ClassDB::register_class<AESContext>();
	expect_methods("AESContext", {
										 { "start", { "mode", "key", "iv" }, 1 },
										 { "update", { "src" } },
										 { "get_iv_state", {} },
										 { "finish", {} },
								 });
	expect_constants("AESContext", "Mode", { "MODE_ECB_ENCRYPT", "MODE_ECB_DECRYPT", "MODE_CBC_ENCRYPT", "MODE_CBC_DECRYPT", "MODE_MAX" });

	// start with mode and key only: ECB works, CBC wants its iv.
	ReportCapture capture;
	Object *obj = ClassDB::instantiate("AESContext");
	ASSERT_NE(obj, nullptr);
	Ref<AESContext> aes(Object::cast_to<AESContext>(obj));
	EXPECT_EQ(int(aes->call("start", AESContext::MODE_CBC_ENCRYPT, hex_bytes(KEY_128))), int(ERR_INVALID_PARAMETER));
	EXPECT_EQ(capture.reports.back().message, "The initialization vector (IV) must be exactly 16 bytes.");
	EXPECT_EQ(int(aes->call("start", AESContext::MODE_ECB_ENCRYPT, hex_bytes(KEY_128))), int(OK));
	EXPECT_EQ(to_hex(aes->call("update", hex_bytes(PLAIN))), "3ad77bb40d7a3660a89ecaf32466ef97f5d3d58503b9699de785895a96fdbaaf");
}
