#pragma once

// Parses run on a started core (project settings, class database, value constructors), as
// scripts do in the engine; the binary's environment brings it up once (qzscript_env_test.cpp).

#include <gtest/gtest.h>

class QZScriptCoreTest : public testing::Test {};

template <typename T>
class QZScriptCoreTestWithParam : public QZScriptCoreTest, public testing::WithParamInterface<T> {};
