#include "core/io/file_access_compressed.h"

#include "core/io/file_test_env.h"
#include "file_size_limit.h"
#include "test_utils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <zstd.h>

namespace {

class FileAccessCompressedTest : public TempDirTest {
protected:
	// Bytes that compress but are not all alike.
	static std::vector<uint8_t> pattern(size_t p_count) {
		std::vector<uint8_t> bytes(p_count);
		for (size_t i = 0; i < p_count; i++) {
			bytes[i] = uint8_t((i * 7) ^ (i >> 5));
		}
		return bytes;
	}

	Error write(const std::string &p_name, const std::vector<uint8_t> &p_bytes, Compression::Mode p_mode = Compression::MODE_ZSTD, const String &p_magic = "GCMP") {
		Ref<FileAccessCompressed> fc = memnew(FileAccessCompressed);
		fc->set_format(p_magic, p_mode);
		const Error err = fc->reopen_path(spath(p_name), FileAccess::WRITE);
		if (err != OK) {
			return err;
		}
		fc->store_buffer(p_bytes.data(), p_bytes.size());
		return fc->close();
	}

	Ref<FileAccessCompressed> read(const std::string &p_name, Error *r_err = nullptr, const String &p_magic = "GCMP") {
		Ref<FileAccessCompressed> fc = memnew(FileAccessCompressed);
		fc->set_format(p_magic, Compression::MODE_ZSTD);
		const Error err = fc->reopen_path(spath(p_name), FileAccess::READ);
		if (r_err) {
			*r_err = err;
		}
		return fc;
	}

	static uint32_t word(const std::string &p_raw, size_t p_at) {
		uint32_t v = 0;
		memcpy(&v, p_raw.data() + p_at, 4);
		return v;
	}
	static void set_word(std::string &r_raw, size_t p_at, uint32_t p_value) {
		memcpy(&r_raw[p_at], &p_value, 4);
	}
};

TEST_F(FileAccessCompressedTest, HelloWriteTenBytesAndReadThemBack) {
	const std::vector<uint8_t> bytes = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 };
	ASSERT_EQ(write("a.bin", bytes), OK);

	const std::string raw = read_raw("a.bin");
	EXPECT_EQ(raw.substr(0, 4), "GCMP");
	EXPECT_EQ(word(raw, 4), 2u); // zstd
	EXPECT_EQ(word(raw, 8), 4096u);
	EXPECT_EQ(word(raw, 12), 10u);
	EXPECT_EQ(raw.size(), 20 + word(raw, 16) + 4);
	EXPECT_EQ(raw.substr(raw.size() - 4), "GCMP");

	Error err;
	Ref<FileAccessCompressed> fc = read("a.bin", &err);
	ASSERT_EQ(err, OK);
	EXPECT_EQ(fc->get_length(), 10u);
	uint8_t out[10] = {};
	EXPECT_EQ(fc->get_buffer(out, 10), 10u);
	EXPECT_EQ(memcmp(out, bytes.data(), 10), 0);
	EXPECT_FALSE(fc->eof_reached());
	EXPECT_EQ(fc->get_8(), 0);
	EXPECT_TRUE(fc->eof_reached());
	EXPECT_EQ(fc->get_error(), ERR_FILE_EOF);
}

TEST_F(FileAccessCompressedTest, RoundTripsInEveryModeAndAcrossBlockEdges) {
	const Compression::Mode modes[] = { Compression::MODE_FASTLZ, Compression::MODE_DEFLATE, Compression::MODE_ZSTD, Compression::MODE_GZIP };
	// Sizes around the block size: empty, one short block, exactly one block (then an empty
	// block), a block and a byte, three blocks.
	const size_t sizes[] = { 0, 10, 4095, 4096, 4097, 8192, 10000 };
	for (Compression::Mode mode : modes) {
		for (size_t size : sizes) {
			SCOPED_TRACE("mode " + std::to_string(mode) + " size " + std::to_string(size));
			const std::vector<uint8_t> bytes = pattern(size);
			ASSERT_EQ(write("r.bin", bytes, mode), OK);
			const std::string raw = read_raw("r.bin");
			EXPECT_EQ(word(raw, 12), size);

			Ref<FileAccessCompressed> fc = read("r.bin");
			ASSERT_TRUE(fc->is_open());
			std::vector<uint8_t> out(size + 8, 0xEE);
			EXPECT_EQ(fc->get_buffer(out.data(), size + 8), size);
			EXPECT_TRUE(fc->eof_reached());
			EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), out.begin()));
			EXPECT_EQ(fc->get_position(), size);

			// Byte by byte ends at the total, with no stale byte from an empty last block.
			fc->seek(0);
			size_t n = 0;
			while (true) {
				const uint8_t b = fc->get_8();
				if (fc->eof_reached()) {
					break;
				}
				ASSERT_EQ(b, bytes[n]);
				n++;
			}
			EXPECT_EQ(n, size);
		}
	}
}

TEST_F(FileAccessCompressedTest, BlockLayout) {
	ASSERT_EQ(write("b.bin", pattern(4096)), OK);
	// Two blocks, the second the compression of nothing.
	std::string raw = read_raw("b.bin");
	EXPECT_EQ(raw.size(), 16 + 2 * 4 + word(raw, 16) + word(raw, 20) + 4);

	ASSERT_EQ(write("c.bin", pattern(10000)), OK);
	raw = read_raw("c.bin");
	EXPECT_EQ(raw.size(), 16 + 3 * 4 + word(raw, 16) + word(raw, 20) + word(raw, 24) + 4);

	// Each block is a frame of its own that the zstd library decodes to 4096, 4096 and 1808 bytes.
	const std::vector<uint8_t> bytes = pattern(10000);
	const size_t expected[] = { 4096, 4096, 1808 };
	size_t at = 16 + 3 * 4;
	size_t done = 0;
	for (int b = 0; b < 3; b++) {
		SCOPED_TRACE(b);
		const uint32_t csize = word(raw, 16 + 4 * b);
		std::vector<uint8_t> out(8192);
		const size_t got = ZSTD_decompress(out.data(), out.size(), raw.data() + at, csize);
		ASSERT_FALSE(ZSTD_isError(got));
		EXPECT_EQ(got, expected[b]);
		EXPECT_TRUE(std::equal(out.begin(), out.begin() + got, bytes.begin() + done));
		at += csize;
		done += got;
	}
}

TEST_F(FileAccessCompressedTest, SeekLoadsTheBlockUnderThePosition) {
	const std::vector<uint8_t> bytes = pattern(10000);
	ASSERT_EQ(write("s.bin", bytes), OK);
	Ref<FileAccessCompressed> fc = read("s.bin");
	fc->seek(5000);
	EXPECT_EQ(fc->get_position(), 5000u);
	EXPECT_EQ(fc->get_8(), bytes[5000]);
	fc->seek(100);
	EXPECT_EQ(fc->get_8(), bytes[100]);
	fc->seek_end(0);
	EXPECT_EQ(fc->get_position(), 10000u);
	EXPECT_EQ(fc->get_8(), 0);
	EXPECT_TRUE(fc->eof_reached());
	fc->seek(9999);
	EXPECT_FALSE(fc->eof_reached());
	EXPECT_EQ(fc->get_8(), bytes[9999]);

	ReportCapture capture;
	fc->seek(10001);
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.last_error(), "Condition \"p_position > read_total\" is true.");
	EXPECT_EQ(capture.reports.back().file, "core/io/file_access_compressed.cpp");
}

TEST_F(FileAccessCompressedTest, WritingAfterASeekBackOverwritesInPlace) {
	Ref<FileAccessCompressed> fc = memnew(FileAccessCompressed);
	fc->set_format("GCMP", Compression::MODE_DEFLATE);
	ASSERT_EQ(fc->reopen_path(spath("o.bin"), FileAccess::WRITE_READ), OK);
	std::vector<uint8_t> bytes = pattern(100);
	fc->store_buffer(bytes.data(), bytes.size());
	fc->seek(10);
	const uint8_t five[5] = { 0xA1, 0xA2, 0xA3, 0xA4, 0xA5 };
	fc->store_buffer(five, 5);
	EXPECT_EQ(fc->get_length(), 100u);
	ASSERT_EQ(fc->close(), OK);
	memcpy(bytes.data() + 10, five, 5);

	Ref<FileAccessCompressed> in = read("o.bin");
	std::vector<uint8_t> out(100);
	EXPECT_EQ(in->get_buffer(out.data(), 100), 100u);
	EXPECT_EQ(out, bytes);
}

TEST_F(FileAccessCompressedTest, MagicIsPaddedOrCutToFourCharacters) {
	ASSERT_EQ(write("m.bin", pattern(3), Compression::MODE_ZSTD, "AB"), OK);
	EXPECT_EQ(read_raw("m.bin").substr(0, 4), "AB  ");
	ASSERT_EQ(write("m.bin", pattern(3), Compression::MODE_ZSTD, "RSCCX"), OK);
	EXPECT_EQ(read_raw("m.bin").substr(0, 4), "RSCC");

	// open_after_magic takes a file the caller positioned after the magic.
	Ref<FileAccess> f = FileAccess::open(spath("m.bin"), FileAccess::READ);
	f->seek(4);
	Ref<FileAccessCompressed> fc = memnew(FileAccessCompressed);
	ASSERT_EQ(fc->open_after_magic(f), OK);
	EXPECT_EQ(fc->get_length(), 3u);
}

TEST_F(FileAccessCompressedTest, WrongMagicIsUnrecognizedSilently) {
	ASSERT_EQ(write("g.bin", pattern(20), Compression::MODE_ZSTD, "GCPF"), OK);
	ReportCapture capture;
	Error err;
	Ref<FileAccessCompressed> fc = read("g.bin", &err);
	EXPECT_EQ(err, ERR_FILE_UNRECOGNIZED);
	EXPECT_FALSE(fc->is_open());
	EXPECT_EQ(capture.count(), 0u);
}

TEST_F(FileAccessCompressedTest, DamagedHeadersAndBlocksAreRefused) {
	ASSERT_EQ(write("d.bin", pattern(10000)), OK);
	const std::string good = read_raw("d.bin");

	{
		std::string raw = good;
		set_word(raw, 8, 0);
		write_raw("d0.bin", raw);
		ReportCapture capture;
		Error err;
		Ref<FileAccessCompressed> fc = read("d0.bin", &err);
		EXPECT_EQ(err, ERR_FILE_CORRUPT);
		ASSERT_EQ(capture.count(), 1u);
		EXPECT_EQ(capture.last_error(), "Method/function failed. Returning: ERR_FILE_CORRUPT");
		EXPECT_EQ(capture.reports.back().message, "Can't open compressed file '" + path("d0.bin") + "' with block size 0, it is corrupted.");
		EXPECT_EQ(capture.reports.back().function, "open_after_magic");
	}

	// Sizes that point past the file: a huge total (the block table cannot fit), a block size of
	// 1 with the largest total (the block count would wrap), a block size beyond what a block may
	// hold, a compressed block size beyond the end, and a cut file.
	struct Damage {
		const char *what;
		size_t at;
		uint32_t value;
		size_t cut;
	};
	const Damage damages[] = {
		{ "total", 12, 0xFFFFFFF0u, 0 },
		{ "block 1", 8, 1, 0 },
		{ "huge block", 8, 0x40000000u, 0 },
		{ "csize", 20, 0x7FFFFFF0u, 0 },
		{ "cut table", 0, 0, 18 },
		{ "cut blocks", 0, 0, 40 },
	};
	for (const Damage &d : damages) {
		SCOPED_TRACE(d.what);
		std::string raw = good;
		if (d.cut) {
			raw.resize(d.cut);
		} else {
			set_word(raw, d.at, d.value);
		}
		write_raw("bad.bin", raw);
		ReportCapture capture;
		Error err;
		Ref<FileAccessCompressed> fc = read("bad.bin", &err);
		EXPECT_EQ(err, ERR_FILE_CORRUPT);
		EXPECT_FALSE(fc->is_open());
	}

	// A later block whose bytes do not decompress fails when it is reached.
	{
		std::string raw = good;
		const size_t second = 16 + 3 * 4 + word(raw, 16);
		for (size_t i = 0; i < 8; i++) {
			raw[second + i] = char(0xFF);
		}
		write_raw("d2.bin", raw);
		Error err;
		Ref<FileAccessCompressed> fc = read("d2.bin", &err);
		ASSERT_EQ(err, OK);
		ReportCapture capture;
		fc->seek(5000);
		ASSERT_EQ(capture.count(), 1u);
		EXPECT_EQ(capture.last_error(), "Condition \"ret == -1\" is true.");
		EXPECT_EQ(capture.reports.back().message, "Compressed file is corrupt.");
		capture.clear();
		fc->seek(0);
		std::vector<uint8_t> out(10000);
		EXPECT_EQ(fc->get_buffer(out.data(), 10000), uint64_t(-1));
		ASSERT_EQ(capture.count(), 1u);
		EXPECT_EQ(capture.last_error(), "Condition \"ret == -1\" is true. Returning: -1");

		// Byte by byte into the bad block: one report, then the reads stop inside the buffer.
		capture.clear();
		fc->seek(0);
		for (int i = 0; i < 4096 + 10; i++) {
			fc->get_8();
		}
		ASSERT_EQ(capture.count(), 1u);
		EXPECT_EQ(capture.last_error(), "Condition \"total == -1\" is true. Returning: 0");
		EXPECT_TRUE(fc->eof_reached());
	}
}

// Bytes the destination refuses (a file size limit stands for a full disk), at once for a large
// write or only when the buffer of a small one is flushed, make the close fail: the file is not
// reported as written.
TEST_F(FileAccessCompressedTest, RefusedWritesFailTheClose) {
	const struct {
		const char *what;
		size_t size;
	} cases[] = {
		{ "refused at once", 100000 },
		{ "refused at the flush", 100 },
	};
	// Random bytes: they do not compress, so the large write stays large.
	std::vector<uint8_t> bytes(100000);
	uint32_t state = 12345;
	for (uint8_t &b : bytes) {
		state = state * 1103515245u + 12345u;
		b = uint8_t(state >> 24);
	}
	for (const auto &c : cases) {
		SCOPED_TRACE(c.what);
		ReportCapture capture;
		Ref<FileAccessCompressed> fc = memnew(FileAccessCompressed);
		fc->set_format("GCMP", Compression::MODE_ZSTD);
		ASSERT_EQ(fc->reopen_path(spath("limited.bin"), FileAccess::WRITE), OK);
		fc->store_buffer(bytes.data(), c.size);
		FileSizeLimit limit(20);
		EXPECT_EQ(fc->close(), ERR_FILE_CANT_WRITE);
	}
}

TEST_F(FileAccessCompressedTest, MisuseReports) {
	ReportCapture capture;
	Ref<FileAccessCompressed> fc = memnew(FileAccessCompressed);
	fc->set_format("GCMP", Compression::MODE_ZSTD);

	struct Case {
		const char *error;
		std::function<void()> call;
	};
	const Case closed[] = {
		{ "Condition \"f.is_null()\" is true.", [&] { fc->seek(0); } },
		{ "Condition \"f.is_null()\" is true.", [&] { fc->store_8(1); } },
		{ "Condition \"f.is_null()\" is true. Returning: 0", [&] { EXPECT_EQ(fc->get_8(), 0); } },
		{ "Condition \"f.is_null()\" is true. Returning: 0", [&] { EXPECT_EQ(fc->get_length(), 0u); } },
		{ "Condition \"f.is_null()\" is true. Returning: false", [&] { EXPECT_FALSE(fc->eof_reached()); } },
		{ "Condition \"f.is_null()\" is true. Returning: -1", [&] { EXPECT_EQ(fc->get_buffer(nullptr, 0), uint64_t(-1)); } },
	};
	for (const Case &c : closed) {
		capture.clear();
		c.call();
		ASSERT_EQ(capture.count(), 1u) << c.error;
		EXPECT_EQ(capture.last_error(), c.error);
		EXPECT_EQ(capture.reports.back().message, "File must be opened before use.");
	}

	capture.clear();
	EXPECT_EQ(fc->reopen_path(spath("x.bin"), FileAccess::READ_WRITE), ERR_UNAVAILABLE);
	EXPECT_EQ(capture.last_error(), "Condition \"p_mode_flags == READ_WRITE\" is true. Returning: ERR_UNAVAILABLE");

	ASSERT_EQ(fc->reopen_path(spath("w.bin"), FileAccess::WRITE), OK);
	capture.clear();
	EXPECT_EQ(fc->get_8(), 0);
	EXPECT_EQ(capture.last_error(), "Condition \"writing\" is true. Returning: 0");
	EXPECT_EQ(capture.reports.back().message, "File has not been opened in read mode.");
	uint8_t b;
	EXPECT_EQ(fc->get_buffer(&b, 1), uint64_t(-1));
	EXPECT_EQ(capture.last_error(), "Condition \"writing\" is true. Returning: -1");
	ASSERT_EQ(fc->close(), OK);

	Ref<FileAccessCompressed> in = read("w.bin");
	ASSERT_TRUE(in->is_open());
	capture.clear();
	in->store_8(1);
	EXPECT_EQ(capture.last_error(), "Condition \"!writing\" is true.");
	EXPECT_EQ(capture.reports.back().message, "File has not been opened in write mode.");
	EXPECT_EQ(in->get_buffer(nullptr, 1), uint64_t(-1));
	EXPECT_EQ(capture.last_error(), "Condition \"!p_dst && p_length > 0\" is true. Returning: -1");
}

} // namespace
