#include "core/io/marshalls.h"

#include "core/math/aabb.h"
#include "core/math/basis.h"
#include "core/math/color.h"
#include "core/math/plane.h"
#include "core/math/quaternion.h"
#include "core/math/rect2.h"
#include "core/math/rect2i.h"
#include "core/math/transform_2d.h"
#include "core/math/transform_3d.h"
#include "core/math/vector2.h"
#include "core/math/vector2i.h"
#include "core/math/vector3.h"
#include "core/math/vector3i.h"
#include "core/string/node_path.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"

#include "test_utils.h"
#include "tests/core/object/object_test_env.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

typedef std::vector<uint8_t> Bytes;

// Both passes: the sizing pass and the filling pass must agree on the length.
Bytes encode(const Variant &p_value, bool p_full_objects = false) {
	int size = -1;
	EXPECT_EQ(encode_variant(p_value, nullptr, size, p_full_objects), OK);
	Bytes out(size_t(std::max(size, 0)));
	int written = -1;
	EXPECT_EQ(encode_variant(p_value, out.data(), written, p_full_objects), OK);
	EXPECT_EQ(written, size);
	return out;
}

// Decodes from a heap block of exactly p_len bytes, so a read past the end trips the sanitizer.
Error decode(const uint8_t *p_data, int p_len, Variant &r_value, int *r_len = nullptr, bool p_allow_objects = false) {
	std::unique_ptr<uint8_t[]> exact(new uint8_t[size_t(std::max(p_len, 1))]);
	if (p_len > 0) {
		memcpy(exact.get(), p_data, size_t(p_len));
	}
	return decode_variant(r_value, exact.get(), p_len, r_len, p_allow_objects);
}

Error decode(const Bytes &p_bytes, Variant &r_value, int *r_len = nullptr) {
	return decode(p_bytes.data(), int(p_bytes.size()), r_value, r_len);
}

// "02000000 ff" style: hex digits, blanks ignored.
Bytes hex(const char *p_text) {
	Bytes out;
	int nibble = -1;
	for (const char *c = p_text; *c; c++) {
		if (*c == ' ') {
			continue;
		}
		const int v = std::stoi(std::string(1, *c), nullptr, 16);
		if (nibble < 0) {
			nibble = v;
		} else {
			out.push_back(uint8_t(nibble * 16 + v));
			nibble = -1;
		}
	}
	return out;
}

std::string to_hex(const Bytes &p_bytes) {
	std::string out;
	char b[3];
	for (size_t i = 0; i < p_bytes.size(); i++) {
		if (i && i % 4 == 0) {
			out += ' ';
		}
		snprintf(b, sizeof(b), "%02x", p_bytes[i]);
		out += b;
	}
	return out;
}

Array array_of(std::initializer_list<Variant> p_values) {
	Array a;
	for (const Variant &v : p_values) {
		a.push_back(v);
	}
	return a;
}

template <typename T>
Vector<T> vector_of(std::initializer_list<T> p_values) {
	Vector<T> v;
	for (const T &e : p_values) {
		v.push_back(e);
	}
	return v;
}

// One value of every type the encoding carries without objects.
std::vector<Variant> sample_values() {
	Dictionary d;
	d["key"] = 1;
	d[2.5] = array_of({ "nested", Vector2i(1, -2) });
	Transform2D t2;
	t2.columns[0] = Vector2(1, 2);
	t2.columns[1] = Vector2(3, 4);
	t2.columns[2] = Vector2(5, 6);
	Basis b;
	b.rows[0] = Vector3(1, 2, 3);
	b.rows[1] = Vector3(4, 5, 6);
	b.rows[2] = Vector3(7, 8, 9);
	Transform3D t3;
	t3.basis = b;
	t3.origin = Vector3(10, 11, 12);
	return {
		Variant(),
		true,
		false,
		int64_t(-7),
		int64_t(1) << 40,
		0.5,
		0.1,
		-std::numeric_limits<double>::infinity(),
		"",
		"héllo wörld ✓",
		Vector2(1.5, -2),
		Vector2i(3, -4),
		Rect2(1, 2, 3, 4),
		Rect2i(-1, -2, 3, 4),
		Vector3(1, 2, 3),
		Vector3i(-1, 0, 1),
		t2,
		Plane(0, 1, 0, 5),
		Quaternion(0.5, 0.5, 0.5, 0.5),
		::AABB(Vector3(1, 2, 3), Vector3(4, 5, 6)),
		b,
		t3,
		Color(0.25, 0.5, 0.75, 1),
		StringName("a_name"),
		NodePath("/root/node:sub:name"),
		NodePath("relative"),
		NodePath(),
		::RID::from_uint64(0x0102030405060708),
		Callable(),
		Signal(ObjectID(uint64_t(77)), StringName("pressed")),
		d,
		Dictionary(),
		array_of({ 1, "two", array_of({ 3.0, Variant() }) }),
		Array(),
		vector_of<uint8_t>({ 1, 2, 3, 4 }),
		PackedByteArray(),
		vector_of<int32_t>({ -1, 0, 2147483647 }),
		vector_of<int64_t>({ -1, int64_t(1) << 62 }),
		vector_of<float>({ 0.5f, -1.25f }),
		vector_of<double>({ 0.1, -1e300 }),
		vector_of<String>({ "abc", "", "four", "ünï" }),
		vector_of<Vector2>({ Vector2(1, 2), Vector2(-3, 4) }),
		vector_of<Vector3>({ Vector3(1, 2, 3) }),
		vector_of<Color>({ Color(1, 0, 0, 1), Color(0, 0, 1, 0.5) }),
	};
}

} // namespace

TEST(Marshalls, Hello) {
	const Bytes bytes = encode(42);
	EXPECT_EQ(to_hex(bytes), "02000000 2a000000");

	Variant back;
	int used = 0;
	ASSERT_EQ(decode(bytes, back, &used), OK);
	EXPECT_EQ(back, Variant(42));
	EXPECT_EQ(used, 8);
}

TEST(Marshalls, EveryTypeRoundTrips) {
	for (const Variant &value : sample_values()) {
		SCOPED_TRACE(std::string("type ") + Variant::get_type_name(value.get_type()).utf8().get_data());
		const Bytes bytes = encode(value);
		EXPECT_EQ(bytes.size() % 4, 0u);

		Variant back;
		int used = 0;
		ASSERT_EQ(decode(bytes, back, &used), OK);
		EXPECT_EQ(used, int(bytes.size()));
		EXPECT_EQ(back.get_type(), value.get_type());
		EXPECT_EQ(encode(back), bytes);
		if (value.get_type() != Variant::CALLABLE) {
			EXPECT_TRUE(back == value);
		}
	}
}

TEST(Marshalls, NanTravelsWide) {
	const Bytes bytes = encode(std::numeric_limits<double>::quiet_NaN());
	ASSERT_EQ(bytes.size(), 12u);
	EXPECT_EQ(to_hex(bytes).substr(0, 8), "03000100");
	Variant back;
	ASSERT_EQ(decode(bytes, back), OK);
	EXPECT_TRUE(std::isnan(double(back)));
}

TEST(Marshalls, ByteExactEncodings) {
	struct Case {
		Variant value;
		const char *bytes;
	};
	const Case cases[] = {
		{ Variant(), "00000000" },
		{ true, "01000000 01000000" },
		{ int64_t(2147483647), "02000000 ffffff7f" },
		{ int64_t(2147483648), "02000100 00000080 00000000" },
		{ int64_t(-2147483648LL), "02000000 00000080" },
		{ int64_t(-2147483649LL), "02000100 ffffff7f ffffffff" },
		{ 0.5, "03000000 0000003f" },
		{ 0.1, "03000100 9a999999 9999b93f" },
		{ std::numeric_limits<double>::infinity(), "03000000 0000807f" },
		{ "abc", "04000000 03000000 61626300" },
		{ "", "04000000 00000000" },
		{ "abcd", "04000000 04000000 61626364" },
		{ String::from_utf8("é"), "04000000 02000000 c3a90000" },
		{ String::from_utf8("a✓"), "04000000 04000000 61e29c93" },
		{ String::from_utf8("😀!"), "04000000 05000000 f09f9880 21000000" },
		{ Vector2(1, 2), "05000000 0000803f 00000040" },
		{ Vector2i(1, -1), "06000000 01000000 ffffffff" },
		{ Color(1, 0, 0, 1), "11000000 0000803f 00000000 00000000 0000803f" },
		{ StringName("ab"), "12000000 02000000 61620000" },
		{ StringName(String::from_utf8("ü")), "12000000 02000000 c3bc0000" },
		{ NodePath("/a:b"), "13000000 01000080 01000000 01000000 01000000 61000000 01000000 62000000" },
		{ ::RID::from_uint64(0x0102030405060708), "14000000 08070605 04030201" },
		{ Callable(), "16000000" },
		{ Signal(ObjectID(uint64_t(5)), StringName("s")), "17000000 01000000 73000000 05000000 00000000" },
		{ array_of({ 1 }), "19000000 01000000 02000000 01000000" },
		{ vector_of<uint8_t>({ 1, 2, 3, 4, 5 }), "1a000000 05000000 01020304 05000000" },
		{ vector_of<int32_t>({ -2 }), "1b000000 01000000 feffffff" },
		{ vector_of<String>({ "abc" }), "1f000000 01000000 04000000 61626300" },
		{ vector_of<String>({ "" }), "1f000000 01000000 01000000 00000000" },
		{ vector_of<String>({ "abcd" }), "1f000000 01000000 05000000 61626364 00000000" },
		{ vector_of<String>({ String::from_utf8("é"), String::from_utf8("✓") }), "1f000000 02000000 03000000 c3a90000 04000000 e29c9300" },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.bytes);
		EXPECT_EQ(to_hex(encode(c.value)), to_hex(hex(c.bytes)));
	}

	Dictionary d;
	d["a"] = 1;
	EXPECT_EQ(to_hex(encode(d)), "18000000 01000000 04000000 01000000 61000000 02000000 01000000");
}

TEST(Marshalls, DecoderReadsWhatTheEncoderNeverWrites) {
	struct Case {
		const char *bytes;
		Variant expected;
		int used;
	};
	Dictionary one;
	one[1] = 2;
	const Case cases[] = {
		// Header bits 8-15 and 17-31 are ignored.
		{ "02fffeff 05000000", 5, 8 },
		// The wide flag makes real components doubles, narrowed to real_t.
		{ "09000100 000000000000f03f 0000000000000040 0000000000000840", Vector3(1, 2, 3), 28 },
		{ "05000100 000000000000e03f 000000000000f0bf", Vector2(0.5, -1), 20 },
		{ "21000100 01000000 0000000000000040 0000000000000840 000000000000f03f", vector_of<Vector3>({ Vector3(2, 3, 1) }), 32 },
		// Types without a wide form ignore the flag.
		{ "11000100 0000803f 00000000 00000000 0000803f", Color(1, 0, 0, 1), 20 },
		{ "0a000100 01000000 02000000 03000000", Vector3i(1, 2, 3), 16 },
		// Flag bit 1 of a node path adds one sub-name.
		{ "13000000 01000080 00000000 02000000 01000000 61000000 01000000 62000000", NodePath("a:b"), 32 },
		// Bit 31 of a container count is dropped.
		{ "18000000 01000080 02000000 01000000 02000000 02000000", one, 24 },
		{ "19000000 00000080", Array(), 8 },
		// A packed string element's terminator and padding are skipped.
		{ "1f000000 02000000 02000000 78000000 01000000 00000000", vector_of<String>({ "x", "" }), 24 },
		// The padding of a byte array may be missing at the very end of the data; it still counts.
		{ "1a000000 05000000 01020304 05", vector_of<uint8_t>({ 1, 2, 3, 4, 5 }), 16 },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.bytes);
		const Bytes bytes = hex(c.bytes);
		Variant back;
		int used = 0;
		ASSERT_EQ(decode(bytes, back, &used), OK);
		EXPECT_TRUE(back == c.expected);
		EXPECT_EQ(used, c.used);
	}

	// The same byte array as the last element of an array: the cursor stops at the end.
	const Bytes nested = hex("19000000 01000000 1a000000 05000000 01020304 05");
	Variant back;
	int used = 0;
	ASSERT_EQ(decode(nested, back, &used), OK);
	EXPECT_EQ(used, 24);
	EXPECT_EQ(Array(back).size(), 1);
}

TEST(Marshalls, NestingDepthLimit) {
	// The innermost array of the chain sits at depth 1024: accepted both ways.
	Array root;
	Array inner = root;
	for (int depth = 0; depth < 1024; depth++) {
		Array next;
		inner.push_back(next);
		inner = next;
	}
	const Bytes bytes = encode(root);
	Variant back;
	ASSERT_EQ(decode(bytes, back), OK);
	EXPECT_EQ(encode(back), bytes);

	// A plain value one level up from there is accepted too.
	Array shallower;
	Array level = shallower;
	for (int depth = 0; depth < 1023; depth++) {
		Array next;
		level.push_back(next);
		level = next;
	}
	level.push_back("text");
	const Bytes shallow_bytes = encode(shallower);
	ASSERT_EQ(decode(shallow_bytes, back), OK);
	EXPECT_EQ(encode(back), shallow_bytes);

	// One value inside it is one level too many.
	inner.push_back(1);
	ReportCapture capture;
	int len = 0;
	EXPECT_EQ(encode_variant(root, nullptr, len), ERR_OUT_OF_MEMORY);
	ASSERT_GE(capture.count(), 1u);
	EXPECT_EQ(capture.reports.front().message, "Potential infinite recursion detected. Bailing.");
	EXPECT_EQ(capture.reports.front().error, "Condition \"p_depth > Variant::MAX_RECURSION_DEPTH\" is true. Returning: ERR_OUT_OF_MEMORY");
	EXPECT_EQ(capture.reports.front().function, "encode_variant");

	// Hand-made: 1025 nested array headers around a nil.
	Bytes deep;
	for (int i = 0; i < 1025; i++) {
		const Bytes level = hex("19000000 01000000");
		deep.insert(deep.end(), level.begin(), level.end());
	}
	deep.insert(deep.end(), 4, 0);
	capture.clear();
	EXPECT_EQ(decode(deep, back), ERR_OUT_OF_MEMORY);
	ASSERT_GE(capture.count(), 1u);
	EXPECT_EQ(capture.reports.front().message, "Variant is too deep. Bailing.");
	EXPECT_EQ(capture.reports.front().error, "Condition \"p_depth > Variant::MAX_RECURSION_DEPTH\" is true. Returning: ERR_OUT_OF_MEMORY");
	EXPECT_EQ(capture.reports.front().function, "decode_variant");
}

TEST(Marshalls, EveryTruncationIsRefusedInBounds) {
	ReportCapture capture;
	for (const Variant &value : sample_values()) {
		SCOPED_TRACE(std::string("type ") + Variant::get_type_name(value.get_type()).utf8().get_data());
		const Bytes bytes = encode(value);
		for (size_t prefix = 0; prefix < bytes.size(); prefix++) {
			Variant back = "untouched";
			int used = -1;
			capture.clear();
			const Error err = decode(bytes.data(), int(prefix), back, &used);
			EXPECT_TRUE(err == ERR_INVALID_DATA || err == ERR_FILE_EOF) << "prefix " << prefix << " gave " << err;
			EXPECT_TRUE(back == Variant("untouched"));
			EXPECT_GE(capture.count(), 1u);
		}
	}
}

TEST(Marshalls, CorruptedRecordsStayInBounds) {
	ReportCapture capture;
	std::mt19937 rng(1234);
	for (const Variant &value : sample_values()) {
		const Bytes bytes = encode(value);
		for (int round = 0; round < 200; round++) {
			Bytes mutated = bytes;
			const int flips = 1 + int(rng() % 4);
			for (int f = 0; f < flips; f++) {
				mutated[rng() % mutated.size()] ^= uint8_t(1u << (rng() % 8));
			}
			Variant back;
			int used = 0;
			if (decode(mutated, back, &used) == OK) {
				EXPECT_LE(used, int(mutated.size()) + 3);
			}
		}
	}
}

TEST(Marshalls, RefusalReports) {
	struct Case {
		const char *bytes;
		Error error;
		const char *function;
		const char *report;
	};
	const Case cases[] = {
		{ "", ERR_INVALID_DATA, "decode_variant", "Condition \"len < 4\" is true. Returning: ERR_INVALID_DATA" },
		{ "23000000", ERR_INVALID_DATA, "decode_variant", "Condition \"(type & 0xFF) >= Variant::VARIANT_MAX\" is true. Returning: ERR_INVALID_DATA" },
		{ "01000000 000000", ERR_INVALID_DATA, "decode_variant", "Condition \"len < 4\" is true. Returning: ERR_INVALID_DATA" },
		{ "02000100 00000000", ERR_INVALID_DATA, "decode_variant", "Condition \"len < 8\" is true. Returning: ERR_INVALID_DATA" },
		{ "03000000 0000", ERR_INVALID_DATA, "decode_variant", "Condition \"(size_t)len < sizeof(float)\" is true. Returning: ERR_INVALID_DATA" },
		{ "03000100 00000000", ERR_INVALID_DATA, "decode_variant", "Condition \"(size_t)len < sizeof(double)\" is true. Returning: ERR_INVALID_DATA" },
		{ "05000000 00000000", ERR_INVALID_DATA, "decode_variant", "Condition \"(size_t)len < sizeof(float) * 2\" is true. Returning: ERR_INVALID_DATA" },
		{ "06000000 00000000", ERR_INVALID_DATA, "decode_variant", "Condition \"len < 4 * 2\" is true. Returning: ERR_INVALID_DATA" },
		{ "07000100 00000000", ERR_INVALID_DATA, "decode_variant", "Condition \"(size_t)len < sizeof(double) * 4\" is true. Returning: ERR_INVALID_DATA" },
		{ "08000000", ERR_INVALID_DATA, "decode_variant", "Condition \"len < 4 * 4\" is true. Returning: ERR_INVALID_DATA" },
		{ "09000100", ERR_INVALID_DATA, "decode_variant", "Condition \"(size_t)len < sizeof(double) * 3\" is true. Returning: ERR_INVALID_DATA" },
		{ "0a000000", ERR_INVALID_DATA, "decode_variant", "Condition \"len < 4 * 3\" is true. Returning: ERR_INVALID_DATA" },
		{ "0b000000", ERR_INVALID_DATA, "decode_variant", "Condition \"(size_t)len < sizeof(float) * 6\" is true. Returning: ERR_INVALID_DATA" },
		{ "0f000000", ERR_INVALID_DATA, "decode_variant", "Condition \"(size_t)len < sizeof(float) * 9\" is true. Returning: ERR_INVALID_DATA" },
		{ "10000100", ERR_INVALID_DATA, "decode_variant", "Condition \"(size_t)len < sizeof(double) * 12\" is true. Returning: ERR_INVALID_DATA" },
		{ "11000000", ERR_INVALID_DATA, "decode_variant", "Condition \"len < 4 * 4\" is true. Returning: ERR_INVALID_DATA" },
		{ "14000000 00000000", ERR_INVALID_DATA, "decode_variant", "Condition \"len < 8\" is true. Returning: ERR_INVALID_DATA" },
		{ "04000000 05000000 61626364", ERR_FILE_EOF, "_decode_string", "Condition \"strlen < 0 || strlen + pad > len\" is true. Returning: ERR_FILE_EOF" },
		{ "04000000 ffffffff", ERR_FILE_EOF, "_decode_string", "Condition \"((int32_t)(pad)) < 0 || ((int32_t)(strlen)) < 0 || ((int32_t)(strlen)) > 0x7fffffff - ((int32_t)(pad))\" is true. Returning: ERR_FILE_EOF" },
		{ "04000000 fdffff7f", ERR_FILE_EOF, "_decode_string", "Condition \"((int32_t)(pad)) < 0 || ((int32_t)(strlen)) < 0 || ((int32_t)(strlen)) > 0x7fffffff - ((int32_t)(pad))\" is true. Returning: ERR_FILE_EOF" },
		{ "04000000 000000", ERR_INVALID_DATA, "_decode_string", "Condition \"len < 4\" is true. Returning: ERR_INVALID_DATA" },
		{ "13000000 01000000 00000000 00000000", ERR_INVALID_DATA, "decode_variant", "Method/function failed. Returning: ERR_INVALID_DATA" },
		{ "13000000 01000080 00000000", ERR_INVALID_DATA, "decode_variant", "Condition \"len < 12\" is true. Returning: ERR_INVALID_DATA" },
		{ "13000000 ffffffff ffffffff 02000000", ERR_INVALID_DATA, "_decode_string", "Condition \"len < 4\" is true. Returning: ERR_INVALID_DATA" },
		{ "17000000 01000000 73000000 050000", ERR_INVALID_DATA, "decode_variant", "Condition \"len < 8\" is true. Returning: ERR_INVALID_DATA" },
		{ "1a000000 05000000 01020304", ERR_INVALID_DATA, "decode_variant", "Condition \"count < 0 || count > len\" is true. Returning: ERR_INVALID_DATA" },
		{ "1a000000 ffffffff", ERR_INVALID_DATA, "decode_variant", "Condition \"count < 0 || count > len\" is true. Returning: ERR_INVALID_DATA" },
		{ "1b000000 ffffff7f", ERR_INVALID_DATA, "decode_variant", "Condition \"((int32_t)(count)) < 0 || ((int32_t)(4)) <= 0 || ((int32_t)(count)) > 0x7fffffff / ((int32_t)(4))\" is true. Returning: ERR_INVALID_DATA" },
		{ "1b000000 02000000 00000000", ERR_INVALID_DATA, "decode_variant", "Condition \"count < 0 || count * 4 > len\" is true. Returning: ERR_INVALID_DATA" },
		{ "1c000000 00000010", ERR_INVALID_DATA, "decode_variant", "Condition \"((int32_t)(count)) < 0 || ((int32_t)(8)) <= 0 || ((int32_t)(count)) > 0x7fffffff / ((int32_t)(8))\" is true. Returning: ERR_INVALID_DATA" },
		{ "1e000000 01000000 00000000", ERR_INVALID_DATA, "decode_variant", "Condition \"count < 0 || count * 8 > len\" is true. Returning: ERR_INVALID_DATA" },
		{ "1d000000 ffffffff", ERR_INVALID_DATA, "decode_variant", "Condition \"((int32_t)(count)) < 0 || ((int32_t)(4)) <= 0 || ((int32_t)(count)) > 0x7fffffff / ((int32_t)(4))\" is true. Returning: ERR_INVALID_DATA" },
		{ "20000000 01000000 00000000", ERR_INVALID_DATA, "decode_variant", "Condition \"count < 0 || count * sizeof(float) * 2 > (size_t)len\" is true. Returning: ERR_INVALID_DATA" },
		{ "20000100 00000010", ERR_INVALID_DATA, "decode_variant", "Condition \"((int32_t)(count)) < 0 || ((int32_t)(sizeof(double) * 2)) <= 0 || ((int32_t)(count)) > 0x7fffffff / ((int32_t)(sizeof(double) * 2))\" is true. Returning: ERR_INVALID_DATA" },
		{ "21000000 01000000 00000000", ERR_INVALID_DATA, "decode_variant", "Condition \"count < 0 || count * sizeof(float) * 3 > (size_t)len\" is true. Returning: ERR_INVALID_DATA" },
		{ "21000100 01000000 00000000", ERR_INVALID_DATA, "decode_variant", "Condition \"count < 0 || count * sizeof(double) * 3 > (size_t)len\" is true. Returning: ERR_INVALID_DATA" },
		{ "22000000 00000010", ERR_INVALID_DATA, "decode_variant", "Condition \"((int32_t)(count)) < 0 || ((int32_t)(4 * 4)) <= 0 || ((int32_t)(count)) > 0x7fffffff / ((int32_t)(4 * 4))\" is true. Returning: ERR_INVALID_DATA" },
		{ "22000000 01000000 00000000", ERR_INVALID_DATA, "decode_variant", "Condition \"count < 0 || count * 4 * 4 > len\" is true. Returning: ERR_INVALID_DATA" },
		{ "1f000000 02000000 01000000 00000000", ERR_INVALID_DATA, "_decode_string", "Condition \"len < 4\" is true. Returning: ERR_INVALID_DATA" },
		{ "18000000", ERR_INVALID_DATA, "decode_variant", "Condition \"len < 4\" is true. Returning: ERR_INVALID_DATA" },
	};
	ReportCapture capture;
	for (const Case &c : cases) {
		SCOPED_TRACE(c.bytes);
		capture.clear();
		Variant back = 3;
		EXPECT_EQ(decode(hex(c.bytes), back), c.error);
		EXPECT_TRUE(back == Variant(3));
		ASSERT_GE(capture.count(), 1u);
		EXPECT_EQ(capture.reports.front().error, c.report);
		EXPECT_EQ(capture.reports.front().function, c.function);
		EXPECT_EQ(capture.reports.front().file, "core/io/marshalls.cpp");
	}
}

TEST(Marshalls, NestedFailuresSayWhere) {
	ReportCapture capture;
	Variant back;
	// Counts the data could hold and counts it never could fail alike, at the missing member.
	const char *const cut_short[] = {
		"19000000 02000000 02000000 01000000 02000000",
		"19000000 ffffff7f 02000000 01000000 02000000",
		"18000000 02000000 02000000 01000000 02000000 02000000 02000000",
		"18000000 ffffff7f 02000000 01000000 02000000 02000000 02000000",
	};
	for (const char *bytes : cut_short) {
		SCOPED_TRACE(bytes);
		capture.clear();
		back = 3;
		EXPECT_EQ(decode(hex(bytes), back), ERR_INVALID_DATA);
		EXPECT_TRUE(back == Variant(3));
		ASSERT_EQ(capture.count(), 2u);
		EXPECT_EQ(capture.reports[0].error, "Condition \"len < 4\" is true. Returning: ERR_INVALID_DATA");
		EXPECT_EQ(capture.reports[0].function, "decode_variant");
		EXPECT_EQ(capture.reports[1].error, "Condition \"err != OK\" is true. Returning: err");
		EXPECT_EQ(capture.reports[1].message, "Error when trying to decode Variant.");
	}

	// A text member cut short, or with invalid UTF-8, inside an array.
	const struct {
		const char *bytes;
		Error error;
	} texts[] = {
		{ "19000000 01000000 04000000 05000000 61626364", ERR_FILE_EOF },
		{ "19000000 01000000 04000000 02000000 c3280000", ERR_INVALID_DATA },
	};
	for (const auto &c : texts) {
		SCOPED_TRACE(c.bytes);
		capture.clear();
		EXPECT_EQ(decode(hex(c.bytes), back), c.error);
		ASSERT_GE(capture.count(), 2u);
		EXPECT_EQ(capture.reports[capture.count() - 2].function, "_decode_string");
		EXPECT_EQ(capture.reports.back().message, "Error when trying to decode Variant.");
	}

	// Invalid UTF-8 in a string field.
	capture.clear();
	EXPECT_EQ(decode(hex("04000000 02000000 c3280000"), back), ERR_INVALID_DATA);
	ASSERT_GE(capture.count(), 1u);
	EXPECT_EQ(capture.reports.back().error, "Condition \"str.parse_utf8((const char *)buf, strlen) != OK\" is true. Returning: ERR_INVALID_DATA");
	EXPECT_EQ(capture.reports.back().function, "_decode_string");
}

// Read-only containers and the full-objects walk (which snapshots dictionaries) write the same
// bytes as plain writable containers.
TEST(Marshalls, EveryContainerWalkWritesTheSameBytes) {
	Dictionary inner;
	inner["k"] = array_of({ 1, "é", 2.5 });
	inner[7] = Dictionary();
	Dictionary d;
	d["name"] = "x";
	d["inner"] = inner;
	d[array_of({ 1 })] = vector_of<String>({ "a" });
	const Array plain = array_of({ d, "tail", Variant(), true, int64_t(1) << 40 });
	const Bytes expected = encode(plain);

	Array read_only = plain.duplicate(true);
	Dictionary(read_only[0]).make_read_only();
	read_only.make_read_only();
	EXPECT_EQ(to_hex(encode(read_only)), to_hex(expected));
	EXPECT_EQ(to_hex(encode(plain, true)), to_hex(expected));
	EXPECT_EQ(to_hex(encode(read_only, true)), to_hex(expected));
}

// Code points UTF-8 cannot carry plainly are written and reported as utf8() does, once per pass.
TEST(Marshalls, OddCodePointsEncodeAsUtf8Does) {
	for (const char32_t odd : { char32_t(0x110000), char32_t(0x4000000), char32_t(0x80000000) }) {
		SCOPED_TRACE(uint32_t(odd));
		String text;
		text.resize(3);
		text.ptrw()[0] = 'a';
		text.ptrw()[1] = odd;
		text.ptrw()[2] = 0;
		ReportCapture capture;
		const CharString utf8 = text.utf8();
		const size_t utf8_reports = capture.count();
		capture.clear();
		const Bytes bytes = encode(text);
		EXPECT_EQ(capture.count(), 2 * utf8_reports);
		Bytes expected = hex("04000000");
		for (int i = 0; i < 4; i++) {
			expected.push_back(uint8_t(utf8.length() >> (8 * i)));
		}
		expected.insert(expected.end(), utf8.get_data(), utf8.get_data() + utf8.length());
		expected.resize((expected.size() + 3) / 4 * 4, 0);
		EXPECT_EQ(to_hex(bytes), to_hex(expected));
	}
}

TEST(Marshalls, WordHelpersAreLittleEndian) {
	uint8_t b[8];
	EXPECT_EQ(encode_uint16(0x0102, b), 2u);
	EXPECT_EQ(to_hex(Bytes(b, b + 2)), "0201");
	EXPECT_EQ(decode_uint16(b), 0x0102);
	EXPECT_EQ(encode_uint32(0x01020304, b), 4u);
	EXPECT_EQ(to_hex(Bytes(b, b + 4)), "04030201");
	EXPECT_EQ(decode_uint32(b), 0x01020304u);
	EXPECT_EQ(encode_uint64(0x0102030405060708ULL, b), 8u);
	EXPECT_EQ(to_hex(Bytes(b, b + 8)), "08070605 04030201");
	EXPECT_EQ(decode_uint64(b), 0x0102030405060708ULL);
	encode_float(1.0f, b);
	EXPECT_EQ(to_hex(Bytes(b, b + 4)), "0000803f");
	EXPECT_EQ(decode_float(b), 1.0f);
	encode_double(-2.0, b);
	EXPECT_EQ(to_hex(Bytes(b, b + 8)), "00000000 000000c0");
	EXPECT_EQ(decode_double(b), -2.0);
}

namespace {

// An object with one stored property and one that is only shown, never stored.
class MarshallsProbe : public Object {
	QZCLASS(MarshallsProbe, Object);

public:
	int64_t value = 0;
	void set_value(int64_t p_value) { value = p_value; }
	int64_t get_value() const { return value; }
	int64_t get_shown() const { return 99; }

protected:
	static void _bind_methods() {
		ClassDB::bind_method(D_METHOD("set_value", "value"), &MarshallsProbe::set_value);
		ClassDB::bind_method(D_METHOD("get_value"), &MarshallsProbe::get_value);
		ClassDB::bind_method(D_METHOD("get_shown"), &MarshallsProbe::get_shown);
		ClassDB::add_property(get_class_static(), PropertyInfo(Variant::INT, "value"), "set_value", "get_value");
		ClassDB::add_property(get_class_static(), PropertyInfo(Variant::INT, "shown", PROPERTY_HINT_NONE, String(), PROPERTY_USAGE_EDITOR), "", "get_shown");
	}
};

void register_probe() {
	static bool registered = false;
	if (!registered) {
		ClassDB::register_class<MarshallsProbe>();
		ClassDB::register_class<EncodedObjectAsID>();
		registered = true;
	}
}

// Record of a MarshallsProbe with the given property records appended.
Bytes probe_record(int32_t p_count, const char *p_properties) {
	Bytes out = hex("15000000 0e000000");
	const char *name = "MarshallsProbe";
	out.insert(out.end(), name, name + 14);
	out.insert(out.end(), 2, 0);
	uint8_t count[4];
	encode_uint32(uint32_t(p_count), count);
	out.insert(out.end(), count, count + 4);
	const Bytes props = hex(p_properties);
	out.insert(out.end(), props.begin(), props.end());
	return out;
}

} // namespace

TEST(MarshallsObjects, GoneObjectsTravelAsNil) {
	Object *obj = memnew(Object);
	const Variant held(obj);
	memdelete(obj);
	EXPECT_EQ(to_hex(encode(held)), "00000000");
	EXPECT_EQ(to_hex(encode(Variant((Object *)nullptr))), "00000000");
}

TEST(MarshallsObjects, ByIdDecodesAsEncodedObjectAsID) {
	register_probe();
	MarshallsProbe *probe = memnew(MarshallsProbe);
	const uint64_t id = uint64_t(probe->get_instance_id());
	const Bytes bytes = encode(Variant(probe));
	ASSERT_EQ(bytes.size(), 12u);
	EXPECT_EQ(decode_uint32(bytes.data()), 0x10015u);
	EXPECT_EQ(decode_uint64(bytes.data() + 4), id);
	memdelete(probe);

	// Objects are not allowed, yet the id form decodes.
	Variant back;
	int used = 0;
	ASSERT_EQ(decode(bytes.data(), int(bytes.size()), back, &used, false), OK);
	EXPECT_EQ(used, 12);
	EncodedObjectAsID *as_id = Object::cast_to<EncodedObjectAsID>(back.get_validated_object());
	ASSERT_NE(as_id, nullptr);
	EXPECT_EQ(uint64_t(as_id->get_object_id()), id);

	// Id 0 is the null object.
	ASSERT_EQ(decode(hex("15000100 00000000 00000000"), back), OK);
	EXPECT_EQ(back.get_type(), Variant::OBJECT);
	EXPECT_EQ(back.get_validated_object(), nullptr);
}

TEST(MarshallsObjects, FullObjectsCarryStoredProperties) {
	register_probe();
	MarshallsProbe *probe = memnew(MarshallsProbe);
	probe->set_value(1234);
	const Bytes bytes = encode(Variant(probe), true);
	memdelete(probe);

	Variant back;
	ASSERT_EQ(decode(bytes.data(), int(bytes.size()), back, nullptr, true), OK);
	MarshallsProbe *copy = Object::cast_to<MarshallsProbe>(back.get_validated_object());
	ASSERT_NE(copy, nullptr);
	EXPECT_EQ(copy->get_value(), 1234);
	EXPECT_EQ(encode(back, true), bytes);

	// Objects inside containers follow the same switches.
	const Array holder = array_of({ back });
	const Bytes nested = encode(holder, true);
	Variant nested_back;
	ASSERT_EQ(decode(nested.data(), int(nested.size()), nested_back, nullptr, true), OK);
	MarshallsProbe *nested_copy = Object::cast_to<MarshallsProbe>(Array(nested_back)[0].get_validated_object());
	ASSERT_NE(nested_copy, nullptr);
	EXPECT_EQ(nested_copy->get_value(), 1234);
	memdelete(nested_copy);
	{
		ReportCapture capture;
		EXPECT_EQ(decode(nested.data(), int(nested.size()), nested_back, nullptr, false), ERR_UNAUTHORIZED);
	}

	// Only properties with the storage flag are written.
	const std::string text(bytes.begin(), bytes.end());
	EXPECT_NE(text.find("value"), std::string::npos);
	EXPECT_EQ(text.find("shown"), std::string::npos);
	memdelete(copy);
}

TEST(MarshallsObjects, DecodedDataNeverSetsAScript) {
	register_probe();
	// "script" = 5, then "value" = 7.
	const Bytes bytes = probe_record(2, "06000000 73637269 70740000 02000000 05000000 05000000 76616c75 65000000 02000000 07000000");
	Variant back;
	ASSERT_EQ(decode(bytes.data(), int(bytes.size()), back, nullptr, true), OK);
	MarshallsProbe *copy = Object::cast_to<MarshallsProbe>(back.get_validated_object());
	ASSERT_NE(copy, nullptr);
	EXPECT_EQ(copy->get_value(), 7);
	EXPECT_EQ(copy->get_script().get_type(), Variant::NIL);
	memdelete(copy);
}

TEST(MarshallsObjects, FullObjectRefusals) {
	register_probe();
	ReportCapture capture;
	Variant back = 1;
	const Bytes probe = probe_record(0, "");
	EXPECT_EQ(decode(probe.data(), int(probe.size()), back, nullptr, false), ERR_UNAUTHORIZED);
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.last_error(), "Condition \"!p_allow_objects\" is true. Returning: ERR_UNAUTHORIZED");

	capture.clear();
	const Bytes unknown = hex("15000000 04000000 4e6f7065 00000000");
	EXPECT_EQ(decode(unknown.data(), int(unknown.size()), back, nullptr, true), ERR_UNAVAILABLE);
	ASSERT_GE(capture.count(), 1u);
	EXPECT_EQ(capture.last_error(), "Condition \"!obj\" is true. Returning: ERR_UNAVAILABLE");
	EXPECT_TRUE(back == Variant(1));

	// No class name: the null object.
	const Bytes empty = hex("15000000 00000000");
	ASSERT_EQ(decode(empty.data(), int(empty.size()), back, nullptr, true), OK);
	EXPECT_EQ(back.get_type(), Variant::OBJECT);
	EXPECT_EQ(back.get_validated_object(), nullptr);

	// A property that fails to decode: an error, and the half-made object is freed (the leak
	// check sees it otherwise).
	capture.clear();
	const Bytes broken = probe_record(1, "05000000 76616c75 65000000 02000000");
	back = 1;
	EXPECT_EQ(decode(broken.data(), int(broken.size()), back, nullptr, true), ERR_INVALID_DATA);
	EXPECT_TRUE(back == Variant(1));

	capture.clear();
	const Bytes no_count = probe_record(0, "");
	EXPECT_EQ(decode(no_count.data(), int(no_count.size()) - 4, back, nullptr, true), ERR_INVALID_DATA);
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.last_error(), "Condition \"len < 4\" is true. Returning: ERR_INVALID_DATA");
	EXPECT_EQ(capture.reports[0].function, "decode_variant");
}
