#include "core/crypto/hashing_context.h"

#include "tests/core/crypto/crypto_test_utils.h"
#include "tests/core/object/object_test_env.h"
#include "tests/test_utils.h"

#include <gtest/gtest.h>

TEST(HashingContext, Hello) {
	Ref<HashingContext> ctx;
	ctx.instantiate();
	ASSERT_EQ(ctx->start(HashingContext::HASH_SHA256), OK);
	ASSERT_EQ(ctx->update(text_bytes("abc")), OK);
	EXPECT_EQ(to_hex(ctx->finish()), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

// Known answers (RFC 1321, FIPS 180 examples), each fed whole and in uneven pieces.
TEST(HashingContext, KnownAnswers) {
	const std::string two_blocks = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
	const struct {
		HashingContext::HashType type;
		std::string message;
		std::string digest;
	} cases[] = {
		{ HashingContext::HASH_MD5, "", "d41d8cd98f00b204e9800998ecf8427e" },
		{ HashingContext::HASH_MD5, "abc", "900150983cd24fb0d6963f7d28e17f72" },
		{ HashingContext::HASH_MD5, two_blocks, "8215ef0796a20bcaaae116d3876c664a" },
		{ HashingContext::HASH_SHA1, "", "da39a3ee5e6b4b0d3255bfef95601890afd80709" },
		{ HashingContext::HASH_SHA1, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d" },
		{ HashingContext::HASH_SHA1, two_blocks, "84983e441c3bd26ebaae4aa1f95129e5e54670f1" },
		{ HashingContext::HASH_SHA256, "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855" },
		{ HashingContext::HASH_SHA256, "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad" },
		{ HashingContext::HASH_SHA256, two_blocks, "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1" },
	};
	Ref<HashingContext> ctx;
	ctx.instantiate();
	for (const auto &c : cases) {
		SCOPED_TRACE(c.message + " type " + std::to_string(c.type));
		// One context runs every digest: finish returns it to idle.
		ASSERT_EQ(ctx->start(c.type), OK);
		if (!c.message.empty()) {
			ASSERT_EQ(ctx->update(text_bytes(c.message)), OK);
		}
		EXPECT_EQ(to_hex(ctx->finish()), c.digest);

		ASSERT_EQ(ctx->start(c.type), OK);
		for (size_t at = 0; at < c.message.size(); at += 7) {
			ASSERT_EQ(ctx->update(text_bytes(c.message.substr(at, 7))), OK);
		}
		EXPECT_EQ(to_hex(ctx->finish()), c.digest);
	}
}

// Lengths around the padding boundaries (55/56 bytes fit or spill the length field, 64 is one
// block); bytes i*31+7; digests from `openssl dgst`. Fed whole, then in pieces of 13.
TEST(HashingContext, AgreesWithOpenssl) {
	const struct {
		int length;
		const char *md5;
		const char *sha1;
		const char *sha256;
	} cases[] = {
		{ 1, "89e74e640b8c46257a29de0616794d5d", "5d1be7e9dda1ee8896be5b7e34a85ee16452a7b4", "ca358758f6d27e6cf45272937977a748fd88391db679ceda7dc7bf1f005ee879" },
		{ 55, "c9e512626618c9980ef21a96597af94c", "749bbefb28edc4638b28b2b9a9e03ab9a4032b90", "8aa994584139d128848eeebc4e815639ba5ab6e6e39574195a63ac4f14f7c43b" },
		{ 56, "ecde7caa08e9f5657c863df107cac60a", "a5b6e9c29d201c774753ff8e7fb64931656f5e63", "ad574708f75c044c9b85de64cb568ee7711ff4f36448c6242f053ba8f6cc2b63" },
		{ 63, "2f0301069e1c40af7f6c8f843b1b13f2", "d1a454409359fc372b4d22b3cea6488d6ba1be00", "280ed3e8ff1df845b2e7dfe6ac6cee817bef20e783cc65abc41b818b4d2fe076" },
		{ 64, "b6bf87c24b1bc334e2541387a92b981b", "39a0d8b645ad85f1f976731ed112ac9455e28b78", "c6ab9724ade5b6a7a1edfffb12f3aa9181351355af8fd08c919952ad211339dd" },
		{ 65, "f168246f08b6134d66bd2a10343fa9f1", "d0c96e18890114a14716e9686528d2e3fdba8d9e", "788367c73c7ddf4c53f65e68cc0d943e6227ab55b0e78ba63ace822b1c6301c0" },
		{ 1000, "2b1e78d5765de9e10495a01412a1cf22", "414475341017ec91703435a6f290324818f983e9", "5097e7d587352f5097062ae679f37bda5802d9f875aba14c8cb4d1a188ada179" },
	};
	Ref<HashingContext> ctx;
	ctx.instantiate();
	for (const auto &c : cases) {
		PackedByteArray data;
		for (int i = 0; i < c.length; i++) {
			data.push_back(uint8_t(i * 31 + 7));
		}
		const std::pair<HashingContext::HashType, const char *> digests[] = {
			{ HashingContext::HASH_MD5, c.md5 }, { HashingContext::HASH_SHA1, c.sha1 }, { HashingContext::HASH_SHA256, c.sha256 }
		};
		for (const auto &d : digests) {
			SCOPED_TRACE("length " + std::to_string(c.length) + " type " + std::to_string(d.first));
			ASSERT_EQ(ctx->start(d.first), OK);
			ASSERT_EQ(ctx->update(data), OK);
			EXPECT_EQ(to_hex(ctx->finish()), d.second);
			ASSERT_EQ(ctx->start(d.first), OK);
			for (int at = 0; at < c.length; at += 13) {
				ASSERT_EQ(ctx->update(data.slice(at, MIN(at + 13, c.length))), OK);
			}
			EXPECT_EQ(to_hex(ctx->finish()), d.second);
		}
	}
}

TEST(HashingContext, StateErrors) {
	ReportCapture capture;
	Ref<HashingContext> ctx;
	ctx.instantiate();

	// Nothing started.
	EXPECT_EQ(ctx->update(text_bytes("x")), ERR_UNCONFIGURED);
	EXPECT_EQ(capture.last_error(), "Condition \"ctx == nullptr\" is true. Returning: ERR_UNCONFIGURED");
	EXPECT_TRUE(ctx->finish().is_empty());
	EXPECT_EQ(capture.last_error(), "Condition \"ctx == nullptr\" is true. Returning: PackedByteArray()");

	// A second start and an empty chunk leave the running digest alone.
	ASSERT_EQ(ctx->start(HashingContext::HASH_MD5), OK);
	ASSERT_EQ(ctx->update(text_bytes("ab")), OK);
	EXPECT_EQ(ctx->start(HashingContext::HASH_SHA1), ERR_ALREADY_IN_USE);
	EXPECT_EQ(capture.last_error(), "Condition \"ctx != nullptr\" is true. Returning: ERR_ALREADY_IN_USE");
	EXPECT_EQ(ctx->update(PackedByteArray()), FAILED);
	EXPECT_EQ(capture.last_error(), "Condition \"len == 0\" is true. Returning: FAILED");
	ASSERT_EQ(ctx->update(text_bytes("c")), OK);
	EXPECT_EQ(to_hex(ctx->finish()), "900150983cd24fb0d6963f7d28e17f72");

	// Finished: idle again, and a second finish reports.
	EXPECT_EQ(ctx->update(text_bytes("x")), ERR_UNCONFIGURED);
	EXPECT_TRUE(ctx->finish().is_empty());

	// Unknown types start nothing.
	for (int bad : { 3, -1, 1000 }) {
		capture.clear();
		EXPECT_EQ(ctx->start(HashingContext::HashType(bad)), ERR_UNAVAILABLE);
		EXPECT_EQ(capture.last_error(), "Condition \"ctx == nullptr\" is true. Returning: ERR_UNAVAILABLE");
		EXPECT_EQ(ctx->update(text_bytes("x")), ERR_UNCONFIGURED);
		EXPECT_TRUE(ctx->finish().is_empty());
	}
	for (const CapturedReport &r : capture.reports) {
		EXPECT_EQ(r.file, "core/crypto/hashing_context.cpp");
	}

	// Destroying a running context releases its state (the leak check sees it).
	ASSERT_EQ(ctx->start(HashingContext::HASH_SHA256), OK);
	ctx.unref();
}

TEST(HashingContext, Bindings) {
	ClassDB::register_class<HashingContext>();
	expect_methods("HashingContext", { { "start", { "type" } }, { "update", { "chunk" } }, { "finish", {} } });
	expect_constants("HashingContext", "HashType", { "HASH_MD5", "HASH_SHA1", "HASH_SHA256" });

	// A script drives it by name.
	Object *obj = ClassDB::instantiate("HashingContext");
	ASSERT_NE(obj, nullptr);
	Ref<HashingContext> ctx(Object::cast_to<HashingContext>(obj));
	EXPECT_EQ(int(ctx->call("start", HashingContext::HASH_SHA1)), int(OK));
	EXPECT_EQ(int(ctx->call("update", text_bytes("abc"))), int(OK));
	EXPECT_EQ(to_hex(ctx->call("finish")), "a9993e364706816aba3e25717850c26c9cd0d89d");
}
