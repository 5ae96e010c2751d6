#include "core/string/ustring.h"

#include "tests/core/string/string_test_utils.h"
#include "tests/test_utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>

static const char *OVERFLOW_CONDITION = "Condition \"overflow\" is true. Returning: sign == 1 ? (9223372036854775807L) : (-9223372036854775807L-1)";

TEST(StringNumbers, Hello) {
	EXPECT_TRUE(itos(42) == "42");
	EXPECT_EQ(String("42").to_int(), 42);
	EXPECT_TRUE(String::num(0.1 + 0.2) == "0.3");
	EXPECT_DOUBLE_EQ(String("1.5").to_float(), 1.5);
}

TEST(StringNumbers, ToIntTable) {
	struct Case {
		const char *text;
		int64_t value;
	};
	const Case cases[] = {
		{ "", 0 },
		{ "12.9", 12 },
		{ "1-2", 12 },
		{ "-", 0 },
		{ "1,234", 1234 },
		{ "--5", 5 },
		{ "5-", 5 },
		{ "-12", -12 },
		{ "abc", 0 },
		{ "9223372036854775807", INT64_MAX },
		{ "-9223372036854775808", INT64_MIN },
	};
	ReportCapture rc;
	for (const Case &c : cases) {
		EXPECT_EQ(String(c.text).to_int(), c.value) << c.text;
	}
	EXPECT_EQ(rc.count(), 0u);
}

TEST(StringNumbers, ToIntOverflowSaturatesWithReport) {
	ReportCapture rc;
	EXPECT_EQ(String("9223372036854775808").to_int(), INT64_MAX);
	EXPECT_EQ(String("-9223372036854775809").to_int(), INT64_MIN);
	ASSERT_EQ(rc.count(), 2u);
	EXPECT_EQ(rc.reports[0].function, "to_int");
	EXPECT_EQ(rc.reports[0].file, "core/string/ustring.cpp");
	EXPECT_EQ(rc.reports[0].error, OVERFLOW_CONDITION);
	EXPECT_EQ(rc.reports[0].message, "Cannot represent 9223372036854775808 as a 64-bit signed integer, since the value is too large.");
	EXPECT_EQ(rc.reports[1].message, "Cannot represent -9223372036854775809 as a 64-bit signed integer, since the value is too small.");
}

TEST(StringNumbers, ToIntOfUnits) {
	struct Case {
		const char32_t *text;
		int len;
		int64_t value;
	};
	const Case cases[] = {
		{ U"x-5", -1, -5 },
		{ U"-x5", -1, 0 },
		{ U"12ab34", -1, 12 },
		{ U"+7", -1, 7 },
		{ U"123", 2, 12 },
		{ U"", -1, 0 },
		{ U"5", 0, 0 },
		{ U"-", -1, 0 },
		{ U"ab-", 3, 0 },
		{ U"-9223372036854775808", -1, INT64_MIN },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(String::to_int(c.text, c.len), c.value);
	}
	ReportCapture rc;
	EXPECT_EQ(String::to_int(U"9223372036854775808 and more"), INT64_MAX);
	ASSERT_EQ(rc.count(), 1u);
	EXPECT_EQ(rc.last_error(), "Method/function failed. Returning: sign == 1 ? (9223372036854775807L) : (-9223372036854775807L-1)");
	EXPECT_EQ(rc.reports[0].message, "Cannot represent 9223372036854775808 and more as a 64-bit signed integer, since the value is too large.");
}

TEST(StringNumbers, HexAndBinary) {
	struct Case {
		const char *text;
		int64_t hex, bin;
	};
	const Case cases[] = {
		{ "0xff", 255, 0 },
		{ "ff", 255, 0 },
		{ "-0x10", -16, 0 },
		{ "10", 16, 2 },
		{ "0b101", 0xB101, 5 },
		{ "-101", -0x101, -5 },
		{ "102", 0x102, 0 },
		{ "0B11", 0xB11, 3 },
		{ "", 0, 0 },
		{ "-0x8000000000000000", INT64_MIN, 0 },
		{ "7fffffffffffffff", INT64_MAX, 0 },
	};
	ReportCapture rc;
	for (const Case &c : cases) {
		EXPECT_EQ(String(c.text).hex_to_int(), c.hex) << c.text;
		EXPECT_EQ(String(c.text).bin_to_int(), c.bin) << c.text;
	}
	EXPECT_EQ(rc.count(), 0u);
	EXPECT_EQ(String("-0b1000000000000000000000000000000000000000000000000000000000000000").bin_to_int(), INT64_MIN);
	EXPECT_EQ(rc.count(), 0u);
}

TEST(StringNumbers, HexAndBinaryErrors) {
	ReportCapture rc;
	EXPECT_EQ(String("0x").hex_to_int(), 0);
	EXPECT_EQ(String("0x8000000000000000").hex_to_int(), INT64_MAX);
	EXPECT_EQ(String("-0x8000000000000001").hex_to_int(), INT64_MIN);
	EXPECT_EQ(String("0b1000000000000000000000000000000000000000000000000000000000000000").bin_to_int(), INT64_MAX);
	ASSERT_EQ(rc.count(), 4u);
	EXPECT_EQ(rc.reports[0].function, "hex_to_int");
	EXPECT_EQ(rc.reports[0].error, "Condition \"true\" is true. Returning: 0");
	EXPECT_EQ(rc.reports[0].message, "Invalid hexadecimal notation character \"x\" in string \"0x\".");
	EXPECT_EQ(rc.reports[1].error, OVERFLOW_CONDITION);
	EXPECT_EQ(rc.reports[1].message, "Cannot represent 0x8000000000000000 as a 64-bit signed integer, since the value is too large.");
	EXPECT_EQ(rc.reports[2].message, "Cannot represent -0x8000000000000001 as a 64-bit signed integer, since the value is too small.");
	EXPECT_EQ(rc.reports[3].function, "bin_to_int");
	EXPECT_EQ(rc.reports[3].error, OVERFLOW_CONDITION);
}

TEST(StringNumbers, ToFloatTable) {
	struct Case {
		const char *text;
		double value;
	};
	const Case cases[] = {
		{ "  1.5", 1.5 },
		{ "1e3", 1000.0 },
		{ "1.5e", 1.5 },
		{ "abc", 0.0 },
		{ "", 0.0 },
		{ "-2.5E-1", -0.25 },
		{ "+.5", 0.5 },
		{ "5.", 5.0 },
		{ "\t\n7", 7.0 },
		{ "0.1", 0.1 },
		{ "1e-5", 1e-5 },
		// Only the first 18 digits count.
		{ "1234567890123456789999", 1234567890123456780000.0 },
		{ "0.30000000000000004", 0.1 + 0.2 },
		// Subnormal results are kept, not flushed to zero.
		{ "5e-320", 5e-320 },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(String(c.text).to_float(), c.value) << c.text;
	}
}

TEST(StringNumbers, StrtodEndPosition) {
	const char32_t *text = U"12.5e+3x";
	const char32_t *end = nullptr;
	EXPECT_EQ(String::built_in_strtod(text, &end), 12500.0);
	EXPECT_EQ(end, text + 7);
	const char32_t *no_exp = U"2e+";
	EXPECT_EQ(String::built_in_strtod(no_exp, &end), 2.0);
	EXPECT_EQ(end, no_exp + 1);
	const char32_t *none = U"  x";
	EXPECT_EQ(String::built_in_strtod(none, &end), 0.0);
	EXPECT_EQ(end, none);
}

TEST(StringNumbers, HugeExponentWarnsAndSaturates) {
	ReportCapture rc;
	EXPECT_EQ(String("1e600").to_float(), INFINITY);
	EXPECT_EQ(String("1e-600").to_float(), 0.0);
	EXPECT_EQ(String("1e99999999999999999999").to_float(), INFINITY);
	EXPECT_EQ(String("0e600").to_float(), 0.0);
	ASSERT_EQ(rc.count(), 4u);
	EXPECT_EQ(rc.reports[0].error, "Exponent too high");
	EXPECT_EQ(rc.reports[0].type, ERR_REPORT_WARNING);
	EXPECT_EQ(rc.reports[0].function, "built_in_strtod");
}

// Every double written in its shortest round-trip form reads back to the same bits.
TEST(StringNumbers, ShortestFormsReadBackExactly) {
	std::mt19937_64 rng(7);
	for (int i = 0; i < 20000; i++) {
		const uint64_t bits = rng();
		double d;
		memcpy(&d, &bits, sizeof(d));
		if (!std::isfinite(d)) {
			continue;
		}
		char text[64];
		snprintf(text, sizeof(text), "%.17g", d);
		const double back = String(text).to_float();
		ASSERT_EQ(memcmp(&back, &d, sizeof(d)), 0) << text;
	}
}

TEST(StringNumbers, SplitFloats) {
	const Vector<double> a = String("1,,2").split_floats(",", false);
	EXPECT_EQ(a, (Vector<double>{ 1, 2 }));
	EXPECT_EQ(String("1,,2").split_floats(",", true), (Vector<double>{ 1, 0, 2 }));
	EXPECT_EQ(String("1,").split_floats(",", false), (Vector<double>{ 1 }));
	EXPECT_EQ(String("1,").split_floats(",", true), (Vector<double>{ 1, 0 }));
	EXPECT_EQ(String("1.5 ; -2e1").split_floats(";"), (Vector<double>{ 1.5, -20 }));
}

TEST(StringNumbers, NumTable) {
	struct Case {
		double value;
		int decimals;
		const char *text;
	};
	const Case cases[] = {
		{ 3.14159, -1, "3.14159" },
		{ 0.1 + 0.2, -1, "0.3" },
		{ 1e20, -1, "100000000000000000000" },
		{ 123.456, 1, "123.5" },
		{ 1.5, 3, "1.5" },
		{ 2.0, 3, "2" },
		{ 0.0, -1, "0" },
		{ -0.5, -1, "-0.5" },
		{ 10.0, -1, "10" },
		{ 1234567.0, -1, "1234567" },
		{ 1.0 / 3.0, -1, "0.33333333333333" },
		{ 1.0 / 3.0, 40, "0.33333333333333331482961625624739" }, // At most 32 decimals.
		{ NAN, -1, "nan" },
		{ INFINITY, -1, "inf" },
		{ -INFINITY, 2, "-inf" },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(units(String::num(c.value, c.decimals)), units(String(c.text))) << c.value;
	}
}

// A fixed 256-byte buffer would cut these; every integer digit must survive.
TEST(StringNumbers, NumKeepsEveryDigitOfHugeValues) {
	const double values[] = { 1e255, 1e300, -1.7976931348623157e308 };
	for (double v : values) {
		const String s = String::num(v);
		char expected[400];
		snprintf(expected, sizeof(expected), "%.0f", v);
		EXPECT_TRUE(s == expected) << v;
		EXPECT_EQ(s.to_float(), v);
	}
	EXPECT_EQ(String::num(1.7976931348623157e308).length(), 309);
}

TEST(StringNumbers, NumScientific) {
	EXPECT_TRUE(String::num_scientific(1e20) == "1e+20");
	EXPECT_TRUE(String::num_scientific(0.5) == "0.5");
	EXPECT_TRUE(String::num_scientific(NAN) == "nan");
	EXPECT_TRUE(String::num_scientific(-INFINITY) == "-inf");
}

TEST(StringNumbers, IntegerFormatting) {
	EXPECT_TRUE(String::num_int64(255, 16, true) == "FF");
	EXPECT_TRUE(String::num_int64(-255, 16, false) == "-ff");
	EXPECT_TRUE(String::num_int64(0) == "0");
	EXPECT_TRUE(String::num_int64(INT64_MIN) == "-9223372036854775808");
	EXPECT_TRUE(String::num_int64(INT64_MIN, 2).length() == 65);
	EXPECT_TRUE(String::num_int64(35, 36) == "z");
	EXPECT_TRUE(String::num_uint64(UINT64_MAX) == "18446744073709551615");
	EXPECT_TRUE(String::num_uint64(0xABC, 16, true) == "ABC");
	EXPECT_TRUE(itos(-7) == "-7");
	ReportCapture rc;
	EXPECT_TRUE(String::num_int64(5, 1).is_empty());
	EXPECT_TRUE(String::num_uint64(5, 0).is_empty());
	ASSERT_EQ(rc.count(), 2u);
	EXPECT_EQ(rc.last_error(), "Condition \"p_base < 2\" is true. Returning: String()");
	EXPECT_TRUE(String::num_int64(5, 37).is_empty());
	EXPECT_TRUE(String::num_uint64(40, 37).is_empty());
	ASSERT_EQ(rc.count(), 4u);
	EXPECT_EQ(rc.last_error(), "Condition \"p_base > 36\" is true. Returning: String()");
}

TEST(StringNumbers, Padding) {
	const char *decimals[][3] = {
		{ "1.5", "2", "1.50" },
		{ "1.567", "2", "1.56" },
		{ "3", "2", "3.00" },
		{ "1.5", "0", "1" },
		{ "3", "0", "3" },
	};
	for (const auto &c : decimals) {
		EXPECT_TRUE(String(c[0]).pad_decimals(atoi(c[1])) == c[2]) << c[0];
	}
	const char *zeros[][3] = {
		{ "-5.2", "3", "-005.2" },
		{ "abc", "3", "abc" },
		{ "12", "1", "12" },
		{ "7", "3", "007" },
		{ ".5", "3", ".5" },
	};
	for (const auto &c : zeros) {
		EXPECT_TRUE(String(c[0]).pad_zeros(atoi(c[1])) == c[2]) << c[0];
	}
}

// A padded length past the longest String is reported, as `repeat` reports it, and leaves the
// text unpadded; counts at the ends of the int range never overflow on the way.
TEST(StringNumbers, PaddingBeyondTheLongestStringIsRefused) {
	const struct {
		const char *text;
		bool decimals;
		int digits;
	} cases[] = {
		{ "1.5", true, INT32_MAX },
		{ "1", true, INT32_MAX },
		{ "5", false, INT32_MAX },
		{ "-5.2", false, INT32_MAX },
	};
	for (const auto &c : cases) {
		ReportCapture rc;
		const String text(c.text);
		EXPECT_TRUE((c.decimals ? text.pad_decimals(c.digits) : text.pad_zeros(c.digits)) == c.text) << c.text;
		ASSERT_EQ(rc.count(), 1u) << c.text;
		EXPECT_EQ(rc.reports[0].function, "make_sized_string");
		EXPECT_EQ(rc.reports[0].error, "Condition \"p_length > INT32_MAX - 1\" is true. Returning: result");
		EXPECT_EQ(rc.reports[0].message, "Resulting string is too long.");
	}
	ReportCapture rc;
	EXPECT_TRUE(String("1").pad_zeros(INT32_MIN) == "1");
	EXPECT_TRUE(String("1.5").pad_decimals(INT32_MIN) == "1");
	EXPECT_EQ(rc.count(), 0u);
}

TEST(StringNumbers, HumanizeSize) {
	const std::pair<uint64_t, const char *> cases[] = {
		{ 0, "0 B" },
		{ 1024, "1024 B" },
		{ 1536, "1.50 KiB" },
		{ 1048576, "1024 KiB" },
		{ 10 * 1048576 + 1, "10.00 MiB" },
		{ 200 * 1024, "200.0 KiB" },
		{ UINT64_MAX, "16.00 EiB" },
	};
	for (const auto &c : cases) {
		EXPECT_EQ(units(String::humanize_size(c.first)), units(String(c.second))) << c.first;
	}
}
