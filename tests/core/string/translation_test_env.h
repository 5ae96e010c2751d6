#pragma once

// Translations are objects: the classes they register go before the name table does, so the
// class database is emptied after every test of the binary has run and before names are torn
// down (environments tear down newest first; this one is registered after the name table's).

#include "core/object/class_db.h"
#include "core/string/translation_server.h"

#include "test_utils.h"

#include <gtest/gtest.h>

#include <string>

class TranslationTestEnvironment : public testing::Environment {
public:
	void TearDown() override { ClassDB::cleanup(); }
};

inline testing::Environment *const translation_test_environment = testing::AddGlobalTestEnvironment(new TranslationTestEnvironment);

inline std::string tr_u8(const String &p_str) {
	return p_str.utf8().get_data();
}

inline std::string tr_u8(const StringName &p_name) {
	return tr_u8(String(p_name));
}

// One report as the tests compare it.
struct ExpectedReport {
	const char *error;
	const char *message;
	ErrorReportType type;
};

inline void expect_reports(const ReportCapture &p_capture, std::initializer_list<ExpectedReport> p_expected) {
	ASSERT_EQ(p_capture.count(), p_expected.size());
	size_t i = 0;
	for (const ExpectedReport &e : p_expected) {
		EXPECT_EQ(p_capture.reports[i].error, e.error) << "report " << i;
		EXPECT_EQ(p_capture.reports[i].message, e.message) << "report " << i;
		EXPECT_EQ(p_capture.reports[i].type, e.type) << "report " << i;
		i++;
	}
}
