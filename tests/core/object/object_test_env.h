#pragma once

// The object tests need interned names; they are set up once for the whole test binary.

#include "core/string/string_name.h"

#include <gtest/gtest.h>

class ObjectTestEnvironment : public testing::Environment {
public:
	void SetUp() override { StringName::setup(); }
};

inline testing::Environment *const object_test_environment = testing::AddGlobalTestEnvironment(new ObjectTestEnvironment);
