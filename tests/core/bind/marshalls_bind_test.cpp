#include "core/core_bind.h"

#include "core/math/color.h"
#include "core/math/vector3.h"

#include "tests/core/bind/bind_test_env.h"
#include "tests/test_utils.h"

#include <gtest/gtest.h>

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
