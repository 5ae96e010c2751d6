#pragma once

// Time and the OS tests need interned names and the class database; both are set up once for
// the whole test binary and cleaned up at its end, so that the leak check sees every block
// returned.

#include "core/object/class_db.h"
#include "core/string/string_name.h"

#include <gtest/gtest.h>

class OsTestEnvironment : public testing::Environment {
public:
	void SetUp() override { StringName::setup(); }
	void TearDown() override {
		ClassDB::cleanup();
		StringName::cleanup();
	}
};

inline testing::Environment *const os_test_environment = testing::AddGlobalTestEnvironment(new OsTestEnvironment);
