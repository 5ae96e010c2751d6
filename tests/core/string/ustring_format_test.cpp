#include "core/string/ustring.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"

#include "test_utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <ostream>

static void PrintTo(const String &p_string, std::ostream *r_os) {
	*r_os << '"' << p_string.utf8().get_data() << '"';
}

namespace {

Array values(std::initializer_list<Variant> p_values) {
	Array array;
	for (const Variant &value : p_values) {
		array.push_back(value);
	}
	return array;
}

String format(const String &p_format, const Array &p_values, bool *r_error) {
	return p_format.sprintf(p_values, r_error);
}

// A String from UTF-8 source text.
String u8(const char *p_utf8) {
	return String::from_utf8(p_utf8);
}

} // namespace

TEST(StringFormat, Hello) {
	bool error = true;
	EXPECT_EQ(String("%s has %d apples").sprintf(values({ "Ann", 3 }), &error), String("Ann has 3 apples"));
	EXPECT_FALSE(error);
	EXPECT_EQ(String("a\tb\"").c_escape(), String("a\\tb\\\""));
	EXPECT_EQ(String("").md5_text(), String("d41d8cd98f00b204e9800998ecf8427e"));
}

// ---------------------------------------------------------------------------------------------
// Escape tables.

struct EscapeCase {
	const char *input;
	const char *expected;
};

TEST(StringFormat, CEscapeTable) {
	const EscapeCase cases[] = {
		{ "plain", "plain" },
		{ "\\", "\\\\" },
		{ "\a\b\f\n\r\t\v", "\\a\\b\\f\\n\\r\\t\\v" },
		{ "'?\"", "\\'\\?\\\"" },
		{ "tab\there", "tab\\there" },
	};
	for (const EscapeCase &c : cases) {
		EXPECT_EQ(String(c.input).c_escape(), String(c.expected)) << c.input;
	}
}

TEST(StringFormat, CUnescapeTable) {
	const EscapeCase cases[] = {
		{ "\\a\\b\\f\\n\\r\\t\\v", "\a\b\f\n\r\t\v" },
		{ "\\'\\\"\\?", "'\"?" },
		{ "\\\\", "\\" },
		// One scan: a doubled backslash is read before the letter after it.
		{ "\\\\n", "\\n" },
		{ "\\\\\\n", "\\\n" },
		{ "\\x", "\\x" },
	};
	for (const EscapeCase &c : cases) {
		EXPECT_EQ(String(c.input).c_unescape(), String(c.expected)) << c.input;
	}
}

TEST(StringFormat, EscapesShareUnchangedText) {
	const String text = "nothing to escape";
	EXPECT_EQ(text.c_escape().ptr(), text.ptr());
	EXPECT_EQ(text.json_escape().ptr(), text.ptr());
	EXPECT_EQ(text.xml_escape(true).ptr(), text.ptr());
}

TEST(StringFormat, JsonEscapeTable) {
	const EscapeCase cases[] = {
		{ "\\\"", "\\\\\\\"" },
		{ "\b\f\n\r\t", "\\b\\f\\n\\r\\t" },
		// JSON has no "\v" and allows no raw control character.
		{ "\v", "\\u000b" },
		{ "\x01\x1f", "\\u0001\\u001f" },
		{ "\x1b[0m", "\\u001b[0m" },
		{ "'/\x7f", "'/\x7f" },
	};
	for (const EscapeCase &c : cases) {
		EXPECT_EQ(String(c.input).json_escape(), String(c.expected)) << c.input;
	}
}

TEST(StringFormat, XmlEscape) {
	EXPECT_EQ(String("<a & 'b'>").xml_escape(false), String("&lt;a &amp; 'b'&gt;"));
	EXPECT_EQ(String("<a & 'b'>").xml_escape(true), String("&lt;a &amp; &apos;b&apos;&gt;"));
	EXPECT_EQ(String("\"").xml_escape(true), String("&quot;"));
}

TEST(StringFormat, XmlUnescapeTable) {
	const EscapeCase cases[] = {
		{ "&#65;", "A" },
		{ "&#x41;", "A" },
		{ "&#x6a;&#x6A;", "jj" },
		{ "&lt;&gt;&amp;&apos;&quot;", "<>&'\"" },
		{ "&amp;lt;", "&lt;" },
		// Literal: no digits, a zero value, no ";", an unknown name, too little text left.
		{ "&#x;", "&#x;" },
		{ "&#0;", "&#0;" },
		{ "&#;", "&#;" },
		{ "&#65", "&#65" },
		{ "&#x41", "&#x41" },
		{ "&nbsp;", "&nbsp;" },
		{ "a&am", "a&am" },
		{ "&", "&" },
		{ "&&lt;", "&<" },
		// Past 32 bits the "&" stays literal; the decimal form saturates without a report.
		{ "&#x100000000;", "&#x100000000;" },
		{ "&#4294967296;", "&#4294967296;" },
		{ "&#99999999999999999999999;", "&#99999999999999999999999;" },
	};
	ReportCapture capture;
	for (const EscapeCase &c : cases) {
		EXPECT_EQ(String(c.input).xml_unescape(), String(c.expected)) << c.input;
	}
	EXPECT_EQ(capture.count(), 0u);
	EXPECT_EQ(String("").xml_unescape(), String());
	EXPECT_EQ(String("&#xFFFFFFFF;").xml_unescape().unicode_at(0), char32_t(0xFFFFFFFF));
	EXPECT_EQ(String("&#4294967295;").xml_unescape().unicode_at(0), char32_t(0xFFFFFFFF));
}

TEST(StringFormat, UriEncodeDecode) {
	const String text = u8("a b/\xc3\xa9");
	EXPECT_EQ(text.uri_encode(), String("a%20b%2F%C3%A9"));
	EXPECT_EQ(String("a%20b%2F%C3%A9").uri_decode(), text);
	EXPECT_EQ(String("AZaz09-._~").uri_encode(), String("AZaz09-._~"));
	EXPECT_EQ(String("").uri_encode(), String());

	const EscapeCase decode_cases[] = {
		{ "a+b", "a b" },
		{ "100%", "100%" },
		{ "%zz", "%zz" },
		{ "%2", "%2" },
		{ "%2f", "%2f" }, // Lower-case digits are not decoded.
		{ "%41%42", "AB" },
		{ "a%00b", "a" }, // An encoded NUL ends the text.
	};
	for (const EscapeCase &c : decode_cases) {
		EXPECT_EQ(String(c.input).uri_decode(), String(c.expected)) << c.input;
	}
}

TEST(StringFormat, KeyQuoting) {
	EXPECT_EQ(String("a\\b\"c\n").escape_backslashes_and_quotes(), String("a\\\\b\\\"c\n"));
	const EscapeCase cases[] = {
		{ "key", "key" },
		{ "", "" },
		{ "my key", "\"my key\"" },
		{ "a=b", "\"a=b\"" },
		{ "a;b", "\"a;b\"" },
		{ "[a]", "\"[a]\"" },
		{ "say\"hi\"", "\"say\\\"hi\\\"\"" },
		{ "a\\b", "a\\b" },
	};
	for (const EscapeCase &c : cases) {
		EXPECT_EQ(String(c.input).quote_if_needed(), String(c.expected)) << c.input;
	}
	EXPECT_EQ(u8("\xc3\xa9").quote_if_needed(), u8("\"\xc3\xa9\""));
}

// ---------------------------------------------------------------------------------------------
// sprintf.

struct FormatCase {
	const char *format;
	std::initializer_list<Variant> values;
	const char *expected;
};

TEST(StringFormat, SprintfTable) {
	const FormatCase cases[] = {
		{ "%5.2f", { 3.14159 }, " 3.14" },
		{ "%-5d|", { 42 }, "42   |" },
		{ "%05d", { -42 }, "-0042" },
		{ "%+d", { 5 }, "+5" },
		{ "%x", { 255 }, "ff" },
		{ "%X", { 255 }, "FF" },
		{ "%o", { 8 }, "10" },
		{ "%c", { 65 }, "A" },
		{ "%*d", { 4, 7 }, "   7" },
		{ "%s%%", { "a" }, "a%" },
		{ "%5d", { -42 }, "  -42" },
		{ "%+5d", { 42 }, "  +42" },
		{ "%+05d", { 42 }, "+0042" },
		{ "%-+5d|", { 42 }, "+42  |" },
		{ "%x", { -255 }, "-ff" },
		{ "%d", { 2.9 }, "2" },
		{ "%d", { std::numeric_limits<int64_t>::min() }, "-9223372036854775808" },
		{ "%f", { 1.5 }, "1.500000" },
		{ "%.0f", { 2.6 }, "3" },
		{ "%.1f", { -0.26 }, "-0.3" },
		{ "%.3f", { 7 }, "7.000" },
		{ "%.*f", { 2, 1.0 }, "1.00" },
		{ "%8.3f|", { -1.5 }, "  -1.500|" },
		{ "%f", { std::numeric_limits<double>::infinity() }, "inf" },
		{ "%f", { -std::numeric_limits<double>::infinity() }, "-inf" },
		{ "%f", { std::nan("") }, "nan" },
		{ "%5s|%-5s|", { "ab", "cd" }, "   ab|cd   |" },
		{ "%s %s %s %s", { Variant(), true, 1.5, 10 }, "null true 1.5 10" },
		{ "%3c|", { "x" }, "  x|" },
		{ "%c", { 0x1F600 }, "\xf0\x9f\x98\x80" },
		{ "%c", { 65.7 }, "A" },
		{ "no directives", {}, "no directives" },
		{ "", {}, "" },
		{ "100%%", {}, "100%" },
	};
	for (const FormatCase &c : cases) {
		bool error = true;
		const String result = format(c.format, values(c.values), &error);
		EXPECT_FALSE(error) << c.format << " -> " << result.utf8().get_data();
		EXPECT_EQ(result, u8(c.expected)) << c.format;
	}
}

TEST(StringFormat, SprintfLeftJustifiedNeverPadsWithZeros) {
	ReportCapture capture;
	bool error = true;
	// The zero flag comes first here, so no warning: left justification still pads with spaces,
	// as trailing zeros would read as a larger number.
	EXPECT_EQ(format("%0-5d|", values({ 42 }), &error), String("42   |"));
	EXPECT_FALSE(error);
	EXPECT_EQ(capture.count(), 0u);
}

TEST(StringFormat, SprintfZeroFlagAfterMinusWarns) {
	ReportCapture capture;
	bool error = true;
	EXPECT_EQ(format("%-05d|", values({ 42 }), &error), String("42   |"));
	EXPECT_FALSE(error);
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.last_error(), "'0' flag ignored with '-' flag in string format");
	EXPECT_EQ(capture.reports[0].type, ERR_REPORT_WARNING);
	EXPECT_EQ(capture.reports[0].function, "sprintf");
}

TEST(StringFormat, SprintfErrors) {
	const FormatCase cases[] = {
		{ "%d", {}, "not enough arguments for format string" },
		{ "%s", {}, "not enough arguments for format string" },
		{ "%c", {}, "not enough arguments for format string" },
		{ "%f", {}, "not enough arguments for format string" },
		{ "%*d", {}, "not enough arguments for format string" },
		{ "%*d", { 3 }, "not enough arguments for format string" },
		{ "%d", { "12" }, "a number is required" },
		{ "%f", { true }, "a number is required" },
		{ "%*d", { "4", 7 }, "* wants number" },
		{ "%q", { 1 }, "unsupported format character" },
		{ "%", {}, "incomplete format" },
		{ "%5", {}, "incomplete format" },
		{ "%d", { 1, 2 }, "not all arguments converted during string formatting" },
		{ "x", { 1 }, "not all arguments converted during string formatting" },
		{ "%1.2.3f", { 1.0 }, "too many decimal points in format" },
		{ "%c", { -1 }, "unsigned integer is lower than minimum" },
		{ "%c", { 0xD800 }, "unsigned integer is invalid Unicode character" },
		{ "%c", { 0xDFFF }, "unsigned integer is invalid Unicode character" },
		{ "%c", { 0x110000 }, "unsigned integer is greater than maximum" },
		// Checked on the 64-bit value, so a large one does not wrap into a valid character.
		{ "%c", { int64_t(0x100000041) }, "unsigned integer is greater than maximum" },
		{ "%c", { "ab" }, "%c requires number or single-character string" },
		{ "%c", { "" }, "%c requires number or single-character string" },
		{ "%c", { true }, "%c requires number or single-character string" },
	};
	for (const FormatCase &c : cases) {
		bool error = false;
		const String result = format(c.format, values(c.values), &error);
		EXPECT_TRUE(error) << c.format;
		EXPECT_EQ(result, String(c.expected)) << c.format;
	}
}

TEST(StringFormat, SprintfFieldsAreBounded) {
	bool error = false;
	// The largest width allowed still formats.
	EXPECT_EQ(format("%65536d", values({ 1 }), &error).length(), 65536);
	EXPECT_FALSE(error);

	const FormatCase cases[] = {
		{ "%65537d", { 1 }, "width or precision out of range in format" },
		{ "%.65537f", { 1.0 }, "width or precision out of range in format" },
		{ "%99999999999999999999d", { 1 }, "width or precision out of range in format" },
		{ "%.99999999999999999999f", { 1.0 }, "width or precision out of range in format" },
		{ "%*d", { 65537, 1 }, "width or precision out of range in format" },
		{ "%*d", { int64_t(1) << 40, 1 }, "width or precision out of range in format" },
		{ "%*d", { -1, 1 }, "width or precision out of range in format" },
		{ "%.*f", { 1e300, 1.0 }, "width or precision out of range in format" },
		{ "%.*f", { -3, 1.0 }, "width or precision out of range in format" },
	};
	for (const FormatCase &c : cases) {
		error = false;
		EXPECT_EQ(format(c.format, values(c.values), &error), String(c.expected)) << c.format;
		EXPECT_TRUE(error) << c.format;
	}
}

// ---------------------------------------------------------------------------------------------
// Digests and hexadecimal text. Expected values are those of coreutils' md5sum, sha1sum and
// sha256sum over the same bytes.

TEST(StringFormat, DigestTexts) {
	struct DigestCase {
		const char *utf8;
		const char *md5;
		const char *sha1;
		const char *sha256;
	};
	const DigestCase cases[] = {
		{ "", "d41d8cd98f00b204e9800998ecf8427e", "da39a3ee5e6b4b0d3255bfef95601890afd80709",
				"e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855" },
		{ "abc", "900150983cd24fb0d6963f7d28e17f72", "a9993e364706816aba3e25717850c26c9cd0d89d",
				"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad" },
	};
	for (const DigestCase &c : cases) {
		const String text = u8(c.utf8);
		EXPECT_EQ(text.md5_text(), String(c.md5)) << c.utf8;
		EXPECT_EQ(text.sha1_text(), String(c.sha1)) << c.utf8;
		EXPECT_EQ(text.sha256_text(), String(c.sha256)) << c.utf8;
	}
	// The digest is over the UTF-8 bytes, not the code units.
	EXPECT_EQ(u8("\xc3\xa9").sha1_text(), String("bf15be717ac1b080b4f1c456692825891ff5073d"));
}

TEST(StringFormat, DigestBuffers) {
	const uint8_t sha256_empty[32] = {
		0xe3, 0xb0, 0xc4, 0x42, 0x98, 0xfc, 0x1c, 0x14, 0x9a, 0xfb, 0xf4, 0xc8, 0x99, 0x6f, 0xb9, 0x24,
		0x27, 0xae, 0x41, 0xe4, 0x64, 0x9b, 0x93, 0x4c, 0xa4, 0x95, 0x99, 0x1b, 0x78, 0x52, 0xb8, 0x55
	};
	const Vector<uint8_t> sha256 = String().sha256_buffer();
	ASSERT_EQ(sha256.size(), 32);
	EXPECT_EQ(memcmp(sha256.ptr(), sha256_empty, 32), 0);

	const String abc = "abc";
	EXPECT_EQ(abc.md5_buffer().size(), 16);
	EXPECT_EQ(abc.sha1_buffer().size(), 20);
	const Vector<uint8_t> md5 = abc.md5_buffer();
	EXPECT_EQ(String::bytes_to_hex(md5.ptr(), md5.size()), abc.md5_text());
	const Vector<uint8_t> sha1 = abc.sha1_buffer();
	EXPECT_EQ(String::bytes_to_hex(sha1.ptr(), sha1.size()), abc.sha1_text());
}

TEST(StringFormat, BytesToHex) {
	const uint8_t bytes[] = { 0x00, 0x0f, 0xa0, 0xff };
	EXPECT_EQ(String::bytes_to_hex(bytes, 4), String("000fa0ff"));
	EXPECT_EQ(String::bytes_to_hex(bytes, 0), String());
	EXPECT_EQ(String::bytes_to_hex(nullptr, 0), String());
}

TEST(StringFormat, NamedAndNumberedPlaceholders) {
	EXPECT_EQ(String("{0} and {1}, {0}").format(values({ "a", 2 })), String("a and 2, a"));

	Dictionary person;
	person["name"] = "Ann";
	person["age"] = 5;
	EXPECT_EQ(String("{name} is {age}").format(person), String("Ann is 5"));

	const struct {
		const char *text;
		Array values;
		const char *placeholder;
		const char *expected;
	} cases[] = {
		{ "{x}+{x}", values({ values({ "x", 1 }) }), "{_}", "1+1" },
		{ "% then %", values({ "first", "second" }), "%", "first then second" },
		{ "%", values({ "a", "b" }), "%", "a" },
		// A value that writes a later pattern is filled by the later step.
		{ "{0}", values({ "{1}", "z" }), "{_}", "z" },
		{ "$0-$1", values({ 7, 8 }), "$_", "7-8" },
		{ "{0}", Array(), "{_}", "{0}" },
	};
	for (const auto &c : cases) {
		EXPECT_EQ(String(c.text).format(c.values, c.placeholder), String(c.expected)) << c.text;
	}

	const String original = "{0}";
	EXPECT_EQ(original.format(Dictionary()), original);
	EXPECT_EQ(original.format(values({ 1 })), String("1"));
	EXPECT_EQ(original, String("{0}"));
}

TEST(StringFormat, FormatErrors) {
	ReportCapture cap;
	EXPECT_EQ(String("{x} {1}").format(values({ values({ "x" }), "b" })), String("{x} b"));
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.reports[0].error, "STRING.format Inner Array size != 2 ");
	EXPECT_EQ(cap.reports[0].function, "format");
	EXPECT_EQ(cap.reports[0].file, "core/string/ustring_format.cpp");

	for (const Variant &wrong : { Variant(3), Variant("text") }) {
		cap.clear();
		EXPECT_EQ(String("{0}").format(wrong), String("{0}"));
		ASSERT_EQ(cap.count(), 1u);
		EXPECT_EQ(cap.reports[0].error, "Invalid type: use Array or Dictionary.");
		EXPECT_EQ(cap.reports[0].function, "format");
	}
}
