#pragma once

// Shared by the file and directory tests: the platform's classes serve every access kind, and
// each test works in a fresh temporary directory of its own that is removed afterwards.

#include "core/io/dir_access.h"
#include "core/io/file_access.h"
#include "core/string/string_name.h"
#include "drivers/unix/dir_access_unix.h"
#include "drivers/unix/file_access_unix.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class FileTestEnvironment : public testing::Environment {
public:
	void SetUp() override {
		StringName::setup();
		for (int i = 0; i < FileAccess::ACCESS_MAX; i++) {
			FileAccess::make_default<FileAccessUnix>(FileAccess::AccessType(i));
			DirAccess::make_default<DirAccessUnix>(DirAccess::AccessType(i));
		}
	}
};

inline testing::Environment *const file_test_environment = testing::AddGlobalTestEnvironment(new FileTestEnvironment);

// A fresh directory under the system's temporary directory, with helpers that read and write
// its files directly, bypassing the classes under test.
class TempDirTest : public testing::Test {
protected:
	std::string dir;

	void SetUp() override {
		std::string pattern = (std::filesystem::temp_directory_path() / "ozmar_files_XXXXXX").string();
		ASSERT_NE(mkdtemp(pattern.data()), nullptr);
		dir = pattern;
	}
	void TearDown() override {
		FileAccess::set_path_root_funcs(nullptr, nullptr);
		FileAccess::set_save_and_swap(false);
		std::error_code ec;
		std::filesystem::permissions(dir, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
		std::filesystem::remove_all(dir, ec);
	}

	std::string path(const std::string &p_name) const { return dir + "/" + p_name; }
	String spath(const std::string &p_name) const { return String::from_utf8(path(p_name).c_str()); }

	void write_raw(const std::string &p_name, const std::string &p_bytes) const {
		std::ofstream out(path(p_name), std::ios::binary);
		out << p_bytes;
	}
	std::string read_raw(const std::string &p_name) const {
		std::ifstream in(path(p_name), std::ios::binary);
		return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
	}
	bool exists_raw(const std::string &p_name) const {
		std::error_code ec;
		return std::filesystem::exists(std::filesystem::symlink_status(path(p_name), ec));
	}
};

inline std::string to_std(const String &p_string) {
	return std::string(p_string.utf8().get_data());
}
