#include "core/string/string_builder.h"

#include "test_utils.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

static void PrintTo(const String &p_string, std::ostream *r_os) {
	*r_os << '"' << p_string.utf8().get_data() << '"';
}

TEST(StringBuilder, Hello) {
	StringBuilder builder;
	builder.append("Hello");
	builder.append(String(", "));
	builder.append("world");
	EXPECT_EQ(builder.as_string(), String("Hello, world"));
	EXPECT_EQ(builder.get_string_length(), 12u);
}

TEST(StringBuilder, PiecesKeepTheirOrderAndKind) {
	StringBuilder builder;
	EXPECT_EQ(builder.as_string(), String());
	builder.append("");
	builder.append(String());
	builder.append(static_cast<const char *>(nullptr));
	EXPECT_EQ(builder.get_string_length(), 0u);
	EXPECT_EQ(builder.as_string(), String());

	// 8-bit pieces are Latin-1: bytes above 127 widen unsigned, never through UTF-8.
	builder.append("caf\xe9");
	builder.append(String::chr(0x1F600));
	builder.append("!");
	const String result = builder.as_string();
	ASSERT_EQ(result.length(), 6);
	EXPECT_EQ(result.unicode_at(3), char32_t(0xE9));
	EXPECT_EQ(result.unicode_at(4), char32_t(0x1F600));
	EXPECT_EQ(result.unicode_at(5), char32_t('!'));
	// Building does not consume the pieces.
	EXPECT_EQ(builder.as_string(), result);
}

TEST(StringBuilder, ManyPiecesMatchConcatenation) {
	StringBuilder builder;
	String expected;
	for (int i = 0; i < 500; i++) {
		const String piece = String::num_int64(i, 10, false);
		if (i % 2) {
			builder.append(piece);
		} else {
			builder.append(i % 3 ? "-" : "+");
		}
		expected += i % 2 ? piece : String(i % 3 ? "-" : "+");
	}
	EXPECT_EQ(builder.as_string(), expected);
	EXPECT_EQ(builder.get_string_length(), uint32_t(expected.length()));
}

TEST(StringBuilder, PieceBeyondTheLongestStringIsReportedAndDropped) {
	// 8-bit pieces are not copied, so one mebibyte appended 2048 times reaches 2^31 units cheaply.
	std::string mebibyte(1 << 20, 'a');
	StringBuilder builder;
	for (int i = 0; i < 2047; i++) {
		builder.append(mebibyte.c_str());
	}
	EXPECT_EQ(builder.get_string_length(), 2047u << 20);

	ReportCapture capture;
	builder.append(mebibyte.c_str());
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.reports[0].function, "append");
	EXPECT_EQ(capture.reports[0].error, "Condition \"len > MAX_LENGTH - string_length\" is true.");
	EXPECT_EQ(capture.reports[0].message, "The joined text would be too long.");
	EXPECT_EQ(builder.get_string_length(), 2047u << 20);
}
