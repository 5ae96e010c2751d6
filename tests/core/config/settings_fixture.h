#pragma once

// A fresh engine and settings store per test, a temporary directory for files, and an OS whose
// feature tags a test chooses.

#include "core/config/engine.h"
#include "core/config/project_settings.h"
#include "core/os/os.h"
#include "tests/core/config/config_test_env.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class FeatureOS : public OS {
public:
	Vector<String> features;

	bool has_feature(const String &p_feature) override { return features.has(p_feature); }
};

class SettingsTest : public testing::Test {
protected:
	Engine *engine = nullptr;
	ProjectSettings *settings = nullptr;
	std::string dir;

	void SetUp() override {
		engine = memnew(Engine);
		settings = memnew(ProjectSettings);
		std::string pattern = (std::filesystem::temp_directory_path() / "ozmar_settings_XXXXXX").string();
		ASSERT_NE(mkdtemp(pattern.data()), nullptr);
		dir = pattern;
	}
	void TearDown() override {
		memdelete(settings);
		memdelete(engine);
		FileAccess::set_path_root_funcs(nullptr, nullptr);
		std::error_code ec;
		std::filesystem::remove_all(dir, ec);
	}

	// A second store, as a later run of the program would have, for reading back what was saved.
	void restart() {
		memdelete(settings);
		settings = memnew(ProjectSettings);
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
		return std::filesystem::exists(path(p_name), ec);
	}
};

inline std::string to_std(const String &p_string) {
	return std::string(p_string.utf8().get_data());
}
