#include "core/io/fastlz.h"

#include "tests/core/io/byte_test_utils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {


typedef int (*Encoder)(const uint8_t *, int, uint8_t *);
typedef int (*Decoder)(const uint8_t *, int, uint8_t *, int);

struct Level {
	int level;
	Encoder encode;
	Decoder decode;
};
const Level LEVELS[] = {
	{ 1, fastlz_compress_level1, fastlz_decompress_level1 },
	{ 2, fastlz_compress_level2, fastlz_decompress_level2 },
};

// The room the encoders are promised.
size_t bound(size_t p_n) {
	return std::max<size_t>(p_n + p_n * 6 / 100, 66);
}

// Output buffers are sized exactly, so the sanitizer sees any write past the room.
Bytes encode(const Level &p_level, const Bytes &p_in) {
	Bytes out(bound(p_in.size()));
	const int n = p_level.encode(p_in.data(), int(p_in.size()), out.data());
	out.resize(size_t(n));
	return out;
}

int decode(const Level &p_level, const Bytes &p_stream, size_t p_capacity, Bytes *r_out = nullptr) {
	Bytes in(p_stream);
	Bytes out(p_capacity);
	const int n = p_level.decode(in.data(), int(in.size()), out.data(), int(p_capacity));
	if (r_out) {
		out.resize(size_t(std::max(n, 0)));
		*r_out = out;
	}
	return n;
}


} // namespace

TEST(FastLZ, Hello) {
	const Bytes in = text_bytes("abcd");
	const Bytes stream = encode(LEVELS[0], in);
	EXPECT_EQ(stream, (Bytes{ 3, 'a', 'b', 'c', 'd' }));
	Bytes out;
	EXPECT_EQ(decode(LEVELS[0], stream, 4, &out), 4);
	EXPECT_EQ(out, in);
}

// Streams pinned byte for byte: the format is stored in files and must not drift.
TEST(FastLZ, FixedStreams) {
	struct Case {
		int level;
		Bytes input;
		Bytes stream;
	};
	const Case cases[] = {
		// Two literals, an 11-byte match found through a slot that still points at position 0,
		// then the three tail bytes.
		{ 1, Bytes(16, 0), { 1, 0, 0, 224, 2, 1, 2, 0, 0, 0 } },
		// Level 2 sees the run instead: distance 1, and the level in the first byte.
		{ 2, Bytes(16, 0), { 33, 0, 0, 224, 2, 0, 2, 0, 0, 0 } },
		// A 600-byte match at level 1: two 262-byte pieces and a 76-byte token.
		{ 1, Bytes(605, 0), { 1, 0, 0, 224, 253, 1, 224, 253, 1, 224, 67, 1, 2, 0, 0, 0 } },
		// The same at level 2: one token, L - 7 = 591 as 255, 255, 81.
		{ 2, Bytes(605, 0), { 33, 0, 0, 224, 255, 255, 81, 0, 2, 0, 0, 0 } },
		// Inputs under 4 bytes are one literal run, level bits 0 even at level 2.
		{ 2, { 7, 8, 9 }, { 2, 7, 8, 9 } },
		{ 1, { 7 }, { 0, 7 } },
		{ 1, {}, {} },
	};
	for (const Case &c : cases) {
		const Level &level = LEVELS[c.level - 1];
		EXPECT_EQ(encode(level, c.input), c.stream) << "level " << c.level << ", " << c.input.size() << " bytes";
		Bytes out;
		if (!c.stream.empty()) {
			EXPECT_EQ(decode(level, c.stream, c.input.size(), &out), int(c.input.size()));
			EXPECT_EQ(out, c.input);
		}
	}
}

// Literal runs hold at most 32 bytes; the run that was opened and stayed empty is taken back.
TEST(FastLZ, LiteralRunsSplitAt32) {
	for (size_t n : { 4u, 14u, 15u, 32u, 33u, 34u, 64u, 65u }) {
		const Bytes in = random_bytes(n, uint32_t(n));
		const Bytes stream = encode(LEVELS[0], in);
		EXPECT_EQ(stream.size(), n + (n + 31) / 32) << n;
		EXPECT_EQ(stream[0], std::min<size_t>(n, 32) - 1) << n;
	}
}

TEST(FastLZ, RoundTripsAtBothLevels) {
	Bytes text;
	while (text.size() < 50000) {
		const std::string line = "the quick brown fox " + std::to_string(text.size() % 977) + " jumps\n";
		text.insert(text.end(), line.begin(), line.end());
	}
	Bytes stripes(70000);
	for (size_t i = 0; i < stripes.size(); i++) {
		stripes[i] = uint8_t((i / 300) % 7);
	}
	const Bytes inputs[] = {
		{ 42 },
		{ 1, 2 },
		Bytes(4, 9),
		Bytes(13, 5),
		Bytes(14, 5),
		Bytes(17, 5),
		random_bytes(1000, 1),
		random_bytes(100000, 2),
		Bytes(100000, 0xAB),
		text,
		stripes,
		random_bytes(65535, 3),
		random_bytes(65536, 4),
	};
	for (const Level &level : LEVELS) {
		for (const Bytes &in : inputs) {
			const Bytes stream = encode(level, in);
			EXPECT_LE(stream.size(), bound(in.size()));
			Bytes out;
			EXPECT_EQ(decode(level, stream, in.size(), &out), int(in.size())) << "level " << level.level << ", " << in.size() << " bytes";
			EXPECT_TRUE(out == in) << "level " << level.level << ", " << in.size() << " bytes";
			if (level.level == 2 && in.size() >= 4) {
				EXPECT_GE(stream[0], 32);
				EXPECT_LT(stream[0], 64);
			}
		}
	}
}

// A repeat more than 8191 bytes back: level 1 cannot reach it, level 2 writes a far token
// (length byte 11 for 20 bytes, the 255 mark, then f = 10020 - 8192 = 0x0724, high byte first).
TEST(FastLZ, FarMatchAtLevel2) {
	const Bytes block = text_bytes("ABCDEFGHIJKLMNOPQRST");
	Bytes in = { 'x', 'y' };
	in.insert(in.end(), block.begin(), block.end());
	in.insert(in.end(), 10000, 0);
	in.insert(in.end(), block.begin(), block.end());
	in.insert(in.end(), 20, 0xEE);

	const Bytes far = { 255, 11, 255, 0x07, 0x24 };
	const Bytes l2 = encode(LEVELS[1], in);
	EXPECT_NE(std::search(l2.begin(), l2.end(), far.begin(), far.end()), l2.end());
	const Bytes l1 = encode(LEVELS[0], in);
	EXPECT_GT(l1.size(), l2.size() + 10);
	for (const Level &level : LEVELS) {
		Bytes out;
		EXPECT_EQ(decode(level, level.level == 1 ? l1 : l2, in.size(), &out), int(in.size()));
		EXPECT_TRUE(out == in);
	}
}

TEST(FastLZ, OverlappingMatchRepeatsBytes) {
	// "ab" then a 6-byte match at distance 2, then three literals.
	const Bytes stream = { 1, 'a', 'b', (4 << 5), 1, 2, 'x', 'y', 'z' };
	Bytes out;
	EXPECT_EQ(decode(LEVELS[0], stream, 11, &out), 11);
	EXPECT_EQ(out, text_bytes("ababababxyz"));
}

// Decoders refuse, with 0, anything that would read past the input, write past the capacity or
// reach before the output start.
TEST(FastLZ, BadStreamsAreRefused) {
	struct Case {
		const char *what;
		int level;
		Bytes stream;
		size_t capacity;
	};
	const Case cases[] = {
		{ "empty input", 1, {}, 16 },
		{ "literal run longer than the input", 1, { 3, 'a', 'b' }, 16 },
		{ "literal run beyond the capacity", 1, { 3, 'a', 'b', 'c', 'd' }, 3 },
		{ "match before the output start", 1, { 0, 'a', 1 << 5, 1 }, 16 },
		{ "far distance before the output start", 2, { 32, 'a', (1 << 5) | 31, 255, 0, 0, 0 }, 16 },
		{ "match beyond the capacity", 1, { 0, 'a', 6 << 5, 0 }, 5 },
		{ "level-1 long match cut off", 1, { 0, 'a', 224, 0 }, 300 },
		{ "level-2 length bytes cut off", 2, { 32, 'a', 224, 255, 255 }, 2000 },
		{ "level-2 distance byte missing", 2, { 32, 'a', 1 << 5 }, 16 },
		{ "level-2 far distance cut off", 2, { 32, 'a', (1 << 5) | 31, 255, 0 }, 16 },
		{ "level-2 control byte alone", 2, { 32, 'a', 0 }, 16 },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(decode(LEVELS[c.level - 1], c.stream, c.capacity), 0) << c.what;
	}
	// One byte too little room for a real stream.
	const Bytes in = random_bytes(3000, 5);
	for (const Level &level : LEVELS) {
		EXPECT_EQ(decode(level, encode(level, in), in.size() - 1), 0);
	}
}

// Every cut of a real stream decodes short or not at all, and every corruption stays within
// the buffers (the sanitizer checks the reads and writes).
TEST(FastLZ, TruncatedAndCorruptedStreamsStayInBounds) {
	Bytes in = random_bytes(600, 6);
	in.insert(in.end(), 900, 'q');
	const Bytes copy(in.begin(), in.begin() + 700);
	in.insert(in.end(), copy.begin(), copy.end());

	std::mt19937 rng(7);
	for (const Level &level : LEVELS) {
		const Bytes stream = encode(level, in);
		for (size_t cut = 0; cut < stream.size(); cut++) {
			const Bytes part(stream.begin(), stream.begin() + cut);
			EXPECT_LT(decode(level, part, in.size()), int(in.size())) << "cut at " << cut;
		}
		for (int round = 0; round < 2000; round++) {
			Bytes bad = stream;
			for (int flips = 1 + round % 4; flips > 0; flips--) {
				bad[rng() % bad.size()] = uint8_t(rng());
			}
			const size_t capacity = in.size() - 50 + rng() % 100;
			const int n = decode(level, bad, capacity);
			EXPECT_GE(n, 0);
			EXPECT_LE(n, int(capacity));
		}
	}
}
