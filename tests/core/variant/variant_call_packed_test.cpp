#include "core/io/marshalls.h"
#include "core/math/color.h"
#include "core/math/vector2.h"
#include "core/math/vector3.h"
#include "core/string/string_name.h"
#include "core/variant/variant.h"

#include "test_utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#if defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace {

class PackedMethodsTest : public testing::Test {
protected:
	static void SetUpTestSuite() {
		Variant::register_variant_operators();
		Variant::register_variant_constructors();
		Variant::register_variant_methods();
	}
	static void TearDownTestSuite() { Variant::unregister_variant_methods(); }
};

// Calls p_method by name, expecting the call itself to be accepted.
template <typename... A>
Variant call(Variant &p_base, const char *p_method, const A &...p_args) {
	const Variant args[] = { Variant(p_args)..., Variant() };
	const Variant *ptrs[sizeof...(A) + 1];
	for (size_t i = 0; i < sizeof...(A); i++) {
		ptrs[i] = &args[i];
	}
	Variant ret;
	Callable::CallError ce;
	p_base.callp(StringName(p_method), ptrs, int(sizeof...(A)), ret, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_OK) << p_method;
	return ret;
}

PackedByteArray bytes(std::initializer_list<uint8_t> p_bytes) {
	return PackedByteArray(p_bytes);
}

// The same type and value; NaN equals NaN so float results compare bit for bit in spirit.
void expect_same(const Variant &p_got, const Variant &p_want, const std::string &p_what) {
	ASSERT_EQ(p_got.get_type(), p_want.get_type()) << p_what;
	if (p_want.get_type() == Variant::FLOAT && std::isnan(double(p_want))) {
		EXPECT_TRUE(std::isnan(double(p_got))) << p_what;
		return;
	}
	EXPECT_TRUE(p_got == p_want) << p_what << ": got " << String(p_got).utf8().get_data();
}

TEST_F(PackedMethodsTest, Hello) {
	Variant buffer = PackedByteArray();
	EXPECT_EQ(int64_t(call(buffer, "resize", 4)), OK);
	call(buffer, "encode_u32", 0, 0x11223344);
	EXPECT_EQ(int64_t(call(buffer, "decode_u16", 2)), 0x1122);
	EXPECT_EQ(String(call(buffer, "hex_encode")), "44332211");

	Variant ints = PackedInt32Array{ 3, 1, 2 };
	call(ints, "sort");
	EXPECT_EQ(PackedInt32Array(ints), (PackedInt32Array{ 1, 2, 3 }));
	EXPECT_EQ(int64_t(call(ints, "bsearch", 2)), 1);
}

// ---- Byte access ----

TEST_F(PackedMethodsTest, DecodeReadsLittleEndianWithItsExtension) {
	struct Case {
		const char *method;
		PackedByteArray data;
		Variant want;
	};
	const Case cases[] = {
		{ "decode_u8", bytes({ 0xFF }), 255 },
		{ "decode_s8", bytes({ 0xFF }), -1 },
		{ "decode_s8", bytes({ 0x7F }), 127 },
		{ "decode_u16", bytes({ 0xFF, 0xFF }), 65535 },
		{ "decode_s16", bytes({ 0xFF, 0xFF }), -1 },
		{ "decode_u16", bytes({ 0x34, 0x12 }), 0x1234 },
		{ "decode_u32", bytes({ 0x01, 0x00, 0x00, 0x80 }), int64_t(2147483649LL) },
		{ "decode_s32", bytes({ 0x01, 0x00, 0x00, 0x80 }), -2147483647 },
		{ "decode_u64", bytes({ 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF }), -1 },
		{ "decode_s64", bytes({ 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF }), -1 },
		{ "decode_u64", bytes({ 8, 7, 6, 5, 4, 3, 2, 1 }), int64_t(0x0102030405060708LL) },
		{ "decode_half", bytes({ 0x00, 0x3C }), 1.0 },
		{ "decode_half", bytes({ 0x01, 0x00 }), std::ldexp(1.0, -24) },
		{ "decode_half", bytes({ 0xFF, 0x7B }), 65504.0 },
		{ "decode_half", bytes({ 0x00, 0xFC }), -std::numeric_limits<double>::infinity() },
		{ "decode_half", bytes({ 0x00, 0x80 }), -0.0 },
		{ "decode_half", bytes({ 0x01, 0x7C }), std::numeric_limits<double>::quiet_NaN() },
		{ "decode_float", bytes({ 0xCD, 0xCC, 0xCC, 0x3D }), 0.10000000149011612 },
		{ "decode_double", bytes({ 0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0xB9, 0x3F }), 0.1 },
	};
	for (const Case &c : cases) {
		Variant v = c.data;
		expect_same(call(v, c.method, 0), c.want, c.method);
	}
	// The sign of a decoded negative zero half survives.
	Variant z = bytes({ 0x00, 0x80 });
	EXPECT_TRUE(std::signbit(double(call(z, "decode_half", 0))));
}

// Every width and both signs, against values that python3's struct module gave for the same bytes
// (little-endian formats B b H h I i Q q e f d; unsigned 64-bit values shown as their signed bits).
TEST_F(PackedMethodsTest, DecodeAndEncodeAgreeWithStructTable) {
	struct Row {
		const char *width;
		std::vector<uint8_t> data;
		Variant want;
	};
	const Row rows[] = {
		{ "u8", { 0x00 }, int64_t(0LL) },
		{ "u8", { 0xFF }, int64_t(255LL) },
		{ "u8", { 0x7F }, int64_t(127LL) },
		{ "u8", { 0x80 }, int64_t(128LL) },
		{ "u8", { 0x01 }, int64_t(1LL) },
		{ "u8", { 0xF5 }, int64_t(245LL) },
		{ "u8", { 0xE1 }, int64_t(225LL) },
		{ "u8", { 0x0C }, int64_t(12LL) },
		{ "u8", { 0xFE }, int64_t(254LL) },
		{ "u8", { 0x6F }, int64_t(111LL) },
		{ "s8", { 0x00 }, int64_t(0LL) },
		{ "s8", { 0xFF }, int64_t(-1LL) },
		{ "s8", { 0x7F }, int64_t(127LL) },
		{ "s8", { 0x80 }, int64_t(-128LL) },
		{ "s8", { 0x01 }, int64_t(1LL) },
		{ "s8", { 0x85 }, int64_t(-123LL) },
		{ "s8", { 0xD7 }, int64_t(-41LL) },
		{ "s8", { 0x2A }, int64_t(42LL) },
		{ "s8", { 0xD6 }, int64_t(-42LL) },
		{ "s8", { 0x19 }, int64_t(25LL) },
		{ "u16", { 0x00, 0x00 }, int64_t(0LL) },
		{ "u16", { 0xFF, 0xFF }, int64_t(65535LL) },
		{ "u16", { 0xFF, 0x7F }, int64_t(32767LL) },
		{ "u16", { 0x00, 0x80 }, int64_t(32768LL) },
		{ "u16", { 0x01, 0x00 }, int64_t(1LL) },
		{ "u16", { 0xF8, 0x70 }, int64_t(28920LL) },
		{ "u16", { 0x86, 0x7F }, int64_t(32646LL) },
		{ "u16", { 0x28, 0x57 }, int64_t(22312LL) },
		{ "u16", { 0x23, 0xEA }, int64_t(59939LL) },
		{ "u16", { 0xDB, 0x54 }, int64_t(21723LL) },
		{ "s16", { 0x00, 0x00 }, int64_t(0LL) },
		{ "s16", { 0xFF, 0xFF }, int64_t(-1LL) },
		{ "s16", { 0xFF, 0x7F }, int64_t(32767LL) },
		{ "s16", { 0x00, 0x80 }, int64_t(-32768LL) },
		{ "s16", { 0x01, 0x00 }, int64_t(1LL) },
		{ "s16", { 0x65, 0x81 }, int64_t(-32411LL) },
		{ "s16", { 0x80, 0x13 }, int64_t(4992LL) },
		{ "s16", { 0x00, 0xAA }, int64_t(-22016LL) },
		{ "s16", { 0x57, 0xA8 }, int64_t(-22441LL) },
		{ "s16", { 0x10, 0x60 }, int64_t(24592LL) },
		{ "u32", { 0x00, 0x00, 0x00, 0x00 }, int64_t(0LL) },
		{ "u32", { 0xFF, 0xFF, 0xFF, 0xFF }, int64_t(4294967295LL) },
		{ "u32", { 0xFF, 0xFF, 0xFF, 0x7F }, int64_t(2147483647LL) },
		{ "u32", { 0x00, 0x00, 0x00, 0x80 }, int64_t(2147483648LL) },
		{ "u32", { 0x01, 0x00, 0x00, 0x00 }, int64_t(1LL) },
		{ "u32", { 0x20, 0xF1, 0x93, 0x9E }, int64_t(2660495648LL) },
		{ "u32", { 0x65, 0x9D, 0x95, 0x57 }, int64_t(1469422949LL) },
		{ "u32", { 0x05, 0xC2, 0x7C, 0x5E }, int64_t(1585234437LL) },
		{ "u32", { 0xC1, 0x04, 0xA9, 0xD9 }, int64_t(3651732673LL) },
		{ "u32", { 0x3B, 0x46, 0x7E, 0x33 }, int64_t(863913531LL) },
		{ "s32", { 0x00, 0x00, 0x00, 0x00 }, int64_t(0LL) },
		{ "s32", { 0xFF, 0xFF, 0xFF, 0xFF }, int64_t(-1LL) },
		{ "s32", { 0xFF, 0xFF, 0xFF, 0x7F }, int64_t(2147483647LL) },
		{ "s32", { 0x00, 0x00, 0x00, 0x80 }, int64_t(-2147483648LL) },
		{ "s32", { 0x01, 0x00, 0x00, 0x00 }, int64_t(1LL) },
		{ "s32", { 0x93, 0xC3, 0x65, 0x14 }, int64_t(342213523LL) },
		{ "s32", { 0x3F, 0x77, 0xF5, 0xD3 }, int64_t(-738887873LL) },
		{ "s32", { 0x8C, 0x36, 0x5F, 0x90 }, int64_t(-1872808308LL) },
		{ "s32", { 0x35, 0x48, 0x3A, 0xA2 }, int64_t(-1573238731LL) },
		{ "s32", { 0x30, 0x9A, 0x23, 0x55 }, int64_t(1428396592LL) },
		{ "u64", { 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00 }, int64_t(0LL) },
		{ "u64", { 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF }, int64_t(-1LL) },
		{ "u64", { 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F }, int64_t(9223372036854775807LL) },
		{ "u64", { 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80 }, INT64_MIN },
		{ "u64", { 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00 }, int64_t(1LL) },
		{ "u64", { 0x10, 0xE2, 0x8B, 0x3D, 0x32, 0x31, 0x61, 0xBB }, int64_t(-4944616824025390576LL) },
		{ "u64", { 0xB2, 0x04, 0x13, 0xB1, 0x90, 0xF8, 0x99, 0xE5 }, int64_t(-1902216067257531214LL) },
		{ "u64", { 0x23, 0x0D, 0xC4, 0x86, 0x6C, 0x56, 0x19, 0x59 }, int64_t(6420257767910804771LL) },
		{ "u64", { 0x12, 0xFC, 0x3F, 0xD2, 0x0E, 0x05, 0x0D, 0xA6 }, int64_t(-6481518727501186030LL) },
		{ "u64", { 0x91, 0xB3, 0x9F, 0xA1, 0x7C, 0xE8, 0x5D, 0x1B }, int64_t(1971987833843331985LL) },
		{ "s64", { 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00 }, int64_t(0LL) },
		{ "s64", { 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF }, int64_t(-1LL) },
		{ "s64", { 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F }, int64_t(9223372036854775807LL) },
		{ "s64", { 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80 }, INT64_MIN },
		{ "s64", { 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00 }, int64_t(1LL) },
		{ "s64", { 0x10, 0x0D, 0x47, 0xE0, 0x30, 0x6B, 0xD9, 0xF5 }, int64_t(-731435606805639920LL) },
		{ "s64", { 0xE9, 0x56, 0x0D, 0xD3, 0xA6, 0x16, 0xF8, 0xFD }, int64_t(-146342082128292119LL) },
		{ "s64", { 0x9F, 0xF6, 0x23, 0xF4, 0x56, 0xEE, 0x85, 0xE4 }, int64_t(-1979914403928869217LL) },
		{ "s64", { 0x07, 0xF3, 0x82, 0xA7, 0x71, 0x94, 0x18, 0xC9 }, int64_t(-3956249056782388473LL) },
		{ "s64", { 0x67, 0x5D, 0x49, 0x7E, 0x65, 0x34, 0x34, 0x24 }, int64_t(2608767694669438311LL) },
		{ "half", { 0x00, 0x00 }, 0x0.0p+0 },
		{ "half", { 0xFF, 0xFF }, std::numeric_limits<double>::quiet_NaN() },
		{ "half", { 0xFF, 0x7F }, std::numeric_limits<double>::quiet_NaN() },
		{ "half", { 0x00, 0x80 }, -0x0.0p+0 },
		{ "half", { 0x01, 0x00 }, 0x1.0000000000000p-24 },
		{ "half", { 0x0A, 0x7F }, std::numeric_limits<double>::quiet_NaN() },
		{ "half", { 0x38, 0xA5 }, -0x1.4e00000000000p-6 },
		{ "half", { 0x53, 0xDF }, -0x1.d4c0000000000p+8 },
		{ "half", { 0x16, 0xF6 }, -0x1.8580000000000p+14 },
		{ "half", { 0x29, 0x5B }, 0x1.ca40000000000p+7 },
		{ "float", { 0x00, 0x00, 0x00, 0x00 }, 0x0.0p+0 },
		{ "float", { 0xFF, 0xFF, 0xFF, 0xFF }, std::numeric_limits<double>::quiet_NaN() },
		{ "float", { 0xFF, 0xFF, 0xFF, 0x7F }, std::numeric_limits<double>::quiet_NaN() },
		{ "float", { 0x00, 0x00, 0x00, 0x80 }, -0x0.0p+0 },
		{ "float", { 0x01, 0x00, 0x00, 0x00 }, 0x1.0000000000000p-149 },
		{ "float", { 0x01, 0x24, 0x87, 0x3E }, 0x1.0e48020000000p-2 },
		{ "float", { 0x2D, 0xBA, 0xC1, 0xE9 }, -0x1.83745a0000000p+84 },
		{ "float", { 0x58, 0xDA, 0x5B, 0x5A }, 0x1.b7b4b00000000p+53 },
		{ "float", { 0x1E, 0x3A, 0x62, 0xFD }, -0x1.c4743c0000000p+123 },
		{ "float", { 0x96, 0x92, 0xBA, 0x32 }, 0x1.75252c0000000p-26 },
		{ "double", { 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00 }, 0x0.0p+0 },
		{ "double", { 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF }, std::numeric_limits<double>::quiet_NaN() },
		{ "double", { 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F }, std::numeric_limits<double>::quiet_NaN() },
		{ "double", { 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80 }, -0x0.0p+0 },
		{ "double", { 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00 }, 0x0.0000000000001p-1022 },
		{ "double", { 0x8C, 0x44, 0x60, 0x12, 0xB9, 0xB6, 0x76, 0x01 }, 0x1.6b6b91260448cp-1000 },
		{ "double", { 0x79, 0xEC, 0x98, 0x8F, 0x21, 0xFE, 0xEA, 0xBA }, -0x1.afe218f98ec79p-81 },
		{ "double", { 0x6C, 0x59, 0x9B, 0x5C, 0x6F, 0x49, 0xB8, 0x0E }, 0x1.8496f5c9b596cp-788 },
		{ "double", { 0x61, 0x89, 0x9D, 0xE0, 0x79, 0x6D, 0x23, 0xC1 }, -0x1.36d79e09d8961p+19 },
		{ "double", { 0x1F, 0x2D, 0x52, 0xF3, 0x9E, 0x12, 0xED, 0x12 }, 0x1.d129ef3522d1fp-721 },

	};
	for (const Row &r : rows) {
		PackedByteArray data;
		for (uint8_t b : r.data) {
			data.push_back(b);
		}
		Variant v = data;
		const Variant got = call(v, (std::string("decode_") + r.width).c_str(), 0);
		const bool nan = r.want.get_type() == Variant::FLOAT && std::isnan(double(r.want));
		if (nan) {
			EXPECT_TRUE(std::isnan(double(got))) << r.width;
			continue;
		}
		EXPECT_TRUE(got.hash_compare(r.want) && got.get_type() == r.want.get_type()) << r.width << ": " << got.stringify().utf8().get_data();
		if (got.get_type() == Variant::FLOAT) {
			EXPECT_EQ(std::signbit(double(got)), std::signbit(double(r.want))) << r.width;
		}
		if (std::string(r.width) == "half" && std::fabs(double(r.want)) < std::ldexp(1.0, -14)) {
			// Halves are encoded without subnormals: zeros and tiny values give +0.
			continue;
		}
		PackedByteArray zeros;
		zeros.resize(data.size());
		memset(zeros.ptrw(), 0, size_t(zeros.size()));
		Variant w = zeros;
		call(w, (std::string("encode_") + r.width).c_str(), 0, r.want);
		EXPECT_EQ(PackedByteArray(w), data) << r.width << ": " << r.want.stringify().utf8().get_data();
	}
}

TEST_F(PackedMethodsTest, EncodeWritesLowBytesAtTheOffsetOnly) {
	const double nan = std::numeric_limits<double>::quiet_NaN();
	struct Case {
		const char *method;
		Variant value;
		PackedByteArray want;
	};
	const Case cases[] = {
		{ "encode_u8", 300, bytes({ 0x2C }) },
		{ "encode_u8", 256, bytes({ 0x00 }) },
		{ "encode_s8", -1, bytes({ 0xFF }) },
		{ "encode_u16", 65535, bytes({ 0xFF, 0xFF }) },
		{ "encode_s16", -1, bytes({ 0xFF, 0xFF }) },
		{ "encode_u32", int64_t(0x1234567890LL), bytes({ 0x90, 0x78, 0x56, 0x34 }) },
		{ "encode_s32", -2, bytes({ 0xFE, 0xFF, 0xFF, 0xFF }) },
		{ "encode_u64", int64_t(0x0102030405060708LL), bytes({ 8, 7, 6, 5, 4, 3, 2, 1 }) },
		{ "encode_s64", -1, bytes({ 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF }) },
		{ "encode_half", 1.0, bytes({ 0x00, 0x3C }) },
		{ "encode_half", 65504.0, bytes({ 0xFF, 0x7B }) },
		{ "encode_half", 65535.0, bytes({ 0xFF, 0x7B }) }, // Truncated, not rounded up.
		{ "encode_half", 65536.0, bytes({ 0x00, 0x7C }) },
		{ "encode_half", 1e-5, bytes({ 0x00, 0x00 }) },
		{ "encode_half", -1e-5, bytes({ 0x00, 0x00 }) }, // Tiny values lose their sign.
		{ "encode_half", 1.0009765625, bytes({ 0x01, 0x3C }) },
		{ "encode_half", double(std::nextafter(1.0009765625f, 0.0f)), bytes({ 0x00, 0x3C }) },
		{ "encode_half", nan, bytes({ 0xFF, 0x7F }) },
		{ "encode_half", -nan, bytes({ 0xFF, 0xFF }) },
		{ "encode_float", 0.1, bytes({ 0xCD, 0xCC, 0xCC, 0x3D }) },
		{ "encode_double", 1.0, bytes({ 0, 0, 0, 0, 0, 0, 0xF0, 0x3F }) },
	};
	for (const Case &c : cases) {
		// Guard bytes on both sides catch a write of the wrong width or at the wrong place.
		PackedByteArray original;
		original.resize(c.want.size() + 2);
		memset(original.ptrw(), 0xAA, size_t(original.size()));
		Variant v = original;
		call(v, c.method, 1, c.value);
		const PackedByteArray got = v;
		ASSERT_EQ(got.size(), c.want.size() + 2) << c.method;
		EXPECT_EQ(got[0], 0xAA) << c.method;
		EXPECT_EQ(got[got.size() - 1], 0xAA) << c.method;
		EXPECT_EQ(got.slice(1, -1), c.want) << c.method << " " << String(c.value).utf8().get_data();
		// The array taken out before the call shares nothing with the written one.
		EXPECT_EQ(original[1], 0xAA) << c.method;
	}
}

TEST_F(PackedMethodsTest, HalfRoundTripsEveryFiniteNormalHalf) {
	Variant v = bytes({ 0, 0 });
	for (uint32_t h = 0x0400; h < 0x7C00; h++) {
		const uint8_t lo = uint8_t(h), hi = uint8_t(h >> 8);
		v = bytes({ lo, hi });
		const double value = call(v, "decode_half", 0);
		Variant w = bytes({ 0, 0 });
		call(w, "encode_half", 0, value);
		const PackedByteArray got = w;
		ASSERT_EQ(got, bytes({ lo, hi })) << h;
	}
}

#if defined(__x86_64__)
__attribute__((target("f16c"))) float hardware_half_to_float(uint16_t p_half) {
	return _cvtsh_ss(p_half);
}

// F16C is encoded with VEX, so the system must also keep the AVX state (OSXSAVE).
bool processor_has_f16c() {
	unsigned eax, ebx, ecx, edx;
	return __get_cpuid(1, &eax, &ebx, &ecx, &edx) && (ecx & bit_F16C) && (ecx & bit_OSXSAVE);
}

// All 65,536 half patterns, against the processor's own conversion.
TEST_F(PackedMethodsTest, HalfDecodeAgreesWithF16cOnEveryPattern) {
	if (!processor_has_f16c()) {
		GTEST_SKIP() << "no F16C on this processor";
	}
	Variant v = bytes({ 0, 0 });
	for (uint32_t h = 0; h < 0x10000; h++) {
		v = bytes({ uint8_t(h), uint8_t(h >> 8) });
		const double got = call(v, "decode_half", 0);
		const float want = hardware_half_to_float(uint16_t(h));
		if (std::isnan(want)) {
			ASSERT_TRUE(std::isnan(got)) << h;
			ASSERT_EQ(std::signbit(got), std::signbit(want)) << h;
			continue;
		}
		uint64_t got_bits;
		const double want_wide = want;
		uint64_t want_bits;
		memcpy(&got_bits, &got, sizeof(got));
		memcpy(&want_bits, &want_wide, sizeof(want_wide));
		ASSERT_EQ(got_bits, want_bits) << h;
	}
}
#endif

TEST_F(PackedMethodsTest, OffsetsOutsideTheArrayAreReportedPerWidth) {
	struct Case {
		const char *name;
		int width;
		bool is_float;
	};
	const Case cases[] = {
		{ "u8", 1, false }, { "s8", 1, false }, { "u16", 2, false }, { "s16", 2, false },
		{ "u32", 4, false }, { "s32", 4, false }, { "u64", 8, false }, { "s64", 8, false },
		{ "half", 2, true }, { "float", 4, true }, { "double", 8, true }
	};
	ReportCapture cap;
	for (const Case &c : cases) {
		const std::string w = std::to_string(c.width);
		const std::string bound = c.width == 1 ? "int64_t(size) - 1" : "(int64_t(size) - " + w + ")";
		const std::string decode_text = "Condition \"p_offset < 0 || p_offset > " + bound + "\" is true. Returning: 0";
		const std::string encode_text = "Condition \"p_offset < 0 || p_offset > int64_t(size) - " + w + "\" is true.";
		const std::string decode = std::string("decode_") + c.name;
		const std::string encode = std::string("encode_") + c.name;

		for (int64_t size : { 0, 8 }) {
			PackedByteArray data;
			data.resize(int(size));
			if (size) {
				memset(data.ptrw(), 0x11, size_t(size));
			}
			Variant v = data;
			// The last offset that fits succeeds silently.
			if (size) {
				cap.clear();
				call(v, decode.c_str(), size - c.width);
				call(v, encode.c_str(), size - c.width, 0);
				EXPECT_EQ(cap.count(), 0u) << decode;
				v = data;
			}
			for (int64_t offset : { size - c.width + 1, int64_t(-1), std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min() }) {
				cap.clear();
				const Variant got = call(v, decode.c_str(), offset);
				ASSERT_EQ(cap.count(), 1u) << decode << " " << offset;
				EXPECT_EQ(cap.reports[0].error, decode_text);
				EXPECT_EQ(cap.reports[0].function, "func_PackedByteArray_" + decode);
				EXPECT_EQ(cap.reports[0].file, "core/variant/variant_call_packed.cpp");
				expect_same(got, c.is_float ? Variant(0.0) : Variant(0), decode);

				cap.clear();
				call(v, encode.c_str(), offset, 1);
				ASSERT_EQ(cap.count(), 1u) << encode << " " << offset;
				EXPECT_EQ(cap.reports[0].error, encode_text);
				EXPECT_EQ(cap.reports[0].function, "func_PackedByteArray_" + encode);
				EXPECT_EQ(PackedByteArray(v), data) << encode;
			}
		}
	}
}

// ---- Text ----

TEST_F(PackedMethodsTest, TextDecodings) {
	struct Case {
		const char *method;
		PackedByteArray data;
		String want;
	};
	const char32_t e_acute[] = { 0xE9, 0 };
	const char32_t euro[] = { 0x20AC, 0 };
	const char32_t clef[] = { 0x1D11E, 0 };
	const Case cases[] = {
		{ "get_string_from_ascii", bytes({ 0x41, 0x00, 0x42 }), "A" },
		{ "get_string_from_ascii", bytes({ 0xE9 }), String(e_acute) },
		{ "get_string_from_ascii", bytes({ 0x00 }), "" },
		{ "get_string_from_utf8", bytes({ 0xE2, 0x82, 0xAC, 0x41 }), String(euro) + "A" },
		{ "get_string_from_utf8", bytes({ 0xEF, 0xBB, 0xBF, 0x41 }), "A" },
		{ "get_string_from_utf16", bytes({ 0x41, 0x00, 0x42 }), "A" }, // The odd byte is ignored.
		{ "get_string_from_utf16", bytes({ 0xFF, 0xFE, 0x41, 0x00 }), "A" },
		{ "get_string_from_utf16", bytes({ 0xFE, 0xFF, 0x00, 0x41, 0x00, 0x42 }), "AB" },
		{ "get_string_from_utf16", bytes({ 0x34, 0xD8, 0x1E, 0xDD }), String(clef) },
		{ "get_string_from_utf32", bytes({ 0x41, 0, 0, 0, 0x42, 0, 0, 0, 0x43 }), "AB" },
		{ "get_string_from_utf32", bytes({ 0x41, 0, 0, 0, 0, 0, 0, 0, 0x42, 0, 0, 0 }), "A" },
		{ "get_string_from_utf32", bytes({ 0x1E, 0xD1, 0x01, 0x00 }), String(clef) },
		{ "hex_encode", bytes({ 0x00, 0xAB, 0xFF }), "00abff" },
	};
	for (const Case &c : cases) {
		Variant v = c.data;
		EXPECT_EQ(String(call(v, c.method)), c.want) << c.method;
	}
	for (const char *method : { "get_string_from_ascii", "get_string_from_utf8", "get_string_from_utf16", "get_string_from_utf32", "hex_encode" }) {
		Variant empty = PackedByteArray();
		const Variant got = call(empty, method);
		EXPECT_EQ(got.get_type(), Variant::STRING);
		EXPECT_TRUE(String(got).is_empty()) << method;
	}
}

// ---- Compression ----

PackedByteArray sample_data(int p_size) {
	PackedByteArray data;
	data.resize(p_size);
	uint32_t x = 12345;
	for (int i = 0; i < p_size; i++) {
		x = x * 1103515245u + 12345u;
		// Runs of a few distinct bytes: compressible, but not trivially.
		data.write[i] = uint8_t((x >> 16) % 7 == 0 ? (x >> 8) : i / 64);
	}
	return data;
}

TEST_F(PackedMethodsTest, CompressionRoundTripsInEveryMode) {
	const PackedByteArray data = sample_data(40000);
	for (int mode = 0; mode < 4; mode++) {
		Variant v = data;
		Variant compressed = call(v, "compress", mode);
		ASSERT_EQ(compressed.get_type(), Variant::PACKED_BYTE_ARRAY);
		EXPECT_GT(PackedByteArray(compressed).size(), 0) << mode;
		EXPECT_LT(PackedByteArray(compressed).size(), data.size()) << mode;
		EXPECT_EQ(PackedByteArray(call(compressed, "decompress", data.size(), mode)), data) << mode;
		// A larger buffer is cut to what was produced.
		EXPECT_EQ(PackedByteArray(call(compressed, "decompress", data.size() + 100, mode)), data) << mode;
		if (mode == 1 || mode == 3) {
			EXPECT_EQ(PackedByteArray(call(compressed, "decompress_dynamic", -1, mode)), data) << mode;
			EXPECT_EQ(PackedByteArray(call(compressed, "decompress_dynamic", data.size(), mode)), data) << mode;
		}
	}
	// The mode defaults to FastLZ.
	Variant v = data;
	Variant fast = call(v, "compress");
	EXPECT_EQ(PackedByteArray(fast), PackedByteArray(call(v, "compress", 0)));
	EXPECT_EQ(PackedByteArray(call(fast, "decompress", data.size())), data);

	// Small inputs, which FastLZ pads, survive too.
	Variant tiny = bytes({ 1, 2, 3 });
	Variant packed_tiny = call(tiny, "compress");
	EXPECT_EQ(PackedByteArray(call(packed_tiny, "decompress", 3)), bytes({ 1, 2, 3 }));
}

// Made once by the real tools from the text below: "gzip -9 -n", python3's zlib.compress(text, 9)
// and "zstd -19".
const uint8_t GZIP_FIXTURE[] = {
		0x1F, 0x8B, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x03, 0xF3, 0xAF, 0xCA, 0x4D, 0x2C, 0x52,
		0x28, 0x48, 0x4C, 0xCE, 0x2E, 0x56, 0xC8, 0xC9, 0xCC, 0x4B, 0x55, 0x30, 0x50, 0xC8, 0x4F, 0x53,
		0x28, 0xC9, 0x48, 0x55, 0x48, 0xCB, 0xAC, 0x28, 0x29, 0x2D, 0x4A, 0xD5, 0xE3, 0xF2, 0x47, 0x57,
		0x62, 0x48, 0x58, 0x89, 0x11, 0x61, 0x25, 0xC6, 0x84, 0x95, 0x98, 0x10, 0x56, 0x62, 0x4A, 0x58,
		0x89, 0x19, 0x61, 0x25, 0xE6, 0x84, 0x95, 0x58, 0x10, 0x56, 0x62, 0x49, 0x44, 0xD0, 0x11, 0x13,
		0xBC, 0x98, 0xE1, 0x0B, 0x00, 0x4F, 0xD5, 0x00, 0x21, 0xA6, 0x01, 0x00, 0x00,
};
const uint8_t ZLIB_FIXTURE[] = {
		0x78, 0xDA, 0xF3, 0xAF, 0xCA, 0x4D, 0x2C, 0x52, 0x28, 0x48, 0x4C, 0xCE, 0x2E, 0x56, 0xC8, 0xC9,
		0xCC, 0x4B, 0x55, 0x30, 0x50, 0xC8, 0x4F, 0x53, 0x28, 0xC9, 0x48, 0x55, 0x48, 0xCB, 0xAC, 0x28,
		0x29, 0x2D, 0x4A, 0xD5, 0xE3, 0xF2, 0x47, 0x57, 0x62, 0x48, 0x58, 0x89, 0x11, 0x61, 0x25, 0xC6,
		0x84, 0x95, 0x98, 0x10, 0x56, 0x62, 0x4A, 0x58, 0x89, 0x19, 0x61, 0x25, 0xE6, 0x84, 0x95, 0x58,
		0x10, 0x56, 0x62, 0x49, 0x44, 0xD0, 0x11, 0x13, 0xBC, 0x98, 0xE1, 0x0B, 0x00, 0x3F, 0xB6, 0x90,
		0xF1,
};
const uint8_t ZSTD_FIXTURE[] = {
		0x28, 0xB5, 0x2F, 0xFD, 0x64, 0xA6, 0x00, 0x55, 0x02, 0x00, 0xE4, 0x02, 0x4F, 0x7A, 0x6D, 0x61,
		0x72, 0x20, 0x70, 0x61, 0x63, 0x6B, 0x73, 0x20, 0x6C, 0x69, 0x6E, 0x65, 0x20, 0x30, 0x20, 0x6F,
		0x66, 0x20, 0x74, 0x68, 0x65, 0x20, 0x66, 0x69, 0x78, 0x74, 0x75, 0x72, 0x65, 0x2E, 0x0A, 0x31,
		0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x31, 0x31, 0x0C, 0xA8, 0x10, 0xF0, 0xFA, 0xFF,
		0x0E, 0xB0, 0x33, 0xAC, 0x03, 0x10, 0xFE, 0x23, 0xE1, 0x7F, 0xF8, 0x01, 0x87, 0x28, 0x06, 0xBA,
		0x30, 0x73, 0xDB, 0x0E, 0x0C, 0x99, 0x44, 0x17,
};

TEST_F(PackedMethodsTest, DecompressesWhatTheRealToolsMade) {
	std::string text;
	for (int i = 0; i < 12; i++) {
		text += "Ozmar packs line " + std::to_string(i) + " of the fixture.\n";
	}
	PackedByteArray want;
	for (char c : text) {
		want.push_back(uint8_t(c));
	}
	struct Case {
		const uint8_t *data;
		size_t size;
		int mode;
	};
	const Case cases[] = {
		{ GZIP_FIXTURE, sizeof(GZIP_FIXTURE), 3 },
		{ ZLIB_FIXTURE, sizeof(ZLIB_FIXTURE), 1 },
		{ ZSTD_FIXTURE, sizeof(ZSTD_FIXTURE), 2 },
	};
	ReportCapture cap;
	for (const Case &c : cases) {
		PackedByteArray packed;
		for (size_t i = 0; i < c.size; i++) {
			packed.push_back(c.data[i]);
		}
		Variant v = packed;
		EXPECT_EQ(PackedByteArray(call(v, "decompress", want.size(), c.mode)), want) << c.mode;
		if (c.mode != 2) {
			EXPECT_EQ(PackedByteArray(call(v, "decompress_dynamic", -1, c.mode)), want) << c.mode;
		}
		// And what this engine makes of the same text reads back the same way.
		Variant plain = want;
		Variant ours = call(plain, "compress", c.mode);
		EXPECT_EQ(PackedByteArray(call(ours, "decompress", want.size(), c.mode)), want) << c.mode;
	}
	EXPECT_EQ(cap.count(), 0u);
}

TEST_F(PackedMethodsTest, CompressionFailures) {
	ReportCapture cap;
	const PackedByteArray data = sample_data(40000);
	Variant v = data;
	Variant deflated = call(v, "compress", 1);

	// Empty input compresses to nothing without asking the codec.
	Variant empty = PackedByteArray();
	EXPECT_TRUE(PackedByteArray(call(empty, "compress", 1)).is_empty());
	EXPECT_EQ(cap.count(), 0u);

	// An unknown mode gives an empty array after the compression layer's report.
	EXPECT_TRUE(PackedByteArray(call(v, "compress", 7)).is_empty());
	EXPECT_GE(cap.count(), 1u);

	struct Case {
		Variant *receiver;
		const char *method;
		int64_t size;
		int mode;
		const char *message;
	};
	const Case cases[] = {
		{ &deflated, "decompress", 0, 1, "Decompression buffer size must be greater than zero." },
		{ &empty, "decompress", -5, 1, "Decompression buffer size must be greater than zero." },
		{ &empty, "decompress", 10, 1, "Compressed buffer size must be greater than zero." },
		{ &deflated, "decompress", int64_t(1) << 32, 1, "Decompression buffer size must fit in a 32-bit integer." },
		{ &deflated, "decompress_dynamic", data.size() - 1, 1, "Decompression failed." },
		{ &deflated, "decompress_dynamic", 0, 1, "Decompression failed." },
		{ &deflated, "decompress_dynamic", -1, 0, "Decompression failed." },
		{ &deflated, "decompress_dynamic", -1, 2, "Decompression failed." },
		{ &deflated, "decompress_dynamic", -1, 3, "Decompression failed." }, // Not a gzip stream.
		{ &empty, "decompress_dynamic", -1, 1, "Decompression failed." },
	};
	for (const Case &c : cases) {
		cap.clear();
		const Variant got = call(*c.receiver, c.method, c.size, c.mode);
		EXPECT_EQ(got.get_type(), Variant::PACKED_BYTE_ARRAY);
		EXPECT_TRUE(PackedByteArray(got).is_empty()) << c.method << " " << c.size;
		ASSERT_GE(cap.count(), 1u) << c.method << " " << c.size;
		const CapturedReport &r = cap.reports.back();
		EXPECT_EQ(r.message, c.message) << c.method << " " << c.size;
		EXPECT_EQ(r.function, std::string("func_PackedByteArray_") + c.method);
		if (std::string(c.message) != "Decompression buffer size must fit in a 32-bit integer.") {
			EXPECT_EQ(r.error, "Method/function failed. Returning: decompressed");
		}
	}

	// Corrupt data through the exact-size path: an empty result, no report of the method's own.
	Variant garbage = bytes({ 1, 2, 3, 4, 5, 6, 7, 8 });
	cap.clear();
	EXPECT_TRUE(PackedByteArray(call(garbage, "decompress", 100, 1)).is_empty());
	for (const CapturedReport &r : cap.reports) {
		EXPECT_NE(r.function, "func_PackedByteArray_decompress");
	}
}

// ---- Encoded values ----

TEST_F(PackedMethodsTest, EncodedValuesRoundTripInPlace) {
	PackedByteArray zeros;
	zeros.resize(32);
	memset(zeros.ptrw(), 0, 32);
	Variant v = zeros;
	const Variant values[] = { 42, int64_t(1) << 40, 2.5, "text", Vector2(1, 2), PackedInt32Array{ 1, 2 } };
	for (const Variant &value : values) {
		v = zeros;
		int expected_len = 0;
		ASSERT_EQ(encode_variant(value, nullptr, expected_len), OK);
		const int64_t len = call(v, "encode_var", 4, value);
		EXPECT_EQ(len, expected_len);
		EXPECT_TRUE(bool(call(v, "has_encoded_var", 4)));
		EXPECT_EQ(int64_t(call(v, "decode_var_size", 4)), len);
		EXPECT_TRUE(call(v, "decode_var", 4) == value) << String(value).utf8().get_data();
		EXPECT_EQ(PackedByteArray(v).size(), 32); // Never grown.
	}
}

TEST_F(PackedMethodsTest, EncodedValueFailures) {
	ReportCapture cap;
	PackedByteArray data;
	data.resize(8);
	memset(data.ptrw(), 0x5A, 8);
	Variant v = data;

	// Too little room: -1, nothing written, nothing reported.
	EXPECT_EQ(int64_t(call(v, "encode_var", 4, "a longer text")), -1);
	EXPECT_EQ(int64_t(call(v, "encode_var", std::numeric_limits<int64_t>::max(), 1)), -1);
	EXPECT_EQ(PackedByteArray(v), data);
	EXPECT_EQ(cap.count(), 0u);

	struct Case {
		const char *method;
		Variant fail;
		const char *text;
	};
	const Case negative[] = {
		{ "has_encoded_var", false, "Condition \"p_offset < 0\" is true. Returning: false" },
		{ "decode_var", Variant(), "Condition \"p_offset < 0\" is true. Returning: Variant()" },
		{ "decode_var_size", 0, "Condition \"p_offset < 0\" is true. Returning: 0" },
	};
	for (const Case &c : negative) {
		cap.clear();
		expect_same(call(v, c.method, -1), c.fail, c.method);
		ASSERT_EQ(cap.count(), 1u);
		EXPECT_EQ(cap.last_error(), c.text);
		EXPECT_EQ(cap.reports[0].function, std::string("func_PackedByteArray_") + c.method);

		// At or past the end (however far) the decoder sees no bytes at all.
		for (int64_t offset : { int64_t(8), int64_t(9), std::numeric_limits<int64_t>::max() }) {
			cap.clear();
			expect_same(call(v, c.method, offset), c.fail, c.method);
			ASSERT_EQ(cap.count(), 1u);
			EXPECT_EQ(cap.last_error(), "Condition \"len < 4\" is true. Returning: ERR_INVALID_DATA");
		}
	}
	cap.clear();
	EXPECT_EQ(int64_t(call(v, "encode_var", -1, 1)), -1);
	EXPECT_EQ(cap.last_error(), "Condition \"p_offset < 0\" is true. Returning: -1");

	// Bytes that hold no value: null, 0 and false.
	Variant junk = bytes({ 0xFF, 0xFF, 0xFF, 0xFF });
	expect_same(call(junk, "decode_var", 0), Variant(), "decode_var");
	EXPECT_EQ(int64_t(call(junk, "decode_var_size", 0)), 0);
	EXPECT_FALSE(bool(call(junk, "has_encoded_var", 0)));
}

// ---- Reinterpreting conversions ----

TEST_F(PackedMethodsTest, BytesAsNumberArrays) {
	Variant v = bytes({ 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF });
	EXPECT_EQ(PackedInt32Array(call(v, "to_int32_array")), (PackedInt32Array{ 1, -1 }));
	EXPECT_EQ(PackedInt64Array(call(v, "to_int64_array")), (PackedInt64Array{ int64_t(0xFFFFFFFF00000001ULL) }));
	Variant f = bytes({ 0, 0, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F });
	EXPECT_EQ(PackedFloat32Array(call(f, "to_float32_array")), (PackedFloat32Array{ 1.0f, 0.0f, 1.875f }));
	Variant d = bytes({ 0, 0, 0, 0, 0, 0, 0xF0, 0x3F });
	EXPECT_EQ(PackedFloat64Array(call(d, "to_float64_array")), (PackedFloat64Array{ 1.0 }));

	struct Case {
		const char *method;
		const char *function;
		const char *condition;
		const char *message;
	};
	const Case cases[] = {
		{ "to_int32_array", "decode_s32_array", "size % sizeof(int32_t)", "PackedByteArray size must be a multiple of 4 (size of 32-bit integer) to convert to PackedInt32Array." },
		{ "to_int64_array", "decode_s64_array", "size % sizeof(int64_t)", "PackedByteArray size must be a multiple of 8 (size of 64-bit integer) to convert to PackedInt64Array." },
		{ "to_float32_array", "decode_float_array", "size % sizeof(float)", "PackedByteArray size must be a multiple of 4 (size of 32-bit float) to convert to PackedFloat32Array." },
		{ "to_float64_array", "decode_double_array", "size % sizeof(double)", "PackedByteArray size must be a multiple of 8 (size of 64-bit double) to convert to PackedFloat64Array." },
	};
	ReportCapture cap;
	Variant six = bytes({ 1, 2, 3, 4, 5, 6 });
	Variant empty = PackedByteArray();
	for (const Case &c : cases) {
		cap.clear();
		EXPECT_EQ(call(empty, c.method).booleanize(), false) << c.method;
		EXPECT_EQ(cap.count(), 0u);
		const Variant got = call(six, c.method);
		EXPECT_FALSE(got.booleanize()) << c.method;
		ASSERT_EQ(cap.count(), 1u);
		EXPECT_EQ(cap.last_error(), std::string("Condition \"") + c.condition + "\" is true. Returning: dest");
		EXPECT_EQ(cap.reports[0].message, c.message);
		EXPECT_EQ(cap.reports[0].function, std::string("func_PackedByteArray_") + c.function);
	}
}

// ---- Registration ----

struct Row {
	std::string name;
	std::vector<const char *> args;
	std::vector<Variant> defaults;
	bool is_const;
	Variant::Type ret; // NIL with has_ret false: no result.
	bool has_ret;
};

const char *const COMMON_ORDER[] = { "size", "is_empty", "set", "push_back", "append", "append_array", "remove_at", "insert", "fill", "resize", "has", "reverse", "slice", "to_byte_array", "sort", "bsearch", "duplicate", "find", "rfind", "count" };

const char *const BYTE_OWN_ORDER[] = { "get_string_from_ascii", "get_string_from_utf8", "get_string_from_utf16", "get_string_from_utf32", "hex_encode", "compress", "decompress", "decompress_dynamic",
	"decode_u8", "decode_s8", "decode_u16", "decode_s16", "decode_u32", "decode_s32", "decode_u64", "decode_s64", "decode_half", "decode_float", "decode_double",
	"has_encoded_var", "decode_var", "decode_var_size", "to_int32_array", "to_int64_array", "to_float32_array", "to_float64_array",
	"encode_u8", "encode_s8", "encode_u16", "encode_s16", "encode_u32", "encode_s32", "encode_u64", "encode_s64", "encode_half", "encode_float", "encode_double", "encode_var" };
static_assert(sizeof(BYTE_OWN_ORDER) / sizeof(BYTE_OWN_ORDER[0]) == 38, "the byte array's own methods");

void expect_row(Variant::Type p_type, const Row &p_row) {
	const StringName name = p_row.name.c_str();
	const std::string what = Variant::get_type_name(p_type).utf8().get_data() + std::string(".") + p_row.name;
	ASSERT_EQ(Variant::get_builtin_method_argument_count(p_type, name), int(p_row.args.size())) << what;
	for (size_t i = 0; i < p_row.args.size(); i++) {
		EXPECT_EQ(Variant::get_builtin_method_argument_name(p_type, name, int(i)), String(p_row.args[i])) << what;
	}
	const Vector<Variant> defaults = Variant::get_builtin_method_default_arguments(p_type, name);
	ASSERT_EQ(defaults.size(), int(p_row.defaults.size())) << what;
	for (size_t i = 0; i < p_row.defaults.size(); i++) {
		expect_same(defaults[int(i)], p_row.defaults[i], what);
	}
	EXPECT_EQ(Variant::is_builtin_method_const(p_type, name), p_row.is_const) << what;
	EXPECT_FALSE(Variant::is_builtin_method_static(p_type, name)) << what;
	EXPECT_FALSE(Variant::is_builtin_method_vararg(p_type, name)) << what;
	EXPECT_EQ(Variant::has_builtin_method_return_value(p_type, name), p_row.has_ret) << what;
	EXPECT_EQ(Variant::get_builtin_method_return_type(p_type, name), p_row.ret) << what;
}

TEST_F(PackedMethodsTest, EveryPackedTypeListsTheSharedSetInOrder) {
	const Variant::Type elements[] = { Variant::INT, Variant::INT, Variant::INT, Variant::FLOAT, Variant::FLOAT, Variant::STRING, Variant::VECTOR2, Variant::VECTOR3, Variant::COLOR };
	for (int t = int(Variant::PACKED_BYTE_ARRAY); t <= int(Variant::PACKED_COLOR_ARRAY); t++) {
		const Variant::Type type = Variant::Type(t);
		const Variant::Type e = elements[t - int(Variant::PACKED_BYTE_ARRAY)];
		const bool is_byte = type == Variant::PACKED_BYTE_ARRAY;

		Variant value;
		Callable::CallError ce;
		Variant::construct(type, value, nullptr, 0, ce);
		List<MethodInfo> methods;
		value.get_method_list(&methods);
		std::vector<std::string> names;
		for (const MethodInfo &mi : methods) {
			names.push_back(String(mi.name).utf8().get_data());
		}
		std::vector<std::string> want;
		for (const char *n : COMMON_ORDER) {
			if (!(is_byte && std::string(n) == "to_byte_array")) {
				want.push_back(n);
			}
		}
		if (is_byte) {
			want.insert(want.end(), std::begin(BYTE_OWN_ORDER), std::end(BYTE_OWN_ORDER));
		}
		EXPECT_EQ(names, want) << t;

		const Row rows[] = {
			{ "size", {}, {}, true, Variant::INT, true },
			{ "is_empty", {}, {}, true, Variant::BOOL, true },
			{ "set", { "index", "value" }, {}, false, Variant::NIL, false },
			{ "push_back", { "value" }, {}, false, Variant::BOOL, true },
			{ "append", { "value" }, {}, false, Variant::BOOL, true },
			{ "append_array", { "array" }, {}, false, Variant::NIL, false },
			{ "remove_at", { "index" }, {}, false, Variant::NIL, false },
			{ "insert", { "at_index", "value" }, {}, false, Variant::INT, true },
			{ "fill", { "value" }, {}, false, Variant::NIL, false },
			{ "resize", { "new_size" }, {}, false, Variant::INT, true },
			{ "has", { "value" }, {}, true, Variant::BOOL, true },
			{ "reverse", {}, {}, false, Variant::NIL, false },
			{ "slice", { "begin", "end" }, { 2147483647 }, true, type, true },
			{ "sort", {}, {}, false, Variant::NIL, false },
			{ "bsearch", { "value", "before" }, { true }, false, Variant::INT, true },
			{ "duplicate", {}, {}, false, type, true },
			{ "find", { "value", "from" }, { 0 }, true, Variant::INT, true },
			{ "rfind", { "value", "from" }, { -1 }, true, Variant::INT, true },
			{ "count", { "value" }, {}, true, Variant::INT, true },
		};
		for (const Row &row : rows) {
			expect_row(type, row);
		}
		if (!is_byte) {
			expect_row(type, { "to_byte_array", {}, {}, true, Variant::PACKED_BYTE_ARRAY, true });
		}
		// Element parameters take the element's script type; append_array its own type.
		EXPECT_EQ(Variant::get_builtin_method_argument_type(type, "set", 1), e);
		EXPECT_EQ(Variant::get_builtin_method_argument_type(type, "bsearch", 0), e);
		EXPECT_EQ(Variant::get_builtin_method_argument_type(type, "bsearch", 1), Variant::BOOL);
		EXPECT_EQ(Variant::get_builtin_method_argument_type(type, "append_array", 0), type);
	}
}

TEST_F(PackedMethodsTest, ByteArrayOwnMethodSignatures) {
	std::vector<Row> rows = {
		{ "compress", { "compression_mode" }, { 0 }, true, Variant::PACKED_BYTE_ARRAY, true },
		{ "decompress", { "buffer_size", "compression_mode" }, { 0 }, true, Variant::PACKED_BYTE_ARRAY, true },
		{ "decompress_dynamic", { "max_output_size", "compression_mode" }, { 0 }, true, Variant::PACKED_BYTE_ARRAY, true },
		{ "has_encoded_var", { "byte_offset", "allow_objects" }, { false }, true, Variant::BOOL, true },
		{ "decode_var", { "byte_offset", "allow_objects" }, { false }, true, Variant::NIL, true },
		{ "decode_var_size", { "byte_offset", "allow_objects" }, { false }, true, Variant::INT, true },
		{ "to_int32_array", {}, {}, true, Variant::PACKED_INT32_ARRAY, true },
		{ "to_int64_array", {}, {}, true, Variant::PACKED_INT64_ARRAY, true },
		{ "to_float32_array", {}, {}, true, Variant::PACKED_FLOAT32_ARRAY, true },
		{ "to_float64_array", {}, {}, true, Variant::PACKED_FLOAT64_ARRAY, true },
		{ "encode_var", { "byte_offset", "value", "allow_objects" }, { false }, false, Variant::INT, true },
	};
	for (const char *text : { "get_string_from_ascii", "get_string_from_utf8", "get_string_from_utf16", "get_string_from_utf32", "hex_encode" }) {
		rows.push_back({ text, {}, {}, true, Variant::STRING, true });
	}
	for (const char *width : { "u8", "s8", "u16", "s16", "u32", "s32", "u64", "s64", "half", "float", "double" }) {
		const bool is_float = std::string(width) == "half" || std::string(width) == "float" || std::string(width) == "double";
		const std::string encode = std::string("encode_") + width;
		rows.push_back({ std::string("decode_") + width, { "byte_offset" }, {}, true, is_float ? Variant::FLOAT : Variant::INT, true });
		rows.push_back({ encode, { "byte_offset", "value" }, {}, false, Variant::NIL, false });
		EXPECT_EQ(Variant::get_builtin_method_argument_type(Variant::PACKED_BYTE_ARRAY, StringName(encode.c_str()), 1), is_float ? Variant::FLOAT : Variant::INT);
	}
	for (const Row &row : rows) {
		expect_row(Variant::PACKED_BYTE_ARRAY, row);
	}
	EXPECT_EQ(Variant::get_builtin_method_argument_type(Variant::PACKED_BYTE_ARRAY, "encode_var", 1), Variant::NIL);
}

TEST_F(PackedMethodsTest, ConstCallsRefuseWriters) {
	Variant v = PackedInt32Array{ 1, 2 };
	const Variant one = 1;
	const Variant *args[] = { &one };
	for (const char *method : { "push_back", "bsearch", "sort" }) {
		Variant ret;
		Callable::CallError ce;
		v.call_const(StringName(method), args, method[0] == 's' ? 0 : 1, ret, ce);
		EXPECT_EQ(ce.error, Callable::CallError::CALL_ERROR_METHOD_NOT_CONST) << method;
	}
	EXPECT_EQ(PackedInt32Array(v), (PackedInt32Array{ 1, 2 }));
	Variant ret;
	Callable::CallError ce;
	v.call_const("has", args, 1, ret, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_OK);
	EXPECT_TRUE(bool(ret));
}

TEST_F(PackedMethodsTest, ValidatedAndPointerCallsRunTheSameBodies) {
	Variant v = bytes({ 0, 0, 0, 0 });
	const Variant offset = 1, value = 0x1234;
	const Variant *args[] = { &offset, &value };
	Variant::ValidatedBuiltInMethod encode = Variant::get_validated_builtin_method(Variant::PACKED_BYTE_ARRAY, "encode_u16");
	ASSERT_NE(encode, nullptr);
	encode(&v, args, 2, nullptr);
	EXPECT_EQ(PackedByteArray(v), bytes({ 0, 0x34, 0x12, 0 }));

	Variant::PTRBuiltInMethod decode = Variant::get_ptr_builtin_method(Variant::PACKED_BYTE_ARRAY, "decode_u16");
	ASSERT_NE(decode, nullptr);
	PackedByteArray raw = v;
	const int64_t raw_offset = 1;
	const void *raw_args[] = { &raw_offset };
	int64_t result = 0;
	decode(&raw, raw_args, &result, 1);
	EXPECT_EQ(result, 0x1234);
}

// ---- The shared set on every packed type ----

// Three elements a < b < c of each packed type, as script values.
template <typename T>
struct Samples;
template <>
struct Samples<uint8_t> {
	static Variant get(int i) { return Variant(int64_t(i == 0 ? 1 : (i == 1 ? 200 : 255))); }
	static constexpr int width = 1;
};
template <>
struct Samples<int32_t> {
	static Variant get(int i) { return Variant(int64_t(i == 0 ? -5 : (i == 1 ? 0 : 7))); }
	static constexpr int width = 4;
};
template <>
struct Samples<int64_t> {
	static Variant get(int i) { return Variant(i == 0 ? -(int64_t(1) << 40) : (i == 1 ? int64_t(0) : int64_t(1) << 40)); }
	static constexpr int width = 8;
};
template <>
struct Samples<float> {
	static Variant get(int i) { return Variant(i == 0 ? -1.5 : (i == 1 ? 0.25 : 3.0)); }
	static constexpr int width = 4;
};
template <>
struct Samples<double> {
	static Variant get(int i) { return Variant(i == 0 ? -1.5 : (i == 1 ? 0.1 : 3.0)); }
	static constexpr int width = 8;
};
template <>
struct Samples<String> {
	static Variant get(int i) { return Variant(i == 0 ? "a" : (i == 1 ? "ab" : "b")); }
	static constexpr int width = 0;
};
template <>
struct Samples<Vector2> {
	static Variant get(int i) { return Variant(i == 0 ? Vector2(0, 5) : (i == 1 ? Vector2(1, 1) : Vector2(1, 2))); }
	static constexpr int width = 8;
};
template <>
struct Samples<Vector3> {
	static Variant get(int i) { return Variant(i == 0 ? Vector3(0, 9, 9) : (i == 1 ? Vector3(1, 1, 0) : Vector3(1, 1, 1))); }
	static constexpr int width = 12;
};
template <>
struct Samples<Color> {
	static Variant get(int i) { return Variant(i == 0 ? Color(0, 1, 1, 1) : (i == 1 ? Color(1, 0, 0, 0.5) : Color(1, 0, 0, 1))); }
	static constexpr int width = 16;
};

template <typename T>
class PackedSharedSetTest : public PackedMethodsTest {};

typedef testing::Types<uint8_t, int32_t, int64_t, float, double, String, Vector2, Vector3, Color> ElementTypes;
TYPED_TEST_SUITE(PackedSharedSetTest, ElementTypes);

TYPED_TEST(PackedSharedSetTest, OperationsAgreeOnEveryElementType) {
	typedef Samples<TypeParam> S;
	const Variant a = S::get(0), b = S::get(1), c = S::get(2);
	Variant v = Vector<TypeParam>();
	EXPECT_TRUE(bool(call(v, "is_empty")));
	EXPECT_FALSE(bool(call(v, "push_back", c)));
	EXPECT_FALSE(bool(call(v, "append", a)));
	EXPECT_EQ(int64_t(call(v, "insert", 1, b)), OK);
	EXPECT_FALSE(bool(call(v, "push_back", b)));
	// c, b, a, b
	EXPECT_EQ(int64_t(call(v, "size")), 4);
	EXPECT_EQ(int64_t(call(v, "find", b)), 1);
	EXPECT_EQ(int64_t(call(v, "find", b, 2)), 3);
	EXPECT_EQ(int64_t(call(v, "rfind", b)), 3);
	EXPECT_EQ(int64_t(call(v, "rfind", b, -2)), 1);
	EXPECT_EQ(int64_t(call(v, "count", b)), 2);
	EXPECT_TRUE(bool(call(v, "has", a)));

	// A copy of the value shares the holder; a duplicate does not.
	Variant same = v;
	Variant dup = call(v, "duplicate");
	call(v, "sort");
	EXPECT_EQ(Variant(call(same, "find", a)), Variant(0));
	EXPECT_EQ(int64_t(call(dup, "find", a)), 2);
	// a, b, b, c
	EXPECT_EQ(int64_t(call(v, "bsearch", b)), 1);
	EXPECT_EQ(int64_t(call(v, "bsearch", b, false)), 3);
	EXPECT_EQ(int64_t(call(v, "bsearch", a)), 0);
	EXPECT_EQ(int64_t(call(v, "bsearch", c, false)), 4);

	Variant tail = call(v, "slice", -2);
	EXPECT_EQ(int64_t(call(tail, "size")), 2);
	EXPECT_EQ(int64_t(call(tail, "find", c)), 1);

	call(v, "reverse");
	EXPECT_EQ(int64_t(call(v, "find", c)), 0);
	call(v, "remove_at", 0);
	call(v, "set", 0, c);
	EXPECT_EQ(int64_t(call(v, "find", c)), 0);
	call(v, "append_array", v);
	EXPECT_EQ(int64_t(call(v, "size")), 6);
	EXPECT_EQ(int64_t(call(v, "count", c)), 2);

	// Strings have no fixed width; their bytes are checked on their own.
	if (Variant(Vector<TypeParam>()).get_type() != Variant::PACKED_BYTE_ARRAY && !std::is_same<TypeParam, String>::value) {
		const PackedByteArray raw = call(v, "to_byte_array");
		EXPECT_EQ(raw.size(), 6 * S::width);
	}

	call(v, "fill", a);
	EXPECT_EQ(int64_t(call(v, "count", a)), 6);
	EXPECT_EQ(int64_t(call(v, "resize", 0)), OK);
	EXPECT_TRUE(bool(call(v, "is_empty")));
	EXPECT_TRUE(bool(call(same, "is_empty")));
}

TYPED_TEST(PackedSharedSetTest, GrowingResizeGivesZeroOrDefaultElements) {
	Variant v = Vector<TypeParam>();
	call(v, "resize", 3);
	const Vector<TypeParam> got = v;
	ASSERT_EQ(got.size(), 3);
	for (int i = 0; i < 3; i++) {
		EXPECT_TRUE(got[i] == TypeParam()) << i;
	}
}

// ---- Rules of the shared set, on 32-bit integers ----

TEST_F(PackedMethodsTest, SliceFindRfindBsearchEdges) {
	Variant v = PackedInt32Array{ 1, 2, 3 };
	struct Slice {
		std::vector<Variant> args;
		PackedInt32Array want;
	};
	const Slice slices[] = {
		{ { 1 }, { 2, 3 } }, { { -2 }, { 2, 3 } }, { { 0, -1 }, { 1, 2 } }, { { -10, 10 }, { 1, 2, 3 } },
		{ { 3 }, {} }, { { 2, 2 }, {} }, { { int64_t(1) << 32 }, {} }, { { 0, int64_t(1) << 32 }, { 1, 2, 3 } }, { { -(int64_t(1) << 32) }, { 1, 2, 3 } }
	};
	ReportCapture cap;
	for (const Slice &s : slices) {
		const Variant got = s.args.size() == 1 ? call(v, "slice", s.args[0]) : call(v, "slice", s.args[0], s.args[1]);
		EXPECT_EQ(PackedInt32Array(got), s.want);
	}
	EXPECT_EQ(cap.count(), 0u);

	struct Search {
		const char *method;
		int value;
		int64_t from;
		int64_t want;
	};
	const Search searches[] = {
		{ "find", 3, -1, -1 },
		{ "find", 3, 3, -1 },
		{ "find", 1, int64_t(1) << 32, -1 },
		{ "rfind", 1, -(int64_t(1) << 32), 0 },
		{ "rfind", 1, -10, 0 },
		{ "rfind", 1, 5, 0 },
		{ "rfind", 3, -2, -1 },
		{ "rfind", 2, -2, 1 },
	};
	for (const Search &s : searches) {
		EXPECT_EQ(int64_t(call(v, s.method, s.value, s.from)), s.want) << s.method << " " << s.from;
	}

	Variant runs = PackedInt32Array{ 1, 2, 2, 3 };
	EXPECT_EQ(int64_t(call(runs, "bsearch", 2)), 1);
	EXPECT_EQ(int64_t(call(runs, "bsearch", 2, false)), 3);
	EXPECT_EQ(int64_t(call(runs, "bsearch", 2, 0)), 3); // An int 0 counts as false.
	EXPECT_EQ(int64_t(call(runs, "bsearch", 0)), 0);
	EXPECT_EQ(int64_t(call(runs, "bsearch", 4)), 4);
	Variant empty = PackedInt32Array();
	EXPECT_EQ(int64_t(call(empty, "bsearch", 4)), 0);
	EXPECT_EQ(int64_t(call(empty, "find", 4)), -1);
	EXPECT_EQ(int64_t(call(empty, "rfind", 4)), -1);
	EXPECT_TRUE(PackedInt32Array(call(empty, "slice", 2, 1)).is_empty());
	EXPECT_EQ(cap.count(), 0u);
}

TEST_F(PackedMethodsTest, ValuesBecomeElementsBeforeComparing) {
	Variant b = bytes({ 0 });
	call(b, "push_back", 300);
	EXPECT_EQ(PackedByteArray(b), bytes({ 0, 44 }));
	EXPECT_TRUE(bool(call(b, "has", 256)));
	EXPECT_EQ(int64_t(call(b, "count", 556)), 1);

	Variant i = PackedInt32Array();
	call(i, "push_back", int64_t(4294967297LL));
	EXPECT_EQ(PackedInt32Array(i), (PackedInt32Array{ 1 }));

	const float tenth = 0.1f;
	Variant f = PackedFloat32Array{ tenth, -0.0f, std::numeric_limits<float>::quiet_NaN() };
	EXPECT_EQ(int64_t(call(f, "find", 0.1)), 0);
	EXPECT_EQ(int64_t(call(f, "find", 0.0)), 1);
	const double nan = std::numeric_limits<double>::quiet_NaN();
	EXPECT_EQ(int64_t(call(f, "find", nan)), -1);
	EXPECT_EQ(int64_t(call(f, "rfind", nan)), -1);
	EXPECT_EQ(int64_t(call(f, "count", nan)), 0);
	EXPECT_FALSE(bool(call(f, "has", nan)));
	// NaN has no place in the order, but sorting around it keeps every element.
	PackedFloat64Array with_nans;
	for (int k = 0; k < 40; k++) {
		with_nans.push_back(k % 3 ? double(40 - k) : nan);
	}
	Variant n = with_nans;
	call(n, "sort");
	auto tally = [](const PackedFloat64Array &p_values) {
		std::pair<int, double> nans_and_sum = { 0, 0.0 };
		for (double x : p_values) {
			nans_and_sum.first += std::isnan(x) ? 1 : 0;
			nans_and_sum.second += std::isnan(x) ? 0.0 : x;
		}
		return nans_and_sum;
	};
	EXPECT_EQ(PackedFloat64Array(n).size(), 40);
	EXPECT_EQ(tally(n), tally(with_nans));

	Variant v2 = PackedVector2Array{ Vector2(1, 2), Vector2(0, 5), Vector2(1, 1) };
	call(v2, "sort");
	EXPECT_EQ(PackedVector2Array(v2), (PackedVector2Array{ Vector2(0, 5), Vector2(1, 1), Vector2(1, 2) }));

	Variant s = PackedStringArray{ "b", "ab", "a", "" };
	call(s, "sort");
	EXPECT_EQ(PackedStringArray(s), (PackedStringArray{ "", "a", "ab", "b" }));
	EXPECT_EQ(int64_t(call(s, "find", StringName("ab"))), 2);

	// Bytes order unsigned.
	Variant u = bytes({ 200, 1, 128 });
	call(u, "sort");
	EXPECT_EQ(PackedByteArray(u), bytes({ 1, 128, 200 }));
}

TEST_F(PackedMethodsTest, ByteFormsOfElements) {
	Variant ints = PackedInt32Array{ 1, -1 };
	EXPECT_EQ(PackedByteArray(call(ints, "to_byte_array")), bytes({ 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF }));
	Variant colors = PackedColorArray{ Color(1, 0, 0, 1) };
	EXPECT_EQ(PackedByteArray(call(colors, "to_byte_array")), bytes({ 0, 0, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x3F }));
	Variant v2 = PackedVector2Array{ Vector2(1, 2) };
	EXPECT_EQ(PackedByteArray(call(v2, "to_byte_array")), bytes({ 0, 0, 0x80, 0x3F, 0, 0, 0, 0x40 }));
	// Strings give their text, never the addresses of their storage: UTF-8, each closed by a zero.
	Variant strings = PackedStringArray{ "x", "", String::from_utf8("\xc3\xa9") };
	EXPECT_EQ(PackedByteArray(call(strings, "to_byte_array")), bytes({ 'x', 0, 0, 0xC3, 0xA9, 0 }));
	Variant empty = PackedFloat64Array();
	EXPECT_TRUE(PackedByteArray(call(empty, "to_byte_array")).is_empty());
}

TEST_F(PackedMethodsTest, BadIndicesReportAndChangeNothing) {
	ReportCapture cap;
	const PackedInt32Array start = { 1, 2, 3 };
	Variant v = start;
	struct Case {
		const char *method;
		std::vector<Variant> args;
		Variant want;
		const char *function;
		const char *text;
	};
	const Case cases[] = {
		{ "set", { -1, 9 }, Variant(), "set", "Index p_index = -1 is out of bounds (size() = 3)." },
		{ "set", { 3, 9 }, Variant(), "set", "Index p_index = 3 is out of bounds (size() = 3)." },
		{ "set", { int64_t(1) << 32, 9 }, Variant(), "set", "Index p_index = 4294967296 is out of bounds (size() = 3)." },
		{ "remove_at", { int64_t(1) << 32 }, Variant(), "remove_at", "Index p_index = 4294967296 is out of bounds (size() = 3)." },
		{ "insert", { int64_t(1) << 32, 9 }, int64_t(ERR_INVALID_PARAMETER), "insert", "Index p_pos = 4294967296 is out of bounds (size() + 1 = 4)." },
		{ "resize", { int64_t(1) << 32 }, int64_t(ERR_OUT_OF_MEMORY), "resize", "Condition \"p_size > max_size\" is true. Returning: int64_t(ERR_OUT_OF_MEMORY)" },
		{ "remove_at", { -1 }, Variant(), "remove_at", "Index p_index = -1 is out of bounds (size() = 3)." },
		{ "insert", { 4, 9 }, int64_t(ERR_INVALID_PARAMETER), "insert", "Index p_pos = 4 is out of bounds (size() + 1 = 4)." },
		{ "resize", { -1 }, int64_t(ERR_INVALID_PARAMETER), "resize", "Condition \"p_size < 0\" is true. Returning: ERR_INVALID_PARAMETER" },
		{ "slice", { 2, 1 }, PackedInt32Array(), "slice", "Condition \"begin > end\" is true. Returning: result" },
	};
	for (const Case &c : cases) {
		cap.clear();
		const Variant got = c.args.size() == 1 ? call(v, c.method, c.args[0]) : call(v, c.method, c.args[0], c.args[1]);
		if (c.want.get_type() != Variant::NIL) {
			EXPECT_TRUE(got == c.want) << c.method;
		}
		ASSERT_EQ(cap.count(), 1u) << c.method;
		EXPECT_EQ(cap.last_error(), c.text);
		EXPECT_EQ(cap.reports[0].function, c.function);
		EXPECT_EQ(PackedInt32Array(v), start) << c.method;
	}
	// At the size, insert appends.
	EXPECT_EQ(int64_t(call(v, "insert", 3, 4)), OK);
	EXPECT_EQ(PackedInt32Array(v), (PackedInt32Array{ 1, 2, 3, 4 }));
}

TEST_F(PackedMethodsTest, CallErrorsRunNothing) {
	struct Case {
		Variant base;
		const char *method;
		std::vector<Variant> args;
		Callable::CallError::Error error;
		int argument;
	};
	const Case cases[] = {
		{ PackedInt32Array{ 7, 8 }, "size", { 1 }, Callable::CallError::CALL_ERROR_TOO_MANY_ARGUMENTS, 0 },
		{ PackedInt32Array{ 7, 8 }, "set", { 0, 1, 2 }, Callable::CallError::CALL_ERROR_TOO_MANY_ARGUMENTS, 2 },
		{ PackedInt32Array{ 7, 8 }, "set", { 0 }, Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS, 2 },
		{ PackedInt32Array{ 7, 8 }, "find", {}, Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS, 2 },
		{ PackedInt32Array{ 7, 8 }, "set", { "x", 5 }, Callable::CallError::CALL_ERROR_INVALID_ARGUMENT, 0 },
		{ PackedStringArray{ "a" }, "push_back", { 5 }, Callable::CallError::CALL_ERROR_INVALID_ARGUMENT, 0 },
		{ PackedByteArray{ 1, 2 }, "encode_u8", { 0, "x" }, Callable::CallError::CALL_ERROR_INVALID_ARGUMENT, 1 },
	};
	for (const Case &c : cases) {
		Variant base = c.base;
		const Variant before = base.duplicate();
		std::vector<const Variant *> ptrs;
		for (const Variant &a : c.args) {
			ptrs.push_back(&a);
		}
		Variant ret = "untouched";
		Callable::CallError ce;
		base.callp(StringName(c.method), ptrs.data(), int(ptrs.size()), ret, ce);
		EXPECT_EQ(ce.error, c.error) << c.method;
		EXPECT_EQ(ce.argument, c.argument) << c.method;
		EXPECT_TRUE(base == before) << c.method;
		EXPECT_EQ(String(ret), "untouched") << c.method;
	}
}

} // namespace
