#include "core/crypto/crypto_core.h"

#include "core/os/os.h"
#include "core/string/ustring.h"
#include "tests/core/object/object_test_env.h"
#include "tests/test_utils.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string hex_bytes(const char *p_hex) {
	std::string out;
	for (const char *c = p_hex; c[0] && c[1]; c += 2) {
		out += char(std::stoi(std::string(c, 2), nullptr, 16));
	}
	return out;
}

} // namespace

TEST(CryptoCore, Hello) {
	const uint8_t abc[] = { 'a', 'b', 'c' };
	EXPECT_EQ(CryptoCore::base64_encode_to_string(abc, 3), "YWJj");
}

TEST(CryptoCore, Base64) {
	const struct {
		std::string bytes;
		const char *text;
	} cases[] = {
		{ "", "" },
		{ "a", "YQ==" },
		{ "ab", "YWI=" },
		{ "abc", "YWJj" },
		{ "abcd", "YWJjZA==" },
		{ "abcde", "YWJjZGU=" },
		{ "abcdef", "YWJjZGVm" },
		{ std::string("\0\xff\x10", 3), "AP8Q" },
		{ "0123456789abcdef", "MDEyMzQ1Njc4OWFiY2RlZg==" },
		// Every digit once, in order.
		{ hex_bytes("00108310518720928b30d38f41149351559761969b71d79f8218a39259a7a29aabb2dbafc31cb3d35db7e39ebbf3dfbf"),
				"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/" },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.text);
		const uint8_t *src = reinterpret_cast<const uint8_t *>(c.bytes.data());
		EXPECT_EQ(CryptoCore::base64_encode_to_string(src, int(c.bytes.size())), c.text);

		uint8_t decoded[64] = {};
		size_t len = 99;
		ASSERT_EQ(CryptoCore::b64_decode(decoded, sizeof(decoded), &len, reinterpret_cast<const uint8_t *>(c.text), strlen(c.text)), OK);
		EXPECT_EQ(std::string(reinterpret_cast<const char *>(decoded), len), c.bytes);
	}

	// Malformed text, or bytes that do not fit, fail without a report of their own.
	ReportCapture capture;
	uint8_t small[2];
	size_t len = 0;
	for (const char *bad : { "Y!==", "YQ==YQ==", "====" }) {
		uint8_t out[8];
		EXPECT_NE(CryptoCore::b64_decode(out, sizeof(out), &len, reinterpret_cast<const uint8_t *>(bad), strlen(bad)), OK) << bad;
	}
	EXPECT_NE(CryptoCore::b64_decode(small, sizeof(small), &len, reinterpret_cast<const uint8_t *>("YWJj"), 4), OK);
	EXPECT_EQ(capture.count(), 0u);
}

// An operating system whose entropy source answers with a fixed byte, or fails.
class EntropyOS : public OS {
public:
	bool fail = false;
	int calls = 0;
	Error get_entropy(uint8_t *r_buffer, int p_bytes) override {
		calls++;
		if (fail) {
			return FAILED;
		}
		memset(r_buffer, 0x5a, size_t(p_bytes));
		return OK;
	}
};

TEST(CryptoCore, EntropyPoll) {
	ReportCapture capture;
	uint8_t buffer[64] = {};
	size_t written = 77;

	// No operating system yet: the source fails.
	EXPECT_EQ(CryptoCore::RandomGenerator::_entropy_poll(nullptr, buffer, sizeof(buffer), &written), -60);
	EXPECT_EQ(written, 0u);

	EntropyOS *os = memnew(EntropyOS);
	EXPECT_EQ(CryptoCore::RandomGenerator::_entropy_poll(nullptr, buffer, sizeof(buffer), &written), 0);
	EXPECT_EQ(written, sizeof(buffer));
	EXPECT_EQ(buffer[63], 0x5a);

	os->fail = true;
	capture.clear();
	written = 77;
	EXPECT_EQ(CryptoCore::RandomGenerator::_entropy_poll(nullptr, buffer, sizeof(buffer), &written), -60);
	EXPECT_EQ(written, 0u);
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.last_error(), "Condition \"err\" is true. Returning: -0x003C");
	EXPECT_EQ(capture.reports.back().function, "_entropy_poll");
	EXPECT_EQ(capture.reports.back().file, "core/crypto/crypto_core.cpp");
	memdelete(os);
}

TEST(CryptoCore, RandomGenerator) {
	EntropyOS *os = memnew(EntropyOS);
	{
		CryptoCore::RandomGenerator rng;
		ASSERT_EQ(rng.init(), OK);
		// The collector asked the operating system.
		EXPECT_GT(os->calls, 0);
		uint8_t a[32] = {}, b[32] = {};
		ASSERT_EQ(rng.get_random_bytes(a, sizeof(a)), OK);
		ASSERT_EQ(rng.get_random_bytes(b, sizeof(b)), OK);
		EXPECT_NE(memcmp(a, b, sizeof(a)), 0);
	}
	{
		// A failing strong source leaves the generator unseeded.
		os->fail = true;
		ReportCapture capture;
		CryptoCore::RandomGenerator rng;
		EXPECT_EQ(rng.init(), FAILED);
	}
	memdelete(os);
}

TEST(CryptoCore, AesCfbMatchesCbcFirstBlock) {
	// CFB-128's first block is the plaintext XOR the encrypted iv, which is CBC's first block
	// over a zero plaintext: one key schedule serves both.
	const uint8_t key[16] = { 1, 2, 3 };
	uint8_t iv[16] = { 9 }, iv_copy[16] = { 9 };
	const uint8_t zero[16] = {};
	uint8_t cfb[16], cbc[16];
	size_t offset = 0;
	CryptoCore::AESContext ctx;
	ASSERT_EQ(ctx.set_encode_key(key, 128), OK);
	ASSERT_EQ(ctx.encrypt_cfb(16, iv, &offset, zero, cfb), OK);
	ASSERT_EQ(ctx.encrypt_cbc(16, iv_copy, zero, cbc), OK);
	EXPECT_EQ(memcmp(cfb, cbc, 16), 0);
	// Key sizes the cipher does not know are refused.
	EXPECT_EQ(ctx.set_encode_key(key, 100), FAILED);
	EXPECT_EQ(ctx.set_decode_key(key, 100), FAILED);
}
