#pragma once

// The core and the RenderingServer class come up once for the whole test binary, as at start-up,
// and go down when it ends.

#include "core/os/os.h"
#include "servers/rendering/rendering_server.h"
#include "servers/rendering/rendering_server_default.h"
#include "tests/core/core_env.h"

#include <gtest/gtest.h>

namespace rendering_test {

class RenderingEnvironment : public testing::Environment {
public:
	void SetUp() override {
		start_core();
		// The server's worker pool asks the OS layer for its size.
		if (!OS::get_singleton()) {
			os = memnew(OS);
		}
		ClassDB::register_abstract_class<RenderingServer>();
		ClassDB::register_abstract_class<RenderingServerDefault>();
	}
	void TearDown() override {
		if (os) {
			memdelete(os);
		}
		stop_core();
	}

private:
	OS *os = nullptr;
};

inline testing::Environment *const environment = testing::AddGlobalTestEnvironment(new RenderingEnvironment);

} // namespace rendering_test
