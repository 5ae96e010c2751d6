#include "core/io/compression.h"

#include "tests/core/io/byte_test_utils.h"

#include "test_utils.h"

#include <gtest/gtest.h>

#include <zlib.h>
#include <zstd.h>

#include <random>
#include <string>
#include <vector>

namespace {


const Compression::Mode MODES[] = {
	Compression::MODE_FASTLZ,
	Compression::MODE_DEFLATE,
	Compression::MODE_ZSTD,
	Compression::MODE_GZIP,
};
const Compression::Mode BAD_MODE = Compression::Mode(4);

// Buffers are never empty, so data() is a real pointer even for a size of 0, and are sized
// exactly so the sanitizer catches a write past the room.
Bytes buffer(size_t p_size) {
	Bytes b;
	b.reserve(std::max<size_t>(p_size, 1));
	b.resize(p_size);
	return b;
}

Bytes compress(const Bytes &p_in, Compression::Mode p_mode) {
	const int max = Compression::get_max_compressed_buffer_size(int(p_in.size()), p_mode);
	EXPECT_GT(max, 0);
	Bytes out = buffer(size_t(max));
	const int n = Compression::compress(out.data(), p_in.data(), int(p_in.size()), p_mode);
	EXPECT_GE(n, 0);
	EXPECT_LE(n, max);
	out.resize(size_t(std::max(n, 0)));
	return out;
}

int decompress(const Bytes &p_stream, size_t p_size, Compression::Mode p_mode, Bytes *r_out = nullptr) {
	const Bytes in(p_stream);
	Bytes out = buffer(p_size);
	const int n = Compression::decompress(out.data(), int(p_size), in.data(), int(in.size()), p_mode);
	if (r_out) {
		out.resize(size_t(std::max(n, 0)));
		*r_out = out;
	}
	return n;
}


// A body with some structure: compresses, but not to nothing.
Bytes body_bytes(size_t p_n) {
	Bytes b(p_n);
	for (size_t i = 0; i < p_n; i++) {
		b[i] = uint8_t((i * 7) ^ (i >> 5));
	}
	return b;
}

// Leaves the process-wide settings as it found them.
class CompressionTest : public testing::Test {
	bool ldm = Compression::zstd_long_distance_matching;
	int zstd_level = Compression::zstd_level;
	int window = Compression::zstd_window_log_size;
	int zlib_level = Compression::zlib_level;
	int gzip_level = Compression::gzip_level;

protected:
	void TearDown() override {
		Compression::zstd_long_distance_matching = ldm;
		Compression::zstd_level = zstd_level;
		Compression::zstd_window_log_size = window;
		Compression::zlib_level = zlib_level;
		Compression::gzip_level = gzip_level;
	}
};

} // namespace

TEST_F(CompressionTest, Hello) {
	const Bytes in = text_bytes("hello, hello, hello, hello compression");
	const Bytes stream = compress(in, Compression::MODE_ZSTD);
	Bytes out;
	EXPECT_EQ(decompress(stream, in.size(), Compression::MODE_ZSTD, &out), int(in.size()));
	EXPECT_EQ(out, in);
}

TEST_F(CompressionTest, Defaults) {
	EXPECT_FALSE(Compression::zstd_long_distance_matching);
	EXPECT_EQ(Compression::zstd_level, 3);
	EXPECT_EQ(Compression::zstd_window_log_size, 27);
	EXPECT_EQ(Compression::zlib_level, -1);
	EXPECT_EQ(Compression::gzip_level, -1);
}

TEST_F(CompressionTest, RoundTripsInEveryMode) {
	const Bytes inputs[] = {
		{},
		{ 0x5A },
		text_bytes("fifteen bytes!!"),
		text_bytes("sixteen bytes..."),
		text_bytes("seventeen bytes.."),
		random_bytes(1000, 1),
		random_bytes(65535, 2),
		Bytes(65536, 0),
		body_bytes(65537),
		Bytes(200000, 'z'),
	};
	for (Compression::Mode mode : MODES) {
		for (const Bytes &in : inputs) {
			const Bytes stream = compress(in, mode);
			Bytes out;
			EXPECT_EQ(decompress(stream, in.size(), mode, &out), int(in.size())) << "mode " << mode << ", " << in.size() << " bytes";
			EXPECT_TRUE(out == in) << "mode " << mode << ", " << in.size() << " bytes";
		}
	}
}

TEST_F(CompressionTest, SettingsChooseTheLevel) {
	const Bytes in = body_bytes(100000);
	Compression::zlib_level = 0;
	const size_t stored = compress(in, Compression::MODE_DEFLATE).size();
	Compression::zlib_level = 9;
	EXPECT_LT(compress(in, Compression::MODE_DEFLATE).size(), stored);
	Compression::gzip_level = 0;
	EXPECT_GT(compress(in, Compression::MODE_GZIP).size(), in.size());

	// Long-distance matching set on the context leaves the output as the level makes it.
	const Bytes plain = compress(in, Compression::MODE_ZSTD);
	Compression::zstd_long_distance_matching = true;
	EXPECT_EQ(compress(in, Compression::MODE_ZSTD), plain);
	Compression::zstd_level = 19;
	EXPECT_NE(compress(in, Compression::MODE_ZSTD), plain);
}

// Sources under 16 bytes are padded with zeros to 16, and a shorter destination takes the front.
TEST_F(CompressionTest, FastLZPadsShortSources) {
	for (int n = 0; n < 16; n++) {
		Bytes in = random_bytes(size_t(n), uint32_t(n) + 10);
		const Bytes stream = compress(in, Compression::MODE_FASTLZ);
		Bytes out;
		EXPECT_EQ(decompress(stream, 16, Compression::MODE_FASTLZ, &out), 16);
		in.resize(16, 0);
		EXPECT_EQ(out, in);
	}
	const Bytes in = text_bytes("abcdefgh");
	Bytes out;
	EXPECT_EQ(decompress(compress(in, Compression::MODE_FASTLZ), 5, Compression::MODE_FASTLZ, &out), 5);
	EXPECT_EQ(out, text_bytes("abcde"));
}

TEST_F(CompressionTest, FastLZLevelFollowsSize) {
	EXPECT_LT(compress(random_bytes(65535, 3), Compression::MODE_FASTLZ)[0], 32);
	const uint8_t first = compress(random_bytes(65536, 3), Compression::MODE_FASTLZ)[0];
	EXPECT_GE(first, 32);
	EXPECT_LT(first, 64);
}

TEST_F(CompressionTest, MaxCompressedSizes) {
	struct Case {
		Compression::Mode mode;
		int size;
		int bound;
	};
	const Case cases[] = {
		{ Compression::MODE_FASTLZ, 0, 66 },
		{ Compression::MODE_FASTLZ, 50, 66 },
		{ Compression::MODE_FASTLZ, 1000, 1060 },
		{ Compression::MODE_FASTLZ, 2000, 2120 },
		{ Compression::MODE_ZSTD, 0, 64 },
		{ Compression::MODE_ZSTD, 131072, 131584 },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(Compression::get_max_compressed_buffer_size(c.size, c.mode), c.bound) << c.mode << " " << c.size;
	}
	// zlib's own bound for its default parameters; the gzip wrapper is 12 bytes longer.
	z_stream strm = {};
	ASSERT_EQ(deflateInit(&strm, Z_DEFAULT_COMPRESSION), Z_OK);
	const int zbound = int(deflateBound(&strm, 5000));
	deflateEnd(&strm);
	EXPECT_EQ(Compression::get_max_compressed_buffer_size(5000, Compression::MODE_DEFLATE), zbound);
	EXPECT_EQ(Compression::get_max_compressed_buffer_size(5000, Compression::MODE_GZIP), zbound + 12);
}

// Streams the engine writes are the libraries' own formats.
TEST_F(CompressionTest, OutputReadableByTheLibraries) {
	const Bytes in = body_bytes(40000);

	const Bytes gz = compress(in, Compression::MODE_GZIP);
	ASSERT_GE(gz.size(), 18u);
	EXPECT_EQ(gz[0], 0x1f);
	EXPECT_EQ(gz[1], 0x8b);
	Bytes out(in.size());
	z_stream strm = {};
	ASSERT_EQ(inflateInit2(&strm, 15 + 16), Z_OK);
	strm.next_in = const_cast<Bytef *>(gz.data());
	strm.avail_in = uInt(gz.size());
	strm.next_out = out.data();
	strm.avail_out = uInt(out.size());
	EXPECT_EQ(inflate(&strm, Z_FINISH), Z_STREAM_END);
	EXPECT_EQ(strm.total_out, in.size());
	inflateEnd(&strm);
	EXPECT_TRUE(out == in);

	const Bytes zl = compress(in, Compression::MODE_DEFLATE);
	uLongf len = uLongf(out.size());
	std::fill(out.begin(), out.end(), 0);
	EXPECT_EQ(uncompress(out.data(), &len, zl.data(), uLong(zl.size())), Z_OK);
	EXPECT_TRUE(out == in);

	const Bytes zs = compress(in, Compression::MODE_ZSTD);
	std::fill(out.begin(), out.end(), 0);
	EXPECT_EQ(ZSTD_decompress(out.data(), out.size(), zs.data(), zs.size()), in.size());
	EXPECT_TRUE(out == in);

	// And the other way round: a zlib stream made by zlib itself.
	Bytes foreign(compressBound(uLong(in.size())));
	uLongf flen = uLongf(foreign.size());
	ASSERT_EQ(compress2(foreign.data(), &flen, in.data(), uLong(in.size()), 9), Z_OK);
	foreign.resize(flen);
	EXPECT_EQ(decompress(foreign, in.size(), Compression::MODE_DEFLATE, &out), int(in.size()));
	EXPECT_TRUE(out == in);
}

TEST_F(CompressionTest, FastLZBadStreams) {
	ReportCapture capture;
	EXPECT_EQ(decompress({}, 16, Compression::MODE_FASTLZ), 0);
	EXPECT_EQ(decompress({ 64, 1, 2, 3 }, 16, Compression::MODE_FASTLZ), 0);
	EXPECT_EQ(decompress({ 0xE0, 1, 2, 3 }, 16, Compression::MODE_FASTLZ), 0);

	// A stream that holds fewer bytes than asked for is refused, not padded out, on both paths.
	const Bytes three = { 2, 'a', 'b', 'c' };
	EXPECT_EQ(decompress(three, 3, Compression::MODE_FASTLZ), 3);
	EXPECT_EQ(decompress(three, 5, Compression::MODE_FASTLZ), 0);
	EXPECT_EQ(decompress(compress(random_bytes(100, 4), Compression::MODE_FASTLZ), 10, Compression::MODE_FASTLZ), 0);
	EXPECT_EQ(decompress(compress(random_bytes(100, 4), Compression::MODE_FASTLZ), 99, Compression::MODE_FASTLZ), 0);
	EXPECT_EQ(capture.count(), 0u);
}

// Cut streams are refused in every mode; FastLZ and zstd answer without a report.
TEST_F(CompressionTest, TruncatedStreamsAreRefused) {
	const Bytes in = body_bytes(5000);
	for (Compression::Mode mode : MODES) {
		const Bytes stream = compress(in, mode);
		for (size_t cut : { size_t(1), size_t(10), stream.size() / 2, stream.size() - 1 }) {
			ReportCapture capture;
			const Bytes part(stream.begin(), stream.begin() + cut);
			const int n = decompress(part, in.size(), mode);
			if (mode == Compression::MODE_FASTLZ) {
				EXPECT_EQ(n, 0) << "cut at " << cut;
			} else {
				EXPECT_LT(n, 0) << "mode " << mode << ", cut at " << cut;
			}
			if (mode == Compression::MODE_DEFLATE || mode == Compression::MODE_GZIP) {
				ASSERT_EQ(capture.count(), 1u);
				EXPECT_EQ(capture.last_error(), "Condition \"err != 1\" is true. Returning: -1");
				EXPECT_EQ(capture.reports[0].function, "decompress");
				EXPECT_EQ(capture.reports[0].file, "core/io/compression.cpp");
			} else {
				EXPECT_EQ(capture.count(), 0u);
			}
		}
	}
}

// Corrupted streams never write past the destination; the checksummed formats refuse them
// (past the gzip header's time and system fields, which nothing checks).
TEST_F(CompressionTest, CorruptedStreamsStayInBounds) {
	const Bytes in = body_bytes(3000);
	std::mt19937 rng(11);
	for (Compression::Mode mode : MODES) {
		const Bytes stream = compress(in, mode);
		for (int round = 0; round < 300; round++) {
			ReportCapture capture;
			Bytes bad = stream;
			const size_t at = rng() % bad.size();
			bad[at] ^= uint8_t(1 + rng() % 255);
			Bytes out;
			const int n = decompress(bad, in.size(), mode, &out);
			EXPECT_LE(n, int(in.size()));
			if ((mode == Compression::MODE_DEFLATE || mode == Compression::MODE_GZIP) && at >= 10) {
				EXPECT_FALSE(n == int(in.size()) && out == in) << "flip at " << at;
			}
		}
	}
}

TEST_F(CompressionTest, ShortDestinationIsRefused) {
	const Bytes in = body_bytes(5000);
	for (Compression::Mode mode : MODES) {
		ReportCapture capture;
		const int n = decompress(compress(in, mode), in.size() - 1, mode);
		EXPECT_LE(n, 0) << "mode " << mode;
	}
}

TEST_F(CompressionTest, ZstdWindowLimit) {
	// A 4 MiB source at level 3 gets a 2 MiB window.
	const Bytes in = body_bytes(4 << 20);
	const Bytes stream = compress(in, Compression::MODE_ZSTD);

	Compression::zstd_window_log_size = 20;
	EXPECT_EQ(decompress(stream, in.size(), Compression::MODE_ZSTD), int(in.size()));
	Compression::zstd_long_distance_matching = true;
	EXPECT_LT(decompress(stream, in.size(), Compression::MODE_ZSTD), 0);
	Compression::zstd_window_log_size = 22;
	EXPECT_EQ(decompress(stream, in.size(), Compression::MODE_ZSTD), int(in.size()));
}

TEST_F(CompressionTest, DynamicHello) {
	const Bytes in = body_bytes(40000);
	const Bytes gz = compress(in, Compression::MODE_GZIP);
	Vector<uint8_t> out;
	EXPECT_EQ(Compression::decompress_dynamic(out, -1, gz.data(), int(gz.size()), Compression::MODE_GZIP), 0);
	ASSERT_EQ(out.size(), 40000);
	EXPECT_EQ(memcmp(out.ptr(), in.data(), in.size()), 0);
}

TEST_F(CompressionTest, DynamicRules) {
	struct Case {
		const char *what;
		Compression::Mode mode;
		size_t size;
		int max;
		int result;
	};
	const Case cases[] = {
		{ "empty body", Compression::MODE_GZIP, 0, -1, 0 },
		{ "one chunk exactly", Compression::MODE_DEFLATE, 16384, -1, 0 },
		{ "at the limit", Compression::MODE_DEFLATE, 40000, 40000, 0 },
		{ "over the limit", Compression::MODE_GZIP, 40000, 20000, Z_BUF_ERROR },
		{ "large", Compression::MODE_DEFLATE, 1000000, -1, 0 },
	};
	for (const Case &c : cases) {
		const Bytes in = body_bytes(c.size);
		const Bytes stream = compress(in, c.mode);
		Vector<uint8_t> out = { 1, 2, 3 };
		EXPECT_EQ(Compression::decompress_dynamic(out, c.max, stream.data(), int(stream.size()), c.mode), c.result) << c.what;
		if (c.result == 0) {
			ASSERT_EQ(out.size(), int(c.size)) << c.what;
			EXPECT_TRUE(c.size == 0 || memcmp(out.ptr(), in.data(), c.size) == 0) << c.what;
		} else {
			EXPECT_TRUE(out.is_empty()) << c.what;
		}
	}

	// Bytes after the end of the stream are left alone.
	const Bytes in = body_bytes(1000);
	Bytes stream = compress(in, Compression::MODE_GZIP);
	stream.insert(stream.end(), 100, 0x55);
	Vector<uint8_t> out;
	EXPECT_EQ(Compression::decompress_dynamic(out, -1, stream.data(), int(stream.size()), Compression::MODE_GZIP), 0);
	EXPECT_EQ(out.size(), 1000);
}

TEST_F(CompressionTest, DynamicBadStreams) {
	const Bytes in = body_bytes(40000);
	const Bytes gz = compress(in, Compression::MODE_GZIP);
	Vector<uint8_t> out;

	// Truncated: inflate runs out of input and makes no progress.
	{
		ReportCapture capture;
		out = { 1, 2, 3 };
		EXPECT_EQ(Compression::decompress_dynamic(out, -1, gz.data(), int(gz.size()) - 10, Compression::MODE_GZIP), Z_BUF_ERROR);
		EXPECT_TRUE(out.is_empty());
		EXPECT_EQ(capture.count(), 0u);
	}
	// Not gzip: zlib's message comes as a warning.
	{
		ReportCapture capture;
		Bytes bad = gz;
		bad[0] = 0;
		out = { 1, 2, 3 };
		EXPECT_EQ(Compression::decompress_dynamic(out, -1, bad.data(), int(bad.size()), Compression::MODE_GZIP), Z_DATA_ERROR);
		EXPECT_TRUE(out.is_empty());
		ASSERT_EQ(capture.count(), 1u);
		EXPECT_EQ(capture.last_error(), "incorrect header check");
		EXPECT_EQ(capture.reports[0].type, ERR_REPORT_WARNING);
		EXPECT_EQ(capture.reports[0].function, "decompress_dynamic");
	}
	// A zlib stream that needs a preset dictionary is a data error here.
	{
		Bytes dict_stream(1000);
		z_stream strm = {};
		ASSERT_EQ(deflateInit(&strm, Z_DEFAULT_COMPRESSION), Z_OK);
		const Bytes dict = text_bytes("a shared dictionary");
		ASSERT_EQ(deflateSetDictionary(&strm, dict.data(), uInt(dict.size())), Z_OK);
		strm.next_in = const_cast<Bytef *>(in.data());
		strm.avail_in = 100;
		strm.next_out = dict_stream.data();
		strm.avail_out = uInt(dict_stream.size());
		ASSERT_EQ(deflate(&strm, Z_FINISH), Z_STREAM_END);
		dict_stream.resize(strm.total_out);
		deflateEnd(&strm);

		ReportCapture capture;
		EXPECT_EQ(Compression::decompress_dynamic(out, -1, dict_stream.data(), int(dict_stream.size()), Compression::MODE_DEFLATE), Z_DATA_ERROR);
		EXPECT_TRUE(out.is_empty());
	}
}

// The arguments are checked before the vector is touched.
TEST_F(CompressionTest, DynamicRefusedArguments) {
	const Bytes gz = compress(body_bytes(100), Compression::MODE_GZIP);
	ReportCapture capture;
	Vector<uint8_t> out = { 1, 2, 3 };
	EXPECT_EQ(Compression::decompress_dynamic(out, -1, gz.data(), 0, Compression::MODE_GZIP), Z_DATA_ERROR);
	EXPECT_EQ(capture.last_error(), "Condition \"p_src_size <= 0\" is true. Returning: (-3)");
	EXPECT_EQ(Compression::decompress_dynamic(out, -1, gz.data(), int(gz.size()), Compression::MODE_ZSTD), -1);
	EXPECT_EQ(capture.last_error(), "Condition \"p_mode != MODE_DEFLATE && p_mode != MODE_GZIP\" is true. Returning: (-1)");
	EXPECT_EQ(Compression::decompress_dynamic(out, -1, gz.data(), int(gz.size()), Compression::MODE_FASTLZ), -1);
	EXPECT_EQ(capture.count(), 3u);
	EXPECT_EQ(out.size(), 3);
	EXPECT_EQ(capture.reports[0].function, "decompress_dynamic");
	EXPECT_EQ(capture.reports[0].file, "core/io/compression.cpp");
}

TEST_F(CompressionTest, UnknownModeIsReported) {
	ReportCapture capture;
	uint8_t src[4] = { 1, 2, 3, 4 };
	uint8_t dst[64] = {};
	EXPECT_EQ(Compression::compress(dst, src, 4, BAD_MODE), -1);
	EXPECT_EQ(Compression::get_max_compressed_buffer_size(4, BAD_MODE), -1);
	EXPECT_EQ(Compression::decompress(dst, 64, src, 4, BAD_MODE), -1);
	const char *functions[] = { "compress", "get_max_compressed_buffer_size", "decompress" };
	ASSERT_EQ(capture.count(), 3u);
	for (size_t i = 0; i < 3; i++) {
		EXPECT_EQ(capture.reports[i].error, "Method/function failed. Returning: -1");
		EXPECT_EQ(capture.reports[i].function, functions[i]);
		EXPECT_EQ(capture.reports[i].file, "core/io/compression.cpp");
	}
}

// Sizes that cannot be buffers are refused with a report before anything is read or written.
TEST_F(CompressionTest, BadSizesAreReported) {
	ReportCapture capture;
	uint8_t src[4] = { 1, 2, 3, 4 };
	uint8_t dst[64] = {};
	for (Compression::Mode mode : MODES) {
		capture.clear();
		EXPECT_EQ(Compression::compress(dst, src, -1, mode), -1);
		EXPECT_EQ(Compression::get_max_compressed_buffer_size(-1, mode), -1);
		EXPECT_EQ(Compression::decompress(dst, 64, src, -1, mode), -1);
		EXPECT_EQ(Compression::decompress(dst, -1, src, 4, mode), -1);
		ASSERT_EQ(capture.count(), 4u);
		EXPECT_EQ(capture.reports[0].error, "Condition \"p_src_size < 0\" is true. Returning: -1");
		EXPECT_EQ(capture.reports[1].error, "Condition \"p_src_size < 0\" is true. Returning: -1");
		EXPECT_EQ(capture.reports[2].error, "Condition \"p_src_size < 0\" is true. Returning: -1");
		EXPECT_EQ(capture.reports[3].error, "Condition \"p_dst_max_size < 0\" is true. Returning: -1");
	}
	// Bounds past the int range.
	for (Compression::Mode mode : MODES) {
		capture.clear();
		EXPECT_EQ(Compression::get_max_compressed_buffer_size(INT32_MAX, mode), -1) << mode;
		ASSERT_EQ(capture.count(), 1u);
		EXPECT_EQ(capture.last_error(), "Condition \"bound > MAX_BUFFER_SIZE\" is true. Returning: -1");
	}
	capture.clear();
	EXPECT_EQ(Compression::compress(dst, src, INT32_MAX, Compression::MODE_ZSTD), -1);
	EXPECT_EQ(Compression::compress(dst, src, INT32_MAX, Compression::MODE_GZIP), -1);
	ASSERT_EQ(capture.count(), 2u);
	EXPECT_EQ(capture.reports[0].error, "Condition \"bound > MAX_BUFFER_SIZE\" is true. Returning: -1");
	EXPECT_EQ(capture.reports[1].error, "Condition \"bound > MAX_BUFFER_SIZE\" is true. Returning: -1");
}

// A level the settings store let through is refused by zlib, and said so.
TEST_F(CompressionTest, BadZlibLevelIsReported) {
	const Bytes in = body_bytes(100);
	Bytes out(size_t(Compression::get_max_compressed_buffer_size(100, Compression::MODE_GZIP)));
	ReportCapture capture;
	Compression::zlib_level = 12;
	Compression::gzip_level = -2;
	EXPECT_EQ(Compression::compress(out.data(), in.data(), 100, Compression::MODE_DEFLATE), -1);
	EXPECT_EQ(Compression::compress(out.data(), in.data(), 100, Compression::MODE_GZIP), -1);
	ASSERT_EQ(capture.count(), 2u);
	EXPECT_EQ(capture.reports[0].error, "Condition \"err != 0\" is true. Returning: -1");
	EXPECT_EQ(capture.reports[1].error, "Condition \"err != 0\" is true. Returning: -1");
	EXPECT_EQ(capture.reports[1].function, "compress");
}

// zlib's state comes from the engine allocator and all of it goes back.
TEST_F(CompressionTest, ZlibStateIsAccounted) {
	const Bytes in = body_bytes(10000);
	const uint64_t before = Memory::get_static_usage();
	const Bytes stream = compress(in, Compression::MODE_DEFLATE);
	EXPECT_EQ(Memory::get_static_usage(), before);
	EXPECT_EQ(decompress(stream, in.size(), Compression::MODE_DEFLATE), int(in.size()));
	EXPECT_EQ(Memory::get_static_usage(), before);
}
