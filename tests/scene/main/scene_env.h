#pragma once

// Brings the core and the scene types up once for the whole test binary, as start-up does, with
// an OS layer (exit codes) and the deferred-call queue, and takes them down at its end.

#include "core/object/message_queue.h"
#include "core/string/print_string.h"
#include "drivers/unix/os_unix.h"
#include "scene/main/node.h"
#include "scene/main/scene_tree.h"
#include "scene/main/window.h"
#include "scene/register_scene_types.h"
#include "tests/core/core_env.h"
#include "tests/test_utils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class SceneTestEnvironment : public testing::Environment {
	OS_Unix *os = nullptr;
	MessageQueue *queue = nullptr;

public:
	void SetUp() override {
		os = new OS_Unix;
		start_core();
		queue = memnew(MessageQueue);
		register_scene_types();
	}
	void TearDown() override {
		unregister_scene_types();
		memdelete(queue);
		stop_core();
		delete os;
	}
};

inline testing::Environment *const scene_test_environment = testing::AddGlobalTestEnvironment(new SceneTestEnvironment);

inline std::string to_std(const String &p_string) {
	return std::string(p_string.utf8().get_data());
}

// A scene tree brought up for one test and taken down at its end.
struct TreeHolder {
	SceneTree *tree = memnew(SceneTree);

	TreeHolder() { tree->initialize(); }
	~TreeHolder() {
		EXPECT_TRUE(tree->validate());
		tree->finalize();
		memdelete(tree);
	}
	Window *root() const { return tree->get_root(); }
};

// Collects printed lines while it lives.
class PrintCapture {
	PrintHandlerRecord record;

	static void handler(void *p_self, const String &p_string, bool, bool) {
		static_cast<PrintCapture *>(p_self)->lines.push_back(to_std(p_string));
	}

public:
	std::vector<std::string> lines;

	PrintCapture() {
		record.printfunc = handler;
		record.userdata = this;
		add_print_handler(&record);
	}
	~PrintCapture() { remove_print_handler(&record); }
};
