#pragma once

// Helpers shared by the math tests: approximate comparisons that print both values, and a check
// of one captured report.

#include "core/string/ustring.h"
#include "test_utils.h"

#include <gtest/gtest.h>

// Exactly one report was captured, an error, with these texts.
inline void expect_one_report(const ReportCapture &p_cap, const char *p_function, const char *p_file, const char *p_error, const char *p_message) {
	ASSERT_EQ(p_cap.count(), 1u);
	const CapturedReport &r = p_cap.reports[0];
	EXPECT_EQ(r.function, p_function);
	EXPECT_EQ(r.file, p_file);
	EXPECT_EQ(r.error, p_error);
	EXPECT_EQ(r.message, p_message);
	EXPECT_EQ(r.type, ERR_REPORT_ERROR);
}

#define EXPECT_V2_NEAR(m_a, m_b, m_eps)       \
	do {                                      \
		EXPECT_NEAR((m_a).x, (m_b).x, m_eps); \
		EXPECT_NEAR((m_a).y, (m_b).y, m_eps); \
	} while (0)

#define EXPECT_V3_NEAR(m_a, m_b, m_eps)       \
	do {                                      \
		EXPECT_NEAR((m_a).x, (m_b).x, m_eps); \
		EXPECT_NEAR((m_a).y, (m_b).y, m_eps); \
		EXPECT_NEAR((m_a).z, (m_b).z, m_eps); \
	} while (0)

#define EXPECT_Q_NEAR(m_a, m_b, m_eps)        \
	do {                                      \
		EXPECT_NEAR((m_a).x, (m_b).x, m_eps); \
		EXPECT_NEAR((m_a).y, (m_b).y, m_eps); \
		EXPECT_NEAR((m_a).z, (m_b).z, m_eps); \
		EXPECT_NEAR((m_a).w, (m_b).w, m_eps); \
	} while (0)

// Texts compare and print as UTF-8, so a failure shows both.
#define EXPECT_TEXT(m_string, m_expected) EXPECT_EQ(std::string((m_string).utf8().get_data()), std::string(m_expected))
