#include "core/core_bind.h"

#include "core/math/color.h"
#include "core/math/vector3.h"

#include "tests/core/bind/bind_test_env.h"
#include "tests/test_utils.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using core_bind::Marshalls;

class MarshallsBindTest : public testing::Test {
protected:
	ReportCapture reports;
	Marshalls *m = nullptr;

	void SetUp() override { m = memnew(Marshalls); }
	void TearDown() override { memdelete(m); }
};

TEST_F(MarshallsBindTest, Hello) {
	EXPECT_EQ(Marshalls::get_singleton(), m);
	PackedByteArray bytes;
	bytes.push_back(1);
	bytes.push_back(2);
	bytes.push_back(3);
	EXPECT_EQ(String(m->call("raw_to_base64", bytes)), "AQID");
	EXPECT_EQ(PackedByteArray(m->call("base64_to_raw", "AQID")), bytes);
	EXPECT_TRUE(reports.reports.empty());
}

TEST_F(MarshallsBindTest, RoundTrips) {
	const char *texts[] = { "a", "ab", "abc", "héllo wörld", "日本語" };
	for (const char *t : texts) {
		SCOPED_TRACE(t);
		const String text = String::from_utf8(t);
		EXPECT_EQ(m->base64_to_utf8(m->utf8_to_base64(text)), text);
	}
	EXPECT_EQ(m->utf8_to_base64("abc"), "YWJj");
	EXPECT_EQ(m->utf8_to_base64("ab"), "YWI=");

	const Variant values[] = { 42, 2.5, "text", Vector3(1, 2, 3), Color(1, 0, 0) };
	for (const Variant &v : values) {
		EXPECT_EQ(m->base64_to_variant(m->variant_to_base64(v)), v);
	}
	EXPECT_TRUE(reports.reports.empty());

	// Text stops at the first zero byte.
	PackedByteArray raw;
	for (char c : std::string("abc\0def", 7)) {
		raw.push_back(uint8_t(c));
	}
	EXPECT_EQ(m->base64_to_utf8(m->raw_to_base64(raw)), "abc");
}

// Random bytes (hexadecimal) and their Base64 text as coreutils' base64 -w0 writes it.
TEST_F(MarshallsBindTest, Base64AgreesWithCoreutils) {
	struct Case {
		const char *hex;
		const char *base64;
	};
	const Case cases[] = {
		{ "ac", "rA==" },
		{ "844c", "hEw=" },
		{ "bbbcab", "u7yr" },
		{ "08769b3f", "CHabPw==" },
		{ "19d0b7992b", "GdC3mSs=" },
		{ "5d3f0f67a701", "XT8PZ6cB" },
		{ "78999ad4cd6bec", "eJma1M1r7A==" },
		{ "bfd37e1c84bd8ec1746f4ddb1cc00fa8", "v9N+HIS9jsF0b03bHMAPqA==" },
		{ "cfb930d4e1a91e3b5c1f94a66a05ab08797fb8beda174a26818605e887452c", "z7kw1OGpHjtcH5SmagWrCHl/uL7aF0omgYYF6IdFLA==" },
		{ "7aa0b2e0efc01827937150fcd25f5e911d1ae4ab24c0bed4329301b862556fa5", "eqCy4O/AGCeTcVD80l9ekR0a5KskwL7UMpMBuGJVb6U=" },
		{ "4bd026b1a2d98d2815d3f398987dd4532d9b9b7158dec4be62d8ec0d7e0336ba44", "S9AmsaLZjSgV0/OYmH3UUy2bm3FY3sS+YtjsDX4DNrpE" },
		{ "a1b079e8da0b1f37e05e0e108e1bd6916700e5915e5d82c215543203ab4c9235a7febdb081bf6f47c8b3508905f7a2cc237ccddd87949155ef", "obB56NoLHzfgXg4QjhvWkWcA5ZFeXYLCFVQyA6tMkjWn/r2wgb9vR8izUIkF96LMI3zN3YeUkVXv" },
		{ "f7ecb7a59e053d24015603d6049ace5b8a982e540f3ee71826b44476f2a34826fd9635cfe4acfa26fef3b9fd30ed03b367ec9cafb1a34f55ede6", "9+y3pZ4FPSQBVgPWBJrOW4qYLlQPPucYJrREdvKjSCb9ljXP5Kz6Jv7zuf0w7QOzZ+ycr7GjT1Xt5g==" },
		{ "61e3b3c55778f545589704694f15ea13f50a3e71826004caf62d98afe23f6a5a6c3ddc83bc61d4a6205ca2433bae80446ce4be3f18e472eba84862", "YeOzxVd49UVYlwRpTxXqE/UKPnGCYATK9i2Yr+I/alpsPdyDvGHUpiBcokM7roBEbOS+PxjkcuuoSGI=" },
		{ "86cd614f1440c8e990d7aa27011fe30fc60cde10a101d4ce080bfd00e1701ba07e1443ad1965ef8b1fc812a5a6d82e3563da3d18d4eefa0eb898d8259f923919", "hs1hTxRAyOmQ16onAR/jD8YM3hChAdTOCAv9AOFwG6B+FEOtGWXvix/IEqWm2C41Y9o9GNTu+g64mNgln5I5GQ==" },
		{ "3846b76850afbe3ea9d1f63922bc13cdc38df4aa61530ab3d7f46a569a3ed81bb86912b34bbb157d18b82ef23aa491fa878e9de2e4a5ff7976eee60b9eaf40499067e407ecd371a1f3c0efaea98460dacb3efb3c4d654b8d4196a08c4353dc18f677c83f", "OEa3aFCvvj6p0fY5IrwTzcON9KphUwqz1/RqVpo+2Bu4aRKzS7sVfRi4LvI6pJH6h46d4uSl/3l27uYLnq9ASZBn5Afs03Gh88DvrqmEYNrLPvs8TWVLjUGWoIxDU9wY9nfIPw==" },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.base64);
		PackedByteArray bytes;
		for (const char *p = c.hex; *p; p += 2) {
			bytes.push_back(uint8_t(std::stoi(std::string(p, 2), nullptr, 16)));
		}
		EXPECT_EQ(m->raw_to_base64(bytes), String(c.base64));
		EXPECT_EQ(m->base64_to_raw(c.base64), bytes);
	}
	EXPECT_TRUE(reports.reports.empty());
}

TEST_F(MarshallsBindTest, EmptyInputs) {
	EXPECT_TRUE(m->base64_to_raw("").is_empty());
	EXPECT_TRUE(reports.reports.empty());

	EXPECT_EQ(m->raw_to_base64(PackedByteArray()), "");
	EXPECT_EQ(m->utf8_to_base64(""), "");
	ASSERT_EQ(reports.count(), 2u);
	EXPECT_EQ(reports.reports[0].error, "Condition \"ret.is_empty()\" is true. Returning: ret");
	EXPECT_EQ(reports.reports[0].function, "raw_to_base64");

	reports.clear();
	EXPECT_EQ(m->base64_to_variant(""), Variant());
	ASSERT_GE(reports.count(), 1u);
	EXPECT_EQ(reports.last_error(), "Condition \"err != OK\" is true. Returning: Variant()");
	EXPECT_EQ(reports.reports.back().message, "Error when trying to decode Variant.");
}

TEST_F(MarshallsBindTest, BadBase64) {
	struct Case {
		const char *input;
	} cases[] = { { "A!ID" }, { "AQI" }, { "AQ=D" }, { "####" } };
	for (const Case &c : cases) {
		SCOPED_TRACE(c.input);
		reports.clear();
		EXPECT_TRUE(m->base64_to_raw(c.input).is_empty());
		ASSERT_EQ(reports.count(), 1u);
		EXPECT_EQ(reports.last_error(), "Condition \"CryptoCore::b64_decode(&w[0], buf.size(), &arr_len, (unsigned char *)cstr.get_data(), strlen) != OK\" is true. Returning: Vector<uint8_t>()");
	}
	reports.clear();
	EXPECT_EQ(m->base64_to_utf8("@@@@"), "");
	EXPECT_EQ(m->base64_to_variant("@@@@"), Variant());
	ASSERT_EQ(reports.count(), 2u);
	EXPECT_EQ(reports.reports[0].error, "Condition \"CryptoCore::b64_decode(&w[0], buf.size(), &len, (unsigned char *)cstr.get_data(), strlen) != OK\" is true. Returning: String()");
	EXPECT_EQ(reports.reports[1].error, "Condition \"CryptoCore::b64_decode(&w[0], buf.size(), &len, (unsigned char *)cstr.get_data(), strlen) != OK\" is true. Returning: Variant()");
}

TEST_F(MarshallsBindTest, ObjectsNeedBothFlags) {
	ClassDB::register_class<RefCounted>();
	Ref<RefCounted> object;
	object.instantiate();
	const Variant value = object.ptr();
	const String without = m->variant_to_base64(value);
	const String with = m->variant_to_base64(value, true);
	EXPECT_NE(without, with);
	reports.clear();
	EXPECT_EQ(m->base64_to_variant(with, false), Variant());
	EXPECT_FALSE(reports.reports.empty());
	const Variant back = m->base64_to_variant(with, true);
	ASSERT_EQ(back.get_type(), Variant::OBJECT);
	Object *decoded = back;
	ASSERT_NE(decoded, nullptr);
	EXPECT_EQ(decoded->get_class(), "RefCounted");
}

} // namespace
