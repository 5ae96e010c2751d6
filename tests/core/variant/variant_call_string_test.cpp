// Built-in methods of String and StringName, called by name the way scripts call them: results
// per family, registration order and signatures, defaults, and the call errors and reports.

#include "core/object/property_info.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant.h"

#include "test_utils.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace {

typedef Callable::CallError CE;

class StringMethods : public testing::Test {
protected:
	void SetUp() override { Variant::register_variant_methods(); }
	void TearDown() override { Variant::unregister_variant_methods(); }
};

std::string u8(const Variant &p_value) {
	return String(p_value).utf8().get_data();
}

Variant call(const Variant &p_base, const char *p_method, std::vector<Variant> p_args, CE *r_error = nullptr) {
	std::vector<const Variant *> ptrs;
	for (const Variant &v : p_args) {
		ptrs.push_back(&v);
	}
	Variant base = p_base;
	Variant ret;
	CE error;
	base.callp(StringName(p_method), ptrs.data(), int(ptrs.size()), ret, error);
	if (r_error) {
		*r_error = error;
	} else {
		EXPECT_EQ(error.error, CE::CALL_OK) << p_method;
	}
	return ret;
}

Variant strings(std::initializer_list<const char *> p_items) {
	PackedStringArray a;
	for (const char *s : p_items) {
		a.push_back(s);
	}
	return a;
}

Variant floats(std::initializer_list<float> p_items) {
	PackedFloat32Array a;
	for (float f : p_items) {
		a.push_back(f);
	}
	return a;
}

Variant bytes(std::initializer_list<uint8_t> p_items) {
	PackedByteArray a;
	for (uint8_t b : p_items) {
		a.push_back(b);
	}
	return a;
}

TEST_F(StringMethods, Hello) {
	EXPECT_TRUE(Variant("hello").has_method("length"));
	EXPECT_EQ(call("hello", "length", {}), Variant(5));
	EXPECT_EQ(call("hello", "to_upper", {}), Variant("HELLO"));
}

struct Case {
	Variant base;
	const char *method;
	std::vector<Variant> args;
	Variant expected;
};

void run_cases(const std::vector<Case> &p_cases) {
	for (const Case &c : p_cases) {
		const Variant ret = call(c.base, c.method, c.args);
		EXPECT_EQ(ret.get_type(), c.expected.get_type()) << c.method << " on \"" << u8(c.base) << "\"";
		EXPECT_TRUE(ret == c.expected) << c.method << " on \"" << u8(c.base) << "\": " << u8(ret) << " instead of " << u8(c.expected);
	}
}

TEST_F(StringMethods, SearchAndComparison) {
	run_cases({
			{ "hello", "casecmp_to", { "hellp" }, -1 },
			{ "", "casecmp_to", { "a" }, -1 },
			{ "b", "nocasecmp_to", { "A" }, 1 },
			{ "abc", "nocasecmp_to", { "ABC" }, 0 },
			{ "file10", "naturalnocasecmp_to", { "File9" }, 1 },
			{ "hello", "find", { "l" }, 2 },
			{ "hello", "find", { "l", 3 }, 3 },
			{ "hello", "find", { "" }, -1 },
			{ "hello", "find", { "l", -1 }, -1 },
			{ "Hello", "findn", { "LL" }, 2 },
			{ "hello", "rfind", { "l" }, 3 },
			{ "hello", "rfind", { "l", 2 }, 2 },
			{ "HELLO", "rfindn", { "l" }, 3 },
			{ "a.a.a", "count", { "a" }, 3 },
			{ "a.a.a", "count", { "a", 1, 3 }, 1 },
			{ "a.a.a", "count", { "a", 2, 2 }, 0 },
			{ "a.a.a", "count", { "" }, 0 },
			{ "AaA", "countn", { "a" }, 3 },
			{ "file.txt", "match", { "*.txt" }, true },
			{ "a.b", "match", { "a?b" }, false },
			{ "a.b", "match", { "a*b" }, true },
			{ "", "match", { "*" }, false },
			{ "FILE.TXT", "matchn", { "*.txt" }, true },
			{ "hello", "begins_with", { "he" }, true },
			{ "hello", "begins_with", { "" }, true },
			{ "hello", "ends_with", { "lo" }, true },
			{ "hello", "ends_with", { "he" }, false },
			{ "hlo", "is_subsequence_of", { "hello" }, true },
			{ "olh", "is_subsequence_of", { "hello" }, false },
			{ "HLO", "is_subsequence_ofn", { "hello" }, true },
			{ "abc", "bigrams", {}, strings({ "ab", "bc" }) },
			{ "a", "bigrams", {}, strings({}) },
			{ "abc", "similarity", { "abc" }, 1.0 },
			{ "abc", "similarity", { "abd" }, 0.5 },
			{ "a", "similarity", { "abc" }, 0.0 },
			{ "hello", "contains", { "ell" }, true },
			{ "hello", "contains", { "" }, false },
			{ "", "is_empty", {}, true },
			{ "abc", "unicode_at", { 1 }, 98 },
			{ "", "hash", {}, 5381 },
	});
}

TEST_F(StringMethods, SlicingAndSplitting) {
	run_cases({
			{ "hello", "length", {}, 5 },
			{ "hello", "substr", { 1 }, "ello" },
			{ "hello", "substr", { 5 }, "" },
			{ "hello", "substr", { 3, 10 }, "lo" },
			{ "hello", "substr", { 1, 0 }, "" },
			{ "a,b,c", "get_slice", { ",", 1 }, "b" },
			{ "abc", "get_slice", { ",", 0 }, "abc" },
			{ "a,b,c", "get_slice", { ",", 3 }, "" },
			{ "a,b,c", "get_slicec", { int(','), 2 }, "c" },
			{ "a,b,c", "get_slice_count", { "," }, 3 },
			{ "", "get_slice_count", { "," }, 0 },
			{ "a,,b", "split", { "," }, strings({ "a", "", "b" }) },
			{ "a,,b", "split", { ",", false }, strings({ "a", "b" }) },
			{ "a,b,c", "split", { ",", true, 1 }, strings({ "a", "b,c" }) },
			{ "a,b,c", "rsplit", { ",", true, 1 }, strings({ "a,b", "c" }) },
			{ "1,,2.5x", "split_floats", { "," }, floats({ 1.0f, 0.0f, 2.5f }) },
			{ "1,,2.5", "split_floats", { ",", false }, floats({ 1.0f, 2.5f }) },
			{ ", ", "join", { strings({ "a", "b", "c" }) }, "a, b, c" },
			{ "hello", "left", { 2 }, "he" },
			{ "hello", "left", { -2 }, "hel" },
			{ "hello", "left", { -9 }, "" },
			{ "hello", "right", { 2 }, "lo" },
			{ "hello", "right", { -2 }, "llo" },
			{ " \ta \n", "strip_edges", {}, "a" },
			{ " a ", "strip_edges", { false }, " a" },
			{ " a ", "strip_edges", { true, false }, "a " },
			{ "a\tb\nc", "strip_escapes", {}, "abc" },
			{ "xxaxx", "lstrip", { "x" }, "axx" },
			{ "xxaxx", "rstrip", { "x" }, "xxa" },
			{ "abc", "trim_prefix", { "ab" }, "c" },
			{ "abc", "trim_prefix", { "bc" }, "abc" },
			{ "abc", "trim_suffix", { "bc" }, "a" },
			{ "ac", "insert", { 1, "b" }, "abc" },
			{ "ac", "insert", { 9, "b" }, "acb" },
			{ "ac", "insert", { -1, "b" }, "ac" },
			{ "ab", "repeat", { 3 }, "ababab" },
			{ "a-b-c", "replace", { "-", "+" }, "a+b+c" },
			{ "aAa", "replacen", { "a", "b" }, "bbb" },
	});
}

TEST_F(StringMethods, CaseAndFormatting) {
	Array positional;
	positional.push_back(1);
	positional.push_back("b");
	Array pairs;
	Array pair;
	pair.push_back("who");
	pair.push_back("world");
	pairs.push_back(pair);
	Dictionary named;
	named["a"] = 5;
	Array plain;
	plain.push_back(1);
	plain.push_back(2);
	run_cases({
			{ "abc", "to_upper", {}, "ABC" },
			{ "ABC", "to_lower", {}, "abc" },
			{ "snake_caseName", "capitalize", {}, "Snake Case Name" },
			{ "{0} and {1}", "format", { positional }, "1 and b" },
			{ "hello {who}", "format", { pairs }, "hello world" },
			{ "{a}{a}", "format", { named }, "55" },
			{ "%s-%s", "format", { plain, "%s" }, "1-2" },
			{ "$0", "format", { plain, "$_" }, "1" },
			{ "a", "lpad", { 5, "xy" }, "xyxyxyxya" },
			{ "a", "lpad", { 3 }, "  a" },
			{ "abc", "lpad", { 2 }, "abc" },
			{ "a", "rpad", { 3, "-" }, "a--" },
			{ "a\n\nb", "indent", { ">" }, ">a\n\n>b" },
			{ "  a\n   b", "dedent", {}, "a\n b" },
	});
}

TEST_F(StringMethods, Paths) {
	run_cases({
			{ "dir.d/file.tar.gz", "get_extension", {}, "gz" },
			{ "dir.d/file", "get_extension", {}, "" },
			{ "dir/file.txt", "get_basename", {}, "dir/file" },
			{ "a", "plus_file", { "b" }, "a/b" },
			{ "a/", "plus_file", { "b" }, "a/b" },
			{ "", "plus_file", { "b" }, "b" },
			{ "/a", "is_absolute_path", {}, true },
			{ "res://a", "is_absolute_path", {}, true },
			{ "a/b", "is_absolute_path", {}, false },
			{ "a/b", "is_relative_path", {}, true },
			{ "res://a/./b/../c", "simplify_path", {}, "res://a/c" },
			{ "a\\b//c", "simplify_path", {}, "a/b/c" },
			{ "res://a/b.txt", "get_base_dir", {}, "res://a" },
			{ "/a", "get_base_dir", {}, "/" },
			{ "a/b\\c.txt", "get_file", {}, "c.txt" },
			{ "plain", "get_file", {}, "plain" },
			{ "a.b:c@d", "validate_node_name", {}, "abcd" },
	});
}

TEST_F(StringMethods, EscapingAndEncoding) {
	run_cases({
			{ "<a & 'b'>", "xml_escape", {}, "&lt;a &amp; 'b'&gt;" },
			{ "'\"", "xml_escape", { true }, "&apos;&quot;" },
			{ "&#65;&#x42;&foo;&lt;", "xml_unescape", {}, "AB&foo;<" },
			{ U"a b/\u00e9", "uri_encode", {}, "a%20b%2F%C3%A9" },
			{ "a+b%41%zz", "uri_decode", {}, "a bA%zz" },
			{ "a\n\"\\", "c_escape", {}, "a\\n\\\"\\\\" },
			{ "\\\\n", "c_unescape", {}, "\\n" },
			{ "\\\\\\t\\q\\", "c_unescape", {}, "\\\t\\q\\" },
			{ "a\"\n", "json_escape", {}, "a\\\"\\n" },
			{ "\x01\v\x1f/", "json_escape", {}, "\\u0001\\u000b\\u001f/" },
			{ "", "md5_text", {}, "d41d8cd98f00b204e9800998ecf8427e" },
			{ "abc", "sha1_text", {}, "a9993e364706816aba3e25717850c26c9cd0d89d" },
			{ "abc", "sha256_text", {}, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad" },
			{ "AB", "to_ascii_buffer", {}, bytes({ 65, 66 }) },
			{ "", "to_ascii_buffer", {}, bytes({}) },
			{ U"\u00e9", "to_utf8_buffer", {}, bytes({ 0xC3, 0xA9 }) },
			{ "A", "to_utf16_buffer", {}, bytes({ 65, 0 }) },
			{ "A", "to_utf32_buffer", {}, bytes({ 65, 0, 0, 0 }) },
	});
	const int digest_sizes[] = { 16, 20, 32 };
	const char *digests[] = { "md5_buffer", "sha1_buffer", "sha256_buffer" };
	for (int i = 0; i < 3; i++) {
		const Variant ret = call("abc", digests[i], {});
		ASSERT_EQ(ret.get_type(), Variant::PACKED_BYTE_ARRAY) << digests[i];
		EXPECT_EQ(PackedByteArray(ret).size(), digest_sizes[i]) << digests[i];
	}
	EXPECT_EQ(PackedByteArray(call("abc", "sha1_buffer", {}))[0], 0xA9);
}

// c_unescape reads what c_escape writes, whatever the order of the escapes.
TEST_F(StringMethods, EscapeRoundTrips) {
	const char *texts[] = { "\\n", "a\\\\b", "\\\n", "'?\"\a\b\f\r\t\v", "\\\\\\" };
	for (const char *text : texts) {
		EXPECT_EQ(call(call(text, "c_escape", {}), "c_unescape", {}), Variant(text)) << text;
	}
}

// Expected values from python3 (str.find, str.split, str.strip, urllib.parse.quote/unquote),
// coreutils (md5sum, sha256sum) and ICU's u_toupper, where their rules are this engine's.
TEST_F(StringMethods, AgreesWithOtherTools) {
	run_cases({
			{ "hello world", "find", { "o" }, 4 },
			{ "hello world", "find", { "wor" }, 6 },
			{ "abcabc", "find", { "c", 3 }, 5 },
			{ "a,b,,c", "split", { "," }, strings({ "a", "b", "", "c" }) },
			{ "a b  c", "split", { " " }, strings({ "a", "b", "", "c" }) },
			{ " \t pad \n", "strip_edges", {}, "pad" },
			{ U"a b/\u00e9?x=1&y=\u00fc~_.-", "uri_encode", {}, "a%20b%2F%C3%A9%3Fx%3D1%26y%3D%C3%BC~_.-" },
			{ "%E2%82%AC%20x%2Fy", "uri_decode", {}, U"\u20ac x/y" },
			{ "The quick brown fox", "md5_text", {}, "a2004f37730b9445670a738fa0fc9ee5" },
			{ U"\u00e9", "sha256_text", {}, "4a99557e4033c3539de2eb65472017cad5f9557f7a0625a09f1c3f6e2ba69c4c" },
	});
	// The letters whose single upper-case form the engine's case table shares with ICU.
	const char32_t upper[][2] = {
		{ 0x61, 0x41 }, { 0x7A, 0x5A }, { 0xDF, 0xDF }, { 0xE0, 0xC0 }, { 0xFF, 0x178 }, { 0x101, 0x100 },
		{ 0x131, 0x49 }, { 0x1C6, 0x1C4 }, { 0x3AC, 0x386 }, { 0x3B1, 0x391 }, { 0x430, 0x410 },
		{ 0x4E9, 0x4E8 }, { 0x561, 0x531 }, { 0x1E01, 0x1E00 }, { 0x1E9E, 0x1E9E }, { 0x1F00, 0x1F08 },
		{ 0x24D0, 0x24B6 }, { 0xFF41, 0xFF21 }, { 0x41, 0x41 },
	};
	for (const auto &pair : upper) {
		const char32_t from[] = { pair[0], 0 };
		const String up = call(String(from), "to_upper", {});
		ASSERT_EQ(up.length(), 1);
		EXPECT_EQ(uint32_t(up[0]), uint32_t(pair[1])) << std::hex << uint32_t(pair[0]);
	}
}

TEST_F(StringMethods, ValidationAndNumbers) {
	run_cases({
			{ "_a1", "is_valid_identifier", {}, true },
			{ "1a", "is_valid_identifier", {}, false },
			{ "-12", "is_valid_int", {}, true },
			{ "1.0", "is_valid_int", {}, false },
			{ "1.5e-3", "is_valid_float", {}, true },
			{ "1.2.3", "is_valid_float", {}, false },
			{ "0xFF", "is_valid_hex_number", { true }, true },
			{ "0xFF", "is_valid_hex_number", {}, false },
			{ "#fff", "is_valid_html_color", {}, true },
			{ "fffff", "is_valid_html_color", {}, false },
			{ "127.0.0.1", "is_valid_ip_address", {}, true },
			{ "::1", "is_valid_ip_address", {}, true },
			{ "1.2.3", "is_valid_ip_address", {}, false },
			{ "a:b", "is_valid_filename", {}, false },
			{ "a.txt", "is_valid_filename", {}, true },
			{ "12.9", "to_int", {}, 12 },
			{ "--5", "to_int", {}, 5 },
			{ "2.5", "to_float", {}, 2.5 },
			{ "", "to_float", {}, 0.0 },
			{ "0xff", "hex_to_int", {}, 255 },
			{ "-0x10", "hex_to_int", {}, -16 },
			{ "0b101", "bin_to_int", {}, 5 },
			{ "-101", "bin_to_int", {}, -5 },
			{ "1.5", "pad_decimals", { 3 }, "1.500" },
			{ "1.2345", "pad_decimals", { 2 }, "1.23" },
			{ "1.5", "pad_decimals", { 0 }, "1" },
			{ "-1.5", "pad_zeros", { 3 }, "-001.5" },
			{ "x", "pad_zeros", { 3 }, "x" },
	});
}

// Static methods ignore the text they are called on.
TEST_F(StringMethods, StaticMethods) {
	run_cases({
			{ "ignored", "num", { 2.0 }, "2" },
			{ "", "num", { 1.5, 3 }, "1.5" },
			{ "", "num", { 0.1 }, "0.1" },
			{ "", "num_scientific", { 1e20 }, "1e+20" },
			{ "", "num_int64", { 255 }, "255" },
			{ "", "num_int64", { 255, 16 }, "ff" },
			{ "", "num_int64", { -255, 16, true }, "-FF" },
			{ "", "num_uint64", { -1, 16 }, "ffffffffffffffff" },
			{ "", "num_int64", { 35, 36 }, "z" },
			{ "", "chr", { 65 }, "A" },
			{ "", "humanize_size", { 0 }, "0 B" },
			{ "", "humanize_size", { 1024 }, "1024 B" },
			{ "", "humanize_size", { 1025 }, "1.00 KiB" },
	});
	Variant ret;
	CE error;
	const Variant number = 2.5;
	const Variant *args[] = { &number };
	Variant::call_static(Variant::STRING, "num", args, 1, ret, error);
	EXPECT_EQ(error.error, CE::CALL_OK);
	EXPECT_EQ(ret, Variant("2.5"));
	Variant::call_static(Variant::STRING, "length", nullptr, 0, ret, error);
	EXPECT_EQ(error.error, CE::CALL_ERROR_INSTANCE_IS_NULL);

	// Static methods are not const, so a constant-only caller cannot reach them.
	Variant text = "abc";
	text.call_const("length", nullptr, 0, ret, error);
	EXPECT_EQ(error.error, CE::CALL_OK);
	EXPECT_EQ(ret, Variant(3));
	text.call_const("num", args, 1, ret, error);
	EXPECT_EQ(error.error, CE::CALL_ERROR_METHOD_NOT_CONST);
}

TEST_F(StringMethods, Hashes) {
	EXPECT_EQ(call(StringName("abc"), "hash", {}), Variant(int64_t(StringName("abc").hash())));
	EXPECT_EQ(call(StringName(), "hash", {}), Variant(0));
	// The djb2 hash of "zzzzzzz" is 3631913211, past the 32-bit signed range: it stays positive.
	EXPECT_EQ(call("zzzzzzz", "hash", {}), Variant(int64_t(3631913211)));
	EXPECT_EQ(call("hello world", "hash", {}), Variant(int64_t(894552257)));
	const StringName high = "zzzzzzz";
	EXPECT_EQ(call(high, "hash", {}), Variant(int64_t(3631913211)));
}

// ---------------------------------------------------------------------------------------------
// The table itself.

const char *const string_methods[] = {
	"casecmp_to", "nocasecmp_to", "naturalnocasecmp_to", "length", "substr", "get_slice",
	"get_slicec", "get_slice_count", "find", "count", "countn", "findn", "rfind", "rfindn", "match",
	"matchn", "begins_with", "ends_with", "is_subsequence_of", "is_subsequence_ofn", "bigrams",
	"similarity", "format", "replace", "replacen", "repeat", "insert", "capitalize", "split",
	"rsplit", "split_floats", "join", "to_upper", "to_lower", "left", "right", "strip_edges",
	"strip_escapes", "lstrip", "rstrip", "get_extension", "get_basename", "plus_file", "unicode_at",
	"indent", "dedent", "hash", "md5_text", "sha1_text", "sha256_text", "md5_buffer", "sha1_buffer",
	"sha256_buffer", "is_empty", "contains", "is_absolute_path", "is_relative_path", "simplify_path",
	"get_base_dir", "get_file", "xml_escape", "xml_unescape", "uri_encode", "uri_decode", "c_escape",
	"c_unescape", "json_escape", "validate_node_name", "is_valid_identifier", "is_valid_int",
	"is_valid_float", "is_valid_hex_number", "is_valid_html_color", "is_valid_ip_address",
	"is_valid_filename", "to_int", "to_float", "hex_to_int", "bin_to_int", "lpad", "rpad",
	"pad_decimals", "pad_zeros", "trim_prefix", "trim_suffix", "to_ascii_buffer", "to_utf8_buffer",
	"to_utf16_buffer", "to_utf32_buffer", "num_scientific", "num", "num_int64", "num_uint64", "chr",
	"humanize_size"
};
static_assert(sizeof(string_methods) / sizeof(string_methods[0]) == 95, "every String method is listed");

TEST_F(StringMethods, ListedInRegistrationOrderWithFlags) {
	List<MethodInfo, DefaultAllocator> list;
	Variant("").get_method_list(&list);
	ASSERT_EQ(list.size(), 95);
	int i = 0;
	for (const MethodInfo &mi : list) {
		EXPECT_EQ(u8(mi.name), string_methods[i]) << i;
		const bool is_static = i >= 89;
		EXPECT_EQ(mi.flags, uint32_t(METHOD_FLAG_NORMAL | (is_static ? METHOD_FLAG_STATIC : METHOD_FLAG_CONST))) << string_methods[i];
		EXPECT_FALSE(Variant::is_builtin_method_vararg(Variant::STRING, string_methods[i]));
		EXPECT_TRUE(Variant::has_builtin_method_return_value(Variant::STRING, string_methods[i]));
		i++;
	}

	List<MethodInfo, DefaultAllocator> names;
	Variant(StringName("n")).get_method_list(&names);
	ASSERT_EQ(names.size(), 1);
	EXPECT_EQ(u8(names.front()->get().name), "hash");
	EXPECT_EQ(Variant::get_builtin_method_return_type(Variant::STRING_NAME, "hash"), Variant::INT);
}

// A handful of signatures: parameter names and types, result types and defaults.
TEST_F(StringMethods, Signatures) {
	struct Signature {
		const char *method;
		Variant::Type ret;
		std::vector<std::pair<const char *, Variant::Type>> params;
		std::vector<Variant> defaults;
	};
	const Signature signatures[] = {
		{ "substr", Variant::STRING, { { "from", Variant::INT }, { "len", Variant::INT } }, { -1 } },
		{ "get_slicec", Variant::STRING, { { "delimiter", Variant::INT }, { "slice", Variant::INT } }, {} },
		{ "count", Variant::INT, { { "what", Variant::STRING }, { "from", Variant::INT }, { "to", Variant::INT } }, { 0, 0 } },
		{ "similarity", Variant::FLOAT, { { "text", Variant::STRING } }, {} },
		{ "format", Variant::STRING, { { "values", Variant::NIL }, { "placeholder", Variant::STRING } }, { "{_}" } },
		{ "split", Variant::PACKED_STRING_ARRAY, { { "delimiter", Variant::STRING }, { "allow_empty", Variant::BOOL }, { "maxsplit", Variant::INT } }, { true, 0 } },
		{ "split_floats", Variant::PACKED_FLOAT32_ARRAY, { { "delimiter", Variant::STRING }, { "allow_empty", Variant::BOOL } }, { true } },
		{ "join", Variant::STRING, { { "parts", Variant::PACKED_STRING_ARRAY } }, {} },
		{ "strip_edges", Variant::STRING, { { "left", Variant::BOOL }, { "right", Variant::BOOL } }, { true, true } },
		{ "lpad", Variant::STRING, { { "min_length", Variant::INT }, { "character", Variant::STRING } }, { " " } },
		{ "md5_buffer", Variant::PACKED_BYTE_ARRAY, {}, {} },
		{ "is_valid_hex_number", Variant::BOOL, { { "with_prefix", Variant::BOOL } }, { false } },
		{ "num", Variant::STRING, { { "number", Variant::FLOAT }, { "decimals", Variant::INT } }, { -1 } },
		{ "num_uint64", Variant::STRING, { { "number", Variant::INT }, { "base", Variant::INT }, { "capitalize_hex", Variant::BOOL } }, { 10, false } },
		{ "chr", Variant::STRING, { { "char", Variant::INT } }, {} },
		{ "humanize_size", Variant::STRING, { { "size", Variant::INT } }, {} },
	};
	for (const Signature &s : signatures) {
		const StringName name = s.method;
		EXPECT_EQ(Variant::get_builtin_method_return_type(Variant::STRING, name), s.ret) << s.method;
		ASSERT_EQ(Variant::get_builtin_method_argument_count(Variant::STRING, name), int(s.params.size())) << s.method;
		for (int i = 0; i < int(s.params.size()); i++) {
			EXPECT_EQ(u8(Variant::get_builtin_method_argument_name(Variant::STRING, name, i)), s.params[i].first) << s.method;
			EXPECT_EQ(Variant::get_builtin_method_argument_type(Variant::STRING, name, i), s.params[i].second) << s.method << " " << i;
		}
		const Vector<Variant> defaults = Variant::get_builtin_method_default_arguments(Variant::STRING, name);
		ASSERT_EQ(defaults.size(), int(s.defaults.size())) << s.method;
		for (int i = 0; i < defaults.size(); i++) {
			EXPECT_EQ(defaults[i], s.defaults[i]) << s.method << " default " << i;
		}
	}
}

// The fast call forms reach the same bodies, including the adapted ones.
TEST_F(StringMethods, ValidatedAndPointerCalls) {
	Variant::ValidatedBuiltInMethod validated = Variant::get_validated_builtin_method(Variant::STRING, "split_floats");
	ASSERT_NE(validated, nullptr);
	Variant base = "1;2";
	const Variant delimiter = ";";
	const Variant allow_empty = true;
	const Variant *args[] = { &delimiter, &allow_empty };
	Variant ret = PackedFloat32Array();
	validated(&base, args, 2, &ret);
	EXPECT_EQ(ret, floats({ 1.0f, 2.0f }));

	Variant::PTRBuiltInMethod ptr = Variant::get_ptr_builtin_method(Variant::STRING, "chr");
	ASSERT_NE(ptr, nullptr);
	const int64_t code = 0x1F600;
	const void *ptr_args[] = { &code };
	String text;
	ptr(nullptr, ptr_args, &text, 1);
	EXPECT_TRUE(text == String::chr(0x1F600));

	ptr = Variant::get_ptr_builtin_method(Variant::STRING, "find");
	String hay = "abcabc";
	const String needle = "c";
	const int64_t from = 3;
	const void *find_args[] = { &needle, &from };
	int64_t at = 0;
	ptr(&hay, find_args, &at, 2);
	EXPECT_EQ(at, 5);
}

// ---------------------------------------------------------------------------------------------
// Call errors and reports.

TEST_F(StringMethods, DefaultsAndCallErrors) {
	CE error;
	EXPECT_EQ(call("hello", "substr", { 1 }, &error), Variant("ello"));
	EXPECT_EQ(error.error, CE::CALL_OK);

	Variant untouched = call("hello", "substr", {}, &error);
	EXPECT_EQ(error.error, CE::CALL_ERROR_TOO_FEW_ARGUMENTS);
	EXPECT_EQ(error.argument, 2);
	EXPECT_EQ(untouched.get_type(), Variant::NIL);

	call("hello", "substr", { 1, 2, 3 }, &error);
	EXPECT_EQ(error.error, CE::CALL_ERROR_TOO_MANY_ARGUMENTS);
	EXPECT_EQ(error.argument, 2);

	call("hello", "substr", { "x", "y" }, &error);
	EXPECT_EQ(error.error, CE::CALL_ERROR_INVALID_ARGUMENT);
	EXPECT_EQ(error.argument, 0);
	EXPECT_EQ(error.expected, Variant::INT);

	// A float converts to an int parameter; an int to a float one.
	EXPECT_EQ(call("hello", "substr", { 1.0 }), Variant("ello"));
	EXPECT_EQ(call("", "num", { 3 }), Variant("3"));

	call("hello", "no_such_method", {}, &error);
	EXPECT_EQ(error.error, CE::CALL_ERROR_INVALID_METHOD);
	EXPECT_FALSE(Variant("").has_method("no_such_method"));
	EXPECT_FALSE(Variant(StringName("a")).has_method("length"));
}

TEST_F(StringMethods, Reports) {
	ReportCapture rc;
	EXPECT_EQ(call("ab", "repeat", { -1 }), Variant(""));
	ASSERT_EQ(rc.count(), 1u);
	EXPECT_EQ(rc.reports[0].error, "Condition \"p_count < 0\" is true. Returning: \"\"");

	rc.clear();
	EXPECT_EQ(call("abc", "unicode_at", { -1 }), Variant(0));
	ASSERT_EQ(rc.count(), 1u);
	EXPECT_EQ(rc.reports[0].error, "Index p_idx = -1 is out of bounds (length() = 3).");

	rc.clear();
	EXPECT_EQ(call("9223372036854775808", "to_int", {}), Variant(INT64_MAX));
	ASSERT_EQ(rc.count(), 1u);
	EXPECT_EQ(rc.reports[0].message, "Cannot represent 9223372036854775808 as a 64-bit signed integer, since the value is too large.");

	rc.clear();
	EXPECT_EQ(call("0x1g", "hex_to_int", {}), Variant(0));
	ASSERT_EQ(rc.count(), 1u);
	EXPECT_EQ(rc.reports[0].message, "Invalid hexadecimal notation character \"g\" in string \"0x1g\".");

	rc.clear();
	Array bad;
	Array triple;
	triple.push_back(1);
	triple.push_back(2);
	triple.push_back(3);
	bad.push_back(triple);
	EXPECT_EQ(call("{1}", "format", { bad }), Variant("{1}"));
	ASSERT_EQ(rc.count(), 1u);
	EXPECT_EQ(rc.reports[0].error, "STRING.format Inner Array size != 2 ");

	rc.clear();
	EXPECT_EQ(call("{0}", "format", { 7 }), Variant("{0}"));
	ASSERT_EQ(rc.count(), 1u);
	EXPECT_EQ(rc.reports[0].error, "Invalid type: use Array or Dictionary.");

	rc.clear();
	EXPECT_EQ(call("", "num_int64", { 10, 37 }), Variant(""));
	ASSERT_EQ(rc.count(), 1u);
	EXPECT_EQ(rc.reports[0].error, "Condition \"p_base > 36\" is true. Returning: String()");
}

} // namespace
