// Key hashing and key equality: same type, no conversion, NaN equals NaN, containers by content.

#include "core/math/color.h"
#include "core/math/vector2.h"
#include "core/math/vector3.h"
#include "core/templates/hashfuncs.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant.h"

#include "test_utils.h"

#include <gtest/gtest.h>

#include <murmurhash.h>

#include <cmath>
#include <random>

namespace {

TEST(VariantHash, Hello) {
	EXPECT_EQ(Variant().hash(), 0u);
	EXPECT_EQ(Variant(true).hash(), 1u);
	EXPECT_TRUE(Variant("a").hash_compare(Variant("a")));
	EXPECT_FALSE(Variant(1).hash_compare(Variant(1.0)));
}

struct HashCase {
	const char *name;
	Variant value;
	uint32_t hash;
};

TEST(VariantHash, KnownValues) {
	Array one;
	one.push_back(1);
	const HashCase cases[] = {
		{ "int 0", Variant(0), 0x2AEAA2AB },
		{ "int 1", Variant(1), 0x15515FBC },
		{ "int -1", Variant(-1), 0x1FBBF8EA },
		{ "int 2^32", Variant(int64_t(1) << 32), 0xC169E3BA },
		{ "int max", Variant(INT64_MAX), 0x8A240BBC },
		{ "int min", Variant(INT64_MIN), 0x95755155 },
		{ "false", Variant(false), 0 },
		{ "float -1.5", Variant(-1.5), 0xC6AF979E },
		{ "float 2^24 + 1", Variant(16777217.0), 0xA28BDC3B },
		{ "float 0.0", Variant(0.0), 0x3413905A },
		{ "float -0.0", Variant(-0.0), 0x3413905A },
		{ "float NaN", Variant(NAN), 0x22AFA5CC },
		{ "float -NaN", Variant(-NAN), 0x22AFA5CC },
		{ "float 1.0", Variant(1.0), 0x504BB715 },
		{ "vector2 zero", Variant(Vector2()), 0x1ECF8848 },
		{ "vector2 -0", Variant(Vector2(-0.0f, 0)), 0x1ECF8848 },
		{ "empty array", Variant(Array()), 0x10D8B672 },
		{ "empty dictionary", Variant(Dictionary()), 0x78BB1568 },
		{ "array [1]", Variant(one), 0x4723E5BB },
		{ "empty bytes", Variant(PackedByteArray()), 0x208CCBEE },
		{ "empty int32", Variant(PackedInt32Array()), 0x208CCBEE },
		{ "empty int64", Variant(PackedInt64Array()), 0x208CCBEE },
		{ "empty float32", Variant(PackedFloat32Array()), 0x3413905A },
		{ "empty float64", Variant(PackedFloat64Array()), 0x3413905A },
		{ "empty strings", Variant(PackedStringArray()), 0x7F07C65 },
		{ "empty vector2s", Variant(PackedVector2Array()), 0x7F07C65 },
		{ "empty vector3s", Variant(PackedVector3Array()), 0x7F07C65 },
		{ "empty colours", Variant(PackedColorArray()), 0x7F07C65 },
		{ "string", Variant("a"), String("a").hash() },
		{ "name", Variant(StringName("a")), String("a").hash() },
	};
	for (const HashCase &c : cases) {
		EXPECT_EQ(c.value.hash(), c.hash) << c.name;
	}
}

// MurmurHash3 x86-32 with seed 0x7F07C65 over the bytes, tail included.
TEST(VariantHash, ByteBuffersHashTheirTail) {
	uint32_t h3 = Variant(PackedByteArray({ 1, 2, 3 })).hash();
	uint32_t h4 = Variant(PackedByteArray({ 1, 2, 3, 0 })).hash();
	EXPECT_NE(h3, h4);
	EXPECT_EQ(Variant(PackedInt32Array({ 0x04030201 })).hash(), Variant(PackedByteArray({ 1, 2, 3, 4 })).hash());
}

TEST(VariantHash, ByteBuffersAgreeWithReferenceMurmur3) {
	std::mt19937 rng(12345);
	for (int len = 1; len <= 200; len += (len < 20 ? 1 : 7)) {
		PackedByteArray bytes;
		bytes.resize(len);
		for (int i = 0; i < len; i++) {
			bytes.write[i] = uint8_t(rng());
		}
		uint32_t expected = 0;
		lmmh_x86_32(bytes.ptr(), unsigned(len), HASH_MURMUR3_SEED, &expected);
		EXPECT_EQ(Variant(bytes).hash(), expected) << len;
	}
}

TEST(VariantHash, FloatsHashAtSinglePrecision) {
	Variant a = 1.0;
	Variant b = 1.0 + 1e-12;
	EXPECT_EQ(a.hash(), b.hash());
	EXPECT_FALSE(a.hash_compare(b));
}

struct EqualCase {
	const char *name;
	Variant a;
	Variant b;
	bool equal;
};

TEST(VariantHash, KeyEquality) {
	const EqualCase cases[] = {
		{ "int and float", Variant(1), Variant(1.0), false },
		{ "string and name", Variant("a"), Variant(StringName("a")), false },
		{ "NaN", Variant(NAN), Variant(NAN), true },
		{ "vector NaN", Variant(Vector2(NAN, 1)), Variant(Vector2(NAN, 1)), true },
		{ "vector NaN differs", Variant(Vector2(NAN, 1)), Variant(Vector2(NAN, 2)), false },
		{ "packed float NaN", Variant(PackedFloat32Array({ NAN, 1 })), Variant(PackedFloat32Array({ NAN, 1 })), true },
		{ "packed double NaN", Variant(PackedFloat64Array({ NAN })), Variant(PackedFloat64Array({ NAN })), true },
		{ "packed vector2 y", Variant(PackedVector2Array({ Vector2(1, 2) })), Variant(PackedVector2Array({ Vector2(1, 3) })), false },
		{ "packed vector2 x", Variant(PackedVector2Array({ Vector2(1, 2) })), Variant(PackedVector2Array({ Vector2(0, 2) })), false },
		{ "packed lengths", Variant(PackedInt32Array({ 1 })), Variant(PackedInt32Array({ 1, 2 })), false },
		{ "colour alpha", Variant(Color(1, 1, 1, 1)), Variant(Color(1, 1, 1, 0)), false },
		{ "nil", Variant(), Variant(), true },
		{ "bool", Variant(true), Variant(true), true },
		{ "bool differs", Variant(true), Variant(false), false },
		{ "bool and int", Variant(true), Variant(1), false },
		{ "nil and int 0", Variant(), Variant(0), false },
		{ "zero and minus zero", Variant(0.0), Variant(-0.0), true },
		{ "NaN and number", Variant(NAN), Variant(1.0), false },
		{ "ints apart by 2^32", Variant(int64_t(1) << 32), Variant(0), false },
		{ "int min and max", Variant(INT64_MIN), Variant(INT64_MAX), false },
		{ "int min", Variant(INT64_MIN), Variant(INT64_MIN), true },
		{ "float and int above 2^53", Variant(9007199254740992.0), Variant(int64_t(9007199254740992)), false },
	};
	for (const EqualCase &c : cases) {
		EXPECT_EQ(c.a.hash_compare(c.b), c.equal) << c.name;
		if (c.equal) {
			EXPECT_EQ(c.a.hash(), c.b.hash()) << c.name;
		}
	}
}

TEST(VariantHash, ContainersByContent) {
	Array a;
	a.push_back(1);
	a.push_back("x");
	Array b;
	b.push_back(1);
	b.push_back("x");
	Array reversed;
	reversed.push_back("x");
	reversed.push_back(1);
	EXPECT_TRUE(Variant(a).hash_compare(Variant(b)));
	EXPECT_EQ(Variant(a).hash(), Variant(b).hash());
	EXPECT_NE(Variant(a).hash(), Variant(reversed).hash());

	Dictionary d1;
	d1[Variant(1)] = 1;
	d1[Variant(2)] = 2;
	Dictionary d2;
	d2[Variant(2)] = 2;
	d2[Variant(1)] = 1;
	EXPECT_TRUE(Variant(d1).hash_compare(Variant(d2)));
	EXPECT_EQ(Variant(d1).hash(), Variant(d2).hash());
}

TEST(VariantHash, SelfContainingArrayStopsAtTheLimit) {
	Array a;
	a.push_back(Variant(a));
	ReportCapture cap;
	Variant(a).hash();
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.reports[0].function, "recursive_hash");
	a.clear();
}

} // namespace
