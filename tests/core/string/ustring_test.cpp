#include "core/string/ustring.h"

#include "tests/core/string/string_test_utils.h"
#include "tests/test_utils.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

static const std::string CRIT = "Unicode parsing error, some characters were replaced with spaces: ";
static const std::string WARN = "Unicode parsing error: ";

TEST(String, Hello) {
	String s = "hello";
	s += " world";
	EXPECT_EQ(s.length(), 11);
	EXPECT_TRUE(s == "hello world");
	EXPECT_EQ(String::from_utf8("h\xC3\xA9").length(), 2);
	EXPECT_EQ(String("a").hash(), 177670u);
}

TEST(String, EmptyFormsAreEqual) {
	String none;
	String terminator_only = "x";
	terminator_only.resize(1);
	terminator_only.set(0, 0);
	EXPECT_EQ(none.length(), 0);
	EXPECT_EQ(terminator_only.length(), 0);
	EXPECT_TRUE(none == terminator_only);
	EXPECT_FALSE(none < terminator_only);
	EXPECT_EQ(none.hash(), 5381u);
	EXPECT_EQ(terminator_only.hash(), 5381u);
	EXPECT_EQ(none.get_data()[0], U'\0');
	EXPECT_TRUE(none == "");
	EXPECT_TRUE(String(static_cast<const char *>(nullptr)).is_empty());
	EXPECT_TRUE(String(U"").is_empty());
	EXPECT_TRUE(String(U"abc", 0).is_empty());
	EXPECT_EQ(CharString().get_data()[0], '\0');
	EXPECT_EQ(Char16String().get_data()[0], u'\0');
}

TEST(String, ConstructionAndAppending) {
	// 8-bit text is Latin-1.
	String e9("\xE9");
	EXPECT_EQ(units(e9), U"\u00E9");
	EXPECT_TRUE(e9 == "\xE9");
	EXPECT_EQ(units(String(U"abcdef", 3)), U"abc");
	EXPECT_EQ(units(String(U"ab\0cd", 5)), U"ab");
	EXPECT_EQ(units(String(U"abc", -1)), U"abc");
	EXPECT_EQ(units(String::chr(U'\U0001F600')), U"\U0001F600");
	EXPECT_TRUE(String::chr(0).is_empty());

	String a = "ab";
	String b = a; // Shares until written.
	b += U'c';
	EXPECT_EQ(units(a), U"ab");
	EXPECT_EQ(units(b), U"abc");
	a += a;
	EXPECT_EQ(units(a), U"abab");
	EXPECT_EQ(units("x" + String("y") + U'z'), U"xyz");
	EXPECT_EQ(units(U'<' + String("p")), U"<p");

	// Appending to an empty string shares the other's buffer.
	String empty;
	empty += b;
	EXPECT_EQ(empty.ptr(), b.ptr());
}

TEST(String, Ordering) {
	const char *ordered[] = { "", "A", "B", "a", "ab", "abc", "b", "\xE9" };
	for (size_t i = 0; i < std::size(ordered); i++) {
		for (size_t j = 0; j < std::size(ordered); j++) {
			EXPECT_EQ(String(ordered[i]) < String(ordered[j]), i < j) << i << " " << j;
			EXPECT_EQ(String(ordered[i]) == String(ordered[j]), i == j);
		}
	}
	EXPECT_TRUE(String(U"\U0010FFFF") > String(U"\uFFFF"));
}

TEST(String, UnicodeAtReportsOutOfRange) {
	ReportCapture rc;
	String s = "ab";
	EXPECT_EQ(s.unicode_at(1), U'b');
	EXPECT_EQ(s.unicode_at(-1), U'\0');
	EXPECT_EQ(s.unicode_at(2), U'\0');
	ASSERT_EQ(rc.count(), 2u);
	EXPECT_EQ(rc.reports[0].function, "unicode_at");
	EXPECT_EQ(rc.reports[0].error, "Index p_idx = -1 is out of bounds (length() = 2).");
	EXPECT_EQ(rc.reports[1].error, "Index p_idx = 2 is out of bounds (length() = 2).");
}

struct Utf8Case {
	std::string bytes;
	int len;
	std::u32string text;
	Error err;
	std::vector<std::string> reports;
};

TEST(String, ParseUtf8Table) {
	const Utf8Case cases[] = {
		{ "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", -1, U"A\u00E9\u20AC\U0001F600", OK, {} },
		{ "\xEF\xBB\xBF", -1, U"", OK, {} },
		{ "\xEF\xBB\xBF\x41", -1, U"A", OK, {} },
		{ "\xEF\xBB\xBF\x41", 4, U"A", OK, {} },
		{ "\xC3\x28", -1, U" ", ERR_INVALID_DATA, { CRIT + "Invalid UTF-8 continuation byte (c3 ... 28 ...)" } },
		{ "\x61\x80\x62", -1, U"a b", ERR_INVALID_DATA, { CRIT + "Invalid UTF-8 leading byte (80)" } },
		{ "\xFE\xFF", -1, U"  ", ERR_INVALID_DATA, { CRIT + "Invalid UTF-8 leading byte (fe)", CRIT + "Invalid UTF-8 leading byte (ff)" } },
		{ "\xE2\x82", -1, U" ", ERR_INVALID_DATA, { CRIT + "Missing 1 UTF-8 continuation byte(s)" } },
		{ "\xC0\x80", -1, U" ", ERR_INVALID_DATA, { WARN + "Overlong encoding (c0 ...)", CRIT + "NUL character" } },
		{ "\xC1\x81", -1, U"A", ERR_PARSE_ERROR, { WARN + "Overlong encoding (c1 ...)" } },
		{ "\xE0\x81\x81", -1, U"A", ERR_PARSE_ERROR, { WARN + "Overlong encoding (e0 81 ...)" } },
		{ "\xED\xA0\x80", -1, U"\xD800", ERR_PARSE_ERROR, { WARN + "Unpaired surrogate (d800)" } },
		{ "\xF4\x90\x80\x80", -1, U"\x110000", ERR_PARSE_ERROR, { WARN + "Invalid unicode codepoint (110000)" } },
		{ "\xF8\x88\x80\x80\x80", -1, U"\x200000", ERR_PARSE_ERROR, { WARN + "Invalid unicode codepoint (200000)" } },
		{ "\xFD\xBF\xBF\xBF\xBF\xBF", -1, U"\x7FFFFFFF", ERR_PARSE_ERROR, { WARN + "Invalid unicode codepoint (7fffffff)" } },
		// The byte that breaks a sequence is dropped with it, even when it could lead one.
		{ "\xC3\xC3\xA9", -1, U"  ", ERR_INVALID_DATA, { CRIT + "Invalid UTF-8 continuation byte (c3 ... c3 ...)", CRIT + "Invalid UTF-8 leading byte (a9)" } },
		{ std::string("\x41\x00\x43", 3), 2, U"A", OK, {} },
		{ "ABC", 0, U"", OK, {} },
		{ "ABCDEFGHIJKLMNOPQRSTUVWXYZ\xC3\xA9", 27, U"ABCDEFGHIJKLMNOPQRSTUVWXYZ ", ERR_INVALID_DATA, { CRIT + "Missing 1 UTF-8 continuation byte(s)" } },
	};
	for (const Utf8Case &c : cases) {
		PrintCapture pc;
		String s = "previous";
		EXPECT_EQ(s.parse_utf8(c.bytes.data(), c.len), c.err) << c.bytes;
		EXPECT_EQ(units(s), c.text) << c.bytes;
		EXPECT_EQ(pc.errors, c.reports) << c.bytes;
	}
}

// Text shorter than a machine word is decoded byte by byte; between ASCII margins the same bytes
// take the whole-sequence steps. Both must store and report alike.
TEST(String, ParseUtf8SameResultOnEveryPath) {
	std::mt19937 rng(3);
	const uint8_t interesting[] = { 0x41, 0x80, 0xBF, 0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xA0, 0x9F, 0xED, 0xEF,
		0xF0, 0x90, 0x8F, 0xF4, 0xF5, 0xF7, 0xF8, 0x88, 0xFC, 0x84, 0x83, 0xFD, 0xFE, 0xFF, 0x87 };
	const std::string margin = "abcdefgh";
	int compared = 0;
	for (int round = 0; round < 20000; round++) {
		std::string chunk;
		const int n = 1 + int(rng() % 7);
		for (int i = 0; i < n; i++) {
			chunk.push_back(char(interesting[rng() % std::size(interesting)]));
		}
		String alone;
		Error alone_err;
		std::vector<std::string> alone_reports;
		{
			PrintCapture pc;
			alone_err = alone.parse_utf8(chunk.data(), int(chunk.size()));
			alone_reports = pc.errors;
		}
		bool cut_short = false;
		for (const std::string &r : alone_reports) {
			cut_short = cut_short || r.find("Missing") != std::string::npos;
		}
		if (cut_short) {
			continue; // The margin after it would complete or break the sequence differently.
		}
		PrintCapture framed_reports;
		const std::string framed_bytes = margin + chunk + margin;
		String framed;
		EXPECT_EQ(framed.parse_utf8(framed_bytes.data(), int(framed_bytes.size())), alone_err);
		EXPECT_EQ(units(framed), U"abcdefgh" + units(alone) + U"abcdefgh");
		EXPECT_EQ(framed_reports.errors, alone_reports);
		compared++;
	}
	EXPECT_GT(compared, 5000);
}

TEST(String, ParseUtf8NullLeavesStringAlone) {
	PrintCapture pc;
	String s = "kept";
	EXPECT_EQ(s.parse_utf8(nullptr), ERR_INVALID_DATA);
	EXPECT_TRUE(s == "kept");
	EXPECT_TRUE(pc.errors.empty());
}

static std::string bytes_of(const CharString &p_cs) {
	return std::string(p_cs.get_data(), size_t(p_cs.length()));
}

TEST(String, EncodeTables) {
	struct Case {
		std::u32string text;
		std::string utf8;
		std::u16string utf16;
		std::vector<std::string> reports; // Of utf8() then utf16().
	};
	const Case cases[] = {
		{ U"\x7F\x80\x7FF\x800\xFFFF\x10000", "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80", u"\x7F\x80\x7FF\x800\xFFFF\xD800\xDC00", {} },
		{ U"\U0001F600", "\xF0\x9F\x98\x80", u"\xD83D\xDE00", {} },
		{ U"\xD800", "\xED\xA0\x80", u"\xD800", { WARN + "Unpaired surrogate (d800)" } },
		{ U"\x110000", "\xF4\x90\x80\x80", u" ", { CRIT + "Invalid unicode codepoint (110000), cannot represent as UTF-16" } },
		{ U"\x200000", "\xF8\x88\x80\x80\x80", u" ", { WARN + "Invalid unicode codepoint (200000)", CRIT + "Invalid unicode codepoint (200000), cannot represent as UTF-16" } },
		{ U"\x7FFFFFFF", "\xFD\xBF\xBF\xBF\xBF\xBF", u" ", { WARN + "Invalid unicode codepoint (7fffffff)", CRIT + "Invalid unicode codepoint (7fffffff), cannot represent as UTF-16" } },
		{ U"\x80000000", " ", u" ", { CRIT + "Invalid unicode codepoint (80000000), cannot represent as UTF-8", CRIT + "Invalid unicode codepoint (80000000), cannot represent as UTF-16" } },
	};
	for (const Case &c : cases) {
		String s;
		{
			PrintCapture quiet;
			s = String(c.text.c_str());
		}
		PrintCapture pc;
		EXPECT_EQ(bytes_of(s.utf8()), c.utf8);
		const Char16String u16 = s.utf16();
		EXPECT_EQ(std::u16string(u16.get_data(), size_t(u16.length())), c.utf16);
		EXPECT_EQ(pc.errors, c.reports);
	}
	EXPECT_EQ(String().utf8().size(), 0);
	EXPECT_EQ(String().utf16().size(), 0);
}

TEST(String, StoreRuleForCodeUnits) {
	PrintCapture pc;
	String s(U"a\xD800\x110000");
	EXPECT_EQ(units(s), U"a\xD800\x110000");
	String t;
	t += U'\0';
	EXPECT_TRUE(t.is_empty());
	t += U'\xDC00';
	EXPECT_EQ(units(t), U"\xDC00");
	const std::vector<std::string> expected = {
		WARN + "Unpaired surrogate (d800)",
		WARN + "Invalid unicode codepoint (110000)",
		CRIT + "NUL character",
		WARN + "Unpaired surrogate (dc00)",
	};
	EXPECT_EQ(pc.errors, expected);
}

TEST(String, Ascii) {
	PrintCapture pc;
	const String s(U"a\u00E9\u20AC");
	EXPECT_EQ(bytes_of(s.ascii()), "a  ");
	EXPECT_EQ(bytes_of(s.ascii(true)), "a\xE9 ");
	const std::vector<std::string> expected = {
		WARN + "Invalid unicode codepoint (e9), cannot represent as ASCII/Latin-1",
		WARN + "Invalid unicode codepoint (20ac), cannot represent as ASCII/Latin-1",
		WARN + "Invalid unicode codepoint (20ac), cannot represent as ASCII/Latin-1",
	};
	EXPECT_EQ(pc.errors, expected);
	EXPECT_EQ(String().ascii().size(), 0);
}

TEST(String, ParseUtf16) {
	struct Case {
		std::u16string units;
		int len;
		std::u32string text;
		Error err;
		std::vector<std::string> reports;
	};
	const Case cases[] = {
		{ u"a\xD83D\xDE00", -1, U"a\U0001F600", OK, {} },
		{ u"\xFEFF"
		  u"ab",
				-1, U"ab", OK, {} },
		{ u"\xFFFE\x6100\x3DD8\x00DE", -1, U"a\U0001F600", OK, {} },
		{ u"abc", 2, U"ab", OK, {} },
		{ u"\xD800\xD801\xDC00", -1, U"\xD800\U00010400", ERR_PARSE_ERROR, { WARN + "Unpaired lead surrogate (d800 [trail?] d801)" } },
		{ u"a\xDC00", -1, U"a\xDC00", ERR_PARSE_ERROR, { WARN + "Unpaired trail surrogate (61 [lead?] dc00)" } },
		{ u"a\xD800", -1, U"a\xD800", ERR_PARSE_ERROR, { WARN + "Unpaired lead surrogate (d800 [eol])" } },
	};
	for (const Case &c : cases) {
		PrintCapture pc;
		String s;
		EXPECT_EQ(s.parse_utf16(c.units.c_str(), c.len), c.err);
		EXPECT_EQ(units(s), c.text);
		EXPECT_EQ(pc.errors, c.reports);
	}
}

TEST(String, ByteBuffers) {
	const String s(U"a\u00E9\U0001F600");
	const Vector<uint8_t> b8 = s.to_utf8_buffer();
	EXPECT_EQ(std::string(b8.begin(), b8.end()), "a\xC3\xA9\xF0\x9F\x98\x80");
	EXPECT_EQ(s.to_utf16_buffer().size(), 8);
	EXPECT_EQ(s.to_utf32_buffer().size(), 12);
	const Vector<uint8_t> b32 = s.to_utf32_buffer();
	EXPECT_EQ(b32[4], 0xE9);
	EXPECT_EQ(String("abc").to_ascii_buffer().size(), 3);
	EXPECT_TRUE(String().to_utf8_buffer().is_empty());
	EXPECT_TRUE(String().to_utf32_buffer().is_empty());
}

static std::vector<uint32_t> hex_list(const std::string &p_field) {
	std::vector<uint32_t> out;
	std::istringstream in(p_field);
	std::string tok;
	while (in >> tok) {
		out.push_back(uint32_t(std::stoul(tok, nullptr, 16)));
	}
	return out;
}

// Random valid text against encodings made by an independent encoder.
TEST(String, RoundTripsThroughEveryEncoding) {
	std::ifstream f(OZMAR_TEST_DATA "/string/encodings.txt");
	ASSERT_TRUE(f.good());
	std::string line;
	int checked = 0;
	PrintCapture pc;
	while (std::getline(f, line)) {
		if (line.empty() || line[0] == '#') {
			continue;
		}
		const size_t a = line.find(';');
		const size_t b = line.find(';', a + 1);
		std::u32string text;
		for (uint32_t c : hex_list(line.substr(0, a))) {
			text.push_back(char32_t(c));
		}
		std::string utf8;
		const std::string hex = line.substr(a + 1, b - a - 1);
		for (size_t i = 0; i < hex.size(); i += 2) {
			utf8.push_back(char(std::stoul(hex.substr(i, 2), nullptr, 16)));
		}
		std::u16string utf16;
		for (uint32_t u : hex_list(line.substr(b + 1))) {
			utf16.push_back(char16_t(u));
		}

		const String s(text.c_str());
		EXPECT_EQ(bytes_of(s.utf8()), utf8);
		const Char16String u16 = s.utf16();
		EXPECT_EQ(std::u16string(u16.get_data(), size_t(u16.length())), utf16);

		String back8;
		EXPECT_EQ(back8.parse_utf8(utf8.data(), int(utf8.size())), OK);
		EXPECT_TRUE(back8 == s);
		String back16;
		EXPECT_EQ(back16.parse_utf16(utf16.c_str()), OK);
		EXPECT_TRUE(back16 == s);

		// Latin-1: the part of the text that fits in one byte per unit.
		std::u32string latin;
		for (char32_t c : text) {
			if (c < 256) {
				latin.push_back(c);
			}
		}
		const String l(latin.c_str());
		const CharString bytes = l.ascii(true);
		EXPECT_TRUE(String(bytes.get_data()) == l);
		checked++;
	}
	EXPECT_GE(checked, 40);
	EXPECT_TRUE(pc.errors.empty());
}

TEST(String, CharStringCopyAndAppend) {
	CharString cs;
	cs += 'a';
	cs += 'b';
	EXPECT_STREQ(cs.get_data(), "ab");
	EXPECT_EQ(cs.size(), 3);
	CharString copy("xyz");
	EXPECT_STREQ(copy.get_data(), "xyz");
	copy.copy_from(nullptr);
	EXPECT_EQ(copy.size(), 0);
	EXPECT_TRUE(CharString("ab") == cs);
}

TEST(String, WriteProxyCopiesOnWrite) {
	String a = "abc";
	String b = a;
	b[1] = U'X';
	EXPECT_EQ(units(a), U"abc");
	EXPECT_EQ(units(b), U"aXc");
	EXPECT_EQ(char32_t(b[3]), U'\0'); // The terminator position reads as 0.
}

TEST(StringDeathTest, ReadPastTerminatorStops) {
	const String s = "ab";
	EXPECT_EXIT((void)s[4], testing::KilledBySignal(SIGILL), "");
}

TEST(PrintError, RemovingUnknownHandlerReports) {
	ReportCapture rc;
	PrintHandlerRecord never_added;
	remove_print_handler(&never_added);
	ASSERT_EQ(rc.count(), 1u);
	EXPECT_EQ(rc.last_error(), "Condition \"l == nullptr\" is true.");
	EXPECT_EQ(rc.reports[0].file, "core/string/print_string.cpp");
}

TEST(PrintError, ReportIsPrintedUnchangedAndCanBeSwitchedOff) {
	PrintCapture pc;
	report_unicode_error("odd %s %x", false);
	EXPECT_EQ(pc.errors, std::vector<std::string>{ WARN + "odd %s %x" });
	_print_error_enabled = false;
	report_unicode_error("hidden", true);
	_print_error_enabled = true;
	EXPECT_EQ(pc.errors.size(), 1u);
}

TEST(ErrorReporter, StringFormsForwardAsUtf8) {
	ReportCapture rc;
	print_error_report_string("f", "file", 1, String(U"\u00E9rr"));
	print_error_report_message("f", "file", 2, "cond", String(U"m\u00E9ssage"));
	print_index_error_report_string("f", "file", 3, 5, 2, "i", "n", String("msg"));
	ASSERT_EQ(rc.count(), 3u);
	EXPECT_EQ(rc.reports[0].error, "\xC3\xA9rr");
	EXPECT_EQ(rc.reports[1].message, "m\xC3\xA9ssage");
	EXPECT_EQ(rc.reports[2].error, "Index i = 5 is out of bounds (n = 2).");
	EXPECT_EQ(rc.reports[2].message, "msg");
}
