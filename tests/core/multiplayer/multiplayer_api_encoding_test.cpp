#include "core/multiplayer/multiplayer_api.h"

#include "core/math/color.h"
#include "core/math/vector2.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "test_utils.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

typedef std::vector<uint8_t> Bytes;

Bytes encode(const Variant &p_value) {
	int len = -1;
	EXPECT_EQ(MultiplayerAPI::encode_and_compress_variant(p_value, nullptr, len, false), OK);
	Bytes out(size_t(len), 0xEE);
	int written = -1;
	EXPECT_EQ(MultiplayerAPI::encode_and_compress_variant(p_value, out.data(), written, false), OK);
	EXPECT_EQ(written, len);
	return out;
}

Error decode(const Bytes &p_bytes, Variant &r_value, int *r_len = nullptr) {
	return MultiplayerAPI::decode_and_decompress_variant(r_value, p_bytes.data(), int(p_bytes.size()), r_len, false);
}

TEST(MultiplayerEncoding, HelloBoolRoundTrip) {
	EXPECT_EQ(encode(true), Bytes({ 0x81 }));
	Variant back;
	int len = 0;
	ASSERT_EQ(decode({ 0x81 }, back, &len), OK);
	EXPECT_EQ(back, Variant(true));
	EXPECT_EQ(len, 1);
}

TEST(MultiplayerEncoding, BoolsReadOnlyTheValueBit) {
	EXPECT_EQ(encode(false), Bytes({ 0x01 }));
	const struct {
		uint8_t header;
		bool value;
	} cases[] = { { 0x81, true }, { 0xA1, true }, { 0xE1, true }, { 0x01, false }, { 0x61, false } };
	for (const auto &c : cases) {
		Variant back;
		ASSERT_EQ(decode({ c.header }, back), OK);
		EXPECT_EQ(back, Variant(c.value)) << int(c.header);
	}
}

TEST(MultiplayerEncoding, IntegersTakeTheSmallestWidth) {
	const struct {
		int64_t value;
		Bytes bytes;
	} cases[] = {
		{ 0, { 0x02, 0x00 } },
		{ -1, { 0x02, 0xFF } },
		{ 127, { 0x02, 0x7F } },
		{ -128, { 0x02, 0x80 } },
		{ 128, { 0x22, 0x80, 0x00 } },
		{ -129, { 0x22, 0x7F, 0xFF } },
		{ 32767, { 0x22, 0xFF, 0x7F } },
		{ -32768, { 0x22, 0x00, 0x80 } },
		{ 32768, { 0x42, 0x00, 0x80, 0x00, 0x00 } },
		{ -32769, { 0x42, 0xFF, 0x7F, 0xFF, 0xFF } },
		{ 2147483647, { 0x42, 0xFF, 0xFF, 0xFF, 0x7F } },
		{ -2147483648LL, { 0x42, 0x00, 0x00, 0x00, 0x80 } },
		{ 2147483648LL, { 0x62, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00 } },
		{ -2147483649LL, { 0x62, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF } },
		{ INT64_MAX, { 0x62, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F } },
		{ INT64_MIN, { 0x62, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80 } },
	};
	for (const auto &c : cases) {
		EXPECT_EQ(encode(c.value), c.bytes) << c.value;
		Variant back;
		int len = 0;
		ASSERT_EQ(decode(c.bytes, back, &len), OK) << c.value;
		EXPECT_EQ(back, Variant(c.value));
		EXPECT_EQ(len, int(c.bytes.size()));
	}
	// Bit 7 of an int header is not looked at; bytes after the value are not read.
	Variant back;
	int len = 0;
	ASSERT_EQ(decode({ 0x82, 0x05, 0x99 }, back, &len), OK);
	EXPECT_EQ(back, Variant(5));
	EXPECT_EQ(len, 2);
}

TEST(MultiplayerEncoding, OtherValuesTravelInTheGeneralForm) {
	Dictionary dict;
	dict["k"] = Array();
	Array nested;
	nested.push_back(1);
	nested.push_back("two");
	dict[3] = nested;
	const Variant values[] = { Variant(), 1.5, "text", Vector2(1, 2), nested, dict, PackedByteArray(), StringName("name") };
	for (const Variant &v : values) {
		Bytes bytes = encode(v);
		ASSERT_FALSE(bytes.empty());
		EXPECT_EQ(bytes[0], uint8_t(v.get_type())) << Variant::get_type_name(v.get_type()).utf8().get_data();
		Variant back;
		int len = 0;
		ASSERT_EQ(decode(bytes, back, &len), OK);
		EXPECT_EQ(back, v);
		EXPECT_EQ(len, int(bytes.size()));
	}
	EXPECT_EQ(encode("text")[0], 0x04);
	EXPECT_EQ(encode(1.5)[0], 0x03);
}

TEST(MultiplayerEncoding, ListsConcatenateAndRawBytesGoBare) {
	const Variant a = 1, b = true, c = "x";
	const Variant *three[] = { &a, &b, &c };
	int len = 0;
	ASSERT_EQ(MultiplayerAPI::encode_and_compress_variants(three, 3, nullptr, len), OK);
	Bytes out(static_cast<size_t>(len), 0);
	ASSERT_EQ(MultiplayerAPI::encode_and_compress_variants(three, 3, out.data(), len), OK);
	Bytes expected = { 0x02, 0x01, 0x81 };
	Bytes tail = encode(c);
	expected.insert(expected.end(), tail.begin(), tail.end());
	EXPECT_EQ(out, expected);

	Vector<Variant> values;
	values.resize(3);
	int read = 0;
	ASSERT_EQ(MultiplayerAPI::decode_and_decompress_variants(values, out.data(), len, read), OK);
	EXPECT_EQ(read, len);
	EXPECT_EQ(values[0], a);
	EXPECT_EQ(values[1], b);
	EXPECT_EQ(values[2], c);

	PackedByteArray pba;
	pba.push_back(7);
	pba.push_back(8);
	const Variant raw = pba;
	const Variant *one[] = { &raw };
	bool is_raw = false;
	uint8_t buf[16] = {};
	ASSERT_EQ(MultiplayerAPI::encode_and_compress_variants(one, 1, buf, len, &is_raw), OK);
	EXPECT_TRUE(is_raw);
	EXPECT_EQ(Bytes(buf, buf + len), Bytes({ 7, 8 }));
	ASSERT_EQ(MultiplayerAPI::encode_and_compress_variants(one, 1, buf, len), OK);
	EXPECT_EQ(Bytes(buf, buf + len), encode(raw));

	const Variant *just_int[] = { &a };
	ASSERT_EQ(MultiplayerAPI::encode_and_compress_variants(just_int, 1, buf, len, &is_raw), OK);
	EXPECT_FALSE(is_raw);
	EXPECT_EQ(len, 2);

	is_raw = false;
	ASSERT_EQ(MultiplayerAPI::encode_and_compress_variants(nullptr, 0, nullptr, len, &is_raw), OK);
	EXPECT_TRUE(is_raw);
	EXPECT_EQ(len, 0);

	Vector<Variant> single;
	single.resize(1);
	ASSERT_EQ(MultiplayerAPI::decode_and_decompress_variants(single, buf, 2, read, true), OK);
	EXPECT_EQ(read, 2);
	EXPECT_EQ(single[0].get_type(), Variant::PACKED_BYTE_ARRAY);
	Vector<Variant> none;
	EXPECT_EQ(MultiplayerAPI::decode_and_decompress_variants(none, buf, 2, read, true), OK);
	EXPECT_EQ(read, 0);
}

TEST(MultiplayerEncoding, UnrepresentableTypesAreRefused) {
	ReportCapture capture;
	const Variant colors = PackedColorArray();
	int len = 7;
	uint8_t buf[4] = { 0xAA, 0xAA, 0xAA, 0xAA };
	EXPECT_EQ(MultiplayerAPI::encode_and_compress_variant(colors, buf, len, false), ERR_INVALID_PARAMETER);
	EXPECT_EQ(len, 0);
	EXPECT_EQ(buf[0], 0xAA);
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.last_error(), "Condition \"type > VARIANT_META_TYPE_MASK\" is true. Returning: ERR_INVALID_PARAMETER");
	EXPECT_EQ(capture.reports[0].function, "encode_and_compress_variant");

	// A list with a refused value fails whole, so no packet goes out with a value missing.
	const Variant a = 1;
	const Variant *list[] = { &a, &colors };
	EXPECT_EQ(MultiplayerAPI::encode_and_compress_variants(list, 2, nullptr, len), ERR_INVALID_PARAMETER);
	EXPECT_EQ(len, 0);
}

TEST(MultiplayerEncoding, TruncatedInputIsRefusedWithItsCondition) {
	const struct {
		Bytes bytes;
		const char *error;
	} cases[] = {
		{ {}, "Condition \"len < 1\" is true. Returning: ERR_INVALID_DATA" },
		{ { 0x02 }, "Condition \"len < 1\" is true. Returning: ERR_INVALID_DATA" },
		{ { 0x22, 0x80 }, "Condition \"len < 2\" is true. Returning: ERR_INVALID_DATA" },
		{ { 0x42, 0x00, 0x00, 0x00 }, "Condition \"len < 4\" is true. Returning: ERR_INVALID_DATA" },
		{ { 0x62, 0, 0, 0, 0, 0, 0, 0 }, "Condition \"len < 8\" is true. Returning: ERR_INVALID_DATA" },
	};
	for (const auto &c : cases) {
		ReportCapture capture;
		Variant value = "kept";
		int len = 0;
		EXPECT_EQ(decode(c.bytes, value, &len), ERR_INVALID_DATA);
		EXPECT_EQ(value, Variant("kept"));
		ASSERT_EQ(capture.count(), 1u);
		EXPECT_EQ(capture.last_error(), c.error);
		EXPECT_EQ(capture.reports[0].function, "decode_and_decompress_variant");
	}
	// A general record cut short is the general decoder's refusal.
	Bytes text = encode("a longer text");
	text.resize(text.size() - 3);
	ReportCapture capture;
	Variant value;
	EXPECT_NE(decode(text, value), OK);
	EXPECT_EQ(value, Variant());
}

TEST(MultiplayerEncoding, ValueListRefusals) {
	uint8_t two_ints[] = { 0x02, 0x01, 0x02, 0x02 };
	Vector<Variant> values;
	values.resize(2);
	int read = -1;
	{
		ReportCapture capture;
		EXPECT_EQ(MultiplayerAPI::decode_and_decompress_variants(values, two_ints, 4, read, true), ERR_INVALID_DATA);
		EXPECT_EQ(capture.last_error(), "Condition \"p_raw && argc != 1\" is true. Returning: ERR_INVALID_DATA");
	}
	values.resize(3);
	{
		ReportCapture capture;
		EXPECT_EQ(MultiplayerAPI::decode_and_decompress_variants(values, two_ints, 4, read), ERR_INVALID_DATA);
		ASSERT_EQ(capture.count(), 1u);
		EXPECT_EQ(capture.last_error(), "Condition \"r_len >= p_len\" is true. Returning: ERR_INVALID_DATA");
		EXPECT_EQ(capture.reports[0].message, "Invalid packet received. Size too small.");
		EXPECT_EQ(values[0], Variant(1));
		EXPECT_EQ(values[1], Variant(2));
	}
	{
		uint8_t cut[] = { 0x02, 0x01, 0x22, 0x00 };
		ReportCapture capture;
		EXPECT_EQ(MultiplayerAPI::decode_and_decompress_variants(values, cut, 4, read), ERR_INVALID_DATA);
		ASSERT_EQ(capture.count(), 2u);
		EXPECT_EQ(capture.reports[1].error, "Condition \"err != OK\" is true. Returning: err");
		EXPECT_EQ(capture.reports[1].message, "Invalid packet received. Unable to decode state variable.");
	}
}

} // namespace

// A peer's data becomes an object only when the API allows object decoding.
TEST(MultiplayerEncoding, ObjectsNeedTheAPIsPermission) {
	Ref<MultiplayerAPI> sent;
	sent.instantiate();
	sent->set_root_path(NodePath("/root/level"));
	int len = -1;
	ASSERT_EQ(MultiplayerAPI::encode_and_compress_variant(Variant(sent.ptr()), nullptr, len, true), OK);
	Bytes bytes(size_t(len), 0);
	ASSERT_EQ(MultiplayerAPI::encode_and_compress_variant(Variant(sent.ptr()), bytes.data(), len, true), OK);

	Vector<Variant> values;
	values.resize(1);
	int read = -1;
	{
		ReportCapture capture;
		EXPECT_EQ(MultiplayerAPI::decode_and_decompress_variants(values, bytes.data(), len, read, false, false), ERR_UNAUTHORIZED);
		ASSERT_GE(capture.count(), 1u);
		EXPECT_EQ(capture.reports[0].error, "Condition \"!p_allow_objects\" is true. Returning: ERR_UNAUTHORIZED");
		EXPECT_EQ(values[0].get_type(), Variant::NIL);
	}

	ASSERT_EQ(MultiplayerAPI::decode_and_decompress_variants(values, bytes.data(), len, read, false, true), OK);
	Ref<MultiplayerAPI> received = Object::cast_to<MultiplayerAPI>(values[0].get_validated_object());
	ASSERT_TRUE(received.is_valid());
	EXPECT_NE(received, sent);
	EXPECT_EQ(received->get_root_path(), NodePath("/root/level"));
}
