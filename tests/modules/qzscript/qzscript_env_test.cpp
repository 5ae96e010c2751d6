// The core comes up once for the whole binary, as at start-up: the class database registers each
// class once per process, so a second start would find it empty.

#include "modules/qzscript/register_types.h"

#include "tests/core/core_env.h"

#include <gtest/gtest.h>

class QZScriptEnvironment : public testing::Environment {
public:
	void SetUp() override {
		StringName::setup();
		start_core();
		initialize_qzscript_module(MODULE_INITIALIZATION_LEVEL_CORE);
	}
	void TearDown() override {
		uninitialize_qzscript_module(MODULE_INITIALIZATION_LEVEL_CORE);
		stop_core();
	}
};
static testing::Environment *const qzscript_environment = testing::AddGlobalTestEnvironment(new QZScriptEnvironment);
