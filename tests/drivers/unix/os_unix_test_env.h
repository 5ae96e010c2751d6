#pragma once

// The POSIX layer's tests need interned names and the class database (the project settings are
// an object); both are set up once for the test binary and cleaned up at its end, so that the
// leak check sees every block returned.

#include "core/object/class_db.h"
#include "core/string/string_name.h"
#include "core/string/ustring.h"

#include <gtest/gtest.h>

#include <string>

class OsUnixTestEnvironment : public testing::Environment {
public:
	void SetUp() override { StringName::setup(); }
	void TearDown() override {
		ClassDB::cleanup();
		StringName::cleanup();
	}
};

inline testing::Environment *const os_unix_test_environment = testing::AddGlobalTestEnvironment(new OsUnixTestEnvironment);

inline std::string to_std(const String &p_string) {
	return std::string(p_string.utf8().get_data());
}
