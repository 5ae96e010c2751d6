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
