#include "core/io/json.h"

#include "core/math/vector2.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"

#include "tests/core/object/object_test_env.h"
#include "tests/test_utils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string text(const String &p_string) {
	return p_string.utf8().get_data();
}

String utf8(const char *p_text) {
	return String::from_utf8(p_text);
}

std::string stringify(const Variant &p_value, const String &p_indent = "", bool p_sort_keys = true, bool p_full_precision = false) {
	Ref<JSON> json;
	json.instantiate();
	return text(json->stringify(p_value, p_indent, p_sort_keys, p_full_precision));
}

Array array_of(std::initializer_list<Variant> p_values) {
	Array a;
	for (const Variant &v : p_values) {
		a.push_back(v);
	}
	return a;
}

} // namespace

TEST(JSON, Hello) {
	Ref<JSON> json;
	json.instantiate();
	ASSERT_EQ(json->parse("[1, \"two\"]"), OK);
	const Array a = json->get_data();
	ASSERT_EQ(a.size(), 2);
	EXPECT_EQ(a[0].get_type(), Variant::FLOAT);
	EXPECT_EQ(double(a[0]), 1.0);
	EXPECT_EQ(text(a[1]), "two");
	EXPECT_EQ(text(json->stringify(a)), "[1,\"two\"]");
}

TEST(JSON, WritesScalars) {
	struct Case {
		Variant value;
		const char *json;
	};
	const Case cases[] = {
		{ Variant(), "null" },
		{ true, "true" },
		{ false, "false" },
		{ int64_t(-5), "-5" },
		{ int64_t(9223372036854775807LL), "9223372036854775807" },
		{ 0.1, "0.1" },
		{ 1.0, "1" },
		{ 123.456, "123.456" },
		{ -2.5, "-2.5" },
		{ 0.0, "0" },
		{ 1234567.0, "1234567" },
		{ 1e20, "100000000000000000000" },
		{ 1e21, "1e+21" },
		{ 1e-7, "1e-07" },
		{ 0.000001, "0.000001" },
		{ 1.0 / 3.0, "0.3333333333333333" },
		{ std::numeric_limits<double>::quiet_NaN(), "nan" },
		{ std::numeric_limits<double>::infinity(), "inf" },
		{ -std::numeric_limits<double>::infinity(), "-inf" },
		{ "a\"b\n", "\"a\\\"b\\n\"" },
		{ StringName("name"), "\"name\"" },
		{ Vector2(1, 2), "\"(1, 2)\"" },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.json);
		EXPECT_EQ(stringify(c.value), c.json);
		EXPECT_EQ(stringify(c.value, "", true, true), c.json);
	}
}

TEST(JSON, WritesContainers) {
	Dictionary d;
	d["b"] = 1;
	d["a"] = array_of({ true, Variant() });
	EXPECT_EQ(stringify(d), "{\"a\":[true,null],\"b\":1}");
	EXPECT_EQ(stringify(d, "", false), "{\"b\":1,\"a\":[true,null]}");

	Dictionary one;
	one["a"] = 1;
	EXPECT_EQ(stringify(one, "\t"), "{\n\t\"a\": 1\n}");
	EXPECT_EQ(stringify(array_of({ Array() }), "\t"), "[\n\t[\n\n\t]\n]");

	// Keys become their text; with sorting the int key (lower type number) comes first.
	Dictionary keys;
	keys["1"] = "string";
	keys[1] = "int";
	EXPECT_EQ(stringify(keys), "{\"1\":\"int\",\"1\":\"string\"}");

	// Packed arrays of numbers and strings are arrays; others are their text.
	PackedInt32Array ints;
	ints.push_back(1);
	ints.push_back(-2);
	EXPECT_EQ(stringify(ints), "[1,-2]");
	PackedStringArray strings;
	strings.push_back("x");
	EXPECT_EQ(stringify(strings), "[\"x\"]");
	PackedByteArray bytes;
	bytes.push_back(7);
	EXPECT_EQ(stringify(bytes), "\"[7]\"");

	// Full precision applies all the way down and changes nothing: floats are already exact.
	EXPECT_EQ(stringify(array_of({ 1.0 / 3.0 }), "", true, true), "[0.3333333333333333]");
}

// Strings are written as String::json_escape gives them, whether the unit that needs an escape
// starts, ends or interrupts a run of plain units, and past the writer's first buffer.
TEST(JSON, WritesStringsAsJsonEscapeDoes) {
	std::vector<String> texts;
	const char32_t units[] = { 0x80, 0xE9, 0x20AC, 0xFFFD, 0x1F600 };
	for (char32_t c = 1; c < 0x80; c++) {
		texts.push_back(String::chr(c));
		texts.push_back(String::chr(c) + "ab");
		texts.push_back("ab" + String::chr(c));
	}
	for (char32_t c : units) {
		texts.push_back(String::chr(c) + "\"" + String::chr(c));
	}
	String long_text;
	for (int i = 0; i < 3000; i++) {
		long_text += String::chr(char32_t(i % 7 == 0 ? '\n' : (i % 11 == 0 ? 0x1F600 : 'a' + i % 26)));
	}
	texts.push_back(long_text);
	for (const String &t : texts) {
		SCOPED_TRACE(text(t));
		const std::string quoted = "\"" + text(t.json_escape()) + "\"";
		EXPECT_EQ(stringify(t), quoted);
		Dictionary d;
		d[t] = t;
		EXPECT_EQ(stringify(d), "{" + quoted + ":" + quoted + "}");
	}
}

TEST(JSON, WritesIndentedSortedTrees) {
	Dictionary inner;
	inner["y"] = Variant();
	inner["x"] = "s";
	Dictionary d;
	d["b"] = array_of({ 1, inner });
	d["a"] = Dictionary();
	EXPECT_EQ(stringify(d, "  "), "{\n  \"a\": {\n\n  },\n  \"b\": [\n    1,\n    {\n      \"x\": \"s\",\n      \"y\": null\n    }\n  ]\n}");
	EXPECT_EQ(stringify(d, "  ", false), "{\n  \"b\": [\n    1,\n    {\n      \"y\": null,\n      \"x\": \"s\"\n    }\n  ],\n  \"a\": {\n\n  }\n}");
}

TEST(JSON, CircularStructuresWriteAPlaceholder) {
	ReportCapture capture;
	Dictionary d;
	d["self"] = d;
	EXPECT_EQ(stringify(d), "{\"self\":\"{...}\"}");
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.reports[0].message, "Converting circular structure to JSON.");
	EXPECT_EQ(capture.reports[0].error, "Condition \"p_markers.has(d.id())\" is true. Returning: \"\\\"{...}\\\"\"");

	capture.clear();
	Array a;
	a.push_back(1);
	a.push_back(a);
	EXPECT_EQ(stringify(a), "[1,\"[...]\"]");
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.reports[0].error, "Condition \"p_markers.has(a.id())\" is true. Returning: \"\\\"[...]\\\"\"");
	d.clear();
	a.clear();

	// The same array twice, without a cycle, is written twice.
	capture.clear();
	const Array shared = array_of({ 2 });
	EXPECT_EQ(stringify(array_of({ shared, shared })), "[[2],[2]]");
	EXPECT_EQ(capture.count(), 0u);
}

// The path of open containers is searched two ways, near the top and deeper down; a cycle is
// found, and a repeat without a cycle is not, at both.
TEST(JSON, CyclesFarDownThePath) {
	const int depth = 40;
	struct Case {
		int target; // The level the innermost array leads back to; -1 for a fresh array twice.
		const char *tail;
		size_t reports;
	};
	const Case cases[] = {
		{ 0, "\"[...]\"", 1 },
		{ 5, "\"[...]\"", 1 },
		{ 30, "\"[...]\"", 1 },
		{ -1, "[7],[7]", 0 },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.target);
		std::vector<Array> levels(1);
		for (int i = 1; i <= depth; i++) {
			levels.push_back(Array());
			levels[size_t(i - 1)].push_back(levels[size_t(i)]);
		}
		Array &innermost = levels.back();
		if (c.target < 0) {
			const Array shared = array_of({ 7 });
			innermost.push_back(shared);
			innermost.push_back(shared);
		} else {
			innermost.push_back(levels[size_t(c.target)]);
		}
		ReportCapture capture;
		const std::string written = stringify(levels[0]);
		EXPECT_EQ(written, std::string(size_t(depth + 1), '[') + c.tail + std::string(size_t(depth + 1), ']'));
		EXPECT_EQ(capture.count(), c.reports);
		for (Array &level : levels) {
			level.clear();
		}
	}
}

TEST(JSON, ReadsValues) {
	struct Case {
		const char *json;
		Variant expected;
	};
	Dictionary trailing;
	trailing["a"] = 1.0;
	Dictionary holder;
	holder["k"] = array_of({ 5.0 });
	const Array nested = array_of({ array_of({ 1.0, array_of({ 2.0, 3.0 }) }), Array(), array_of({ "a", holder }) });
	const Case cases[] = {
		{ "  7  ", 7.0 },
		{ "1", 1.0 },
		{ "1.0", 1.0 },
		{ "-2.5e3", -2500.0 },
		{ "true", true },
		{ "false", false },
		{ "null", Variant() },
		{ "[1,2,]", array_of({ 1.0, 2.0 }) },
		{ "{\"a\":1,}", trailing },
		{ "{\"a\":2,\"a\":1}", trailing },
		{ "\t\r\n[\n]\n", Array() },
		{ "[[1,[2,3]],[],[\"a\",{\"k\":[5]}]]", nested },
		{ "\"\\b\\f\\n\\r\\t\\\"\\\\\\/\\q\"", "\b\f\n\r\t\"\\/q" },
		{ "\"\\u00e9\\u00E9\"", utf8("éé") },
		{ "\"\\uD83D\\uDE00\"", utf8("😀") },
		{ "\"raw\ttab\"", "raw\ttab" },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.json);
		Ref<JSON> json;
		json.instantiate();
		ASSERT_EQ(json->parse(c.json), OK);
		EXPECT_TRUE(json->get_data() == c.expected);
		EXPECT_EQ(json->get_error_line(), 0);
	}
}

// Short numbers are read by a quick path, the others by the general one; both give the
// correctly rounded double and stop at the same place.
TEST(JSON, ReadsNumbersExactly) {
	struct Case {
		const char *json;
		double expected;
	};
	const Case cases[] = {
		{ "0", 0.0 },
		{ "-0", -0.0 },
		{ "-0.0e-3", -0.0 },
		{ "0e5", 0.0 },
		{ "00012", 12.0 },
		{ "1.", 1.0 },
		{ "-1.5E+2", -150.0 },
		{ "0.1", 0.1 },
		{ "123.456", 123.456 },
		{ "0.000001", 0.000001 },
		{ "9007199254740992", 9007199254740992.0 },
		{ "9007199254740993", 9007199254740992.0 },
		{ "9007199254740995", 9007199254740996.0 },
		{ "123456789012345678", 123456789012345678.0 },
		{ "1e22", 1e22 },
		{ "1e23", 1e23 },
		{ "1e-22", 1e-22 },
		{ "1e-23", 1e-23 },
		{ "1.5e-21", 1.5e-21 },
		{ "1.5e-22", 1.5e-22 },
		{ "1e0001", 10.0 },
		{ "4.9e-324", 4.9e-324 },
		{ "2.2250738585072014e-308", 2.2250738585072014e-308 },
		{ "1.7976931348623157e308", 1.7976931348623157e308 },
	};
	Ref<JSON> json;
	json.instantiate();
	for (const Case &c : cases) {
		SCOPED_TRACE(c.json);
		// Alone, and followed by more text.
		const std::string in_array = std::string("[") + c.json + "," + c.json + "]";
		for (const std::string &doc : { std::string(c.json), in_array }) {
			ASSERT_EQ(json->parse(doc.c_str()), OK);
			const Variant data = json->get_data();
			const double value = data.get_type() == Variant::ARRAY ? double(Array(data)[1]) : double(data);
			uint64_t bits;
			uint64_t expected_bits;
			memcpy(&bits, &value, sizeof(bits));
			memcpy(&expected_bits, &c.expected, sizeof(expected_bits));
			EXPECT_EQ(bits, expected_bits);
		}
	}
}

// Strings are copied in runs between the units that need work; the runs and escapes meet in
// every order, and the same short text met again reads the same.
TEST(JSON, ReadsStringsAroundEscapes) {
	struct Case {
		const char *json;
		const char *expected;
	};
	const Case cases[] = {
		{ "\"\\nlead\"", "\nlead" },
		{ "\"trail\\n\"", "trail\n" },
		{ "\"mid\\tdle\"", "mid\tdle" },
		{ "\"é\\u00e9é\"", "ééé" },
		{ "\"😀\\\"😀\"", "😀\"😀" },
		{ "\"\x01raw\x1f\"", "\x01raw\x1f" },
		{ "\"line\nbreak\"", "line\nbreak" },
		{ "\"\"", "" },
	};
	Ref<JSON> json;
	json.instantiate();
	for (const Case &c : cases) {
		SCOPED_TRACE(c.json);
		ASSERT_EQ(json->parse(utf8(c.json)), OK);
		EXPECT_EQ(text(json->get_data()), c.expected);
	}

	// Many distinct short texts, on both sides of the length that is shared, as keys and values.
	std::string doc = "{";
	std::vector<std::string> keys;
	for (int i = 0; i < 2000; i++) {
		std::string key = std::to_string(i * 7919);
		key = key + std::string(size_t(i % 18), char('a' + i % 26));
		keys.push_back(key);
		doc += (i ? ",\"" : "\"") + key + "\":[\"" + key + "\",\"" + key + "\"]";
	}
	doc += "}";
	ASSERT_EQ(json->parse(doc.c_str()), OK);
	const Dictionary d = json->get_data();
	ASSERT_EQ(d.size(), int(keys.size()));
	const Array read_keys = d.keys();
	for (int i = 0; i < read_keys.size(); i++) {
		EXPECT_EQ(text(read_keys[i]), keys[size_t(i)]);
		const Array pair = d[read_keys[i]];
		ASSERT_EQ(pair.size(), 2);
		EXPECT_EQ(text(pair[0]), keys[size_t(i)]);
		EXPECT_EQ(text(pair[1]), keys[size_t(i)]);
	}
}

TEST(JSON, ReadErrors) {
	struct Case {
		const char *json;
		const char *message;
		int line;
	};
	const Case cases[] = {
		{ "[1 2]", "Expected ','", 0 },
		{ "{\"a\" 1}", "Expected ':'", 0 },
		{ "{1:2}", "Expected key", 0 },
		{ "{\"a\":1 \"b\":2}", "Expected '}' or ','", 0 },
		{ "tru", "Expected 'true','false' or 'null', got 'tru'.", 0 },
		{ "tru3", "Expected 'true','false' or 'null', got 'tru'.", 0 },
		{ "]", "Expected value, got ']'.", 0 },
		{ "[:]", "Expected value, got ':'.", 0 },
		{ "1 2", "Expected 'EOF'", 0 },
		{ "[", "Expected ']'", 0 },
		{ "{", "Expected '}'", 0 },
		{ "{\"a\":", "Expected '}'", 0 },
		{ "{\n\"a\":\n}", "Expected value, got '}'.", 2 },
		{ "\"abc", "Unterminated String", 0 },
		{ "\"ab\\", "Unterminated String", 0 },
		{ "\"\\u12", "Unterminated String", 0 },
		{ "\"\\u12G4\"", "Malformed hex constant in string", 0 },
		{ "\"\\uDE00\"", "Invalid UTF-16 sequence in string, unpaired trail surrogate", 0 },
		{ "\"\\uD83D\"", "Invalid UTF-16 sequence in string, unpaired lead surrogate", 0 },
		{ "\"\\uD83D\\u0041\"", "Invalid UTF-16 sequence in string, unpaired lead surrogate", 0 },
		{ "\"\\uD83Dx\"", "Invalid UTF-16 sequence in string, unpaired lead surrogate", 0 },
		{ "~", "Unexpected character.", 0 },
		{ "[\n\n~]", "Unexpected character.", 2 },
		// A raw line feed in a string counts as a line; the escape does not.
		{ "[\"a\nb\", ~]", "Unexpected character.", 1 },
		{ "[\"a\\nb\", ~]", "Unexpected character.", 0 },
		// Whatever follows the value, even a bad character, is trailing text.
		{ "1 ~", "Expected 'EOF'", 0 },
		{ "-", "Expected 'EOF'", 0 },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.json);
		Ref<JSON> json;
		json.instantiate();
		EXPECT_EQ(json->parse(c.json), ERR_PARSE_ERROR);
		EXPECT_EQ(text(json->get_error_message()), c.message);
		EXPECT_EQ(json->get_error_line(), c.line);
	}

	// Non-ASCII outside strings.
	Ref<JSON> json;
	json.instantiate();
	EXPECT_EQ(json->parse(utf8("é")), ERR_PARSE_ERROR);
	EXPECT_EQ(text(json->get_error_message()), "Unexpected character.");
}

TEST(JSON, StateAcrossParses) {
	Ref<JSON> json;
	json.instantiate();
	ASSERT_EQ(json->parse("[1]"), OK);

	// A failure keeps the earlier data...
	EXPECT_EQ(json->parse("\n["), ERR_PARSE_ERROR);
	EXPECT_EQ(json->get_error_line(), 1);
	EXPECT_TRUE(json->get_data() == Variant(array_of({ 1.0 })));

	// ...and the empty text fails without a message of its own.
	EXPECT_EQ(json->parse(""), ERR_PARSE_ERROR);
	EXPECT_EQ(text(json->get_error_message()), "Expected ']'");
	EXPECT_EQ(json->get_error_line(), 0);

	// Trailing text clears the data; a later success keeps the old message.
	EXPECT_EQ(json->parse("1 2"), ERR_PARSE_ERROR);
	EXPECT_EQ(json->get_data().get_type(), Variant::NIL);
	ASSERT_EQ(json->parse("\n\n3"), OK);
	EXPECT_EQ(json->get_error_line(), 0);
	EXPECT_EQ(text(json->get_error_message()), "Expected 'EOF'");
}

// The string type holds no NUL: the escape adds nothing (the string reports it).
TEST(JSON, NulEscapeIsDropped) {
	Ref<JSON> json;
	json.instantiate();
	ASSERT_EQ(json->parse("\"a\\u0000b\""), OK);
	EXPECT_EQ(text(json->get_data()), "ab");
}

TEST(JSON, NestingLimit) {
	const int limit = JSON::MAX_NESTING;
	const std::string ok = std::string(size_t(limit + 1), '[') + std::string(size_t(limit + 1), ']');
	Ref<JSON> json;
	json.instantiate();
	ASSERT_EQ(json->parse(ok.c_str()), OK);
	EXPECT_EQ(text(json->stringify(json->get_data())), ok);

	const std::string deep = "[" + ok + "]";
	EXPECT_EQ(json->parse(deep.c_str()), ERR_PARSE_ERROR);
	EXPECT_EQ(text(json->get_error_message()), "Nesting deeper than 1024 levels");

	// Writing cuts a deeper value short with a report.
	Array root;
	Array inner = root;
	for (int i = 0; i < limit + 1; i++) {
		Array next;
		inner.push_back(next);
		inner = next;
	}
	ReportCapture capture;
	const std::string written = text(json->stringify(root));
	EXPECT_EQ(written, std::string(size_t(limit + 1), '[') + "null" + std::string(size_t(limit + 1), ']'));
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.reports[0].message, "Nesting too deep to write as JSON.");
}

TEST(JSON, RandomDoublesReadBackExactly) {
	std::mt19937_64 rng(20261217);
	Ref<JSON> json;
	json.instantiate();
	int checked = 0;
	while (checked < 10000) {
		const uint64_t bits = rng();
		double value;
		memcpy(&value, &bits, sizeof(value));
		if (!std::isfinite(value)) {
			continue;
		}
		const String written = json->stringify(value);
		ASSERT_EQ(json->parse(written), OK) << text(written);
		const double back = json->get_data();
		uint64_t back_bits;
		memcpy(&back_bits, &back, sizeof(back_bits));
		ASSERT_EQ(back_bits, bits) << text(written);
		checked++;
	}
}

TEST(JSON, Bindings) {
	ClassDB::register_class<JSON>();
	const char *methods[] = { "stringify", "parse", "get_data", "get_error_line", "get_error_message" };
	for (const char *name : methods) {
		EXPECT_TRUE(ClassDB::has_method("JSON", name)) << name;
	}
	MethodBind *bind = ClassDB::get_method("JSON", "stringify");
	ASSERT_NE(bind, nullptr);
	EXPECT_EQ(bind->get_argument_count(), 4);
	EXPECT_EQ(bind->get_default_argument_count(), 3);

	Ref<JSON> json;
	json.instantiate();
	Dictionary d;
	d["b"] = 2;
	d["a"] = 1;
	EXPECT_EQ(text(json->call("stringify", d)), "{\"a\":1,\"b\":2}");
	EXPECT_EQ(int(json->call("parse", "[true]")), int(OK));
	EXPECT_TRUE(json->call("get_data") == Variant(array_of({ true })));
}

namespace {

std::string read_file(const std::string &p_path) {
	std::ifstream in(p_path, std::ios::binary);
	std::ostringstream out;
	out << in.rdbuf();
	return out.str();
}

std::string hex_of(const String &p_string) {
	static const char digits[] = "0123456789abcdef";
	const CharString utf8 = p_string.utf8();
	std::string out = "s";
	for (int i = 0; i < utf8.length(); i++) {
		const uint8_t b = uint8_t(utf8.get_data()[i]);
		out += digits[b >> 4];
		out += digits[b & 15];
	}
	return out;
}

// One text per tree, the same as the generator of the expected files writes: strings as UTF-8 hex,
// numbers as their double with 17 digits, keys sorted by their UTF-8 bytes.
std::string canonical(const Variant &p_value) {
	switch (p_value.get_type()) {
		case Variant::DICTIONARY: {
			const Dictionary d = p_value;
			std::vector<std::pair<std::string, Variant>> keys;
			const Array k = d.keys();
			for (int i = 0; i < k.size(); i++) {
				keys.emplace_back(String(k[i]).utf8().get_data(), k[i]);
			}
			std::sort(keys.begin(), keys.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
			std::string out = "{";
			for (const auto &key : keys) {
				out += hex_of(String(key.second)) + ":" + canonical(d[key.second]) + ",";
			}
			return out + "}";
		}
		case Variant::ARRAY: {
			const Array a = p_value;
			std::string out = "[";
			for (int i = 0; i < a.size(); i++) {
				out += (i ? "," : "") + canonical(a[i]);
			}
			return out + "]";
		}
		case Variant::STRING:
			return hex_of(p_value);
		case Variant::BOOL:
			return bool(p_value) ? "t" : "f";
		case Variant::NIL:
			return "n";
		case Variant::INT:
		case Variant::FLOAT: {
			char buf[64];
			snprintf(buf, sizeof(buf), "%.17g", double(p_value));
			return buf;
		}
		default:
			return "?";
	}
}

} // namespace

// Real documents parse to the same tree as python3's json module reads from them.
TEST(JSON, DocumentsMatchAReferenceReader) {
	const char *names[] = { "index", "policy", "synopsis", "edges" };
	for (const char *name : names) {
		const std::string base = std::string(OZMAR_TEST_DATA "/io/json/") + name;
		const std::string source = read_file(base + ".json");
		ASSERT_FALSE(source.empty()) << name;
		Ref<JSON> json;
		json.instantiate();
		ASSERT_EQ(json->parse(String::from_utf8(source.c_str())), OK) << name << ": " << text(json->get_error_message());
		EXPECT_EQ(canonical(json->get_data()), read_file(base + ".canon")) << name;
	}
}
