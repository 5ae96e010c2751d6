#include "core/io/file_access_pack.h"

#include "core/io/pack_test_env.h"
#include "core/os/os.h"
#include "core/string/line_capture.h"
#include "test_utils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using FileAccessPackTest = PackTest;

std::string read_all(Ref<FileAccess> p_file) {
	std::string out(p_file->get_length(), '\0');
	p_file->get_buffer(reinterpret_cast<uint8_t *>(out.data()), out.size());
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

TEST_F(FileAccessPackTest, HelloMountAndReadThroughResPaths) {
	write_raw("game.pck", pack_of({ { "res://hello.txt", "Hello, pack!" } }));
	ASSERT_TRUE(packed->add_pack(spath("game.pck"), true, 0));

	Error err = FAILED;
	Ref<FileAccess> f = FileAccess::open("res://hello.txt", FileAccess::READ, &err);
	ASSERT_TRUE(f.is_valid());
	EXPECT_EQ(err, OK);
	EXPECT_EQ(read_all(f), "Hello, pack!");
	EXPECT_TRUE(FileAccess::exists("res://hello.txt"));
	EXPECT_EQ(FileAccess::get_modified_time("res://hello.txt"), 0u);
	EXPECT_EQ(FileAccess::set_unix_permissions("res://hello.txt", 0644), ERR_UNAVAILABLE);
}

TEST_F(FileAccessPackTest, PathsAreLookedUpExactlyAsWritten) {
	write_raw("game.pck", pack_of({ { "res://a.png", "A" } }));
	ASSERT_TRUE(packed->add_pack(spath("game.pck"), true, 0));
	EXPECT_TRUE(packed->has_path("res://a.png"));
	EXPECT_FALSE(packed->has_path("res://./a.png"));
	EXPECT_FALSE(packed->has_path("res://A.png"));
	// Missing from the pack: the open falls through to the file system, which has nothing.
	EXPECT_TRUE(FileAccess::open("res://./a.png", FileAccess::READ).is_null());

	// Disabled packs are bypassed.
	packed->set_disabled(true);
	EXPECT_TRUE(FileAccess::open("res://a.png", FileAccess::READ).is_null());
	EXPECT_FALSE(FileAccess::exists("res://a.png"));
}

TEST_F(FileAccessPackTest, WritingNeverGoesToAPack) {
	static std::string project;
	project = dir;
	FileAccess::set_path_root_funcs([]() { return String::from_utf8(project.c_str()); }, nullptr);
	write_raw("game.pck", pack_of({ { "res://on_disk.txt", "packed" } }));
	ASSERT_TRUE(packed->add_pack(spath("game.pck"), true, 0));
	EXPECT_EQ(read_all(FileAccess::open("res://on_disk.txt", FileAccess::READ)), "packed");

	Ref<FileAccess> w = FileAccess::open("res://on_disk.txt", FileAccess::WRITE);
	ASSERT_TRUE(w.is_valid());
	w->store_string("disk");
	ASSERT_EQ(w->close(), OK);
	EXPECT_EQ(read_raw("on_disk.txt"), "disk");
}

TEST_F(FileAccessPackTest, ReplaceFilesDecidesWhichPackServesAPath) {
	write_raw("one.pck", pack_of({ { "res://a.png", "one" } }));
	write_raw("two.pck", pack_of({ { "res://a.png", "two" } }));

	ASSERT_TRUE(packed->add_pack(spath("one.pck"), false, 0));
	ASSERT_TRUE(packed->add_pack(spath("two.pck"), false, 0));
	EXPECT_EQ(read_all(FileAccess::open("res://a.png", FileAccess::READ)), "one");
	ASSERT_TRUE(packed->add_pack(spath("two.pck"), true, 0));
	EXPECT_EQ(read_all(FileAccess::open("res://a.png", FileAccess::READ)), "two");

	// The tree names the file once.
	Ref<DirAccessPack> da = memnew(DirAccessPack);
	EXPECT_EQ(listing(da), std::vector<std::string>({ "a.png" }));
}

TEST_F(FileAccessPackTest, ReadingPositionsAndEndOfFile) {
	std::string content(100, '\0');
	for (int i = 0; i < 100; i++) {
		content[i] = char(i);
	}
	write_raw("game.pck", pack_of({ { "res://x.bin", "before" }, { "res://data.bin", content } }));
	ASSERT_TRUE(packed->add_pack(spath("game.pck"), true, 0));
	Ref<FileAccess> f = FileAccess::open("res://data.bin", FileAccess::READ);
	ASSERT_TRUE(f.is_valid());
	EXPECT_EQ(f->get_length(), 100u);

	f->seek(95);
	uint8_t buf[10] = {};
	EXPECT_EQ(f->get_buffer(buf, 10), 5u);
	EXPECT_EQ(buf[0], 95);
	EXPECT_EQ(buf[4], 99);
	EXPECT_TRUE(f->eof_reached());
	EXPECT_EQ(f->get_error(), ERR_FILE_EOF);
	// The position follows the bytes delivered, never past the length.
	EXPECT_EQ(f->get_position(), 100u);

	f->seek(0);
	EXPECT_FALSE(f->eof_reached());
	EXPECT_EQ(f->get_8(), 0);
	f->seek(100);
	EXPECT_FALSE(f->eof_reached());
	f->seek(101);
	EXPECT_TRUE(f->eof_reached());

	f->seek(4);
	f->set_big_endian(true);
	EXPECT_EQ(f->get_16(), 0x0405u);

	ReportCapture capture;
	f->store_8(1);
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.last_error(), "Method/function failed.");
	EXPECT_EQ(capture.reports.back().file, "core/io/file_access_pack.cpp");
}

TEST_F(FileAccessPackTest, DirectoryTreeListsAndWalks) {
	write_raw("game.pck", pack_of({ { "res://a/b/c.png", "c" }, { "res://a/d.txt", "d" }, { "res://textures/", "" } }));
	ASSERT_TRUE(packed->add_pack(spath("game.pck"), true, 0));

	Ref<DirAccessPack> da = memnew(DirAccessPack);
	EXPECT_EQ(da->get_current_dir(), "res://");
	EXPECT_EQ(listing(da), std::vector<std::string>({ "a/", "textures/" }));
	ASSERT_EQ(da->change_dir("res://a"), OK);
	EXPECT_EQ(listing(da), std::vector<std::string>({ "b/", "d.txt" }));
	EXPECT_TRUE(da->file_exists("res://a/d.txt"));
	EXPECT_TRUE(da->file_exists("d.txt"));
	EXPECT_TRUE(da->dir_exists("res://a/b"));

	struct Walk {
		const char *from;
		const char *to;
		Error result;
		const char *now;
	};
	const Walk walks[] = {
		{ "res://", "res://a/b/../b", OK, "res://a/b" },
		{ "res://a", "b", OK, "res://a/b" },
		{ "res://", "x", ERR_INVALID_PARAMETER, "res://" },
		{ "res://", "..", ERR_INVALID_PARAMETER, "res://" },
		{ "res://", "./..", OK, "res://" },
		{ "res://a/b", "..", OK, "res://a" },
		{ "res://a", "\\b", ERR_INVALID_PARAMETER, "res://a" }, // A leading separator is the root.
		{ "res://a", "res:\\\\a\\b", OK, "res://a/b" },
		{ "res://", "res://textures", OK, "res://textures" },
	};
	for (const Walk &w : walks) {
		SCOPED_TRACE(std::string(w.from) + " -> " + w.to);
		ASSERT_EQ(da->change_dir(w.from), OK);
		EXPECT_EQ(da->change_dir(w.to), w.result);
		EXPECT_EQ(to_std(da->get_current_dir()), w.now);
	}

	ASSERT_EQ(da->change_dir("res://textures"), OK);
	EXPECT_TRUE(listing(da).empty());
	EXPECT_EQ(da->make_dir("new"), ERR_UNAVAILABLE);
	EXPECT_EQ(da->remove("res://a/d.txt"), ERR_UNAVAILABLE);
	EXPECT_EQ(da->get_storage_type(), "PCK");
	EXPECT_TRUE(packed->has_directory("res://a/b"));
	EXPECT_FALSE(packed->has_directory("res://a/z"));
	EXPECT_EQ(FileAccess::set_unix_permissions("res://a", 0755), ERR_UNAVAILABLE);
}

TEST_F(FileAccessPackTest, ProjectPacksServeResDirectories) {
	write_raw("game.pck", pack_of({ { "res://levels/one.txt", "1" } }));
	packed->set_disabled(true);
	EXPECT_FALSE(PackedData::mount_project_pack(spath("game.pck"), true, 0));
	EXPECT_FALSE(packed->has_path("res://levels/one.txt"));

	packed->set_disabled(false);
	ASSERT_TRUE(PackedData::mount_project_pack(spath("game.pck"), true, 0));
	Ref<DirAccess> da = DirAccess::open("res://levels");
	DirAccess::make_default<DirAccessUnix>(DirAccess::ACCESS_RESOURCES);
	ASSERT_TRUE(da.is_valid());
	EXPECT_EQ(da->get_storage_type(), "PCK");
	EXPECT_EQ(listing(da), std::vector<std::string>({ "one.txt" }));
}

TEST_F(FileAccessPackTest, VersionChecks) {
	struct Case {
		uint32_t version;
		uint32_t major;
		uint32_t minor;
		const char *message; // Null: accepted.
	};
	const Case cases[] = {
		{ 2, 4, 0, nullptr },
		{ 2, 3, 5, nullptr },
		{ 1, 4, 0, "Pack version unsupported: 1." },
		{ 3, 4, 0, "Pack version unsupported: 3." },
		{ 2, 4, 1, "Pack created with a newer version of the engine: 4.1." },
		{ 2, 5, 0, "Pack created with a newer version of the engine: 5.0." },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(std::to_string(c.version) + " " + std::to_string(c.major) + "." + std::to_string(c.minor));
		write_raw("v.pck", header(c.version, c.major, c.minor, 100, 0));
		ReportCapture capture;
		EXPECT_EQ(packed->add_pack(spath("v.pck"), true, 0), c.message == nullptr);
		if (c.message) {
			ASSERT_EQ(capture.count(), 1u);
			EXPECT_EQ(capture.reports.back().message, c.message);
		} else {
			EXPECT_EQ(capture.count(), 0u);
		}
	}
	ReportCapture capture;
	write_raw("v.pck", header(1, 4, 0, 100, 0));
	packed->add_pack(spath("v.pck"), true, 0);
	EXPECT_EQ(capture.last_error(), "Condition \"version != 2\" is true. Returning: false");
	write_raw("v.pck", header(2, 4, 1, 100, 0));
	packed->add_pack(spath("v.pck"), true, 0);
	EXPECT_EQ(capture.last_error(), "Condition \"ver_major > 4 || (ver_major == 4 && ver_minor > 0)\" is true. Returning: false");
}

TEST_F(FileAccessPackTest, AppendedPacksAndOffsets) {
	const std::string pack = pack_of({ { "res://tail.txt", "from the tail" } });
	std::string exe = std::string(37, 'E') + pack;
	put64(exe, pack.size());
	exe += "QZPC";
	write_raw("game.x86_64", exe);
	ASSERT_TRUE(packed->add_pack(spath("game.x86_64"), true, 0));
	EXPECT_EQ(read_all(FileAccess::open("res://tail.txt", FileAccess::READ)), "from the tail");

	// Mounting at an offset finds the header there, and nowhere else.
	write_raw("off.bin", std::string(11, 'x') + pack_of({ { "res://off.txt", "offset" } }));
	ASSERT_TRUE(packed->add_pack(spath("off.bin"), true, 11));
	EXPECT_EQ(read_all(FileAccess::open("res://off.txt", FileAccess::READ)), "offset");

	ReportCapture capture;
	EXPECT_FALSE(packed->add_pack(spath("off.bin"), true, 3));
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.last_error(), "Method/function failed. Returning: false");
	EXPECT_EQ(capture.reports.back().message, "Loading self-contained executable with offset not supported.");

	// Not a pack at all, a missing file, a trailer whose length points before the file.
	capture.clear();
	write_raw("plain.txt", "just text, no pack here at all");
	EXPECT_FALSE(packed->add_pack(spath("plain.txt"), true, 0));
	EXPECT_FALSE(packed->add_pack(spath("missing.pck"), true, 0));
	std::string bad = "xxxx";
	put64(bad, 1000);
	bad += "QZPC";
	write_raw("bad.x86_64", bad);
	EXPECT_FALSE(packed->add_pack(spath("bad.x86_64"), true, 0));
	EXPECT_EQ(capture.count(), 0u);
}

// An executable whose "pck" section starts where this OS says.
class SectionOS : public OS {
public:
	uint64_t section = 0;
	uint64_t get_embedded_pck_offset() const override { return section; }
};

TEST_F(FileAccessPackTest, PacksInTheExecutablesSection) {
	// The section may start up to 7 bytes before the magic; 8 is too far.
	for (uint64_t slack : { 0, 3, 7, 8 }) {
		SCOPED_TRACE(slack);
		SectionOS os;
		os.section = 64;
		write_raw("exe", std::string(64 + slack, 'E') + pack_of({ { "res://in_section.txt", "section" } }) + "trailing code");
		PackedData *fresh = memnew(PackedData);
		fresh->add_pack_source(memnew(PackedSourcePCK));
		os.set_stdout_verbose(true);
		LineCapture lines;
		EXPECT_EQ(fresh->add_pack(spath("exe"), true, 0), slack < 8);
		EXPECT_EQ(fresh->has_path("res://in_section.txt"), slack < 8);
		if (slack < 8) {
			const char *at[] = { "40", "", "", "43", "", "", "", "47" };
			EXPECT_EQ(lines.texts(), std::vector<std::string>{ std::string("PCK header found in executable pck section, loading from offset 0x") + at[slack] });
		}
		memdelete(fresh);
	}
}

TEST_F(FileAccessPackTest, AppendedPackIsAnnouncedWithItsOffset) {
	SectionOS os;
	os.set_stdout_verbose(true);
	std::string exe = std::string(300, 'E') + pack_of({ { "res://tail.txt", "from the tail" } });
	put64(exe, exe.size() - 300);
	exe += "QZPC";
	write_raw("game.x86_64", exe);
	LineCapture lines;
	ASSERT_TRUE(packed->add_pack(spath("game.x86_64"), true, 0));
	EXPECT_EQ(lines.texts(), std::vector<std::string>{ "PCK header found at the end of executable, loading from offset 0x12c" });
}

TEST_F(FileAccessPackTest, DamagedDirectoriesRegisterNothing) {
	const std::string good = pack_of({ { "res://a.txt", "aaaa" }, { "res://b.txt", "bbbb" } });
	std::string huge_count = good;
	const uint32_t many = 0x7FFFFFFF;
	memcpy(&huge_count[96], &many, 4);
	std::string huge_path = good;
	const uint32_t long_path = 0xFFFFFFF0u;
	memcpy(&huge_path[100], &long_path, 4);
	std::string past_end = good;
	const uint64_t far = 1u << 30;
	memcpy(&past_end[100 + 4 + 12], &far, 8);

	const std::pair<const char *, std::string> cases[] = {
		{ "count", huge_count },
		{ "path length", huge_path },
		{ "offset past the end", past_end },
		{ "cut directory", good.substr(0, 150) },
		{ "cut header", good.substr(0, 60) },
		{ "user path", pack_of({ { "res://a.txt", "aaaa" }, { "user://settings.cfg", "x" } }) },
		{ "absolute path", pack_of({ { "res://a.txt", "aaaa" }, { "/etc/hosts", "x" } }) },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.first);
		write_raw("bad.pck", c.second);
		ReportCapture capture;
		EXPECT_FALSE(packed->add_pack(spath("bad.pck"), true, 0));
		EXPECT_EQ(capture.count(), 1u);
		EXPECT_FALSE(packed->has_path("res://a.txt"));
	}
	// The pack with no entries mounts and adds nothing.
	write_raw("empty.pck", header(2, 4, 0, 100, 0));
	EXPECT_TRUE(packed->add_pack(spath("empty.pck"), true, 0));
}

TEST_F(FileAccessPackTest, PackFileGoneAfterMounting) {
	write_raw("gone.pck", pack_of({ { "res://g.txt", "g" } }));
	ASSERT_TRUE(packed->add_pack(spath("gone.pck"), true, 0));
	std::remove(path("gone.pck").c_str());

	ReportCapture capture;
	Ref<FileAccess> f = packed->try_open_path("res://g.txt");
	ASSERT_TRUE(f.is_valid());
	EXPECT_FALSE(f->is_open());
	ASSERT_GE(capture.count(), 1u);
	EXPECT_EQ(capture.reports.back().message, "Can't open pack-referenced file '" + path("gone.pck") + "'.");
	capture.clear();
	EXPECT_EQ(f->get_8(), 0);
	EXPECT_EQ(capture.last_error(), "Condition \"f.is_null()\" is true. Returning: 0");
	EXPECT_EQ(capture.reports.back().message, "File must be opened before use.");
}

} // namespace
