#include "core/string/ustring.h"

#include "tests/core/string/string_test_utils.h"

#include <gtest/gtest.h>

TEST(StringSearch, Hello) {
	const String s = "hello world";
	EXPECT_EQ(s.find("o"), 4);
	EXPECT_EQ(s.rfind("o"), 7);
	EXPECT_TRUE(s.contains("world"));
	EXPECT_TRUE(s.begins_with("hello"));
	EXPECT_TRUE(s.ends_with("world"));
	EXPECT_TRUE(s.to_upper() == "HELLO WORLD");
}

TEST(StringSearch, FindTable) {
	const String s = "aXbaXb";
	struct Case {
		String what;
		int from;
		int find, findn, rfind, rfindn;
	};
	const Case cases[] = {
		{ "Xb", 0, 1, 1, -1, -1 },
		{ "xb", 0, -1, 1, -1, -1 },
		{ "xb", -1, -1, -1, -1, 4 },
		{ "Xb", 2, 4, 4, 1, 1 },
		{ "Xb", -1, -1, -1, 4, 4 },
		{ "Xb", 100, -1, -1, 4, 4 },
		{ "", 0, -1, -1, -1, -1 },
		{ "aXbaXbc", 0, -1, -1, -1, -1 },
		{ "aXbaXb", 0, 0, 0, 0, 0 },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(s.find(c.what, c.from), c.find) << units(c.what).size() << " " << c.from;
		EXPECT_EQ(s.findn(c.what, c.from), c.findn) << c.from;
		EXPECT_EQ(s.rfind(c.what, c.from), c.rfind) << c.from;
		EXPECT_EQ(s.rfindn(c.what, c.from), c.rfindn) << c.from;
	}
	EXPECT_EQ(String().find(String("a")), -1);
	EXPECT_FALSE(s.contains(String()));
	EXPECT_EQ(String("aba").rfind("a", 100), 2);
	EXPECT_EQ(String("aba").rfind("a", 1), 0);
}

TEST(StringSearch, Latin1PatternAndChar) {
	const String s(U"caf\u00E9 caf\u00E9");
	EXPECT_EQ(s.find("\xE9"), 3);
	EXPECT_EQ(s.find("caf\xE9", 1), 5);
	EXPECT_EQ(s.find("", 2), 2);
	EXPECT_EQ(s.find("", 9), 9);
	EXPECT_EQ(s.find("", 10), -1);
	EXPECT_EQ(s.find("a", -1), -1);
	EXPECT_EQ(String().find(""), -1);
	EXPECT_EQ(s.find_char(U'\u00E9', 4), 8);
	EXPECT_EQ(s.find_char(U'z'), -1);
	EXPECT_EQ(s.find_char(U'c', 10), -1);
}

TEST(StringSearch, Count) {
	const String s = "aaaa";
	EXPECT_EQ(s.count("aa"), 2);
	EXPECT_EQ(s.count("a", 1, 3), 2);
	EXPECT_EQ(s.count("a", 3, 1), 0);
	EXPECT_EQ(s.count("a", -1), 0);
	EXPECT_EQ(s.count(""), 0);
	EXPECT_EQ(s.countn("AA"), 2);
	EXPECT_EQ(s.count("AA"), 0);
	EXPECT_EQ(String("a").count("aa"), 0);
}

TEST(StringSearch, BeginsEndsSubsequence) {
	const String s = "abc";
	EXPECT_TRUE(s.begins_with(String()));
	EXPECT_TRUE(String().begins_with(String()));
	EXPECT_FALSE(String().begins_with(""));
	EXPECT_TRUE(s.begins_with(""));
	EXPECT_FALSE(s.begins_with("abcd"));
	EXPECT_FALSE(s.begins_with(String("abcd")));
	EXPECT_TRUE(s.ends_with(String()));
	EXPECT_TRUE(s.ends_with(String("bc")));
	EXPECT_FALSE(s.ends_with(String("zabc")));
	EXPECT_TRUE(String("ac").is_subsequence_of("abc"));
	EXPECT_FALSE(String("ca").is_subsequence_of("abc"));
	EXPECT_TRUE(String().is_subsequence_of("x"));
	EXPECT_FALSE(String("AC").is_subsequence_of("abc"));
	EXPECT_TRUE(String("AC").is_subsequence_ofn("abc"));
	EXPECT_FALSE(String("abcd").is_subsequence_of("abc"));
}

TEST(StringSearch, Comparisons) {
	struct Case {
		const char *a;
		const char *b;
		int cmp, nocase, natural;
	};
	const Case cases[] = {
		{ "", "", 0, 0, 0 },
		{ "", "a", -1, -1, -1 },
		{ "a", "", 1, 1, 1 },
		{ "a", "B", 1, -1, -1 },
		{ "abc", "ABC", 1, 0, 0 },
		{ "ab", "abc", -1, -1, -1 },
		{ "file2", "file10", 1, 1, -1 },
		{ "file010", "file10", -1, -1, 0 },
		{ "file010b", "file10a", -1, -1, 1 },
		{ ".hidden", "alpha", -1, -1, -1 },
		{ "alpha", ".hidden", 1, 1, 1 },
		{ "..a", ".a", -1, -1, -1 },
		{ "1", "a", -1, -1, -1 },
		{ "a1", "ab", -1, -1, -1 },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(String(c.a).casecmp_to(c.b), c.cmp) << c.a << " " << c.b;
		EXPECT_EQ(String(c.a).nocasecmp_to(c.b), c.nocase) << c.a << " " << c.b;
		EXPECT_EQ(String(c.a).naturalnocasecmp_to(c.b), c.natural) << c.a << " " << c.b;
	}
}

TEST(StringSearch, Match) {
	struct Case {
		const char *text;
		const char *pattern;
		bool match, matchn;
	};
	const Case cases[] = {
		{ "a.txt", "*.txt", true, true },
		{ "a.TXT", "*.txt", false, true },
		{ "a.b", "a?b", false, false },
		{ "axb", "a?b", true, true },
		{ "", "a*", false, false },
		{ "a", "", false, false },
		{ "abc", "*", true, true },
		{ "abc", "a**c", true, true },
		{ "abcbd", "a*b?", true, true },
		{ "abcbd", "a*c", false, false },
		{ "ab", "ab?", false, false },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(String(c.text).match(c.pattern), c.match) << c.text << " " << c.pattern;
		EXPECT_EQ(String(c.text).matchn(c.pattern), c.matchn) << c.text << " " << c.pattern;
	}
}

// Many stars over a long text: backtracking to every star would never finish.
TEST(StringSearch, MatchStaysFastOnStarHeavyPatterns) {
	String text;
	for (int i = 0; i < 20000; i++) {
		text += U'a';
	}
	EXPECT_FALSE(text.match("*a*a*a*a*a*a*a*a*a*a*b"));
	EXPECT_TRUE((text + "b").match("*a*a*a*a*a*a*a*a*a*a*b"));
}

TEST(StringSearch, Similarity) {
	EXPECT_FLOAT_EQ(String().similarity(String()), 1.0f);
	EXPECT_FLOAT_EQ(String("a").similarity("ab"), 0.0f);
	EXPECT_FLOAT_EQ(String("ab").similarity("cd"), 0.0f);
	EXPECT_FLOAT_EQ(String("night").similarity("nacht"), 0.25f);
	EXPECT_EQ(String("abc").bigrams().size(), 2);
	EXPECT_TRUE(String("abc").bigrams()[1] == "bc");
	EXPECT_TRUE(String("a").bigrams().is_empty());
}

TEST(StringCase, UpperLowerTables) {
	struct Case {
		char32_t lower, upper;
	};
	const Case pairs[] = {
		{ U'a', U'A' },
		{ U'\u00E9', U'\u00C9' },
		{ U'\u00FF', U'\u0178' },
		{ U'\u0101', U'\u0100' },
		{ U'\u01C6', U'\u01C4' },
		{ U'\u0253', U'\u0181' },
		{ U'\u03C9', U'\u03A9' },
		{ U'\u03AC', U'\u0386' },
		{ U'\u044F', U'\u042F' },
		{ U'\u0451', U'\u0401' },
		{ U'\u0561', U'\u0531' },
		{ U'\u10D0', U'\u10A0' },
		{ U'\u1E01', U'\u1E00' },
		{ U'\u1F51', U'\u1F59' },
		{ U'\u24D0', U'\u24B6' },
		{ U'\uFF41', U'\uFF21' },
	};
	for (const Case &c : pairs) {
		EXPECT_EQ(units(String::chr(c.lower).to_upper()), std::u32string(1, c.upper)) << uint32_t(c.lower);
		EXPECT_EQ(units(String::chr(c.upper).to_lower()), std::u32string(1, c.lower)) << uint32_t(c.upper);
	}
	// Dotless i only raises.
	EXPECT_EQ(units(String(U"\u0131").to_upper()), U"I");
	EXPECT_EQ(units(String(U"\u0131").to_lower()), U"\u0131");
	EXPECT_EQ(units(String("I").to_lower()), U"i");
	EXPECT_EQ(String(U"\u0131").nocasecmp_to("i"), 0);
	EXPECT_EQ(String(U"\u0131").findn("i"), -1);
	// Not in the tables: sharp s, final sigma, digits.
	EXPECT_EQ(units(String(U"\u00DF\u03C2"
						   "1")
							  .to_upper()),
			U"\u00DF\u03C2"
			"1");
}

TEST(StringCase, UnchangedTextKeepsSharing) {
	const String s = "ABC 123";
	EXPECT_EQ(s.to_upper().ptr(), s.ptr());
	EXPECT_NE(s.to_lower().ptr(), s.ptr());
}

TEST(StringCase, Capitalize) {
	const char *cases[][2] = {
		{ "snake_case  text", "Snake Case Text" },
		{ "camelCase", "Camel Case" },
		{ "HTTPServer", "Http Server" },
		{ "  _leading_", "Leading" },
		{ "vector3d", "Vector 3 D" },
		{ "", "" },
	};
	for (const auto &c : cases) {
		EXPECT_EQ(units(String(c[0]).capitalize()), units(String(c[1]))) << c[0];
	}
	EXPECT_TRUE(String("camelCaseHTTP2").camelcase_to_underscore() == "camel_case_http_2");
}

TEST(StringValidation, Identifiers) {
	EXPECT_TRUE(String("_a1").is_valid_identifier());
	EXPECT_FALSE(String("1a").is_valid_identifier());
	EXPECT_FALSE(String("a-b").is_valid_identifier());
	EXPECT_FALSE(String().is_valid_identifier());
	EXPECT_FALSE(String(U"\u00E9").is_valid_identifier());
}

TEST(StringValidation, Numbers) {
	const char *valid_int[] = { "0", "+5", "-12", "007" };
	const char *invalid_int[] = { "", "+", "-", "1.0", "1a", " 1" };
	for (const char *s : valid_int) {
		EXPECT_TRUE(String(s).is_valid_int()) << s;
	}
	for (const char *s : invalid_int) {
		EXPECT_FALSE(String(s).is_valid_int()) << s;
	}
	const char *valid_float[] = { "1", "1.", ".5", "1e", "1e+", "1e5", "-1.5e-3", "+0" };
	const char *invalid_float[] = { "", "+", ".", "e5", "1E5", "1e5.0", "1.2.3", "1e+-2", "inf" };
	for (const char *s : valid_float) {
		EXPECT_TRUE(String(s).is_valid_float()) << s;
	}
	for (const char *s : invalid_float) {
		EXPECT_FALSE(String(s).is_valid_float()) << s;
	}
	const char *valid_hex[] = { "0x1F", "-0xff", "+0x0" };
	const char *invalid_hex[] = { "0x", "+0x", "0X1F", "1F", "0xg", "" };
	for (const char *s : valid_hex) {
		EXPECT_TRUE(String(s).is_valid_hex_number(true)) << s;
	}
	for (const char *s : invalid_hex) {
		EXPECT_FALSE(String(s).is_valid_hex_number(true)) << s;
	}
	EXPECT_TRUE(String("1F").is_valid_hex_number(false));
	EXPECT_FALSE(String("-").is_valid_hex_number(false));
}

TEST(StringValidation, FilenamesAndAddresses) {
	EXPECT_TRUE(String("a.txt").is_valid_filename());
	const char *bad_names[] = { " a.txt", "a.txt ", "", "a/b", "a:b", "a\\b", "a?", "a*", "a\"", "a|", "a%", "a<", "a>" };
	for (const char *s : bad_names) {
		EXPECT_FALSE(String(s).is_valid_filename()) << s;
	}
	const char *valid_ip[] = { "192.168.0.1", "0.0.0.0", "255.255.255.255", "::1", "fe80::1", "::ffff:1.2.3.4", "1:2:3:4:5:6:7:8" };
	const char *invalid_ip[] = { "256.0.0.1", "1.2.3", "1.2.3.4.5", "-1.2.3.4", "a.b.c.d", "1.2.3.99999999999999999999", "10000::1", "::-1", "::g" };
	for (const char *s : valid_ip) {
		EXPECT_TRUE(String(s).is_valid_ip_address()) << s;
	}
	for (const char *s : invalid_ip) {
		EXPECT_FALSE(String(s).is_valid_ip_address()) << s;
	}
}

TEST(StringValidation, HtmlColors) {
	const char *valid[] = { "#fff", "fff", "#ffff", "a0B1c2", "#A0b1C2d3" };
	const char *invalid[] = { "", "#", "ff", "#fffff", "#ggg", "red", "#ffffffff0" };
	for (const char *s : valid) {
		EXPECT_TRUE(String(s).is_valid_html_color()) << s;
	}
	for (const char *s : invalid) {
		EXPECT_FALSE(String(s).is_valid_html_color()) << s;
	}
}

TEST(StringPieces, SubstrStripSlices) {
	const String s = "hello";
	EXPECT_TRUE(s.substr(2) == "llo");
	EXPECT_TRUE(s.substr(5, 1).is_empty());
	EXPECT_EQ(s.substr(0, 100).ptr(), s.ptr());
	EXPECT_TRUE(String(" \t a b \n").strip_edges() == "a b");
	EXPECT_TRUE(String("   ").strip_edges().is_empty());
	EXPECT_EQ(s.strip_edges().ptr(), s.ptr());
	EXPECT_EQ(String("a b  c").get_slice_count(" "), 4);
	EXPECT_TRUE(String("a b  c").get_slicec(' ', 3) == "c");
	EXPECT_TRUE(String("a").get_slicec(',', 1).is_empty());
	const Vector<String> parts = String("a,,b,").split(",", false);
	ASSERT_EQ(parts.size(), 2);
	EXPECT_TRUE(parts[1] == "b");
	EXPECT_EQ(String("a,,b,").split(",", true).size(), 4);
	const Vector<String> limited = String("a,b,c").split(",", true, 1);
	ASSERT_EQ(limited.size(), 2);
	EXPECT_TRUE(limited[1] == "b,c");
}
