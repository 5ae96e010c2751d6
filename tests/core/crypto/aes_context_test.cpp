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

// Multi-block encrypt cases of the NIST MMT files shipped in python3-cryptography-vectors, then
// 80-byte messages under pseudo-random keys whose ciphertext came from `openssl enc -nopad`.
TEST(AESContext, AgreesWithReferenceVectors) {
	const struct {
		AESContext::Mode encrypt;
		const char *key;
		const char *iv;
		const char *plain;
		const char *cipher;
	} cases[] = {
		{ AESContext::MODE_ECB_ENCRYPT, "edfdb257cb37cdf182c5455b0c0efebb", "", "1695fe475421cace3557daca01f445ff", "7888beae6e7a426332a7eaa2f808e637" },
		{ AESContext::MODE_ECB_ENCRYPT, "7723d87d773a8bbfe1ae5b081235b566", "", "1b0a69b7bc534c16cecffae02cc5323190ceb413f1db3e9f0f79ba654c54b60e", "ad5b089515e7821087c61652dc477ab1f2cc6331a70dfc59c9ffb0c723c682f6" },
		{ AESContext::MODE_ECB_ENCRYPT, "280afe063216a10b9cad9b2095552b16", "", "6f172bb6ec364833411841a8f9ea2051735d600538a9ea5e8cd2431a432903c1d6178988b616ed76e00036c5b28ccd8b", "4cc2a8f13c8c7c36ed6a814db7f26900c7e04df49cbad916ce6a44d0ae4fe7edc0b402794675b3694933ebbc356525d8" },
		{ AESContext::MODE_ECB_ENCRYPT, "cc22da787f375711c76302bef0979d8eddf842829c2b99ef3dd04e23e54cc24b", "", "ccc62c6b0a09a671d64456818db29a4d", "df8634ca02b13a125b786e1dce90658b" },
		{ AESContext::MODE_ECB_ENCRYPT, "7a52e4d342aa07255a7e7c34266cf7302abe2d4dd7ec4468a46187ee61825ffa", "", "7e771c6ee4b26db89050e982ba7e9803c8da34606434dd85d2910e538076d001", "a91d8b2ddf37520bc469470ad0dd6394923143ce55386beb1f9c4bd51584658e" },
		{ AESContext::MODE_ECB_ENCRYPT, "605c4139c961b496ca5148f1bdb1bb1901f2101943a0ec10fcdc403d3b0c285a", "", "68c9885ba2be03181f65f1e04e83d6ba6880467550bcf099be26dc9d9c0af15ab02abac07c116ac862a41da90cfa604f", "a7603d29bbba4c77208bf2f3df9f5ec85204adce012299f2cce7b326ce78f5cf8040343dd291e8cf9f3645726368dc20" },
		{ AESContext::MODE_CBC_ENCRYPT, "1f8e4973953f3fb0bd6b16662e9a3c17", "2fe2b333ceda8f98f4a99b40d2cd34a8", "45cf12964fc824ab76616ae2f4bf0822", "0f61c4d44c5147c03c195ad7e2cc12b2" },
		{ AESContext::MODE_CBC_ENCRYPT, "0700d603a1c514e46b6191ba430a3a0c", "aad1583cd91365e3bb2f0c3430d065bb", "068b25c7bfb1f8bdd4cfc908f69dffc5ddc726a197f0e5f720f730393279be91", "c4dc61d9725967a3020104a9738f23868527ce839aab1752fd8bdb95a82c4d00" },
		{ AESContext::MODE_CBC_ENCRYPT, "3348aa51e9a45c2dbe33ccc47f96e8de", "19153c673160df2b1d38c28060e59b96", "9b7cee827a26575afdbb7c7a329f887238052e3601a7917456ba61251c214763d5e1847a6ad5d54127a399ab07ee3599", "d5aed6c9622ec451a15db12819952b6752501cf05cdbf8cda34a457726ded97818e1f127a28d72db5652749f0c6afee5" },
		{ AESContext::MODE_CBC_ENCRYPT, "6ed76d2d97c69fd1339589523931f2a6cff554b15f738f21ec72dd97a7330907", "851e8764776e6796aab722dbb644ace8", "6282b8c05c5c1530b97d4816ca434762", "6acc04142e100a65f51b97adf5172c41" },
		{ AESContext::MODE_CBC_ENCRYPT, "dce26c6b4cfb286510da4eecd2cffe6cdf430f33db9b5f77b460679bd49d13ae", "fdeaa134c8d7379d457175fd1a57d3fc", "50e9eee1ac528009e8cbcd356975881f957254b13f91d7c6662d10312052eb00", "2fa0df722a9fd3b64cb18fb2b3db55ff2267422757289413f8f657507412a64c" },
		{ AESContext::MODE_CBC_ENCRYPT, "fe8901fecd3ccd2ec5fdc7c7a0b50519c245b42d611a5ef9e90268d59f3edf33", "bd416cb3b9892228d8f1df575692e4d0", "8d3aa196ec3d7c9b5bb122e7fe77fb1295a6da75abe5d3a510194d3a8a4157d5c89d40619716619859da3ec9b247ced9", "608e82c7ab04007adb22e389a44797fed7de090c8c03ca8a2c5acd9e84df37fbc58ce8edb293e98f02b640d6d1d72464" },
		{ AESContext::MODE_ECB_ENCRYPT, "7a115bb832e0f6a6505e6cde7638ecb2", "", "75c39f2396a3a9ec7168e275c77b75d65643aa558a2c064d037921dacbcf454a537dcb43328c36b49e8a0c7ca61778dd352ca19fc72ec804e8b7246f711f7dd382cc8adc3e3e0ce049d9a7840371832e", "a3d21fbd7d6aaa730eb3334b118924c69364a47be4520373eb309b7c3da93edee8bd79cb599332625eb7527a8411f10c8d190a7c2a8f2b035ab6f6e46ba644a54aa9d80fbf00fd8cbab3dbb06cb4fe3f" },
		{ AESContext::MODE_ECB_ENCRYPT, "a15e3af7d60ca096578e6b76af57f4f368d38f8534209be1e08c4acff9d331ca", "", "ebab3ae28327a6bb87f6e03d74d88b9a3b0de8ad0458f3eba5d53d08e18088696181244c72390cb9840dbf285ef5e0ef22c38d7205347f09cab8e6af03010270074d8191b2749c7cdfb1f072a6301cef", "a1301f66d62d8d1c67b82e3f6283829515975bde95ee083df05b7cb8691423f48c06507c519698afa4c9ce1cdff40e4a1b28bc5a113a0f9979076f1022e885cb4175a039e515795707d3bc61306910fd" },
		{ AESContext::MODE_CBC_ENCRYPT, "7a115bb832e0f6a6505e6cde7638ecb2", "b0bda4e809554ceb0ed36c786870aa21", "75c39f2396a3a9ec7168e275c77b75d65643aa558a2c064d037921dacbcf454a537dcb43328c36b49e8a0c7ca61778dd352ca19fc72ec804e8b7246f711f7dd382cc8adc3e3e0ce049d9a7840371832e", "2199f248f5bdbb8737aea6c6e9a1f9848304d8d65a8ee707c9fcbd2f0a0b6e9446b8c47444a36398ce36e409e928e8eca380a2c164d6da0ef9d581a3a5fd77606c5c24f9ec9014bde6ddb5eb878315e8" },
		{ AESContext::MODE_CBC_ENCRYPT, "a15e3af7d60ca096578e6b76af57f4f368d38f8534209be1e08c4acff9d331ca", "b0bda4e809554ceb0ed36c786870aa21", "ebab3ae28327a6bb87f6e03d74d88b9a3b0de8ad0458f3eba5d53d08e18088696181244c72390cb9840dbf285ef5e0ef22c38d7205347f09cab8e6af03010270074d8191b2749c7cdfb1f072a6301cef", "5aa499374077345f1366e6b88a3f7ecfe56272afab6bcf7439c4a99746dada0972aba17f61fcf687409da0dfd604801bfdb6cd817ed89e42df4b39b2dfa0f709022c62ccbf622f2f29277491c5908582" },
	};
	Ref<AESContext> aes;
	aes.instantiate();
	for (const auto &c : cases) {
		SCOPED_TRACE(std::string(c.key) + " " + c.plain);
		ASSERT_EQ(aes->start(c.encrypt, hex_bytes(c.key), hex_bytes(c.iv)), OK);
		EXPECT_EQ(to_hex(aes->update(hex_bytes(c.plain))), c.cipher);
		aes->finish();
		ASSERT_EQ(aes->start(AESContext::Mode(c.encrypt + 1), hex_bytes(c.key), hex_bytes(c.iv)), OK);
		EXPECT_EQ(to_hex(aes->update(hex_bytes(c.cipher))), c.plain);
		aes->finish();
	}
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
