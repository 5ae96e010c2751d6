#include "core/error_reporting/error_macros.h"
#include "core/error_reporting/error_list.h"

#include "test_utils.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

int fail_size(int p_size) {
	ERR_FAIL_COND_V(p_size < 0, ERR_INVALID_PARAMETER);
	return OK;
}

int get_at(int p_index) {
	ERR_FAIL_INDEX_V(p_index, 3, -1);
	return p_index;
}

const char *failing_string() {
	ERR_FAIL_V("");
}

void fatal_check(bool p_bad) {
	CRASH_COND_MSG(p_bad, "Out of memory");
}

int loop_forms() {
	int seen = 0;
	for (int i = 0; i < 4; i++) {
		ERR_CONTINUE(i == 1);
		ERR_BREAK(i == 3);
		seen++;
	}
	return seen;
}

} // namespace

TEST(ErrorReporting, CheckFormsBuildTheirTexts) {
	ReportCapture cap;
	EXPECT_EQ(fail_size(-1), ERR_INVALID_PARAMETER);
	EXPECT_EQ(cap.last_error(), "Condition \"p_size < 0\" is true. Returning: ERR_INVALID_PARAMETER");
	EXPECT_EQ(cap.reports.back().function, "fail_size");
	EXPECT_EQ(cap.reports.back().file, "tests/core/error_reporting/error_macros_test.cpp");

	EXPECT_EQ(get_at(5), -1);
	EXPECT_EQ(cap.last_error(), "Index p_index = 5 is out of bounds (3 = 3).");
	EXPECT_EQ(get_at(-1), -1);
	EXPECT_EQ(cap.last_error(), "Index p_index = -1 is out of bounds (3 = 3).");

	failing_string();
	EXPECT_EQ(cap.last_error(), "Method/function failed. Returning: \"\"");

	cap.clear();
	EXPECT_EQ(loop_forms(), 2);
	ASSERT_EQ(cap.count(), 2u);
	EXPECT_EQ(cap.reports[0].error, "Condition \"i == 1\" is true. Continuing.");
	EXPECT_EQ(cap.reports[1].error, "Condition \"i == 3\" is true. Breaking.");
}

TEST(ErrorReporting, EarlyFormGoesToStderr) {
	testing::internal::CaptureStderr();
	print_error_report("f", "core/x.cpp", 12, "the error", "the message", false, ERR_REPORT_WARNING);
	print_error_report("g", "core/y.cpp", 3, "only error", nullptr, false, ERR_REPORT_ERROR);
	std::string out = testing::internal::GetCapturedStderr();
	EXPECT_EQ(out, "ERROR: the message\n   at: f (core/x.cpp:12)\n"
				   "ERROR: only error\n   at: g (core/y.cpp:3)\n");
}

TEST(ErrorReporting, HandlersNewestFirstAndRegisteredOnce) {
	std::vector<int> order;
	auto make = [&](int id) {
		ErrorHandlerNode n;
		n.errfunc = [](void *ud, const char *, const char *, int, const char *, const char *, bool, ErrorReportType) {
			auto *p = static_cast<std::pair<std::vector<int> *, int> *>(ud);
			p->first->push_back(p->second);
		};
		return n;
	};
	std::pair<std::vector<int> *, int> d1{ &order, 1 }, d2{ &order, 2 };
	ErrorHandlerNode h1 = make(1), h2 = make(2);
	h1.userdata = &d1;
	h2.userdata = &d2;
	register_error_handler(&h1);
	register_error_handler(&h2);
	register_error_handler(&h2);
	print_error_report_plain("f", "core/x.cpp", 1, "e");
	EXPECT_EQ(order, (std::vector<int>{ 2, 1 }));

	unregister_error_handler(&h2);
	ErrorHandlerNode never;
	unregister_error_handler(&never);
	order.clear();
	print_error_report_plain("f", "core/x.cpp", 1, "e");
	EXPECT_EQ(order, (std::vector<int>{ 1 }));
	unregister_error_handler(&h1);
}

namespace {
ErrorHandlerNode reentrant_node;
int reentrant_calls = 0;
void reentrant(void *, const char *, const char *, int, const char *p_error, const char *, bool, ErrorReportType) {
	reentrant_calls++;
	if (std::string(p_error) == "outer") {
		print_error_report_plain("inner", "core/x.cpp", 1, "inner");
	}
}
} // namespace

TEST(ErrorReporting, HandlerMayReportWithoutDeadlock) {
	reentrant_node.errfunc = reentrant;
	register_error_handler(&reentrant_node);
	print_error_report_plain("outer", "core/x.cpp", 1, "outer");
	unregister_error_handler(&reentrant_node);
	EXPECT_EQ(reentrant_calls, 2);
}

TEST(ErrorReporting, ExtensionFormsPutDescriptionFirst) {
	ReportCapture cap;
	print_extension_warning("d", "f", "x", 3);
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.reports[0].function, "f");
	EXPECT_EQ(cap.reports[0].file, "x");
	EXPECT_EQ(cap.reports[0].line, 3);
	EXPECT_EQ(cap.reports[0].error, "d");
	EXPECT_EQ(cap.reports[0].message, "");
	EXPECT_EQ(cap.reports[0].type, ERR_REPORT_WARNING);
}

TEST(ErrorReportingDeathTest, FatalConditionStopsWithTrap) {
	EXPECT_EXIT(fatal_check(true), testing::KilledBySignal(SIGILL), "ERROR: Out of memory");
}

TEST(ErrorList, Texts) {
	EXPECT_STREQ(error_names_get(OK), "OK");
	EXPECT_STREQ(error_names_get(ERR_UNAVAILABLE), "Unavailable");
	EXPECT_STREQ(error_names_get(ERR_PRINTER_ON_FIRE), "Printer on fire");
	EXPECT_STREQ(error_names_get(49), "(invalid error code)");
	EXPECT_STREQ(error_names_get(-1), "(invalid error code)");
}
