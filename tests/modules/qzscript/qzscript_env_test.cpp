// The QZScript tests run on a started core (names, project settings, class database), as scripts
// do in the engine: one start for the whole binary.

#include "tests/core/core_env.h"

#include <gtest/gtest.h>

class QZScriptEnvironment : public testing::Environment {
public:
	void SetUp() override { start_core(); }
	void TearDown() override { stop_core(); }
};
static testing::Environment *const qzscript_environment = testing::AddGlobalTestEnvironment(new QZScriptEnvironment);
