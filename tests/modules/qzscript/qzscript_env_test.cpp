// The tokenizer and warning tests need only the interned-name table, kept for the whole binary;
// the parser tests bring the core up per suite (QZScriptCoreTest).

#include "core/string/string_name.h"

#include <gtest/gtest.h>

class QZScriptEnvironment : public testing::Environment {
public:
	void SetUp() override { StringName::setup(); }
	void TearDown() override { StringName::cleanup(); }
};
static testing::Environment *const qzscript_environment = testing::AddGlobalTestEnvironment(new QZScriptEnvironment);
