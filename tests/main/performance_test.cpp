#include "main/performance.h"

#include "core/config/engine.h"
#include "core/os/memory.h"
#include "platform/linuxbsd/os_linuxbsd.h"
#include "tests/core/core_env.h"
#include "tests/test_utils.h"

#include <gtest/gtest.h>

namespace {

class PerformanceTest : public testing::Test {
protected:
	static inline OS_LinuxBSD *os = nullptr;
	Performance *performance = nullptr;

	static void SetUpTestSuite() {
		os = new OS_LinuxBSD;
		start_core();
		ClassDB::register_class<Performance>();
	}
	static void TearDownTestSuite() {
		stop_core();
		delete os;
		os = nullptr;
	}
	void SetUp() override { performance = memnew(Performance); }
	void TearDown() override { memdelete(performance); }

	static Callable is_parent_class() {
		return Callable(Engine::get_singleton()->get_singleton_object("ClassDB"), "is_parent_class");
	}
};

TEST_F(PerformanceTest, MonitorsOutsideTheTableReadZeroWithoutAReport) {
	ReportCapture capture;
	EXPECT_EQ(performance->get_monitor(Performance::MONITOR_MAX), 0.0);
	EXPECT_EQ(performance->get_monitor(Performance::Monitor(-1)), 0.0);
	EXPECT_EQ(capture.count(), 0u);
}

TEST_F(PerformanceTest, BuiltInMonitorsReadTheEngine) {
	EXPECT_EQ(performance->get_monitor(Performance::TIME_FPS), 1.0); // No frame reported yet.
	EXPECT_EQ(performance->get_monitor(Performance::TIME_PROCESS), 0.0);
	EXPECT_EQ(performance->get_monitor(Performance::OBJECT_COUNT), double(ObjectDB::get_object_count()));
	EXPECT_GT(performance->get_monitor(Performance::MEMORY_STATIC), 0.0);
	EXPECT_GE(performance->get_monitor(Performance::MEMORY_STATIC_MAX), performance->get_monitor(Performance::MEMORY_STATIC));
	EXPECT_EQ(performance->get_monitor(Performance::OBJECT_NODE_COUNT), 0.0); // No scene tree.
	performance->set_process_time(0.25);
	EXPECT_EQ(performance->get_monitor(Performance::TIME_PROCESS), 0.25);
}

TEST_F(PerformanceTest, CustomMonitorsKeepInsertionOrderAndCallWithTheirArguments) {
	Array args;
	args.push_back("Performance");
	args.push_back("Object");
	performance->add_custom_monitor("a", is_parent_class(), args);
	performance->add_custom_monitor("b", is_parent_class());
	const uint64_t before = performance->get_monitor_modification_time();
	EXPECT_NE(before, 0u);
	performance->add_custom_monitor("c", is_parent_class());
	performance->remove_custom_monitor("b");
	EXPECT_GE(performance->get_monitor_modification_time(), before);

	const Array names = performance->get_custom_monitor_names();
	ASSERT_EQ(names.size(), 2);
	EXPECT_EQ(names[0], Variant(StringName("a")));
	EXPECT_EQ(names[1], Variant(StringName("c")));
	EXPECT_EQ(performance->get_custom_monitor("a"), Variant(true));
}

TEST_F(PerformanceTest, CustomMonitorErrorsKeepTheFirstMonitor) {
	performance->add_custom_monitor("a", is_parent_class());
	const uint64_t stamp = performance->get_monitor_modification_time();
	ReportCapture capture;

	performance->add_custom_monitor("a", Callable());
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.reports[0].error, "Condition \"has_custom_monitor(p_id)\" is true.");
	EXPECT_EQ(capture.reports[0].message, "Custom monitor with id 'a' already exists.");
	EXPECT_EQ(performance->get_monitor_modification_time(), stamp);

	performance->remove_custom_monitor("z");
	EXPECT_EQ(capture.reports.back().message, "Custom monitor with id 'z' doesn't exists.");
	EXPECT_EQ(performance->get_custom_monitor("z"), Variant());
	EXPECT_EQ(capture.reports.back().message, "Custom monitor with id 'z' doesn't exists.");
	EXPECT_EQ(capture.reports.back().function, "get_custom_monitor");
}

TEST_F(PerformanceTest, CustomMonitorOfAFreedObjectReportsTheCallError) {
	Object *obj = memnew(Object);
	performance->add_custom_monitor("gone", Callable(obj, "get_class"));
	memdelete(obj);
	ReportCapture capture;
	EXPECT_EQ(performance->get_custom_monitor("gone"), Variant());
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.reports[0].message.rfind("Error calling from custom monitor 'gone' to callable: ", 0), 0u) << capture.reports[0].message;
}

} // namespace
