#pragma once

// The settings tests need interned names, the class database and the platform's files; all are
// set up once for the test binary and cleaned up at its end, so that the leak check sees every
// block returned.

#include "core/io/dir_access.h"
#include "core/io/file_access.h"
#include "core/object/class_db.h"
#include "core/string/string_name.h"
#include "drivers/unix/dir_access_unix.h"
#include "drivers/unix/file_access_unix.h"

#include <gtest/gtest.h>

class ConfigTestEnvironment : public testing::Environment {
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

inline testing::Environment *const config_test_environment = testing::AddGlobalTestEnvironment(new ConfigTestEnvironment);
