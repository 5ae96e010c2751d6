#include "core/variant/variant_parser.h"

#include "core/io/file_access_memory.h"
#include "core/math/color.h"
#include "core/math/vector2.h"
#include "core/string/string_name.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"

#include "test_utils.h"
#include "text_probe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

std::string str(const String &p_text) {
	return p_text.utf8().get_data();
}

VariantParser::StreamString stream_of(const char *p_utf8) {
	VariantParser::StreamString s;
	s.text = String::from_utf8(p_utf8);
	return s;
}

// A byte source that behaves like a file: 0 and the end flag once a read runs past the end.
struct ByteStream : public VariantParser::Stream {
	std::string bytes;
	size_t position = 0;
	bool eof = false;

	explicit ByteStream(std::string p_bytes)
		: bytes(std::move(p_bytes)) {}

	char32_t read_char() override {
		if (position >= bytes.size()) {
			eof = true;
			return 0;
		}
		return uint8_t(bytes[position++]);
	}
	bool is_utf8() const override { return true; }
	bool is_at_end() const override { return eof; }
};

std::string written(const Variant &p_value) {
	String out;
	VariantWriter::write_variant_to_string(p_value, out);
	return str(out);
}

// Every token of the stream until the end or a failure, as "kind(value)" words.
std::string describe_tokens(VariantParser::Stream &p_stream) {
	std::string out;
	int line = 1;
	String err;
	for (int i = 0; i < 32; i++) {
		VariantParser::Token token;
		if (VariantParser::get_token(&p_stream, token, line, err) != OK) {
			EXPECT_EQ(token.kind, VariantParser::TOKEN_ERROR);
			return out + "failed: " + str(err);
		}
		out += VariantParser::token_names[token.kind];
		if (token.value.get_type() != Variant::NIL) {
			out += "(" + written(token.value) + ")";
		}
		if (token.kind == VariantParser::TOKEN_EOF) {
			return out;
		}
		out += " ";
	}
	return out + "...";
}

std::string describe_tokens(const char *p_utf8) {
	VariantParser::StreamString s = stream_of(p_utf8);
	return describe_tokens(s);
}

struct Parsed {
	Error error;
	Variant value;
	std::string message;
};

Parsed parse_text(const char *p_utf8, bool p_allow_objects = false) {
	VariantParser::StreamString s = stream_of(p_utf8);
	Parsed p;
	String err;
	int line = 1;
	p.error = VariantParser::parse(&s, p.value, err, line, p_allow_objects);
	p.message = str(err);
	return p;
}

} // namespace

TEST(VariantParser, Hello) {
	VariantParser::StreamString s = stream_of("[1, 2.5, \"three\", Vector2(1, 2)]");
	Variant v;
	String err;
	int line = 1;
	ASSERT_EQ(VariantParser::parse(&s, v, err, line), OK);
	const Array a = v;
	ASSERT_EQ(a.size(), 4);
	EXPECT_EQ(a[0], Variant(1));
	EXPECT_EQ(a[1], Variant(2.5));
	EXPECT_EQ(a[2], Variant("three"));
	EXPECT_EQ(a[3], Variant(Vector2(1, 2)));
}

// ---------------------------------------------------------------------------------------------
// Tokenizer.

struct TokenCase {
	const char *text;
	const char *tokens;
};

class VariantParserTokens : public testing::TestWithParam<TokenCase> {};

TEST_P(VariantParserTokens, ReadsTokens) {
	EXPECT_EQ(describe_tokens(GetParam().text), GetParam().tokens) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Table, VariantParserTokens, testing::Values(TokenCase{ "{}[]():,.=", "'{' '}' '[' ']' '(' ')' ':' ',' '.' '=' EOF" }, TokenCase{ "", "EOF" }, TokenCase{ " \t\r\n\v ", "EOF" },
															 // Numbers: only a lower-case e starts an exponent, and a sign only before its digits.
															 TokenCase{ "5 -12 5.0 5e0", "number(5) number(-12) number(5.0) number(5.0) EOF" }, TokenCase{ "-", "number(0) EOF" }, TokenCase{ "-inf", "number(0) identifier(\"inf\") EOF" }, TokenCase{ "-.5", "number(-0.5) EOF" }, TokenCase{ ".5", "'.' number(5) EOF" }, TokenCase{ "1.", "number(1.0) EOF" }, TokenCase{ "1.5.3", "number(1.5) '.' number(3) EOF" }, TokenCase{ "1e", "number(1.0) EOF" }, TokenCase{ "1e+-5", "number(1.0) number(-5) EOF" }, TokenCase{ "2.5e-3,", "number(0.0025) ',' EOF" }, TokenCase{ "1E5", "number(1) identifier(\"E5\") EOF" }, TokenCase{ "0x1F", "number(0) identifier(\"x1F\") EOF" }, TokenCase{ "9223372036854775807", "number(9223372036854775807) EOF" },
															 // Identifiers, names, colours and comments.
															 TokenCase{ "true _a1(", "identifier(\"true\") identifier(\"_a1\") '(' EOF" }, TokenCase{ "&\"a\" @\"b\"", "string_name(&\"a\") string_name(&\"b\") EOF" }, TokenCase{ "#ff0000 #0f08,", "color(Color(1, 0, 0, 1)) color(Color(0, 1, 0, 0.53333336)) ',' EOF" }, TokenCase{ "#ff0000", "EOF" }, TokenCase{ "1 ; comment ] [\n2", "number(1) number(2) EOF" }, TokenCase{ "; comment to the end", "EOF" },
															 // Strings: escapes, surrogate pairs and raw control characters.
															 TokenCase{ "\"a\\\"b\\\\c\"", "string(\"a\\\"b\\\\c\") EOF" }, TokenCase{ "\"\\b\\t\\n\\f\\r\"", "string(\"\b\t\n\f\r\") EOF" }, TokenCase{ "\"\\a\\'\\?\\v\"", "string(\"\a'?\v\") EOF" }, TokenCase{ "\"\\u00e9\\U01F600\"", "string(\"é😀\") EOF" }, TokenCase{ "\"\\u0000\"", "string(\"\") EOF" }, TokenCase{ "\"\\uD83D\\uDE00\"", "string(\"😀\") EOF" }, TokenCase{ "\"é\tx\"", "string(\"é\tx\") EOF" }));

TEST(VariantParser, LongIdentifierIsWhole) {
	const std::string id(100, 'x');
	EXPECT_EQ(describe_tokens(id.c_str()), "identifier(\"" + id + "\") EOF");
	const std::string number = "1." + std::string(80, '0') + "5";
	EXPECT_EQ(describe_tokens(number.c_str()), "number(1.0) EOF");
}

TEST(VariantParser, StreamEndIsSticky) {
	VariantParser::StreamString s = stream_of("]");
	int line = 1;
	String err;
	VariantParser::Token token;
	ASSERT_EQ(VariantParser::get_token(&s, token, line, err), OK);
	EXPECT_EQ(token.kind, VariantParser::TOKEN_BRACKET_CLOSE);
	for (int i = 0; i < 3; i++) {
		ASSERT_EQ(VariantParser::get_token(&s, token, line, err), OK);
		EXPECT_EQ(token.kind, VariantParser::TOKEN_EOF);
	}
}

TEST(VariantParser, CountsLineFeedsOnly) {
	VariantParser::StreamString s = stream_of("\"a\nb\" ; comment\n\r\r\n x");
	int line = 1;
	String err;
	VariantParser::Token token;
	ASSERT_EQ(VariantParser::get_token(&s, token, line, err), OK);
	EXPECT_EQ(line, 2);
	ASSERT_EQ(VariantParser::get_token(&s, token, line, err), OK);
	EXPECT_EQ(token.kind, VariantParser::TOKEN_IDENTIFIER);
	EXPECT_EQ(line, 4);
}

namespace {

// The same text a character at a time, without the in-memory scanning of StreamString.
struct CharStream : public VariantParser::Stream {
	String text;
	int position = 0;

	char32_t read_char() override {
		if (position >= text.length()) {
			position = text.length() + 1;
			return 0;
		}
		return text[position++];
	}
	bool is_utf8() const override { return false; }
	bool is_at_end() const override { return position > text.length(); }
};

} // namespace

// Runs of characters taken in place must end where the character-at-a-time reading ends: at the
// end of the text, at the inline limit of a token's text, at escapes and surrogates.
TEST(VariantParser, InMemoryRunsReadLikeSingleCharacters) {
	const std::string long_id = "_a" + std::string(70, 'x') + "9(";
	const std::string long_number = "-" + std::string(70, '7') + "." + std::string(70, '1') + "e+5,";
	const std::string long_string = "\"" + std::string(70, 's') + "\\n" + std::string(70, 't') + "\"";
	// Short strings read again are shared: repeats, texts of one slot ("a" and "?"), the length limit.
	const std::string repeats = "[\"id\", \"id\", \"di\", \"id\", \"\", \"\", \"a\", \"?\", \"a\", \"?\", \"" + std::string(16, 'k') + "\", \"" + std::string(16, 'k') + "\", \"" + std::string(17, 'k') + "\", \"" + std::string(17, 'k') + "\", &\"id\", \"id\"]";
	const std::string texts[] = { repeats, "abc", "123", "1.5", "  \n ", "\"abc", "\"a\\", "\"a\nb\nc\" \n x", "\"a\\nb\\\"c\"d", "\"\\uD83D\\uDE00z\"", "\"\\uD83Dz\"", "\"z\\uDE00\"", "&\"n\"x", "[1,2.5e3,\"s\"]", "{\"k\": -3}\n", long_id, long_number, long_string };
	for (const std::string &text : texts) {
		VariantParser::StreamString fast = stream_of(text.c_str());
		CharStream slow;
		slow.text = fast.text;
		std::string fast_tokens;
		std::string slow_tokens;
		int fast_line = 1;
		int slow_line = 1;
		String err;
		VariantParser::Token token;
		for (int i = 0; i < 40; i++) {
			const Error fast_err = VariantParser::get_token(&fast, token, fast_line, err);
			fast_tokens += std::string(VariantParser::token_names[token.kind]) + (token.value.get_type() == Variant::NIL ? "" : written(token.value)) + str(err) + " ";
			const Error slow_err = VariantParser::get_token(&slow, token, slow_line, err);
			slow_tokens += std::string(VariantParser::token_names[token.kind]) + (token.value.get_type() == Variant::NIL ? "" : written(token.value)) + str(err) + " ";
			EXPECT_EQ(fast_err, slow_err) << text;
			EXPECT_EQ(fast.position, slow.position) << text;
			EXPECT_EQ(fast.saved_char, slow.saved_char) << text;
			EXPECT_EQ(fast.is_at_end(), slow.is_at_end()) << text;
			if (fast_err != OK || token.kind == VariantParser::TOKEN_EOF) {
				break;
			}
		}
		EXPECT_EQ(fast_tokens, slow_tokens) << text;
		EXPECT_EQ(fast_line, slow_line) << text;
	}
}

TEST(VariantParser, Utf8StreamsDecodeStrings) {
	// Raw UTF-8 decodes to its characters; escapes stand for whole characters, whatever raw
	// bytes surround them.
	ByteStream raw("\"\xc3\xa9\" [\xc3\xa9 x ] ");
	EXPECT_EQ(describe_tokens(raw), "string(\"é\") '[' failed: Unexpected character.");

	ByteStream escaped("\"\\u00e9\xc3\xa9\\u4e2d\\U01F600\\uD83D\\uDE00\\a\xe4\xb8\xad\\\"\"");
	VariantParser::Token token;
	int line = 1;
	String err;
	ASSERT_EQ(VariantParser::get_token(&escaped, token, line, err), OK);
	EXPECT_EQ(token.kind, VariantParser::TOKEN_STRING);
	EXPECT_EQ(str(token.value), "éé中😀😀\a中\"");

	// A NUL byte ends the token stream even with text after it.
	ByteStream nul(std::string("1 \0 2", 5));
	EXPECT_EQ(describe_tokens(nul), "number(1) EOF");
}

struct TokenErrorCase {
	const char *text;
	const char *message;
};

class VariantParserTokenErrors : public testing::TestWithParam<TokenErrorCase> {};

TEST_P(VariantParserTokenErrors, FailsWithMessage) {
	VariantParser::StreamString s = stream_of(GetParam().text);
	VariantParser::Token token;
	int line = 1;
	String err;
	EXPECT_EQ(VariantParser::get_token(&s, token, line, err), ERR_PARSE_ERROR);
	EXPECT_EQ(token.kind, VariantParser::TOKEN_ERROR);
	EXPECT_EQ(str(err), GetParam().message) << GetParam().text;
	EXPECT_EQ(s.saved_char, 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, VariantParserTokenErrors, testing::Values(TokenErrorCase{ "&a", "Expected '\"' after '&'" }, TokenErrorCase{ "@a", "Expected '\"' after '&'" }, TokenErrorCase{ "\"abc", "Unterminated String" }, TokenErrorCase{ "\"abc\\", "Unterminated String" }, TokenErrorCase{ "\"\\u12", "Unterminated String" }, TokenErrorCase{ "\"\\u12g4\"", "Malformed hex constant in string" }, TokenErrorCase{ "\"\\uD83D\"", "Invalid UTF-16 sequence in string, unpaired lead surrogate" }, TokenErrorCase{ "\"\\uD83Dx\"", "Invalid UTF-16 sequence in string, unpaired lead surrogate" }, TokenErrorCase{ "\"\\uD83D\\n\"", "Invalid UTF-16 sequence in string, unpaired lead surrogate" }, TokenErrorCase{ "\"\\uD83D\\u0041\"", "Invalid UTF-16 sequence in string, unpaired lead surrogate" }, TokenErrorCase{ "\"\\uD83D\\uD83D\"", "Invalid UTF-16 sequence in string, unpaired lead surrogate" }, TokenErrorCase{ "\"\\uDE00\"", "Invalid UTF-16 sequence in string, unpaired trail surrogate" }, TokenErrorCase{ "^\"a\"", "Unexpected character." }, TokenErrorCase{ "+1", "Unexpected character." }, TokenErrorCase{ "'a'", "Unexpected character." }, TokenErrorCase{ "~", "Unexpected character." }, TokenErrorCase{ "é", "Unexpected character." }));

// ---------------------------------------------------------------------------------------------
// Values.

struct ValueCase {
	const char *text;
	Variant::Type type;
	const char *value; // As the writer puts it.
};

class VariantParserValues : public testing::TestWithParam<ValueCase> {};

TEST_P(VariantParserValues, ParsesValue) {
	const Parsed p = parse_text(GetParam().text);
	ASSERT_EQ(p.error, OK) << GetParam().text << ": " << p.message;
	EXPECT_EQ(p.value.get_type(), GetParam().type) << GetParam().text;
	EXPECT_EQ(written(p.value), GetParam().value) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Literals, VariantParserValues, testing::Values(ValueCase{ "5", Variant::INT, "5" }, ValueCase{ "5.0", Variant::FLOAT, "5.0" }, ValueCase{ "5e0", Variant::FLOAT, "5.0" }, ValueCase{ "true", Variant::BOOL, "true" }, ValueCase{ "false", Variant::BOOL, "false" }, ValueCase{ "null", Variant::NIL, "null" }, ValueCase{ "nil", Variant::NIL, "null" }, ValueCase{ "inf", Variant::FLOAT, "inf" }, ValueCase{ "inf_neg", Variant::FLOAT, "inf_neg" }, ValueCase{ "nan", Variant::FLOAT, "nan" }, ValueCase{ "\"s\" trailing text", Variant::STRING, "\"s\"" }, ValueCase{ "&\"n\"", Variant::STRING_NAME, "&\"n\"" }, ValueCase{ "#ff000080 ", Variant::COLOR, "Color(1, 0, 0, 0.5019608)" }));

INSTANTIATE_TEST_SUITE_P(Constructors, VariantParserValues, testing::Values(ValueCase{ "Vector2(1, 2)", Variant::VECTOR2, "Vector2(1, 2)" }, ValueCase{ "Vector2(inf, nan)", Variant::VECTOR2, "Vector2(inf, nan)" }, ValueCase{ "Vector2(1e40, inf_neg)", Variant::VECTOR2, "Vector2(inf, inf_neg)" }, ValueCase{ "Vector2i(1.9, -1.9)", Variant::VECTOR2I, "Vector2i(1, -1)" }, ValueCase{ "Vector2i(inf, nan)", Variant::VECTOR2I, "Vector2i(2147483647, 0)" }, ValueCase{ "Vector2i(inf_neg, 4294967297)", Variant::VECTOR2I, "Vector2i(-2147483648, 1)" }, ValueCase{ "Rect2(1, 2, 3, 4)", Variant::RECT2, "Rect2(1, 2, 3, 4)" }, ValueCase{ "Rect2i(1, 2, 3, 4)", Variant::RECT2I, "Rect2i(1, 2, 3, 4)" }, ValueCase{ "Vector3(1, 2, 3)", Variant::VECTOR3, "Vector3(1, 2, 3)" }, ValueCase{ "Vector3i(1, 2, 3)", Variant::VECTOR3I, "Vector3i(1, 2, 3)" }, ValueCase{ "Transform2D(1, 2, 3, 4, 5, 6)", Variant::TRANSFORM2D, "Transform2D(1, 2, 3, 4, 5, 6)" }, ValueCase{ "Matrix32(1, 2, 3, 4, 5, 6)", Variant::TRANSFORM2D, "Transform2D(1, 2, 3, 4, 5, 6)" }, ValueCase{ "Plane(1, 2, 3, 4)", Variant::PLANE, "Plane(1, 2, 3, 4)" }, ValueCase{ "Quaternion(1, 2, 3, 4)", Variant::QUATERNION, "Quaternion(1, 2, 3, 4)" }, ValueCase{ "Quat(1, 2, 3, 4)", Variant::QUATERNION, "Quaternion(1, 2, 3, 4)" }, ValueCase{ "AABB(1, 2, 3, 4, 5, 6)", Variant::AABB, "AABB(1, 2, 3, 4, 5, 6)" }, ValueCase{ "Rect3(1, 2, 3, 4, 5, 6)", Variant::AABB, "AABB(1, 2, 3, 4, 5, 6)" }, ValueCase{ "Basis(1, 2, 3, 4, 5, 6, 7, 8, 9)", Variant::BASIS, "Basis(1, 2, 3, 4, 5, 6, 7, 8, 9)" }, ValueCase{ "Matrix3(1, 2, 3, 4, 5, 6, 7, 8, 9)", Variant::BASIS, "Basis(1, 2, 3, 4, 5, 6, 7, 8, 9)" }, ValueCase{ "Transform(1, 0, 0, 0, 1, 0, 0, 0, 1, 5, 6, 7)", Variant::TRANSFORM3D, "Transform3D(1, 0, 0, 0, 1, 0, 0, 0, 1, 5, 6, 7)" }, ValueCase{ "Transform3D(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12)", Variant::TRANSFORM3D, "Transform3D(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12)" }, ValueCase{ "Color(1, 0.5, 0, 1)", Variant::COLOR, "Color(1, 0.5, 0, 1)" }, ValueCase{ "NodePath(\"a/b:c\")", Variant::NODE_PATH, "NodePath(\"a/b:c\")" }, ValueCase{ "RID(7)", Variant::INT, "7" }, ValueCase{ "RID(7.5)", Variant::FLOAT, "7.5" }));

INSTANTIATE_TEST_SUITE_P(PackedArrays, VariantParserValues, testing::Values(ValueCase{ "PackedByteArray(256, -1, 2.9)", Variant::PACKED_BYTE_ARRAY, "PackedByteArray(0, 255, 2)" }, ValueCase{ "PackedByteArray()", Variant::PACKED_BYTE_ARRAY, "PackedByteArray()" }, ValueCase{ "PoolByteArray(1)", Variant::PACKED_BYTE_ARRAY, "PackedByteArray(1)" }, ValueCase{ "ByteArray(1)", Variant::PACKED_BYTE_ARRAY, "PackedByteArray(1)" }, ValueCase{ "PackedInt32Array(1, -2, 4294967297)", Variant::PACKED_INT32_ARRAY, "PackedInt32Array(1, -2, 1)" }, ValueCase{ "PackedIntArray(1)", Variant::PACKED_INT32_ARRAY, "PackedInt32Array(1)" }, ValueCase{ "PoolIntArray(1)", Variant::PACKED_INT32_ARRAY, "PackedInt32Array(1)" }, ValueCase{ "IntArray(1)", Variant::PACKED_INT32_ARRAY, "PackedInt32Array(1)" }, ValueCase{ "PackedInt64Array(9007199254740993, -1, nan)", Variant::PACKED_INT64_ARRAY, "PackedInt64Array(9007199254740993, -1, 0)" }, ValueCase{ "PackedFloat32Array(0.1, 1e40)", Variant::PACKED_FLOAT32_ARRAY, "PackedFloat32Array(0.1, inf)" }, ValueCase{ "PackedRealArray(1)", Variant::PACKED_FLOAT32_ARRAY, "PackedFloat32Array(1)" }, ValueCase{ "PoolRealArray(1)", Variant::PACKED_FLOAT32_ARRAY, "PackedFloat32Array(1)" }, ValueCase{ "FloatArray(1)", Variant::PACKED_FLOAT32_ARRAY, "PackedFloat32Array(1)" }, ValueCase{ "PackedFloat64Array(0.1, 1e300)", Variant::PACKED_FLOAT64_ARRAY, "PackedFloat64Array(0.1, 1e+300)" }, ValueCase{ "PackedStringArray(\"a\",)", Variant::PACKED_STRING_ARRAY, "PackedStringArray(\"a\")" }, ValueCase{ "PackedStringArray()", Variant::PACKED_STRING_ARRAY, "PackedStringArray()" }, ValueCase{ "PoolStringArray(\"a\", \"b\")", Variant::PACKED_STRING_ARRAY, "PackedStringArray(\"a\", \"b\")" }, ValueCase{ "StringArray(\"a\")", Variant::PACKED_STRING_ARRAY, "PackedStringArray(\"a\")" }, ValueCase{ "PackedVector2Array(1, 2, 3)", Variant::PACKED_VECTOR2_ARRAY, "PackedVector2Array(1, 2)" }, ValueCase{ "PoolVector2Array()", Variant::PACKED_VECTOR2_ARRAY, "PackedVector2Array()" }, ValueCase{ "Vector2Array(1, 2)", Variant::PACKED_VECTOR2_ARRAY, "PackedVector2Array(1, 2)" }, ValueCase{ "PackedVector3Array(1, 2, 3, 4, 5)", Variant::PACKED_VECTOR3_ARRAY, "PackedVector3Array(1, 2, 3)" }, ValueCase{ "PoolVector3Array()", Variant::PACKED_VECTOR3_ARRAY, "PackedVector3Array()" }, ValueCase{ "Vector3Array(1, 2, 3)", Variant::PACKED_VECTOR3_ARRAY, "PackedVector3Array(1, 2, 3)" }, ValueCase{ "PackedColorArray(1, 0, 0, 1, 0.5)", Variant::PACKED_COLOR_ARRAY, "PackedColorArray(1, 0, 0, 1)" }, ValueCase{ "PoolColorArray()", Variant::PACKED_COLOR_ARRAY, "PackedColorArray()" }, ValueCase{ "ColorArray(0, 0, 0, 0)", Variant::PACKED_COLOR_ARRAY, "PackedColorArray(0, 0, 0, 0)" }));

INSTANTIATE_TEST_SUITE_P(Containers, VariantParserValues, testing::Values(ValueCase{ "[]", Variant::ARRAY, "[]" }, ValueCase{ "[1, 2,]", Variant::ARRAY, "[1, 2]" }, ValueCase{ "[ [1], {}, \"x\" ]", Variant::ARRAY, "[[1], {}, \"x\"]" }, ValueCase{ "{}", Variant::DICTIONARY, "{}" }, ValueCase{ "{1: 2,}", Variant::DICTIONARY, "{\n1: 2\n}" }, ValueCase{ "{[1]: {2: 3}, \"k\": Vector2(1, 2)}", Variant::DICTIONARY, "{\n\"k\": Vector2(1, 2),\n[1]: {\n2: 3\n}\n}" }));

TEST(VariantParser, NegativeZeroIsAFloat) {
	const Parsed p = parse_text("-0.0");
	ASSERT_EQ(p.error, OK);
	ASSERT_EQ(p.value.get_type(), Variant::FLOAT);
	EXPECT_TRUE(std::signbit(double(p.value)));
}

TEST(VariantParser, DictionaryKeepsFirstPositionAndLastValue) {
	const Parsed p = parse_text("{\"b\": 1, \"a\": 2, \"b\": 3}");
	ASSERT_EQ(p.error, OK);
	const Dictionary d = p.value;
	const Array keys = d.keys();
	ASSERT_EQ(keys.size(), 2);
	EXPECT_EQ(keys[0], Variant("b"));
	EXPECT_EQ(keys[1], Variant("a"));
	EXPECT_EQ(d[Variant("b")], Variant(3));
}

TEST(VariantParser, ValueUntouchedOnFailure) {
	VariantParser::StreamString s = stream_of("[1, 2 3]");
	Variant v = "kept";
	String err;
	int line = 1;
	EXPECT_EQ(VariantParser::parse(&s, v, err, line), ERR_PARSE_ERROR);
	EXPECT_EQ(v, Variant("kept"));
}

struct ErrorCase {
	const char *text;
	Error error;
	const char *message;
};

class VariantParserErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(VariantParserErrors, FailsWithMessage) {
	const Parsed p = parse_text(GetParam().text);
	EXPECT_EQ(p.error, GetParam().error) << GetParam().text;
	EXPECT_EQ(p.message, GetParam().message) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Values, VariantParserErrors, testing::Values(ErrorCase{ "", ERR_FILE_EOF, "" }, ErrorCase{ "  ; only a comment\n", ERR_FILE_EOF, "" }, ErrorCase{ "}", ERR_PARSE_ERROR, "Expected value, got '}'." }, ErrorCase{ ":", ERR_PARSE_ERROR, "Expected value, got ':'." }, ErrorCase{ "\"open", ERR_PARSE_ERROR, "Unterminated String" }, ErrorCase{ "Foo", ERR_PARSE_ERROR, "Unexpected identifier: 'Foo'." }, ErrorCase{ "Array", ERR_PARSE_ERROR, "Unexpected identifier: 'Array'." }, ErrorCase{ "Dictionary", ERR_PARSE_ERROR, "Unexpected identifier: 'Dictionary'." }, ErrorCase{ "String", ERR_PARSE_ERROR, "Unexpected identifier: 'String'." }, ErrorCase{ "StringName", ERR_PARSE_ERROR, "Unexpected identifier: 'StringName'." }, ErrorCase{ "Callable", ERR_PARSE_ERROR, "Unexpected identifier: 'Callable'." }, ErrorCase{ "Signal", ERR_PARSE_ERROR, "Unexpected identifier: 'Signal'." }, ErrorCase{ "True", ERR_PARSE_ERROR, "Unexpected identifier: 'True'." }));

INSTANTIATE_TEST_SUITE_P(Constructors, VariantParserErrors, testing::Values(ErrorCase{ "Vector2(1)", ERR_PARSE_ERROR, "Expected 2 arguments for constructor" }, ErrorCase{ "Vector2()", ERR_PARSE_ERROR, "Expected 2 arguments for constructor" }, ErrorCase{ "Vector2i(1, 2, 3)", ERR_PARSE_ERROR, "Expected 2 arguments for constructor" }, ErrorCase{ "Vector3(1, 2)", ERR_PARSE_ERROR, "Expected 3 arguments for constructor" }, ErrorCase{ "Vector3i(1)", ERR_PARSE_ERROR, "Expected 3 arguments for constructor" }, ErrorCase{ "Rect2(1)", ERR_PARSE_ERROR, "Expected 4 arguments for constructor" }, ErrorCase{ "Rect2i(1)", ERR_PARSE_ERROR, "Expected 4 arguments for constructor" }, ErrorCase{ "Transform2D(1)", ERR_PARSE_ERROR, "Expected 6 arguments for constructor" }, ErrorCase{ "Plane(1)", ERR_PARSE_ERROR, "Expected 4 arguments for constructor" }, ErrorCase{ "Quaternion(1)", ERR_PARSE_ERROR, "Expected 4 arguments for constructor" }, ErrorCase{ "AABB(1)", ERR_PARSE_ERROR, "Expected 6 arguments for constructor" }, ErrorCase{ "Basis(1)", ERR_PARSE_ERROR, "Expected 9 arguments for constructor" }, ErrorCase{ "Transform3D(1)", ERR_PARSE_ERROR, "Expected 12 arguments for constructor" }, ErrorCase{ "Color(1)", ERR_PARSE_ERROR, "Expected 4 arguments for constructor" }, ErrorCase{ "Vector2(1, 2,)", ERR_PARSE_ERROR, "Expected float in constructor" }, ErrorCase{ "Vector2(a, 2)", ERR_PARSE_ERROR, "Expected float in constructor" }, ErrorCase{ "Vector2i(\"1\", 2)", ERR_PARSE_ERROR, "Expected float in constructor" }, ErrorCase{ "Vector2(+1, 2)", ERR_PARSE_ERROR, "Expected float in constructor" }, ErrorCase{ "Vector2 1", ERR_PARSE_ERROR, "Expected '(' in constructor" }, ErrorCase{ "Vector2(1 2)", ERR_PARSE_ERROR, "Expected ',' or ')' in constructor" }, ErrorCase{ "Vector2(1, 2", ERR_PARSE_ERROR, "Expected ',' or ')' in constructor" }, ErrorCase{ "PackedInt64Array(1,)", ERR_PARSE_ERROR, "Expected float in constructor" }, ErrorCase{ "NodePath \"a\"", ERR_PARSE_ERROR, "Expected '('" }, ErrorCase{ "NodePath(&\"a\")", ERR_PARSE_ERROR, "Expected string as argument for NodePath()" }, ErrorCase{ "NodePath(\"a\"", ERR_PARSE_ERROR, "Expected ')'" }, ErrorCase{ "RID 1", ERR_PARSE_ERROR, "Expected '('" }, ErrorCase{ "RID(\"a\")", ERR_PARSE_ERROR, "Expected number as argument" }, ErrorCase{ "RID(1", ERR_PARSE_ERROR, "Expected ')'" }, ErrorCase{ "PackedStringArray \"a\"", ERR_PARSE_ERROR, "Expected '('" }, ErrorCase{ "PackedStringArray(1)", ERR_PARSE_ERROR, "Expected string" }, ErrorCase{ "PackedStringArray(&\"a\")", ERR_PARSE_ERROR, "Expected string" }, ErrorCase{ "PackedStringArray(\"a\" \"b\")", ERR_PARSE_ERROR, "Expected ',' or ')'" }));

INSTANTIATE_TEST_SUITE_P(Containers, VariantParserErrors, testing::Values(ErrorCase{ "[,]", ERR_PARSE_ERROR, "Expected value, got ','." }, ErrorCase{ "[1 2]", ERR_PARSE_ERROR, "Expected ','" }, ErrorCase{ "[1", ERR_FILE_CORRUPT, "Unexpected End of File while parsing array" }, ErrorCase{ "[1,", ERR_PARSE_ERROR, "Expected value, got EOF." }, ErrorCase{ "[", ERR_PARSE_ERROR, "Expected value, got EOF." }, ErrorCase{ "[\"a", ERR_PARSE_ERROR, "Unterminated String" }, ErrorCase{ "[1, ^]", ERR_PARSE_ERROR, "Unexpected character." }, ErrorCase{ "{\"a\": 1", ERR_FILE_CORRUPT, "Unexpected End of File while parsing dictionary" }, ErrorCase{ "{\"a\":", ERR_PARSE_ERROR, "Expected value, got EOF." }, ErrorCase{ "{1 2}", ERR_PARSE_ERROR, "Expected ':'" }, ErrorCase{ "{1 ^}", ERR_PARSE_ERROR, "Unexpected character." }, ErrorCase{ "{1: 2 3: 4}", ERR_PARSE_ERROR, "Expected '}' or ','" }, ErrorCase{ "{,}", ERR_PARSE_ERROR, "Expected value, got ','." }));

INSTANTIATE_TEST_SUITE_P(ObjectsRefused, VariantParserErrors, testing::Values(ErrorCase{ "Object(RefCounted,)", ERR_PARSE_ERROR, "Can't use Object() here: objects and resources are not allowed in this text" }, ErrorCase{ "[Resource(\"res://a.tres\")]", ERR_PARSE_ERROR, "Can't use Resource() here: objects and resources are not allowed in this text" }, ErrorCase{ "ExtResource(\"1\")", ERR_PARSE_ERROR, "Can't use ExtResource() here: objects and resources are not allowed in this text" }, ErrorCase{ "SubResource(\"1\")", ERR_PARSE_ERROR, "Can't use SubResource() here: objects and resources are not allowed in this text" }));

// ---------------------------------------------------------------------------------------------
// Nesting.

TEST(VariantParser, DeepNestingRefused) {
	const int limit = VariantParser::MAX_NESTING_DEPTH;
	const std::string deepest = std::string(limit, '[') + std::string(limit, ']');
	const Parsed ok = parse_text(deepest.c_str());
	EXPECT_EQ(ok.error, OK) << ok.message;

	const char *expected = "Max recursion reached: values nested deeper than 1024 levels";
	const std::string arrays = std::string(limit + 1, '[') + std::string(limit + 1, ']');
	const Parsed too_deep = parse_text(arrays.c_str());
	EXPECT_EQ(too_deep.error, ERR_PARSE_ERROR);
	EXPECT_EQ(too_deep.message, expected);

	std::string dicts;
	for (int i = 0; i <= limit; i++) {
		dicts += "{1:";
	}
	const Parsed dict_too_deep = parse_text(dicts.c_str());
	EXPECT_EQ(dict_too_deep.error, ERR_PARSE_ERROR);
	EXPECT_EQ(dict_too_deep.message, expected);

	// Unbalanced input far beyond the limit stops at the limit instead of exhausting the stack.
	const std::string flood(200000, '[');
	EXPECT_EQ(parse_text(flood.c_str()).message, expected);
}

// ---------------------------------------------------------------------------------------------
// Tags and assignments.

namespace {

std::string describe_tag(const VariantParser::Tag &p_tag) {
	std::string out = "[" + str(p_tag.name);
	for (const auto &E : p_tag.fields) {
		out += " " + str(E.key) + "=" + written(E.value);
	}
	return out + "]";
}

// Every entry until the end of the stream or a failure; r_line ends at the reader's count.
std::string describe_entries(const char *p_utf8, bool p_simple, int &r_line) {
	VariantParser::StreamString s = stream_of(p_utf8);
	std::string out;
	r_line = 1;
	for (int i = 0; i < 16; i++) {
		VariantParser::Tag tag;
		String key;
		Variant value;
		String err;
		const Error e = VariantParser::parse_tag_or_assign(&s, r_line, err, tag, key, value, nullptr, p_simple);
		if (e == ERR_FILE_EOF) {
			return out + "EOF";
		}
		if (e != OK) {
			return out + "failed " + std::to_string(int(e)) + ": " + str(err);
		}
		out += key.is_empty() && !tag.name.is_empty() ? describe_tag(tag) : str(key) + "=" + written(value);
		out += " ";
	}
	return out + "...";
}

} // namespace

struct EntryCase {
	const char *text;
	bool simple;
	const char *entries;
	int lines;
};

class VariantParserEntries : public testing::TestWithParam<EntryCase> {};

TEST_P(VariantParserEntries, ReadsEntries) {
	int line = 0;
	EXPECT_EQ(describe_entries(GetParam().text, GetParam().simple, line), GetParam().entries) << GetParam().text;
	EXPECT_EQ(line, GetParam().lines) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Simple, VariantParserEntries, testing::Values(EntryCase{ "", true, "EOF", 1 }, EntryCase{ "; comment\n\n  ; another\n\n", true, "EOF", 5 }, EntryCase{ "; comment running to the end", true, "EOF", 1 }, EntryCase{ "[ my section ]\nkey = 1\n", true, "[my section] key=1 EOF", 3 }, EntryCase{ "[a=b.c]", true, "[a=b.c] EOF", 1 }, EntryCase{ "a b = 1", true, "ab=1 EOF", 1 }, EntryCase{ "\"my key\" = 5", true, "my key=5 EOF", 1 }, EntryCase{ "k[0] = [1]", true, "k[0]=[1] EOF", 1 }, EntryCase{ "= 1", true, "=1 EOF", 1 }, EntryCase{ "k = 1 ; comment\nj = \"a\nb\"\n", true, "k=1 j=\"a\nb\" EOF", 4 }, EntryCase{ "[s]\nv = Vector2(1, 2)\nd = {\n1: 2\n}\n", true, "[s] v=Vector2(1, 2) d={\n1: 2\n} EOF", 6 }, EntryCase{ "[unterminated", true, "failed 43: Unexpected EOF while parsing simple tag", 1 }, EntryCase{ "k =", true, "failed 43: Expected value, got EOF.", 1 }, EntryCase{ "k = [1", true, "failed 16: Unexpected End of File while parsing array", 1 }, EntryCase{ "\"open = 1", true, "failed 43: Unterminated String", 1 }, EntryCase{ "k = \"open", true, "failed 43: Unterminated String", 1 }, EntryCase{ "ab\"c d\"e = 1", true, "abc de=1 EOF", 1 }));

INSTANTIATE_TEST_SUITE_P(Full, VariantParserEntries, testing::Values(EntryCase{ "[item k=\"s\" n=2]", false, "[item k=\"s\" n=2] EOF", 1 }, EntryCase{ "[section steps=2 format=3 steps=4]", false, "[section steps=4 format=3] EOF", 1 }, EntryCase{ "[a.b:c]", false, "[a.b:c] EOF", 1 }, EntryCase{ "[someprop.Android]\nx = 1", false, "[someprop.Android] x=1 EOF", 2 }, EntryCase{ "[1]", false, "failed 43: Expected identifier (tag name)", 1 }, EntryCase{ "[a.1]", false, "failed 43: Expected Identifier", 1 }, EntryCase{ "[a k=1 .b]", false, "failed 43: Expected Identifier", 1 }, EntryCase{ "[node name]", false, "failed 43: Expected '='", 1 }, EntryCase{ "[node k=]", false, "failed 43: Expected value, got ']'.", 1 }, EntryCase{ "[a k=1", false, "failed 16: Unexpected End of File while parsing tag: a", 1 }, EntryCase{ "[a.b", false, "failed 16: Unexpected End of File while parsing tag: a.b", 1 }));

TEST(VariantParser, TagNeedsBracket) {
	VariantParser::StreamString s = stream_of("x");
	VariantParser::Tag tag;
	int line = 1;
	String err;
	EXPECT_EQ(VariantParser::parse_tag(&s, line, err, tag), ERR_PARSE_ERROR);
	EXPECT_EQ(str(err), "Expected '['");

	VariantParser::StreamString empty = stream_of("  ");
	tag.name = "kept";
	EXPECT_EQ(VariantParser::parse_tag(&empty, line, err, tag), ERR_FILE_EOF);
	EXPECT_EQ(str(tag.name), "kept");
}

TEST(VariantParser, SimpleTagFromUtf8Stream) {
	ByteStream s("[ caf\xc3\xa9 ]\n");
	VariantParser::Tag tag;
	String key;
	Variant value;
	int line = 1;
	String err;
	ASSERT_EQ(VariantParser::parse_tag_or_assign(&s, line, err, tag, key, value, nullptr, true), OK);
	EXPECT_EQ(str(tag.name), "café");
}

TEST(VariantParser, FileStreamReadsEntries) {
	std::string text = "; settings\n[caf\xc3\xa9]\nname = \"\xc3\xa9t\xc3\xa9\"\nsize = Vector2i(1, 2)";
	Ref<FileAccessMemory> file;
	file.instantiate();
	ASSERT_EQ(file->open_buffer(reinterpret_cast<uint8_t *>(text.data()), text.size()), OK);
	VariantParser::StreamFile s;
	s.file = file;

	VariantParser::Tag tag;
	String key;
	Variant value;
	int line = 1;
	String err;
	ASSERT_EQ(VariantParser::parse_tag_or_assign(&s, line, err, tag, key, value, nullptr, true), OK);
	EXPECT_EQ(str(tag.name), "café");
	ASSERT_EQ(VariantParser::parse_tag_or_assign(&s, line, err, tag, key, value, nullptr, true), OK);
	EXPECT_EQ(str(key), "name");
	EXPECT_EQ(str(value), "été");
	ASSERT_EQ(VariantParser::parse_tag_or_assign(&s, line, err, tag, key, value, nullptr, true), OK);
	EXPECT_EQ(written(value), "Vector2i(1, 2)");
	EXPECT_EQ(VariantParser::parse_tag_or_assign(&s, line, err, tag, key, value, nullptr, true), ERR_FILE_EOF);
	EXPECT_EQ(line, 4);
}

// ---------------------------------------------------------------------------------------------
// Objects and resources, where the caller allows them.

class VariantParserObjects : public testing::Test {
protected:
	static void SetUpTestSuite() { TextProbeClasses::ensure_registered(); }
};

TEST_F(VariantParserObjects, ObjectForm) {
	Parsed p = parse_text("Object(TextProbe,)", true);
	ASSERT_EQ(p.error, OK) << p.message;
	TextProbe *probe = Object::cast_to<TextProbe>(p.value.get_validated_object());
	ASSERT_NE(probe, nullptr);
	EXPECT_EQ(probe->number, 0);
	EXPECT_EQ(probe->get_reference_count(), 1);

	p = parse_text("Object(TextProbe,\"number\":5,\"other\":[1, Object(TextProbe,\"number\":6)],)", true);
	ASSERT_EQ(p.error, OK) << p.message;
	probe = Object::cast_to<TextProbe>(p.value.get_validated_object());
	ASSERT_NE(probe, nullptr);
	EXPECT_EQ(probe->number, 5);
	const Array other = probe->other;
	ASSERT_EQ(other.size(), 2);
	const TextProbe *inner = Object::cast_to<TextProbe>(other[1].get_validated_object());
	ASSERT_NE(inner, nullptr);
	EXPECT_EQ(inner->number, 6);

	p = parse_text("Object(PlainTextProbe,\"number\":7)", true);
	ASSERT_EQ(p.error, OK) << p.message;
	PlainTextProbe *plain = Object::cast_to<PlainTextProbe>(p.value.get_validated_object());
	ASSERT_NE(plain, nullptr);
	EXPECT_EQ(plain->number, 7);
	memdelete(plain);
	EXPECT_EQ(PlainTextProbe::live, 0);
}

struct ObjectErrorCase {
	const char *text;
	Error error;
	const char *message;
};

class VariantParserObjectErrors : public testing::TestWithParam<ObjectErrorCase> {
protected:
	static void SetUpTestSuite() { TextProbeClasses::ensure_registered(); }
};

TEST_P(VariantParserObjectErrors, FailsAndReleasesTheObject) {
	ReportCapture reports;
	const Parsed p = parse_text(GetParam().text, true);
	EXPECT_EQ(p.error, GetParam().error) << GetParam().text;
	EXPECT_EQ(p.message, GetParam().message) << GetParam().text;
	EXPECT_EQ(PlainTextProbe::live, 0) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Table, VariantParserObjectErrors, testing::Values(ObjectErrorCase{ "Object TextProbe", ERR_PARSE_ERROR, "Expected '('" }, ObjectErrorCase{ "Object(1)", ERR_PARSE_ERROR, "Expected identifier with type of object" }, ObjectErrorCase{ "Object(NoSuchClass,)", ERR_PARSE_ERROR, "Can't instantiate Object() of type: NoSuchClass" }, ObjectErrorCase{ "Object(PlainTextProbe)", ERR_PARSE_ERROR, "Expected ',' after object type" }, ObjectErrorCase{ "Object(PlainTextProbe,1)", ERR_PARSE_ERROR, "Expected property name as string" }, ObjectErrorCase{ "Object(PlainTextProbe,\"a\" 1)", ERR_PARSE_ERROR, "Expected ':'" }, ObjectErrorCase{ "Object(PlainTextProbe,\"a\":1 \"b\":2)", ERR_PARSE_ERROR, "Expected ',' or ')'" }, ObjectErrorCase{ "Object(PlainTextProbe,\"a\":}", ERR_PARSE_ERROR, "Expected value, got '}'." }, ObjectErrorCase{ "Object(PlainTextProbe,\"a\":1", ERR_FILE_CORRUPT, "Unexpected End of File while parsing Object()" }, ObjectErrorCase{ "Object(TextProbe,\"a\":1", ERR_FILE_CORRUPT, "Unexpected End of File while parsing Object()" }, ObjectErrorCase{ "Object(PlainTextProbe,\"number\":\"open", ERR_PARSE_ERROR, "Unterminated String" }, ObjectErrorCase{ "Resource 1", ERR_PARSE_ERROR, "Expected '('" }, ObjectErrorCase{ "Resource(1)", ERR_PARSE_ERROR, "Expected string as argument for Resource()." }, ObjectErrorCase{ "Resource(\"res://a.tres\")", ERR_PARSE_ERROR, "Can't load resource at path: 'res://a.tres'." }, ObjectErrorCase{ "ExtResource(\"res://b.tres\")", ERR_PARSE_ERROR, "Can't load resource at path: 'res://b.tres'." }, ObjectErrorCase{ "SubResource(\"1\")", ERR_PARSE_ERROR, "Can't load resource at path: '1'." }));

TEST_F(VariantParserObjects, NestingThroughObjectsRefused) {
	std::string text;
	for (int i = 0; i <= VariantParser::MAX_NESTING_DEPTH; i++) {
		text += "Object(PlainTextProbe,\"number\":";
	}
	const Parsed p = parse_text(text.c_str(), true);
	EXPECT_EQ(p.error, ERR_PARSE_ERROR);
	EXPECT_EQ(p.message, "Max recursion reached: values nested deeper than 1024 levels");
	EXPECT_EQ(PlainTextProbe::live, 0);
}

TEST_F(VariantParserObjects, TagFieldsAndAssignmentsTakeObjectsWhenAllowed) {
	VariantParser::StreamString s = stream_of("[node value=Object(TextProbe,\"number\":2)]\nv = Object(TextProbe,)\n");
	VariantParser::Tag tag;
	String key;
	Variant value;
	int line = 1;
	String err;
	ASSERT_EQ(VariantParser::parse_tag_or_assign(&s, line, err, tag, key, value, nullptr, false, true), OK) << str(err);
	ASSERT_NE(Object::cast_to<TextProbe>(tag.fields["value"].get_validated_object()), nullptr);
	ASSERT_EQ(VariantParser::parse_tag_or_assign(&s, line, err, tag, key, value, nullptr, false, true), OK) << str(err);
	EXPECT_EQ(str(key), "v");
	EXPECT_NE(Object::cast_to<TextProbe>(value.get_validated_object()), nullptr);

	VariantParser::StreamString refused = stream_of("v = Object(TextProbe,)");
	EXPECT_EQ(VariantParser::parse_tag_or_assign(&refused, line, err, tag, key, value, nullptr, true), ERR_PARSE_ERROR);
	EXPECT_EQ(str(err), "Can't use Object() here: objects and resources are not allowed in this text");
}
