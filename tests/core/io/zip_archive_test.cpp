#include "core/io/file_access_zip.h"

#include "core/io/pack_test_env.h"
#include "test_utils.h"

#include <gtest/gtest.h>

#include <zip.h>

#include <string>
#include <vector>

namespace {

struct ZipEntry {
	std::string name;
	std::string data;
	bool stored = false;
};

// Archives are written at test time by the zip half of the same library.
class ZipArchiveTest : public PackTest {
protected:
	void SetUp() override {
		PackTest::SetUp();
		packed->add_pack_source(ZipArchive::get_singleton());
	}

	void write_zip(const std::string &p_name, const std::vector<ZipEntry> &p_entries) const {
		zipFile zf = zipOpen64(path(p_name).c_str(), APPEND_STATUS_CREATE);
		ASSERT_NE(zf, nullptr);
		for (const ZipEntry &e : p_entries) {
			zip_fileinfo zi = {};
			ASSERT_EQ(zipOpenNewFileInZip(zf, e.name.c_str(), &zi, nullptr, 0, nullptr, 0, nullptr, e.stored ? 0 : Z_DEFLATED, e.stored ? 0 : Z_DEFAULT_COMPRESSION), ZIP_OK);
			ASSERT_EQ(zipWriteInFileInZip(zf, e.data.data(), unsigned(e.data.size())), ZIP_OK);
			ASSERT_EQ(zipCloseFileInZip(zf), ZIP_OK);
		}
		ASSERT_EQ(zipClose(zf, nullptr), ZIP_OK);
	}

	static std::string pattern(size_t p_size) {
		std::string out(p_size, '\0');
		for (size_t i = 0; i < p_size; i++) {
			out[i] = char((i * 7 + i / 13) & 0xFF);
		}
		return out;
	}
};

std::string read_all(Ref<FileAccess> p_file) {
	std::string out(p_file->get_length(), '\0');
	const uint64_t got = p_file->get_buffer(reinterpret_cast<uint8_t *>(out.data()), out.size());
	out.resize(got);
	return out;
}

std::vector<std::string> listing(Ref<DirAccess> p_dir) {
	std::vector<std::string> names;
	EXPECT_EQ(p_dir->list_dir_begin(), OK);
	for (String name = p_dir->get_next(); !name.is_empty(); name = p_dir->get_next()) {
		names.push_back(to_std(name) + (p_dir->current_is_dir() ? "/" : ""));
	}
	return names;
}

TEST_F(ZipArchiveTest, HelloMountAndReadEntries) {
	write_zip("game.zip", { { "a.png", "AAAA" }, { "dir/b.png", "bee" } });
	ASSERT_TRUE(packed->add_pack(spath("game.zip"), true, 0));

	Ref<FileAccess> f = FileAccess::open("res://a.png", FileAccess::READ);
	ASSERT_TRUE(f.is_valid());
	EXPECT_EQ(f->get_class(), "FileAccessZip");
	EXPECT_EQ(read_all(f), "AAAA");
	EXPECT_EQ(read_all(FileAccess::open("res://dir/b.png", FileAccess::READ)), "bee");
	EXPECT_TRUE(FileAccess::exists("res://dir/b.png"));

	Ref<DirAccessPack> da = memnew(DirAccessPack);
	EXPECT_EQ(listing(da), (std::vector<std::string>{ "dir/", "a.png" }));
}

TEST_F(ZipArchiveTest, OnlyZipAndPczExtensionsAreTried) {
	write_zip("src.zip", { { "a.png", "A" } });
	const std::string bytes = read_raw("src.zip");
	const struct {
		const char *name;
		bool mounts;
	} cases[] = { { "GAME.ZIP", true }, { "data.PCZ", true }, { "data.zip.bak", false }, { "data.pck.zip2", false } };
	for (const auto &c : cases) {
		write_raw(c.name, bytes);
		ReportCapture capture;
		EXPECT_EQ(ZipArchive::get_singleton()->try_open_pack(spath(c.name), true, 0), c.mounts) << c.name;
		EXPECT_EQ(capture.count(), 0u) << c.name;
	}
}

// Stored entries and deflated ones read, seek and end alike.
TEST_F(ZipArchiveTest, PiecewiseReadsAndSeeksInStoredAndDeflatedEntries) {
	const std::string content = pattern(1000);
	write_zip("game.zip", { { "deflated.bin", content, false }, { "stored.bin", content, true } });
	ASSERT_TRUE(packed->add_pack(spath("game.zip"), true, 0));

	for (const char *name : { "res://deflated.bin", "res://stored.bin" }) {
		SCOPED_TRACE(name);
		Ref<FileAccess> f = FileAccess::open(name, FileAccess::READ);
		ASSERT_TRUE(f.is_valid());
		EXPECT_EQ(f->get_length(), 1000u);

		uint8_t buf[300];
		const struct {
			uint64_t got;
			bool eof;
		} expected[] = { { 300, false }, { 300, false }, { 300, false }, { 100, true }, { 0, true } };
		uint64_t pos = 0;
		for (const auto &e : expected) {
			const uint64_t got = f->get_buffer(buf, 300);
			ASSERT_EQ(got, e.got);
			EXPECT_EQ(f->eof_reached(), e.eof);
			EXPECT_EQ(std::string(reinterpret_cast<char *>(buf), got), content.substr(pos, got));
			pos += got;
		}
		EXPECT_EQ(f->get_error(), ERR_FILE_EOF);
		EXPECT_EQ(f->get_8(), 0);

		// Backwards restarts the entry; a seek beyond the end lands at the end.
		f->seek(900);
		f->seek(100);
		EXPECT_EQ(f->get_position(), 100u);
		ASSERT_EQ(f->get_buffer(buf, 10), 10u);
		EXPECT_EQ(std::string(reinterpret_cast<char *>(buf), 10), content.substr(100, 10));
		EXPECT_EQ(f->get_error(), OK);
		f->seek_end(-4);
		EXPECT_EQ(f->get_position(), 996u);
		EXPECT_EQ(f->get_8(), uint8_t(content[996]));
		f->seek(5000);
		EXPECT_EQ(f->get_position(), 1000u);
	}
}

TEST_F(ZipArchiveTest, ALaterArchiveReplacesEntriesOnlyWhenAsked) {
	write_zip("one.zip", { { "a.png", "one" } });
	write_zip("two.zip", { { "a.png", "two" } });
	write_zip("three.zip", { { "a.png", "three" } });
	ASSERT_TRUE(packed->add_pack(spath("one.zip"), true, 0));
	ASSERT_TRUE(packed->add_pack(spath("two.zip"), false, 0));
	EXPECT_EQ(read_all(FileAccess::open("res://a.png", FileAccess::READ)), "one");
	ASSERT_TRUE(packed->add_pack(spath("three.zip"), true, 0));
	EXPECT_EQ(read_all(FileAccess::open("res://a.png", FileAccess::READ)), "three");
}

TEST_F(ZipArchiveTest, EntriesAreReadOnly) {
	write_zip("game.zip", { { "a.png", "A" } });
	ASSERT_TRUE(packed->add_pack(spath("game.zip"), true, 0));
	Ref<FileAccess> f = FileAccess::open("res://a.png", FileAccess::READ);
	ASSERT_TRUE(f.is_valid());

	ReportCapture capture;
	EXPECT_EQ(f->reopen_path("res://a.png", FileAccess::WRITE), FAILED);
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.last_error(), "Condition \"p_mode_flags & FileAccess::WRITE\" is true. Returning: FAILED");
	EXPECT_FALSE(f->is_open());

	ASSERT_EQ(f->reopen_path("res://a.png", FileAccess::READ), OK);
	capture.clear();
	f->store_8(1);
	f->flush();
	ASSERT_EQ(capture.count(), 2u);
	EXPECT_EQ(capture.reports[0].error, "Method/function failed.");
	EXPECT_EQ(capture.reports[0].function, "store_8");
	EXPECT_EQ(capture.reports[1].function, "flush");
	EXPECT_EQ(read_all(f), "A");
}

TEST_F(ZipArchiveTest, MissingEntryGivesAClosedFileThatReportsEachUse) {
	write_zip("game.zip", { { "a.png", "A" } });
	ASSERT_TRUE(packed->add_pack(spath("game.zip"), true, 0));

	ReportCapture capture;
	PackedData::PackedFile pf;
	Ref<FileAccess> f = ZipArchive::get_singleton()->get_file("res://nope.png", &pf);
	ASSERT_TRUE(f.is_valid());
	EXPECT_FALSE(f->is_open());
	ASSERT_EQ(capture.count(), 2u);
	EXPECT_EQ(capture.reports[0].message, "File 'res://nope.png doesn't exist.");
	EXPECT_EQ(capture.reports[0].error, "Condition \"!file_exists(p_file)\" is true. Returning: nullptr");
	EXPECT_EQ(capture.reports[1].error, "Condition \"!zfile\" is true. Returning: FAILED");

	capture.clear();
	uint8_t b;
	EXPECT_EQ(f->get_buffer(&b, 1), uint64_t(-1));
	f->seek(3);
	EXPECT_EQ(f->get_position(), 0u);
	EXPECT_EQ(f->get_length(), 0u);
	EXPECT_TRUE(f->eof_reached());
	EXPECT_EQ(f->get_error(), ERR_UNCONFIGURED);
	ASSERT_EQ(capture.count(), 2u);
	EXPECT_EQ(capture.reports[0].error, "Condition \"!zfile\" is true. Returning: -1");
	EXPECT_EQ(capture.reports[1].error, "Condition \"!zfile\" is true.");
	EXPECT_EQ(capture.reports[1].function, "seek");
}

TEST_F(ZipArchiveTest, BadArchivesAreRefusedWithReports) {
	write_zip("good.zip", { { "a.png", pattern(400) } });
	const std::string good = read_raw("good.zip");
	write_raw("garbage.zip", "this is not a zip archive at all");
	write_raw("truncated.zip", good.substr(0, good.size() - 10));
	write_raw("empty.zip", "");

	for (const char *name : { "garbage.zip", "truncated.zip", "empty.zip" }) {
		ReportCapture capture;
		EXPECT_FALSE(packed->add_pack(spath(name), true, 0)) << name;
		ASSERT_EQ(capture.count(), 1u) << name;
		EXPECT_EQ(capture.last_error(), "Condition \"!zfile\" is true. Returning: false") << name;
	}

	ReportCapture capture;
	EXPECT_FALSE(packed->add_pack(spath("missing.zip"), true, 0));
	ASSERT_EQ(capture.count(), 2u);
	EXPECT_EQ(capture.reports[0].function, "ozmar_open");
	EXPECT_EQ(capture.reports[0].error, "Condition \"f.is_null()\" is true. Returning: nullptr");

	capture.clear();
	EXPECT_FALSE(ZipArchive::get_singleton()->try_open_pack(spath("good.zip"), true, 16));
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.last_error(), "Condition \"p_offset != 0\" is true. Returning: false");
	EXPECT_EQ(capture.reports[0].message, "Invalid PCK data. Note that loading files with a non-zero offset isn't supported with ZIP archives.");
	EXPECT_FALSE(packed->has_path("res://a.png"));
}

TEST_F(ZipArchiveTest, CorruptEntryDataStopsReadingWithAnError) {
	write_zip("game.zip", { { "a.bin", pattern(4000) } });
	std::string bytes = read_raw("game.zip");
	// The first local header: 30 fixed bytes, the name and the extra field, then the data. A
	// first deflate byte of 0xFF announces a block type that does not exist.
	const size_t name_len = uint8_t(bytes[26]) | uint8_t(bytes[27]) << 8;
	const size_t extra_len = uint8_t(bytes[28]) | uint8_t(bytes[29]) << 8;
	bytes[30 + name_len + extra_len] = char(0xFF);
	write_raw("game.zip", bytes);
	ASSERT_TRUE(packed->add_pack(spath("game.zip"), true, 0));

	Ref<FileAccess> f = FileAccess::open("res://a.bin", FileAccess::READ);
	ASSERT_TRUE(f.is_valid());
	ReportCapture capture;
	uint8_t buf[100];
	EXPECT_EQ(f->get_buffer(buf, 100), 0u);
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.last_error(), "Condition \"read < 0\" is true. Returning: total");
	EXPECT_EQ(f->get_error(), ERR_FILE_CORRUPT);
	EXPECT_EQ(f->get_buffer(buf, 100), 0u);
	EXPECT_EQ(capture.count(), 1u);
}

} // namespace
