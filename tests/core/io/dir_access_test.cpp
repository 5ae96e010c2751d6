#include "core/io/dir_access.h"

#include "core/io/file_test_env.h"
#include "file_size_limit.h"
#include "test_utils.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>

namespace {

class DirAccessTest : public TempDirTest {
protected:
	String sdir() const { return String::from_utf8(dir.c_str()); }

	void make_raw_dir(const std::string &p_name) const { ASSERT_EQ(mkdir(path(p_name).c_str(), 0755), 0); }

	std::string cwd() const {
		char buf[4096];
		return getcwd(buf, sizeof(buf)) ? std::string(buf) : std::string();
	}

	// Every entry of a listing with its (directory, hidden) flags.
	static std::map<std::string, std::pair<bool, bool>> list(const Ref<DirAccess> &p_da) {
		std::map<std::string, std::pair<bool, bool>> entries;
		Ref<DirAccess> da = p_da;
		EXPECT_EQ(da->list_dir_begin(), OK);
		for (String n = da->get_next(); !n.is_empty(); n = da->get_next()) {
			entries[to_std(n)] = { da->current_is_dir(), da->current_is_hidden() };
		}
		da->list_dir_end();
		return entries;
	}
};

// The platform directory with its path resolution in reach.
class ExposedUnixDir : public DirAccessUnix {
public:
	using DirAccessUnix::resolve_path;
	void set_kind(int32_t p_kind) { access_kind = p_kind; }
};

TEST_F(DirAccessTest, HelloOpenAndList) {
	write_raw("a.txt", "a");
	Error err = FAILED;
	Ref<DirAccess> da = DirAccess::open(sdir(), &err);
	ASSERT_EQ(err, OK);
	EXPECT_EQ(da->get_current_dir(), sdir());
	const auto entries = list(da);
	EXPECT_EQ(entries.size(), 3u);
	EXPECT_EQ(entries.count("a.txt"), 1u);
}

TEST_F(DirAccessTest, OpenMissingGivesNull) {
	Error err = OK;
	EXPECT_TRUE(DirAccess::open(spath("missing"), &err).is_null());
	EXPECT_EQ(err, ERR_INVALID_PARAMETER);
	EXPECT_TRUE(DirAccess::exists(sdir()));
	EXPECT_FALSE(DirAccess::exists(spath("missing")));
}

TEST_F(DirAccessTest, ListingFlags) {
	write_raw("file", "");
	write_raw(".hidden_file", "");
	make_raw_dir(".hidden_dir");
	make_raw_dir("sub");
	ASSERT_EQ(symlink(path("sub").c_str(), path("link_to_dir").c_str()), 0);
	ASSERT_EQ(symlink(path("gone").c_str(), path("dangling").c_str()), 0);

	const auto entries = list(DirAccess::open(sdir()));
	const std::map<std::string, std::pair<bool, bool>> expected = {
		{ ".", { true, false } },
		{ "..", { true, false } },
		{ "file", { false, false } },
		{ ".hidden_file", { false, true } },
		{ ".hidden_dir", { true, true } },
		{ "sub", { true, false } },
		{ "link_to_dir", { true, false } },
		{ "dangling", { false, false } },
	};
	EXPECT_EQ(entries, expected);

	// A finished listing answers "" and clears the directory flag.
	Ref<DirAccess> da = DirAccess::open(sdir());
	EXPECT_EQ(da->get_next(), "");
	EXPECT_FALSE(da->current_is_dir());
}

TEST_F(DirAccessTest, ChangeDirKeepsTheProcessWorkingDirectory) {
	make_raw_dir("sub");
	make_raw_dir("sub/inner");
	const std::string before = cwd();
	Ref<DirAccess> da = DirAccess::open(sdir());

	struct ChangeCase {
		const char *to;
		Error result;
		std::string after;
	};
	const ChangeCase cases[] = {
		{ "sub", OK, path("sub") },
		{ "inner", OK, path("sub/inner") },
		{ "../..", OK, dir },
		{ "missing", ERR_INVALID_PARAMETER, dir },
		{ "./sub//inner/", OK, path("sub/inner") },
	};
	for (const ChangeCase &c : cases) {
		SCOPED_TRACE(c.to);
		EXPECT_EQ(da->change_dir(c.to), c.result);
		EXPECT_EQ(to_std(da->get_current_dir()), c.after);
		EXPECT_EQ(cwd(), before);
	}
	EXPECT_EQ(da->change_dir(sdir()), OK);
	EXPECT_EQ(to_std(da->get_current_dir()), dir);
}

TEST_F(DirAccessTest, UserDirectoryIsARoot) {
	static std::string user_dir;
	user_dir = dir;
	FileAccess::set_path_root_funcs(nullptr, []() { return String::from_utf8(user_dir.c_str()); });
	make_raw_dir("saves");
	make_raw_dir("saves_other");

	Ref<DirAccess> da = DirAccess::create(DirAccess::ACCESS_USERDATA);
	ASSERT_TRUE(da.is_valid());
	EXPECT_EQ(da->get_current_dir(), "user://");
	EXPECT_EQ(da->change_dir(".."), OK); // Leaving the root is ignored.
	EXPECT_EQ(da->get_current_dir(), "user://");
	EXPECT_EQ(da->change_dir("/"), OK);
	EXPECT_EQ(da->get_current_dir(), "user://");
	EXPECT_EQ(da->change_dir("saves"), OK);
	EXPECT_EQ(da->get_current_dir(), "user://saves");
	EXPECT_EQ(da->change_dir("user://saves_other"), OK);
	EXPECT_EQ(da->get_current_dir(), "user://saves_other");

	Ref<DirAccess> opened = DirAccess::open("user://saves");
	ASSERT_TRUE(opened.is_valid());
	EXPECT_EQ(opened->make_dir("slot1"), OK);
	EXPECT_TRUE(exists_raw("saves/slot1"));
	EXPECT_TRUE(opened->dir_exists("user://saves/slot1"));
}

TEST_F(DirAccessTest, AFileSystemObjectStartsInTheWorkingDirectory) {
	Ref<DirAccess> da = DirAccess::create(DirAccess::ACCESS_FILESYSTEM);
	EXPECT_EQ(to_std(da->get_current_dir()), cwd());
}

TEST_F(DirAccessTest, ResolvePathReplacesTheFirstPrefixOnly) {
	FileAccess::set_path_root_funcs([]() { return String("/p"); }, []() { return String("/u"); });
	Ref<ExposedUnixDir> da = memnew(ExposedUnixDir);
	da->set_kind(DirAccess::ACCESS_RESOURCES);
	EXPECT_EQ(da->resolve_path("res://a/res://b"), "/p/a/res://b");
	EXPECT_EQ(da->resolve_path("res://a\\b"), "/p/a\\b");
	da->set_kind(DirAccess::ACCESS_USERDATA);
	EXPECT_EQ(da->resolve_path("user://x"), "/u/x");
	da->set_kind(DirAccess::ACCESS_FILESYSTEM);
	EXPECT_EQ(da->resolve_path("res://x"), "res://x");
}

// ---------------------------------------------------------------------------------------------
// Creating, renaming, removing.

TEST_F(DirAccessTest, MakeDirAndRecursive) {
	Ref<DirAccess> da = DirAccess::open(sdir());
	EXPECT_EQ(da->make_dir("one"), OK);
	EXPECT_EQ(da->make_dir("one"), ERR_ALREADY_EXISTS);
	EXPECT_EQ(da->make_dir("no/parent"), ERR_CANT_CREATE);
	EXPECT_EQ(da->make_dir_recursive("a/b/c"), OK);
	EXPECT_TRUE(exists_raw("a/b/c"));
	EXPECT_EQ(da->make_dir_recursive(spath("x/y/")), OK);
	EXPECT_TRUE(da->dir_exists("x/y"));
	EXPECT_EQ(da->make_dir_recursive(""), OK);
	EXPECT_EQ(da->make_dir_recursive("a/b/c"), OK); // Existing parts are fine.

	ReportCapture capture;
	write_raw("blocker", "");
	EXPECT_EQ(da->make_dir_recursive("blocker/d"), ERR_CANT_CREATE);
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.last_error(), "Method/function failed. Returning: err");
	EXPECT_EQ(capture.reports.back().message, "Could not create directory: " + path("blocker/d"));
	EXPECT_EQ(capture.reports.back().file, "core/io/dir_access.cpp");
}

TEST_F(DirAccessTest, ExistenceQuestions) {
	write_raw("f", "");
	make_raw_dir("d");
	ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);
	Ref<DirAccess> da = DirAccess::open(sdir());
	EXPECT_TRUE(da->file_exists("f"));
	EXPECT_TRUE(da->file_exists("pipe"));
	EXPECT_FALSE(da->file_exists("d"));
	EXPECT_TRUE(da->dir_exists("d"));
	EXPECT_FALSE(da->dir_exists("f"));
	EXPECT_TRUE(da->can_read("f"));
	EXPECT_TRUE(da->can_write(spath("d")));
	EXPECT_FALSE(da->can_read("missing"));
	EXPECT_GT(da->get_space_left(), 0u);
}

TEST_F(DirAccessTest, RenameAndRemove) {
	write_raw("f", "content");
	make_raw_dir("d");
	write_raw("d/inner", "");
	Ref<DirAccess> da = DirAccess::open(sdir());

	EXPECT_EQ(da->rename("f", "g"), OK);
	EXPECT_EQ(read_raw("g"), "content");
	EXPECT_FALSE(exists_raw("f"));
	EXPECT_EQ(da->rename("missing", "h"), FAILED);

	EXPECT_EQ(da->remove("d"), FAILED); // Not empty.
	EXPECT_EQ(da->remove("d/inner"), OK);
	EXPECT_EQ(da->remove("d"), OK);
	EXPECT_EQ(da->remove("g"), OK);
	EXPECT_EQ(da->remove("g"), FAILED);
	EXPECT_EQ(list(da).size(), 2u);
}

TEST_F(DirAccessTest, LinksAreRemovedThemselves) {
	make_raw_dir("target");
	write_raw("target/keep", "k");
	Ref<DirAccess> da = DirAccess::open(sdir());
	EXPECT_EQ(da->make_symlink("target", "link"), OK);
	EXPECT_TRUE(da->is_symlink("link"));
	EXPECT_FALSE(da->is_symlink("target"));
	EXPECT_FALSE(da->is_symlink("missing"));
	EXPECT_EQ(da->read_symlink("link"), "target"); // A relative source stays relative.
	EXPECT_TRUE(da->dir_exists("link"));

	ASSERT_EQ(symlink("nowhere", path("dangling").c_str()), 0);
	EXPECT_EQ(da->remove("dangling"), OK);
	EXPECT_EQ(da->remove("link"), OK);
	EXPECT_FALSE(exists_raw("dangling"));
	EXPECT_FALSE(exists_raw("link"));
	EXPECT_EQ(read_raw("target/keep"), "k");

	const std::string long_target(300, 't');
	ASSERT_EQ(symlink(long_target.c_str(), path("long").c_str()), 0);
	EXPECT_EQ(to_std(da->read_symlink("long")), long_target.substr(0, 256));
	EXPECT_EQ(da->read_symlink("missing"), "");
}

TEST_F(DirAccessTest, RemoveContentsRecursive) {
	make_raw_dir("tree");
	write_raw("tree/f", "");
	make_raw_dir("tree/sub");
	write_raw("tree/sub/g", "");
	make_raw_dir("tree/sub/deeper");
	make_raw_dir("outside");
	write_raw("outside/keep", "k");
	ASSERT_EQ(symlink(path("outside").c_str(), path("tree/sub/link").c_str()), 0);

	Ref<DirAccess> da = DirAccess::open(spath("tree"));
	EXPECT_EQ(da->remove_contents_recursive(), OK);
	EXPECT_EQ(to_std(da->get_current_dir()), path("tree"));
	EXPECT_EQ(list(da).size(), 2u);
	// The link went, not what it led to.
	EXPECT_EQ(read_raw("outside/keep"), "k");
}

// A directory whose removal of any entry named "bad" fails.
class RefusingDir : public DirAccessUnix {
public:
	Error remove(String p_name) override { return p_name.ends_with("/bad") ? FAILED : DirAccessUnix::remove(p_name); }
};

TEST_F(DirAccessTest, RemoveContentsStopsAtTheFirstFailure) {
	make_raw_dir("tree");
	make_raw_dir("tree/sub");
	write_raw("tree/sub/bad", "");
	write_raw("tree/sub/ok", "");
	write_raw("tree/file", "");
	Ref<DirAccess> da = memnew(RefusingDir);
	ASSERT_EQ(da->change_dir(spath("tree")), OK);
	EXPECT_EQ(da->remove_contents_recursive(), FAILED);
	EXPECT_EQ(to_std(da->get_current_dir()), path("tree"));
	EXPECT_TRUE(exists_raw("tree/sub/bad"));
	EXPECT_TRUE(exists_raw("tree/file")); // Files come after the directories.
}

// ---------------------------------------------------------------------------------------------
// Copying.

TEST_F(DirAccessTest, Copy) {
	std::string content(200000, '\0');
	for (size_t i = 0; i < content.size(); i++) {
		content[i] = char(i * 7);
	}
	write_raw("src", content);
	write_raw("empty", "");
	Ref<DirAccess> da = DirAccess::open(sdir());

	EXPECT_EQ(da->copy(spath("src"), spath("dst")), OK);
	EXPECT_EQ(read_raw("dst"), content);
	EXPECT_EQ(da->copy(spath("empty"), spath("empty_copy"), 0600), OK);
	EXPECT_TRUE(exists_raw("empty_copy"));
	EXPECT_EQ(read_raw("empty_copy"), "");
	struct stat st = {};
	ASSERT_EQ(stat(path("empty_copy").c_str(), &st), 0);
	EXPECT_EQ(st.st_mode & 0777, 0600u);

	// The copy is written beside its destination first, so copying a file onto itself keeps it.
	EXPECT_EQ(da->copy(spath("src"), spath("src")), OK);
	EXPECT_EQ(read_raw("src"), content);
	EXPECT_FALSE(exists_raw("src.tmp"));
}

// A source past 4 GiB (sparse, so it costs no disk) into a destination that takes only 1 MiB:
// the copy runs until the destination refuses and fails. A size cut to 32 bits (10 bytes) would
// copy those and report success.
TEST_F(DirAccessTest, CopyCountsSizesPastFourGibibytesIn64Bits) {
	const uint64_t size = (uint64_t(4) << 30) + 10;
	const int fd = open(path("huge").c_str(), O_CREAT | O_WRONLY, 0644);
	ASSERT_GE(fd, 0);
	ASSERT_EQ(ftruncate(fd, off_t(size)), 0);
	ASSERT_EQ(close(fd), 0);
	EXPECT_EQ(FileAccess::open(spath("huge"), FileAccess::READ)->get_length(), size);

	write_raw("dst", "old");
	ReportCapture capture;
	Ref<DirAccess> da = DirAccess::open(sdir());
	Error err = OK;
	{
		FileSizeLimit limit(1 << 20);
		err = da->copy(spath("huge"), spath("dst"));
	}
	EXPECT_EQ(err, ERR_FILE_CANT_WRITE);
	EXPECT_EQ(read_raw("dst"), "old");
	EXPECT_FALSE(exists_raw("dst.tmp"));
}

TEST_F(DirAccessTest, CopyFailuresReportExactTexts) {
	ReportCapture capture;
	write_raw("src", "x");
	Ref<DirAccess> da = DirAccess::open(sdir());

	EXPECT_EQ(da->copy(spath("missing"), spath("dst")), ERR_FILE_NOT_FOUND);
	EXPECT_EQ(da->copy(spath("src"), spath("no/dir/dst")), ERR_FILE_NOT_FOUND);
	EXPECT_EQ(read_raw("src"), "x");
	EXPECT_FALSE(exists_raw("dst"));

	ASSERT_EQ(capture.count(), 2u);
	EXPECT_EQ(capture.reports[0].error, "Condition \"err != OK\" is true. Returning: err");
	EXPECT_EQ(capture.reports[0].message, "Failed to open " + path("missing"));
	EXPECT_EQ(capture.reports[0].function, "copy");
	EXPECT_EQ(capture.reports[1].message, "Failed to open " + path("no/dir/dst"));
}

// ---------------------------------------------------------------------------------------------
// Drives and the remaining report texts.

TEST_F(DirAccessTest, DrivesIncludeRootHomeAndBookmarks) {
	struct HomeGuard {
		const char *old_home = getenv("HOME");
		const std::string saved = old_home ? old_home : "";
		~HomeGuard() {
			if (old_home) {
				setenv("HOME", saved.c_str(), 1);
			} else {
				unsetenv("HOME");
			}
		}
	} home_guard;
	make_raw_dir(".config");
	make_raw_dir(".config/gtk-3.0");
	write_raw(".config/gtk-3.0/bookmarks", "file:///srv/my%20music Music\nsftp://elsewhere\nfile://\nfile:///srv/plain\n");
	setenv("HOME", dir.c_str(), 1);

	Ref<DirAccess> da = DirAccess::open(sdir());
	const int count = da->get_drive_count();
	std::vector<std::string> drives;
	for (int i = 0; i < count; i++) {
		drives.push_back(to_std(da->get_drive(i)));
	}

	EXPECT_TRUE(std::is_sorted(drives.begin(), drives.end()));
	EXPECT_EQ(drives.front(), "/");
	for (const char *expected : { "/srv/my music", "/srv/plain" }) {
		EXPECT_NE(std::find(drives.begin(), drives.end(), expected), drives.end()) << expected;
	}
	EXPECT_NE(std::find(drives.begin(), drives.end(), dir), drives.end());
	EXPECT_TRUE(da->drives_are_links());

	ReportCapture capture;
	EXPECT_EQ(da->get_drive(-1), "");
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.last_error(), "Index p_drive = -1 is out of bounds (list.size() = " + std::to_string(count) + ").");
	EXPECT_EQ(capture.reports.back().file, "drivers/unix/dir_access_unix.cpp");
}

TEST_F(DirAccessTest, MissingDirectoryClassReportsExactText) {
	ReportCapture capture;
	DirAccess::set_create_func(DirAccess::ACCESS_FILESYSTEM, nullptr);
	Error err = ERR_BUG;
	EXPECT_TRUE(DirAccess::open(sdir(), &err).is_null());
	EXPECT_FALSE(DirAccess::exists(sdir()));
	DirAccess::make_default<DirAccessUnix>(DirAccess::ACCESS_FILESYSTEM);

	EXPECT_EQ(err, ERR_BUG); // Left untouched.
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.last_error(), "Condition \"da.is_null()\" is true. Returning: nullptr");
	EXPECT_EQ(capture.reports.back().message, "Cannot create DirAccess for path '" + dir + "'.");
}

} // namespace
