#pragma once

// Parses run on a started core (project settings, class database, value constructors), as
// scripts do in the engine: once per test suite.

#include "tests/core/core_env.h"

#include <gtest/gtest.h>

class QZScriptCoreTest : public testing::Test {
protected:
	static void SetUpTestSuite() { start_core(); }
	static void TearDownTestSuite() {
		stop_core();
		StringName::setup();
	}
};

template <typename T>
class QZScriptCoreTestWithParam : public QZScriptCoreTest, public testing::WithParamInterface<T> {};
