#include "core/core_bind.h"

#include "tests/core/bind/bind_test_env.h"
#include "tests/test_utils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

using core_bind::Directory;

class DirectoryBindTest : public BindTempDirTest {
protected:
	ReportCapture reports;
	Ref<Directory> d;

	void SetUp() override {
		BindTempDirTest::SetUp();
		d.instantiate();
	}

	void make_tree() {
		std::filesystem::create_directory(path("sub"));
		std::filesystem::create_directory(path(".hidden_dir"));
		write_raw("b.txt", "b");
		write_raw("a.txt", "a");
		write_raw("B.txt", "B");
		write_raw(".hidden", "h");
	}

	static std::vector<std::string> names(const PackedStringArray &p_names) {
		std::vector<std::string> out;
		for (int i = 0; i < p_names.size(); i++) {
			out.push_back(to_std(p_names[i]));
		}
		return out;
	}
};

TEST_F(DirectoryBindTest, HelloListThroughMethodCalls) {
	make_tree();
	ASSERT_EQ(int(d->call("open", "res://")), int(OK));
	const std::vector<std::string> expected_files = { "B.txt", "a.txt", "b.txt" };
	EXPECT_EQ(names(d->call("get_files")), expected_files);
	EXPECT_EQ(names(d->call("get_files")), expected_files); // Each call lists anew.
	EXPECT_EQ(names(d->call("get_directories")), (std::vector<std::string>{ "sub", "user" }));
	EXPECT_TRUE(reports.reports.empty());
}

TEST_F(DirectoryBindTest, IncludeFlags) {
	make_tree();
	ASSERT_EQ(d->open(spath("")), OK);
	d->set_include_navigational(true);
	EXPECT_EQ(names(d->get_directories()), (std::vector<std::string>{ ".", "..", "sub", "user" }));
	d->set_include_navigational(false);
	d->set_include_hidden(true);
	EXPECT_EQ(names(d->get_directories()), (std::vector<std::string>{ ".hidden_dir", "sub", "user" }));
	EXPECT_EQ(names(d->get_files()), (std::vector<std::string>{ ".hidden", "B.txt", "a.txt", "b.txt" }));
}

TEST_F(DirectoryBindTest, IncludeFlagsAsPropertiesFilterTheListing) {
	make_tree();
	ASSERT_EQ(int(d->call("open", "res://")), int(OK));
	struct Case {
		bool navigational;
		bool hidden;
		std::vector<std::string> listed;
	};
	const Case cases[] = {
		{ false, false, { "B.txt", "a.txt", "b.txt", "sub", "user" } },
		{ true, false, { ".", "..", "B.txt", "a.txt", "b.txt", "sub", "user" } },
		{ false, true, { ".hidden", ".hidden_dir", "B.txt", "a.txt", "b.txt", "sub", "user" } },
		{ true, true, { ".", "..", ".hidden", ".hidden_dir", "B.txt", "a.txt", "b.txt", "sub", "user" } },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(std::to_string(c.navigational) + std::to_string(c.hidden));
		bool valid = false;
		d->set("include_navigational", c.navigational, &valid);
		EXPECT_TRUE(valid);
		d->set("include_hidden", c.hidden, &valid);
		EXPECT_TRUE(valid);
		EXPECT_EQ(d->get("include_navigational"), Variant(c.navigational));
		EXPECT_EQ(d->get("include_hidden"), Variant(c.hidden));
		EXPECT_EQ(d->call("get_include_navigational"), Variant(c.navigational));
		EXPECT_EQ(d->call("get_include_hidden"), Variant(c.hidden));

		ASSERT_EQ(int(d->call("list_dir_begin")), int(OK));
		std::vector<std::string> listed;
		for (String name = d->call("get_next"); !name.is_empty(); name = d->call("get_next")) {
			listed.push_back(to_std(name));
		}
		d->call("list_dir_end");
		std::sort(listed.begin(), listed.end());
		EXPECT_EQ(listed, c.listed);
	}
	EXPECT_TRUE(reports.reports.empty());
}

TEST_F(DirectoryBindTest, CurrentDriveHoldsTheCurrentDirectory) {
	ASSERT_EQ(int(d->call("open", spath(""))), int(OK));
	const int count = d->call("get_drive_count");
	ASSERT_GT(count, 0);
	const int drive = d->call("get_current_drive");
	ASSERT_GE(drive, 0);
	ASSERT_LT(drive, count);
	// Drives compare without case, as the platform matches them.
	const String current = String(d->call("get_current_dir")).to_lower();
	const String chosen = String(d->call("get_drive", drive)).to_lower();
	EXPECT_TRUE(current.begins_with(chosen)) << to_std(current);
	for (int i = 0; i < count; i++) { // The closest drive holding it wins.
		const String other = String(d->call("get_drive", i)).to_lower();
		EXPECT_FALSE(current.begins_with(other) && other.length() > chosen.length()) << to_std(other);
	}
	EXPECT_TRUE(reports.reports.empty());
}

TEST_F(DirectoryBindTest, FreshHandleWorksRelativeToResources) {
	// Not opened yet: creating and asking work in "res://", listing does not.
	EXPECT_EQ(d->make_dir("made"), OK);
	EXPECT_TRUE(std::filesystem::is_directory(path("made")));
	write_raw("f.txt", "f");
	EXPECT_TRUE(d->file_exists("f.txt"));
	EXPECT_TRUE(d->dir_exists("made"));
	EXPECT_TRUE(reports.reports.empty());

	EXPECT_EQ(d->list_dir_begin(), ERR_UNCONFIGURED);
	ASSERT_EQ(reports.count(), 1u);
	EXPECT_EQ(reports.last_error(), "Condition \"!is_open()\" is true. Returning: ERR_UNCONFIGURED");
	EXPECT_EQ(reports.reports[0].message, "Directory must be opened before use.");

	EXPECT_EQ(d->change_dir("res://made"), OK);
	EXPECT_EQ(d->list_dir_begin(), OK);
	d->list_dir_end();
	EXPECT_EQ(d->get_current_dir(), "res://made");
}

TEST_F(DirectoryBindTest, AbsolutePathsLeaveTheHandleAlone) {
	ASSERT_EQ(d->open("res://"), OK);
	EXPECT_EQ(d->make_dir("user://saves"), OK);
	EXPECT_TRUE(std::filesystem::is_directory(path("user/saves")));
	EXPECT_EQ(d->make_dir_recursive(spath("deep/er")), OK);
	EXPECT_TRUE(d->dir_exists(spath("deep/er")));
	EXPECT_TRUE(d->dir_exists("user://saves"));
	EXPECT_EQ(d->get_current_dir(), "res://");

	write_raw("one.txt", "1");
	EXPECT_EQ(d->copy("res://one.txt", "res://two.txt"), OK);
	EXPECT_EQ(read_raw("two.txt"), "1");
	EXPECT_EQ(d->rename("two.txt", "res://three.txt"), OK);
	EXPECT_EQ(read_raw("three.txt"), "1");
	write_raw("user/four.txt", "4");
	EXPECT_EQ(d->rename("user://four.txt", "user://five.txt"), OK);
	EXPECT_EQ(read_raw("user/five.txt"), "4");
	EXPECT_EQ(d->remove("user://five.txt"), OK);
	EXPECT_FALSE(d->file_exists("user://five.txt"));
	EXPECT_EQ(d->get_space_left() % 1024, 0u);
	EXPECT_TRUE(reports.reports.empty());
}

TEST_F(DirectoryBindTest, FailedOpenKeepsTheOldDirectory) {
	std::filesystem::create_directory(path("sub"));
	ASSERT_EQ(d->open(spath("sub")), OK);
	EXPECT_NE(d->open(spath("missing")), OK);
	EXPECT_EQ(to_std(d->get_current_dir()), path("sub"));
}

TEST_F(DirectoryBindTest, RenameChecks) {
	ASSERT_EQ(d->open("res://"), OK);
	for (const char *bad : { "", ".", ".." }) {
		SCOPED_TRACE(bad);
		reports.clear();
		EXPECT_EQ(d->rename(bad, "x"), ERR_INVALID_PARAMETER);
		ASSERT_EQ(reports.count(), 1u);
		EXPECT_EQ(reports.last_error(), "Condition \"p_from.is_empty() || p_from == \".\" || p_from == \"..\"\" is true. Returning: ERR_INVALID_PARAMETER");
		EXPECT_EQ(reports.reports[0].message, "Invalid path to rename.");
	}
	reports.clear();
	EXPECT_EQ(d->rename("missing", "x"), ERR_DOES_NOT_EXIST);
	EXPECT_EQ(d->rename("res://missing", "x"), ERR_DOES_NOT_EXIST);
	ASSERT_EQ(reports.count(), 2u);
	EXPECT_EQ(reports.reports[0].error, "Condition \"!d->file_exists(p_from) && !d->dir_exists(p_from)\" is true. Returning: ERR_DOES_NOT_EXIST");
	EXPECT_EQ(reports.reports[1].error, "Condition \"!da->file_exists(p_from) && !da->dir_exists(p_from)\" is true. Returning: ERR_DOES_NOT_EXIST");
	EXPECT_EQ(reports.reports[1].message, "File or directory does not exist.");
}

TEST_F(DirectoryBindTest, ErrorsWithoutAnOpenHandle) {
	struct Case {
		const char *method;
		const char *error;
	} cases[] = {
		{ "copy", "Condition \"!is_open()\" is true. Returning: ERR_UNCONFIGURED" },
		{ "remove", "Condition \"!is_open()\" is true. Returning: ERR_UNCONFIGURED" },
		{ "get_next", "Condition \"!is_open()\" is true. Returning: \"\"" },
		{ "current_is_dir", "Condition \"!is_open()\" is true. Returning: false" },
		{ "list_dir_end", "Condition \"!is_open()\" is true." },
		{ "get_drive_count", "Condition \"!is_open()\" is true. Returning: 0" },
		{ "get_current_drive", "Condition \"!is_open()\" is true. Returning: 0" },
		{ "get_files", "Condition \"!is_open()\" is true. Returning: ret" },
	};
	const Variant a = "a", b = "b";
	const Variant *args[] = { &a, &b };
	for (const Case &c : cases) {
		SCOPED_TRACE(c.method);
		reports.clear();
		MethodBind *mb = ClassDB::get_method("Directory", c.method);
		ASSERT_NE(mb, nullptr);
		Callable::CallError ce;
		d->callp(c.method, args, mb->get_argument_count(), ce);
		ASSERT_EQ(reports.count(), 1u);
		EXPECT_EQ(reports.reports[0].error, c.error);
		EXPECT_EQ(reports.reports[0].message, "Directory must be opened before use.");
	}
	EXPECT_EQ(reports.reports[0].function, "_get_contents");
}

} // namespace
