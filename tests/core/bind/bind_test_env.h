#pragma once

// The wrapper tests need interned names, the class database and the platform's file and
// directory classes for every access kind; each file or directory test works in a fresh
// temporary directory that also stands for "res://" and is removed afterwards.

#include "core/io/dir_access.h"
#include "core/io/file_access.h"
#include "core/object/class_db.h"
#include "core/string/string_name.h"
#include "drivers/unix/dir_access_unix.h"
#include "drivers/unix/file_access_unix.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class BindTestEnvironment : public testing::Environment {
public:
	void SetUp() override {
		StringName::setup();
		for (int i = 0; i < FileAccess::ACCESS_MAX; i++) {
			FileAccess::make_default<FileAccessUnix>(FileAccess::AccessType(i));
			DirAccess::make_default<DirAccessUnix>(DirAccess::AccessType(i));
		}
	}
	void TearDown() override {
		ClassDB::cleanup();
		StringName::cleanup();
	}
};

inline testing::Environment *const bind_test_environment = testing::AddGlobalTestEnvironment(new BindTestEnvironment);

inline std::string to_std(const String &p_string) {
	return std::string(p_string.utf8().get_data());
}

class BindTempDirTest : public testing::Test {
protected:
	static inline std::string root;
	std::string dir;

	static String resource_root() { return String::from_utf8(root.c_str()); }
	static String user_root() { return String::from_utf8((root + "/user").c_str()); }

	void SetUp() override {
		std::string pattern = (std::filesystem::temp_directory_path() / "ozmar_bind_XXXXXX").string();
		ASSERT_NE(mkdtemp(pattern.data()), nullptr);
		dir = pattern;
		root = dir;
		std::filesystem::create_directory(dir + "/user");
		FileAccess::set_path_root_funcs(&resource_root, &user_root);
	}
	void TearDown() override {
		FileAccess::set_path_root_funcs(nullptr, nullptr);
		std::error_code ec;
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
};
