#pragma once

// The core and the RenderingServer class come up once for the whole test binary, as at start-up,
// and go down when it ends.

#include "servers/rendering/rendering_server.h"
#include "tests/core/core_env.h"

#include <gtest/gtest.h>

namespace rendering_test {

class RenderingEnvironment : public testing::Environment {
public:
	void SetUp() override {
		start_core();
		ClassDB::register_abstract_class<RenderingServer>();
	}
	void TearDown() override { stop_core(); }
};

inline testing::Environment *const environment = testing::AddGlobalTestEnvironment(new RenderingEnvironment);

} // namespace rendering_test
