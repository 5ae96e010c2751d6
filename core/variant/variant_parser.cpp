#include "core/variant/variant_parser.h"

#include "core/io/file_access.h"
#include "core/io/resource.h"
#include "core/math/aabb.h"
#include "core/math/basis.h"
#include "core/math/color.h"
#include "core/math/plane.h"
#include "core/math/quaternion.h"
#include "core/math/rect2.h"
#include "core/math/rect2i.h"
#include "core/math/transform_2d.h"
#include "core/math/transform_3d.h"
#include "core/math/vector2.h"
#include "core/math/vector2i.h"
#include "core/math/vector3.h"
#include "core/math/vector3i.h"
#include "core/object/class_db.h"
#include "core/object/object.h"
#include "core/string/char_utils.h"
#include "core/string/node_path.h"
#include "core/string/string_name.h"
#include "core/templates/list.h"
#include "core/templates/local_vector.h"
#include "core/templates/sort_array.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant_internal.h"

#include <algorithm>
#include <charconv>
#include <cmath>

// ---------------------------------------------------------------------------------------------
// Streams.

char32_t VariantParser::StreamString::read_char() {
	const int len = text.length();
	if (position > len) {
		return 0;
	}
	if (position == len) {
		// One read past the last character marks the end.
		position++;
		return 0;
	}
	return text.get_data()[position++];
}

const char32_t *VariantParser::StreamString::unread(int &r_count) {
	const int len = text.length();
	if (position >= len) {
		r_count = 0;
		return nullptr;
	}
	r_count = len - position;
	return text.get_data() + position;
}

VariantParser::StreamFile::StreamFile() {}

VariantParser::StreamFile::~StreamFile() {}

char32_t VariantParser::StreamFile::read_char() {
	return file->get_8();
}

bool VariantParser::StreamFile::is_at_end() const {
	return file->eof_reached();
}

// ---------------------------------------------------------------------------------------------
// Tokenizer.

const char *VariantParser::token_names[TOKEN_MAX] = {
	"'{'",
	"'}'",
	"'['",
	"']'",
	"'('",
	"')'",
	"identifier",
	"string",
	"string_name",
	"number",
	"color",
	"':'",
	"','",
	"'.'",
	"'='",
	"EOF",
	"ERROR",
};
static_assert(sizeof(VariantParser::token_names) / sizeof(VariantParser::token_names[0]) == VariantParser::TOKEN_MAX, "one display name per token kind");

namespace {

// The text of a number, identifier or colour. Short tokens, nearly all of them, stay in the
// inline array and cost no allocation; a long one moves to a String and grows there.
class TokenTextBuffer {
	static constexpr int INLINE_SIZE = 64;
	// Moving out two units early keeps room for the terminator that `c_str` writes.
	static constexpr int INLINE_LIMIT = INLINE_SIZE - 2;

	char32_t inline_text[INLINE_SIZE];
	String heap_text;
	int len = 0;

public:
	void append(char32_t p_char) {
		if (len < INLINE_LIMIT) {
			inline_text[len++] = p_char;
			return;
		}
		if (len == INLINE_LIMIT) {
			heap_text = String(inline_text, len);
		}
		heap_text += p_char;
		len++;
	}
	void append(const char32_t *p_chars, int p_count) {
		if (len + p_count <= INLINE_LIMIT) {
			memcpy(inline_text + len, p_chars, sizeof(char32_t) * p_count);
			len += p_count;
			return;
		}
		for (int i = 0; i < p_count; i++) {
			append(p_chars[i]);
		}
	}

	// Zero-terminated text, valid until the next append.
	const char32_t *c_str() {
		if (len > INLINE_LIMIT) {
			return heap_text.get_data();
		}
		inline_text[len] = 0;
		return inline_text;
	}

	String as_string() {
		if (len > INLINE_LIMIT) {
			return heap_text;
		}
		return String(inline_text, len);
	}
};

// Moves the run of characters that p_take accepts from the front of an in-memory stream into
// r_text; other streams give none and are read a character at a time by the caller.
template <typename F>
void take_run(VariantParser::Stream *p_stream, TokenTextBuffer &r_text, F p_take) {
	int count;
	const char32_t *chars = p_stream->unread(count);
	int n = 0;
	while (n < count && p_take(chars[n])) {
		n++;
	}
	if (n > 0) {
		r_text.append(chars, n);
		p_stream->skip(n);
	}
}

bool is_digit_char(char32_t p_char) {
	return is_digit(p_char);
}

bool is_identifier_char(char32_t p_char) {
	return is_ascii_alphabet_char(p_char) || is_digit(p_char) || p_char == '_';
}

Error token_error(VariantParser::Token &r_token, String &r_err_str, const String &p_message) {
	r_err_str = p_message;
	r_token.kind = VariantParser::TOKEN_ERROR;
	r_token.value = Variant();
	return ERR_PARSE_ERROR;
}

Error read_number(VariantParser::Stream *p_stream, char32_t p_first, VariantParser::Token &r_token) {
	TokenTextBuffer text;
	char32_t c = p_first;
	bool is_real = false;
	if (c == '-') {
		text.append(c);
		c = p_stream->read_char();
	}
	while (is_digit(c)) {
		text.append(c);
		take_run(p_stream, text, is_digit_char);
		c = p_stream->read_char();
	}
	if (c == '.') {
		is_real = true;
		text.append(c);
		c = p_stream->read_char();
		while (is_digit(c)) {
			text.append(c);
			take_run(p_stream, text, is_digit_char);
			c = p_stream->read_char();
		}
	}
	if (c == 'e') {
		is_real = true;
		text.append(c);
		c = p_stream->read_char();
		bool digit_seen = false;
		bool sign_seen = false;
		while (true) {
			if (is_digit(c)) {
				digit_seen = true;
			} else if ((c == '+' || c == '-') && !digit_seen && !sign_seen) {
				sign_seen = true;
			} else {
				break;
			}
			text.append(c);
			c = p_stream->read_char();
		}
	}
	p_stream->saved_char = c;
	r_token.kind = VariantParser::TOKEN_NUMBER;
	if (is_real) {
		r_token.value = String::built_in_strtod(text.c_str());
	} else {
		r_token.value = String::to_int(text.c_str());
	}
	return OK;
}

Error read_string(VariantParser::Stream *p_stream, bool p_name, VariantParser::Token &r_token, int &r_line, String &r_err_str) {
	static const char *lead_message = "Invalid UTF-16 sequence in string, unpaired lead surrogate";
	// The text gathers here and becomes a String once, at the end.
	LocalVector<char32_t> str;
	char32_t lead = 0;
	// A UTF-8 stream hands over bytes: they gather here and are decoded before any escaped
	// character joins the text, so an escape beyond one byte is never narrowed.
	const bool utf8 = p_stream->is_utf8();
	LocalVector<char> raw;
	const auto finish = [&](const char32_t *p_units, int p_count) {
		const String text = String::from_plain_units(p_units, p_count);
		if (p_name) {
			r_token.kind = VariantParser::TOKEN_STRING_NAME;
			r_token.value = StringName(text);
		} else {
			r_token.kind = VariantParser::TOKEN_STRING;
			r_token.value = text;
		}
		return OK;
	};
	const auto add_units = [&](const char32_t *p_units, int p_count) {
		const uint32_t at = str.size();
		str.resize(at + p_count);
		memcpy(str.ptr() + at, p_units, sizeof(char32_t) * p_count);
	};
	// Any character a String refuses or replaces when appended is refused or replaced the same way.
	const auto add_char = [&](char32_t p_char) {
		if (likely(p_char != 0 && p_char < 0xD800)) {
			str.push_back(p_char);
			return;
		}
		String unit;
		unit += p_char;
		add_units(unit.get_data(), unit.length());
	};
	const auto flush_raw = [&]() {
		if (raw.size() > 0) {
			String decoded;
			decoded.parse_utf8(raw.ptr(), int(raw.size()));
			add_units(decoded.get_data(), decoded.length());
			raw.clear();
		}
	};
	const auto add_raw = [&](char32_t p_char) {
		if (utf8 && p_char < 256) {
			raw.push_back(char(uint8_t(p_char)));
		} else {
			flush_raw();
			add_char(p_char);
		}
	};
	while (true) {
		if (!utf8 && !lead) {
			// Plain characters of an in-memory text are taken as one run.
			int count;
			const char32_t *chars = p_stream->unread(count);
			int n = 0;
			while (n < count) {
				const char32_t c = chars[n];
				if (c == '"' || c == '\\' || c == 0 || c >= 0xD800) {
					break;
				}
				if (c == '\n') {
					r_line++;
				}
				n++;
			}
			if (n < count && chars[n] == '"' && str.size() == 0) {
				// The whole string in one run, the common case: no copy on the way.
				p_stream->skip(n + 1);
				if (p_name || n == 0 || n > RecentStrings<16>::MAX_LENGTH) {
					return finish(chars, n);
				}
				r_token.kind = VariantParser::TOKEN_STRING;
				r_token.value = p_stream->recent_strings.get(chars, n);
				return OK;
			}
			if (n > 0) {
				add_units(chars, n);
				p_stream->skip(n);
			}
		}
		const char32_t ch = p_stream->read_char();
		if (ch == 0) {
			return token_error(r_token, r_err_str, "Unterminated String");
		}
		if (ch == '"') {
			if (lead) {
				return token_error(r_token, r_err_str, lead_message);
			}
			break;
		}
		if (ch != '\\') {
			if (lead) {
				return token_error(r_token, r_err_str, lead_message);
			}
			if (ch == '\n') {
				r_line++;
			}
			add_raw(ch);
			continue;
		}

		const char32_t next = p_stream->read_char();
		if (next == 0) {
			return token_error(r_token, r_err_str, "Unterminated String");
		}
		char32_t res = 0;
		switch (next) {
			case 'a':
				res = 7;
				break;
			case 'b':
				res = 8;
				break;
			case 't':
				res = 9;
				break;
			case 'n':
				res = 10;
				break;
			case 'f':
				res = 12;
				break;
			case 'r':
				res = 13;
				break;
			case 'v':
				res = 11;
				break;
			case 'u':
			case 'U': {
				const int digits = next == 'u' ? 4 : 6;
				for (int i = 0; i < digits; i++) {
					const char32_t h = p_stream->read_char();
					if (h == 0) {
						return token_error(r_token, r_err_str, "Unterminated String");
					}
					if (!is_hex_digit(h)) {
						return token_error(r_token, r_err_str, "Malformed hex constant in string");
					}
					char32_t v;
					if (is_digit(h)) {
						v = h - '0';
					} else if (h >= 'a' && h <= 'f') {
						v = h - 'a' + 10;
					} else {
						v = h - 'A' + 10;
					}
					res = (res << 4) | v;
				}
			} break;
			default:
				res = next;
				break;
		}

		const bool letter_escape = next == 'a' || next == 'b' || next == 't' || next == 'n' || next == 'f' || next == 'r' || next == 'v';
		const bool code_escape = next == 'u' || next == 'U';
		if (letter_escape) {
			if (lead) {
				return token_error(r_token, r_err_str, lead_message);
			}
			flush_raw();
			add_char(res);
		} else if (!code_escape) {
			// Any other escaped character stands for itself, a byte of the stream like the rest.
			if (lead) {
				return token_error(r_token, r_err_str, lead_message);
			}
			add_raw(res);
		} else if (res >= 0xD800 && res <= 0xDBFF) {
			if (lead) {
				return token_error(r_token, r_err_str, lead_message);
			}
			lead = res;
		} else if (res >= 0xDC00 && res <= 0xDFFF) {
			if (!lead) {
				return token_error(r_token, r_err_str, "Invalid UTF-16 sequence in string, unpaired trail surrogate");
			}
			flush_raw();
			add_char(char32_t(0x10000 + ((lead - 0xD800) << 10) + (res - 0xDC00)));
			lead = 0;
		} else {
			if (lead) {
				return token_error(r_token, r_err_str, lead_message);
			}
			flush_raw();
			add_char(res);
		}
	}
	flush_raw();
	return finish(str.ptr(), int(str.size()));
}

} // namespace

Error VariantParser::get_token(Stream *p_stream, Token &r_token, int &r_line, String &r_err_str) {
	while (true) {
		char32_t cchar;
		int count = 0;
		const char32_t *chars = p_stream->saved_char ? nullptr : p_stream->unread(count);
		if (p_stream->saved_char) {
			cchar = p_stream->saved_char;
			p_stream->saved_char = 0;
		} else if (count > 0) {
			// Blanks of an in-memory text are skipped in place.
			int n = 0;
			while (n < count && chars[n] <= 32 && chars[n] != 0) {
				if (chars[n] == '\n') {
					r_line++;
				}
				n++;
			}
			if (n == count) {
				p_stream->skip(n);
				continue;
			}
			cchar = chars[n];
			p_stream->skip(n + 1);
		} else {
			cchar = p_stream->read_char();
			if (p_stream->is_at_end()) {
				r_token.kind = TOKEN_EOF;
				r_token.value = Variant();
				return OK;
			}
		}

		TokenKind punctuation = TOKEN_MAX;
		switch (cchar) {
			case 0:
				r_token.kind = TOKEN_EOF;
				r_token.value = Variant();
				return OK;
			case '\n':
				r_line++;
				continue;
			case ';':
				while (true) {
					const char32_t ch = p_stream->read_char();
					if (p_stream->is_at_end()) {
						r_token.kind = TOKEN_EOF;
						r_token.value = Variant();
						return OK;
					}
					if (ch == '\n') {
						r_line++;
						break;
					}
				}
				continue;
			case '{':
				punctuation = TOKEN_BRACE_OPEN;
				break;
			case '}':
				punctuation = TOKEN_BRACE_CLOSE;
				break;
			case '[':
				punctuation = TOKEN_BRACKET_OPEN;
				break;
			case ']':
				punctuation = TOKEN_BRACKET_CLOSE;
				break;
			case '(':
				punctuation = TOKEN_PARENTHESIS_OPEN;
				break;
			case ')':
				punctuation = TOKEN_PARENTHESIS_CLOSE;
				break;
			case ':':
				punctuation = TOKEN_COLON;
				break;
			case ',':
				punctuation = TOKEN_COMMA;
				break;
			case '.':
				punctuation = TOKEN_PERIOD;
				break;
			case '=':
				punctuation = TOKEN_EQUAL;
				break;
			case '#': {
				TokenTextBuffer text;
				text.append('#');
				while (true) {
					const char32_t ch = p_stream->read_char();
					if (p_stream->is_at_end()) {
						r_token.kind = TOKEN_EOF;
						r_token.value = Variant();
						return OK;
					}
					if (!is_hex_digit(ch)) {
						p_stream->saved_char = ch;
						break;
					}
					text.append(ch);
				}
				r_token.kind = TOKEN_COLOR;
				r_token.value = Color::html(text.as_string());
				return OK;
			}
			case '"':
				return read_string(p_stream, false, r_token, r_line, r_err_str);
			case '&':
			case '@':
				if (p_stream->read_char() != '"') {
					return token_error(r_token, r_err_str, "Expected '\"' after '&'");
				}
				return read_string(p_stream, true, r_token, r_line, r_err_str);
			default:
				break;
		}

		if (punctuation != TOKEN_MAX) {
			r_token.kind = punctuation;
			r_token.value = Variant();
			return OK;
		}
		if (cchar <= 32) {
			continue;
		}
		if (is_digit(cchar) || cchar == '-') {
			return read_number(p_stream, cchar, r_token);
		}
		if (is_ascii_alphabet_char(cchar) || cchar == '_') {
			TokenTextBuffer text;
			char32_t ch = cchar;
			while (is_identifier_char(ch)) {
				text.append(ch);
				take_run(p_stream, text, is_identifier_char);
				ch = p_stream->read_char();
			}
			p_stream->saved_char = ch;
			r_token.kind = TOKEN_IDENTIFIER;
			r_token.value = text.as_string();
			return OK;
		}
		return token_error(r_token, r_err_str, "Unexpected character.");
	}
}

// ---------------------------------------------------------------------------------------------
// Value parser.

namespace {

Error parse_error(String &r_err_str, const String &p_message) {
	r_err_str = p_message;
	return ERR_PARSE_ERROR;
}

// A parenthesised list of numbers, each converted to T as the value type converts it (floats
// toward zero and saturating, integers keeping their low bits). A comma must be followed by a
// number, so a trailing comma is refused.
template <typename T>
Error parse_number_list(VariantParser::Stream *p_stream, Vector<T> &r_list, int &r_line, String &r_err_str) {
	VariantParser::Token token;
	VariantParser::get_token(p_stream, token, r_line, r_err_str);
	if (token.kind != VariantParser::TOKEN_PARENTHESIS_OPEN) {
		return parse_error(r_err_str, "Expected '(' in constructor");
	}
	bool first = true;
	while (true) {
		VariantParser::get_token(p_stream, token, r_line, r_err_str);
		if (first && token.kind == VariantParser::TOKEN_PARENTHESIS_CLOSE) {
			return OK;
		}
		first = false;
		Variant number;
		if (token.kind == VariantParser::TOKEN_NUMBER) {
			number = token.value;
		} else if (token.kind == VariantParser::TOKEN_IDENTIFIER && token.value.get_type() == Variant::STRING) {
			const String id = token.value;
			if (id == "inf") {
				number = INFINITY;
			} else if (id == "inf_neg") {
				number = -INFINITY;
			} else if (id == "nan") {
				number = NAN;
			} else {
				return parse_error(r_err_str, "Expected float in constructor");
			}
		} else {
			return parse_error(r_err_str, "Expected float in constructor");
		}
		r_list.push_back(T(number));

		VariantParser::get_token(p_stream, token, r_line, r_err_str);
		if (token.kind == VariantParser::TOKEN_PARENTHESIS_CLOSE) {
			return OK;
		}
		if (token.kind != VariantParser::TOKEN_COMMA) {
			return parse_error(r_err_str, "Expected ',' or ')' in constructor");
		}
	}
}

// The math types read from a list of reals or integers of a fixed length.
enum MathForm {
	FORM_VECTOR2,
	FORM_VECTOR2I,
	FORM_RECT2,
	FORM_RECT2I,
	FORM_VECTOR3,
	FORM_VECTOR3I,
	FORM_TRANSFORM2D,
	FORM_PLANE,
	FORM_QUATERNION,
	FORM_AABB,
	FORM_BASIS,
	FORM_TRANSFORM3D,
	FORM_COLOR,
};

struct MathFormName {
	const char *name;
	MathForm form;
	bool integer;
	int count;
};

// Older files name some types by their former names; each maps to the current type.
const MathFormName math_form_names[] = {
	{ "Vector2", FORM_VECTOR2, false, 2 },
	{ "Vector2i", FORM_VECTOR2I, true, 2 },
	{ "Rect2", FORM_RECT2, false, 4 },
	{ "Rect2i", FORM_RECT2I, true, 4 },
	{ "Vector3", FORM_VECTOR3, false, 3 },
	{ "Vector3i", FORM_VECTOR3I, true, 3 },
	{ "Transform2D", FORM_TRANSFORM2D, false, 6 },
	{ "Matrix32", FORM_TRANSFORM2D, false, 6 },
	{ "Plane", FORM_PLANE, false, 4 },
	{ "Quaternion", FORM_QUATERNION, false, 4 },
	{ "Quat", FORM_QUATERNION, false, 4 },
	{ "AABB", FORM_AABB, false, 6 },
	{ "Rect3", FORM_AABB, false, 6 },
	{ "Basis", FORM_BASIS, false, 9 },
	{ "Matrix3", FORM_BASIS, false, 9 },
	{ "Transform3D", FORM_TRANSFORM3D, false, 12 },
	{ "Transform", FORM_TRANSFORM3D, false, 12 },
	{ "Color", FORM_COLOR, false, 4 },
};

Variant make_math_value(MathForm p_form, const float *f, const int32_t *i) {
	switch (p_form) {
		case FORM_VECTOR2:
			return Vector2(f[0], f[1]);
		case FORM_VECTOR2I:
			return Vector2i(i[0], i[1]);
		case FORM_RECT2:
			return Rect2(f[0], f[1], f[2], f[3]);
		case FORM_RECT2I:
			return Rect2i(i[0], i[1], i[2], i[3]);
		case FORM_VECTOR3:
			return Vector3(f[0], f[1], f[2]);
		case FORM_VECTOR3I:
			return Vector3i(i[0], i[1], i[2]);
		case FORM_TRANSFORM2D:
			return Transform2D(f[0], f[1], f[2], f[3], f[4], f[5]);
		case FORM_PLANE:
			return Plane(f[0], f[1], f[2], f[3]);
		case FORM_QUATERNION:
			return Quaternion(f[0], f[1], f[2], f[3]);
		case FORM_AABB:
			return AABB(Vector3(f[0], f[1], f[2]), Vector3(f[3], f[4], f[5]));
		case FORM_BASIS:
			return Basis(f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8]);
		case FORM_TRANSFORM3D:
			return Transform3D(Basis(f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8]), Vector3(f[9], f[10], f[11]));
		case FORM_COLOR:
			return Color(f[0], f[1], f[2], f[3]);
	}
	return Variant();
}

enum PackedForm {
	PACKED_BYTES,
	PACKED_INT32,
	PACKED_INT64,
	PACKED_FLOAT32,
	PACKED_FLOAT64,
	PACKED_STRINGS,
	PACKED_VECTOR2,
	PACKED_VECTOR3,
	PACKED_COLOR,
};

struct PackedFormName {
	const char *name;
	PackedForm form;
};

const PackedFormName packed_form_names[] = {
	{ "PackedByteArray", PACKED_BYTES },
	{ "PoolByteArray", PACKED_BYTES },
	{ "ByteArray", PACKED_BYTES },
	{ "PackedInt32Array", PACKED_INT32 },
	{ "PackedIntArray", PACKED_INT32 },
	{ "PoolIntArray", PACKED_INT32 },
	{ "IntArray", PACKED_INT32 },
	{ "PackedInt64Array", PACKED_INT64 },
	{ "PackedFloat32Array", PACKED_FLOAT32 },
	{ "PackedRealArray", PACKED_FLOAT32 },
	{ "PoolRealArray", PACKED_FLOAT32 },
	{ "FloatArray", PACKED_FLOAT32 },
	{ "PackedFloat64Array", PACKED_FLOAT64 },
	{ "PackedStringArray", PACKED_STRINGS },
	{ "PoolStringArray", PACKED_STRINGS },
	{ "StringArray", PACKED_STRINGS },
	{ "PackedVector2Array", PACKED_VECTOR2 },
	{ "PoolVector2Array", PACKED_VECTOR2 },
	{ "Vector2Array", PACKED_VECTOR2 },
	{ "PackedVector3Array", PACKED_VECTOR3 },
	{ "PoolVector3Array", PACKED_VECTOR3 },
	{ "Vector3Array", PACKED_VECTOR3 },
	{ "PackedColorArray", PACKED_COLOR },
	{ "PoolColorArray", PACKED_COLOR },
	{ "ColorArray", PACKED_COLOR },
};

} // namespace

Error VariantParser::parse_construct_real(Stream *p_stream, Vector<float> &r_construct, int &r_line, String &r_err_str) {
	return parse_number_list(p_stream, r_construct, r_line, r_err_str);
}

Error VariantParser::parse_construct_int(Stream *p_stream, Vector<int32_t> &r_construct, int &r_line, String &r_err_str) {
	return parse_number_list(p_stream, r_construct, r_line, r_err_str);
}

Error VariantParser::_parse_string_list(Vector<String> &r_list, Stream *p_stream, int &r_line, String &r_err_str) {
	Token token;
	get_token(p_stream, token, r_line, r_err_str);
	if (token.kind != TOKEN_PARENTHESIS_OPEN) {
		return parse_error(r_err_str, "Expected '('");
	}
	while (true) {
		get_token(p_stream, token, r_line, r_err_str);
		if (token.kind == TOKEN_PARENTHESIS_CLOSE) {
			return OK;
		}
		if (token.kind != TOKEN_STRING) {
			return parse_error(r_err_str, "Expected string");
		}
		r_list.push_back(token.value);
		get_token(p_stream, token, r_line, r_err_str);
		if (token.kind == TOKEN_PARENTHESIS_CLOSE) {
			return OK;
		}
		if (token.kind != TOKEN_COMMA) {
			return parse_error(r_err_str, "Expected ',' or ')'");
		}
	}
}

Error VariantParser::parse_value(Token &p_token, Variant &r_value, Stream *p_stream, int &r_line, String &r_err_str, ResourceResolver *p_resolver, const ObjectForms &p_objects) {
	return _parse_value(p_token, r_value, p_stream, r_line, r_err_str, p_resolver, p_objects, 0);
}

Error VariantParser::_parse_value(Token &p_token, Variant &r_value, Stream *p_stream, int &r_line, String &r_err_str, ResourceResolver *p_resolver, const ObjectForms &p_objects, int p_depth) {
	switch (p_token.kind) {
		case TOKEN_BRACE_OPEN: {
			if (p_depth >= MAX_NESTING_DEPTH) {
				return parse_error(r_err_str, "Max recursion reached: values nested deeper than " + itos(MAX_NESTING_DEPTH) + " levels");
			}
			Dictionary d;
			const Error err = _parse_dictionary(d, p_stream, r_line, r_err_str, p_resolver, p_objects, p_depth);
			if (err) {
				return err;
			}
			r_value = d;
			return OK;
		}
		case TOKEN_BRACKET_OPEN: {
			if (p_depth >= MAX_NESTING_DEPTH) {
				return parse_error(r_err_str, "Max recursion reached: values nested deeper than " + itos(MAX_NESTING_DEPTH) + " levels");
			}
			Array a;
			const Error err = _parse_array(a, p_stream, r_line, r_err_str, p_resolver, p_objects, p_depth);
			if (err) {
				return err;
			}
			r_value = a;
			return OK;
		}
		case TOKEN_IDENTIFIER:
			return _parse_identifier(p_token, r_value, p_stream, r_line, r_err_str, p_resolver, p_objects, p_depth);
		case TOKEN_STRING:
		case TOKEN_STRING_NAME:
		case TOKEN_NUMBER:
		case TOKEN_COLOR:
			r_value = p_token.value;
			return OK;
		default:
			return parse_error(r_err_str, String("Expected value, got ") + token_names[p_token.kind] + ".");
	}
}

Error VariantParser::_parse_array(Array &r_array, Stream *p_stream, int &r_line, String &r_err_str, ResourceResolver *p_resolver, const ObjectForms &p_objects, int p_depth) {
	Token token;
	bool need_comma = false;
	while (true) {
		if (p_stream->is_at_end()) {
			r_err_str = "Unexpected End of File while parsing array";
			return ERR_FILE_CORRUPT;
		}
		Error err = get_token(p_stream, token, r_line, r_err_str);
		if (err != OK) {
			return err;
		}
		if (token.kind == TOKEN_BRACKET_CLOSE) {
			return OK;
		}
		if (need_comma) {
			if (token.kind != TOKEN_COMMA) {
				return parse_error(r_err_str, "Expected ','");
			}
			need_comma = false;
			continue;
		}
		Variant v;
		err = _parse_value(token, v, p_stream, r_line, r_err_str, p_resolver, p_objects, p_depth + 1);
		if (err != OK) {
			return err;
		}
		r_array.push_back(v);
		need_comma = true;
	}
}

Error VariantParser::_parse_dictionary(Dictionary &r_dict, Stream *p_stream, int &r_line, String &r_err_str, ResourceResolver *p_resolver, const ObjectForms &p_objects, int p_depth) {
	Token token;
	bool at_key = true;
	bool need_comma = false;
	Variant key;
	while (true) {
		if (p_stream->is_at_end()) {
			r_err_str = "Unexpected End of File while parsing dictionary";
			return ERR_FILE_CORRUPT;
		}
		Error err = get_token(p_stream, token, r_line, r_err_str);
		if (err != OK) {
			return err;
		}
		if (at_key) {
			if (token.kind == TOKEN_BRACE_CLOSE) {
				return OK;
			}
			if (need_comma) {
				if (token.kind != TOKEN_COMMA) {
					return parse_error(r_err_str, "Expected '}' or ','");
				}
				need_comma = false;
				continue;
			}
			err = _parse_value(token, key, p_stream, r_line, r_err_str, p_resolver, p_objects, p_depth + 1);
			if (err != OK) {
				return err;
			}
			err = get_token(p_stream, token, r_line, r_err_str);
			if (err != OK) {
				return err;
			}
			if (token.kind != TOKEN_COLON) {
				return parse_error(r_err_str, "Expected ':'");
			}
			at_key = false;
		} else {
			// Parsed straight into its entry: a failure discards the whole dictionary anyway, and
			// nothing else reaches the dictionary while its value is parsed.
			err = _parse_value(token, r_dict[key], p_stream, r_line, r_err_str, p_resolver, p_objects, p_depth + 1);
			if (err != OK) {
				return err;
			}
			need_comma = true;
			at_key = true;
		}
	}
}

Error VariantParser::_parse_identifier(Token &p_token, Variant &r_value, Stream *p_stream, int &r_line, String &r_err_str, ResourceResolver *p_resolver, const ObjectForms &p_objects, int p_depth) {
	const String id = p_token.value;

	if (id == "true") {
		r_value = true;
		return OK;
	}
	if (id == "false") {
		r_value = false;
		return OK;
	}
	if (id == "null" || id == "nil") {
		r_value = Variant();
		return OK;
	}
	if (id == "inf") {
		r_value = INFINITY;
		return OK;
	}
	if (id == "inf_neg") {
		r_value = -INFINITY;
		return OK;
	}
	if (id == "nan") {
		r_value = NAN;
		return OK;
	}

	for (const MathFormName &m : math_form_names) {
		if (id != m.name) {
			continue;
		}
		Vector<float> reals;
		Vector<int32_t> ints;
		const Error err = m.integer ? parse_construct_int(p_stream, ints, r_line, r_err_str) : parse_construct_real(p_stream, reals, r_line, r_err_str);
		if (err != OK) {
			return err;
		}
		if ((m.integer ? ints.size() : reals.size()) != m.count) {
			return parse_error(r_err_str, "Expected " + itos(m.count) + " arguments for constructor");
		}
		r_value = make_math_value(m.form, reals.ptr(), ints.ptr());
		return OK;
	}

	if (id == "NodePath") {
		get_token(p_stream, p_token, r_line, r_err_str);
		if (p_token.kind != TOKEN_PARENTHESIS_OPEN) {
			return parse_error(r_err_str, "Expected '('");
		}
		get_token(p_stream, p_token, r_line, r_err_str);
		if (p_token.kind != TOKEN_STRING) {
			return parse_error(r_err_str, "Expected string as argument for NodePath()");
		}
		r_value = NodePath(String(p_token.value));
		get_token(p_stream, p_token, r_line, r_err_str);
		if (p_token.kind != TOKEN_PARENTHESIS_CLOSE) {
			return parse_error(r_err_str, "Expected ')'");
		}
		return OK;
	}

	if (id == "RID") {
		get_token(p_stream, p_token, r_line, r_err_str);
		if (p_token.kind != TOKEN_PARENTHESIS_OPEN) {
			return parse_error(r_err_str, "Expected '('");
		}
		get_token(p_stream, p_token, r_line, r_err_str);
		if (p_token.kind != TOKEN_NUMBER) {
			return parse_error(r_err_str, "Expected number as argument");
		}
		r_value = p_token.value;
		get_token(p_stream, p_token, r_line, r_err_str);
		if (p_token.kind != TOKEN_PARENTHESIS_CLOSE) {
			return parse_error(r_err_str, "Expected ')'");
		}
		return OK;
	}

	if (id == "Object" || id == "Resource" || id == "SubResource" || id == "ExtResource") {
		if (!p_objects.allowed) {
			return parse_error(r_err_str, "Can't use " + id + "() here: objects and resources are not allowed in this text");
		}
		if (id == "Object") {
			return _parse_object(p_token, r_value, p_stream, r_line, r_err_str, p_resolver, p_objects, p_depth);
		}
		if (p_objects.admits) {
			return parse_error(r_err_str, "Can't use " + id + "() here: only objects of " + p_objects.admitted + " are allowed in this text");
		}
		return _parse_resource(id, r_value, p_stream, r_line, r_err_str, p_resolver);
	}

	for (const PackedFormName &p : packed_form_names) {
		if (id != p.name) {
			continue;
		}
		Error err = OK;
		switch (p.form) {
			case PACKED_BYTES: {
				Vector<uint8_t> list;
				err = parse_number_list(p_stream, list, r_line, r_err_str);
				if (err == OK) {
					r_value = list;
				}
			} break;
			case PACKED_INT32: {
				Vector<int32_t> list;
				err = parse_construct_int(p_stream, list, r_line, r_err_str);
				if (err == OK) {
					r_value = list;
				}
			} break;
			case PACKED_INT64: {
				Vector<int64_t> list;
				err = parse_number_list(p_stream, list, r_line, r_err_str);
				if (err == OK) {
					r_value = list;
				}
			} break;
			case PACKED_FLOAT32: {
				Vector<float> list;
				err = parse_construct_real(p_stream, list, r_line, r_err_str);
				if (err == OK) {
					r_value = list;
				}
			} break;
			case PACKED_FLOAT64: {
				Vector<double> list;
				err = parse_number_list(p_stream, list, r_line, r_err_str);
				if (err == OK) {
					r_value = list;
				}
			} break;
			case PACKED_STRINGS: {
				Vector<String> list;
				err = _parse_string_list(list, p_stream, r_line, r_err_str);
				if (err == OK) {
					r_value = list;
				}
			} break;
			case PACKED_VECTOR2:
			case PACKED_VECTOR3:
			case PACKED_COLOR: {
				Vector<float> args;
				err = parse_construct_real(p_stream, args, r_line, r_err_str);
				if (err != OK) {
					break;
				}
				// Arguments that do not fill a whole element are dropped.
				const float *a = args.ptr();
				if (p.form == PACKED_VECTOR2) {
					Vector<Vector2> list;
					for (int i = 0; i + 1 < args.size(); i += 2) {
						list.push_back(Vector2(a[i], a[i + 1]));
					}
					r_value = list;
				} else if (p.form == PACKED_VECTOR3) {
					Vector<Vector3> list;
					for (int i = 0; i + 2 < args.size(); i += 3) {
						list.push_back(Vector3(a[i], a[i + 1], a[i + 2]));
					}
					r_value = list;
				} else {
					Vector<Color> list;
					for (int i = 0; i + 3 < args.size(); i += 4) {
						list.push_back(Color(a[i], a[i + 1], a[i + 2], a[i + 3]));
					}
					r_value = list;
				}
			} break;
		}
		return err;
	}

	return parse_error(r_err_str, "Unexpected identifier: '" + id + "'.");
}

Error VariantParser::parse(Stream *p_stream, Variant &r_ret, String &r_err_str, int &r_err_line, const ObjectForms &p_objects) {
	Token token;
	const Error err = get_token(p_stream, token, r_err_line, r_err_str);
	if (err != OK) {
		return err;
	}
	if (token.kind == TOKEN_EOF) {
		return ERR_FILE_EOF;
	}
	return parse_value(token, r_ret, p_stream, r_err_line, r_err_str, nullptr, p_objects);
}

Error VariantParser::_parse_object(Token &p_token, Variant &r_value, Stream *p_stream, int &r_line, String &r_err_str, ResourceResolver *p_resolver, const ObjectForms &p_objects, int p_depth) {
	if (p_depth >= MAX_NESTING_DEPTH) {
		return parse_error(r_err_str, "Max recursion reached: values nested deeper than " + itos(MAX_NESTING_DEPTH) + " levels");
	}
	get_token(p_stream, p_token, r_line, r_err_str);
	if (p_token.kind != TOKEN_PARENTHESIS_OPEN) {
		return parse_error(r_err_str, "Expected '('");
	}
	get_token(p_stream, p_token, r_line, r_err_str);
	if (p_token.kind != TOKEN_IDENTIFIER) {
		return parse_error(r_err_str, "Expected identifier with type of object");
	}
	const String type = p_token.value;
	// Checked before the object exists: creating it already runs the class's code.
	if (p_objects.admits && !p_objects.admits(type)) {
		return parse_error(r_err_str, "Can't use Object(" + type + ") here: only objects of " + p_objects.admitted + " are allowed in this text");
	}
	Object *obj = ClassDB::instantiate(type);
	if (!obj) {
		return parse_error(r_err_str, "Can't instantiate Object() of type: " + type);
	}

	// Holding the object as a value keeps a reference-counted one alive until it is returned and
	// releases it on failure; any other object is deleted here when the form fails.
	Variant held(obj);
	struct PlainObjectGuard {
		Object *obj;
		~PlainObjectGuard() {
			if (obj) {
				memdelete(obj);
			}
		}
	} guard{ obj->is_ref_counted() ? nullptr : obj };

	get_token(p_stream, p_token, r_line, r_err_str);
	if (p_token.kind != TOKEN_COMMA) {
		return parse_error(r_err_str, "Expected ',' after object type");
	}

	bool at_key = true;
	bool need_comma = false;
	String key;
	while (true) {
		if (p_stream->is_at_end()) {
			r_err_str = "Unexpected End of File while parsing Object()";
			return ERR_FILE_CORRUPT;
		}
		Error err = get_token(p_stream, p_token, r_line, r_err_str);
		if (err != OK) {
			return err;
		}
		if (at_key) {
			if (p_token.kind == TOKEN_PARENTHESIS_CLOSE) {
				guard.obj = nullptr;
				r_value = held;
				return OK;
			}
			if (need_comma) {
				if (p_token.kind != TOKEN_COMMA) {
					return parse_error(r_err_str, "Expected ',' or ')'");
				}
				need_comma = false;
				continue;
			}
			if (p_token.kind != TOKEN_STRING) {
				return parse_error(r_err_str, "Expected property name as string");
			}
			key = p_token.value;
			err = get_token(p_stream, p_token, r_line, r_err_str);
			if (err != OK) {
				return err;
			}
			if (p_token.kind != TOKEN_COLON) {
				return parse_error(r_err_str, "Expected ':'");
			}
			at_key = false;
		} else {
			Variant v;
			err = _parse_value(p_token, v, p_stream, r_line, r_err_str, p_resolver, p_objects, p_depth + 1);
			if (err != OK) {
				return err;
			}
			if (p_objects.admits && key == "script" && v.get_type() != Variant::NIL) {
				return parse_error(r_err_str, "Can't set a script on Object(" + type + ") here: scripts are not allowed in this text");
			}
			obj->set(key, v);
			need_comma = true;
			at_key = true;
		}
	}
}

// A resource reference goes to the resolver's callback for its form; without one it is refused.
Error VariantParser::_parse_resource(const String &p_form, Variant &r_value, Stream *p_stream, int &r_line, String &r_err_str, ResourceResolver *p_resolver) {
	Token token;
	get_token(p_stream, token, r_line, r_err_str);
	if (token.kind != TOKEN_PARENTHESIS_OPEN) {
		return parse_error(r_err_str, "Expected '('");
	}
	if (p_resolver) {
		ResourceResolver::ParseFunc func = p_resolver->resource_func;
		if (p_form == "ExtResource") {
			func = p_resolver->ext_func;
		} else if (p_form == "SubResource") {
			func = p_resolver->sub_func;
		}
		if (func) {
			Ref<Resource> res;
			const Error err = func(p_resolver->userdata, p_stream, res, r_line, r_err_str);
			if (err == OK) {
				r_value = Variant(res.ptr());
			}
			return err;
		}
	}
	get_token(p_stream, token, r_line, r_err_str);
	if (token.kind != TOKEN_STRING) {
		return parse_error(r_err_str, "Expected string as argument for Resource().");
	}
	// Without the caller's callback no text names a file to load: values from outside the
	// project must not reach the loader.
	return parse_error(r_err_str, "Can't load resource at path: '" + String(token.value) + "'.");
}

// ---------------------------------------------------------------------------------------------
// Tags and assignments.

Error VariantParser::parse_tag(Stream *p_stream, int &r_line, String &r_err_str, Tag &r_tag, ResourceResolver *p_resolver, bool p_simple_tag, const ObjectForms &p_objects) {
	Token token;
	get_token(p_stream, token, r_line, r_err_str);
	if (token.kind == TOKEN_EOF) {
		return ERR_FILE_EOF;
	}
	if (token.kind != TOKEN_BRACKET_OPEN) {
		return parse_error(r_err_str, "Expected '['");
	}
	r_tag.fields.clear();

	if (p_simple_tag) {
		// Free text up to the first ']', without escapes, comments or line counting.
		r_tag.name = "";
		const bool utf8 = p_stream->is_utf8();
		CharString bytes;
		while (true) {
			const char32_t c = p_stream->read_char();
			if (p_stream->is_at_end()) {
				return parse_error(r_err_str, "Unexpected EOF while parsing simple tag");
			}
			if (c == ']') {
				break;
			}
			if (utf8 && c != 0) {
				bytes += char(uint8_t(c));
			} else {
				// A NUL is reported and left out, on either kind of stream.
				r_tag.name += c;
			}
		}
		if (utf8) {
			r_tag.name.parse_utf8(bytes.get_data(), bytes.length());
		}
		r_tag.name = r_tag.name.strip_edges();
		return OK;
	}

	get_token(p_stream, token, r_line, r_err_str);
	if (token.kind != TOKEN_IDENTIFIER) {
		return parse_error(r_err_str, "Expected identifier (tag name)");
	}
	r_tag.name = token.value;
	bool parsing_name = true;
	while (true) {
		if (p_stream->is_at_end()) {
			r_err_str = "Unexpected End of File while parsing tag: " + r_tag.name;
			return ERR_FILE_CORRUPT;
		}
		get_token(p_stream, token, r_line, r_err_str);
		if (token.kind == TOKEN_BRACKET_CLOSE) {
			return OK;
		}
		if (parsing_name && (token.kind == TOKEN_PERIOD || token.kind == TOKEN_COLON)) {
			r_tag.name += token.kind == TOKEN_PERIOD ? "." : ":";
			get_token(p_stream, token, r_line, r_err_str);
			if (token.kind != TOKEN_IDENTIFIER) {
				return parse_error(r_err_str, "Expected Identifier");
			}
			r_tag.name += String(token.value);
			continue;
		}
		parsing_name = false;
		if (token.kind != TOKEN_IDENTIFIER) {
			return parse_error(r_err_str, "Expected Identifier");
		}
		const String field = token.value;
		get_token(p_stream, token, r_line, r_err_str);
		if (token.kind != TOKEN_EQUAL) {
			return parse_error(r_err_str, "Expected '='");
		}
		get_token(p_stream, token, r_line, r_err_str);
		Variant value;
		const Error err = parse_value(token, value, p_stream, r_line, r_err_str, p_resolver, p_objects);
		if (err != OK) {
			return err;
		}
		r_tag.fields[field] = value;
	}
}

Error VariantParser::parse_tag_or_assign(Stream *p_stream, int &r_line, String &r_err_str, Tag &r_tag, String &r_assign, Variant &r_value, ResourceResolver *p_resolver, bool p_simple_tag, const ObjectForms &p_objects) {
	r_assign = "";
	String what;
	while (true) {
		char32_t c;
		if (p_stream->saved_char) {
			c = p_stream->saved_char;
			p_stream->saved_char = 0;
		} else {
			c = p_stream->read_char();
		}
		if (p_stream->is_at_end()) {
			return ERR_FILE_EOF;
		}

		if (c == ';') {
			while (true) {
				const char32_t ch = p_stream->read_char();
				if (p_stream->is_at_end()) {
					return ERR_FILE_EOF;
				}
				if (ch == '\n') {
					r_line++;
					break;
				}
			}
			continue;
		}
		if (c == '[' && what.is_empty()) {
			p_stream->saved_char = '[';
			return parse_tag(p_stream, r_line, r_err_str, r_tag, p_resolver, p_simple_tag, p_objects);
		}
		if (c <= 32) {
			if (c == '\n') {
				r_line++;
			}
			continue;
		}
		if (c == '"') {
			p_stream->saved_char = '"';
			Token token;
			const Error err = get_token(p_stream, token, r_line, r_err_str);
			if (err != OK) {
				return err;
			}
			if (token.kind != TOKEN_STRING) {
				r_err_str = "Error reading quoted string";
				return ERR_INVALID_DATA;
			}
			// A quoted part continues the key: "a""b" and a"b" read as ab.
			what += String(token.value);
			continue;
		}
		if (c == '=') {
			r_assign = what;
			Token token;
			const Error err = get_token(p_stream, token, r_line, r_err_str);
			if (err != OK) {
				return err;
			}
			return parse_value(token, r_value, p_stream, r_line, r_err_str, p_resolver, p_objects);
		}
		what += c;
	}
}

// ---------------------------------------------------------------------------------------------
// Writer.

// The text goes straight into the target String, which grows by doubling and is cut to the
// written length once at the end: a long text costs a few reallocations, not one per piece.
// Beyond `len` the target holds scratch space until `finish`.
class VariantWriter::Out {
	String &target;
	char32_t *data = nullptr;
	int len = 0;
	int cap = 0;
	bool failed = false;

	bool _grow(int p_extra) {
		if (failed) {
			return false;
		}
		if (p_extra > INT32_MAX - 1 - len) {
			failed = true;
			ERR_FAIL_V_MSG(false, "Text value too long to write.");
		}
		int64_t new_cap = cap < 64 ? 64 : int64_t(cap) * 2;
		if (new_cap < int64_t(len) + p_extra) {
			new_cap = int64_t(len) + p_extra;
		}
		if (new_cap > INT32_MAX - 1) {
			new_cap = INT32_MAX - 1;
		}
		if (target.resize(int(new_cap) + 1) != OK) {
			failed = true;
			return false;
		}
		data = target.ptrw();
		cap = int(new_cap);
		return true;
	}

public:
	// Counts the objects met: writing one may run outside code, which may change any container
	// being written. While the count stands still, pointers into a container stay valid.
	uint64_t objects_met = 0;

	explicit Out(String &r_target) :
			target(r_target) {
		len = r_target.length();
		cap = len;
		if (len > 0) {
			data = r_target.ptrw();
		}
	}

	~Out() {
		if (cap == len) {
			return;
		}
		if (len == 0) {
			target.resize(0);
			return;
		}
		target.resize(len + 1);
		target.ptrw()[len] = 0;
	}

	// Room for p_count more characters; on false nothing may be written.
	_FORCE_INLINE_ char32_t *room(int p_count) {
		if (unlikely(cap - len < p_count) && !_grow(p_count)) {
			return nullptr;
		}
		return data + len;
	}
	_FORCE_INLINE_ void commit(int p_count) { len += p_count; }

	void ascii(const char *p_text, int p_count) {
		char32_t *dst = room(p_count);
		if (!dst) {
			return;
		}
		for (int i = 0; i < p_count; i++) {
			dst[i] = uint8_t(p_text[i]);
		}
		len += p_count;
	}
	template <int N>
	_FORCE_INLINE_ void literal(const char (&p_text)[N]) { ascii(p_text, N - 1); }

	void units(const char32_t *p_units, int p_count) {
		char32_t *dst = room(p_count);
		if (!dst) {
			return;
		}
		memcpy(dst, p_units, sizeof(char32_t) * p_count);
		len += p_count;
	}
	void text(const String &p_text) { units(p_text.get_data(), p_text.length()); }

	void integer(int64_t p_value) {
		char buf[24];
		char *end = buf + sizeof(buf);
		char *p = end;
		// The magnitude as unsigned, so the most negative value needs no special case.
		uint64_t n = p_value < 0 ? 0 - uint64_t(p_value) : uint64_t(p_value);
		do {
			*--p = char('0' + n % 10);
			n /= 10;
		} while (n);
		if (p_value < 0) {
			*--p = '-';
		}
		ascii(p, int(end - p));
	}
};

namespace {

// Deeper containers are written empty: a value holding itself would otherwise never end.
constexpr int MAX_WRITE_RECURSION = 100;

// The payload of a value known to hold T, read in place.
template <typename T>
const T &payload(const Variant &p_variant) {
	return *VariantAccess<T>::get(const_cast<Variant *>(&p_variant));
}

// Writes the shortest text of a nonzero finite value into r_buf (at least 64 bytes) and returns
// its length.
template <typename T>
int shortest_real_chars(T p_value, char *r_buf) {
	// Without a precision, to_chars gives the fewest digits that read back to exactly this
	// value, in fixed or exponent form, whichever is shorter ("1", "0.1", "1e+20").
	std::to_chars_result res = std::to_chars(r_buf, r_buf + 63, p_value);
	// The fixed form of a large double can have more digits than a 64-bit integer holds, and
	// digits without a point or exponent read back as an integer: keep those in exponent form.
	// The sign is no digit: a negative value is written as its magnitude is.
	const bool has_mark = std::find(r_buf, res.ptr, '.') != res.ptr || std::find(r_buf, res.ptr, 'e') != res.ptr;
	const int digits = int(res.ptr - r_buf) - (r_buf[0] == '-' ? 1 : 0);
	if (!has_mark && digits > 18) {
		res = std::to_chars(r_buf, r_buf + 63, p_value, std::chars_format::scientific);
	}
	return int(res.ptr - r_buf);
}

// The text of a value as real_text gives it; p_float_mark adds ".0" to a finite value written
// without a point or exponent, so that it reads back as a real.
template <typename T>
void write_real(VariantWriter::Out &r_out, T p_value, bool p_float_mark = false) {
	if (p_value == 0) {
		if (p_float_mark) {
			r_out.literal("0.0");
		} else {
			r_out.literal("0");
		}
		return;
	}
	if (std::isnan(p_value)) {
		r_out.literal("nan");
		return;
	}
	if (std::isinf(p_value)) {
		if (p_value > 0) {
			r_out.literal("inf");
		} else {
			r_out.literal("inf_neg");
		}
		return;
	}
	char buf[64];
	int n = shortest_real_chars(p_value, buf);
	if (p_float_mark && std::find(buf, buf + n, '.') == buf + n && std::find(buf, buf + n, 'e') == buf + n) {
		buf[n++] = '.';
		buf[n++] = '0';
	}
	r_out.ascii(buf, n);
}

// The quoted text of a string, with backslashes and double quotes escaped.
void write_quoted(VariantWriter::Out &r_out, const String &p_text) {
	const char32_t *src = p_text.get_data();
	const int n = p_text.length();
	r_out.literal("\"");
	int run = 0;
	for (int i = 0; i < n; i++) {
		const char32_t c = src[i];
		if (c == '\\' || c == '"') {
			r_out.units(src + run, i - run);
			const char32_t escaped[2] = { '\\', c };
			r_out.units(escaped, 2);
			run = i + 1;
		}
	}
	r_out.units(src + run, n - run);
	r_out.literal("\"");
}

// The quoted text of a name, path or packed string with the full escaping, with U+0007 and
// U+000B as "\u" escapes: the reader takes "\a" and "\v" for the letters themselves, so those
// would not read back.
void write_quoted_full(VariantWriter::Out &r_out, const String &p_text) {
	const char32_t *src = p_text.get_data();
	const int n = p_text.length();
	r_out.literal("\"");
	int run = 0;
	for (int i = 0; i < n; i++) {
		const char32_t c = src[i];
		const char *escape = nullptr;
		switch (c) {
			case '\\':
				escape = "\\\\";
				break;
			case 7:
				escape = "\\u0007";
				break;
			case 8:
				escape = "\\b";
				break;
			case 12:
				escape = "\\f";
				break;
			case 10:
				escape = "\\n";
				break;
			case 13:
				escape = "\\r";
				break;
			case 9:
				escape = "\\t";
				break;
			case 11:
				escape = "\\u000b";
				break;
			case '\'':
				escape = "\\'";
				break;
			case '?':
				escape = "\\?";
				break;
			case '"':
				escape = "\\\"";
				break;
			default:
				if (c < 0xD800) {
					continue;
				}
				break;
		}
		r_out.units(src + run, i - run);
		run = i + 1;
		if (escape) {
			r_out.ascii(escape, int(strlen(escape)));
		} else {
			// A unit that is not a character of its own is reported and replaced as appending
			// it to a String does.
			String unit;
			unit += c;
			r_out.text(unit);
		}
	}
	r_out.units(src + run, n - run);
	r_out.literal("\"");
}

void write_reals(VariantWriter::Out &r_out, const float *p_values, int p_count) {
	for (int i = 0; i < p_count; i++) {
		if (i > 0) {
			r_out.literal(", ");
		}
		write_real(r_out, p_values[i]);
	}
}

void write_ints(VariantWriter::Out &r_out, const int32_t *p_values, int p_count) {
	for (int i = 0; i < p_count; i++) {
		if (i > 0) {
			r_out.literal(", ");
		}
		r_out.integer(p_values[i]);
	}
}

struct EntryRef {
	const Variant *key;
	const Variant *value;
};

struct EntryKeyLess {
	_FORCE_INLINE_ bool operator()(const EntryRef &p_a, const EntryRef &p_b) const { return *p_a.key < *p_b.key; }
};

} // namespace

String VariantWriter::real_text(double p_value) {
	String s;
	{
		Out out(s);
		write_real(out, p_value);
	}
	return s;
}

String VariantWriter::real_text(float p_value) {
	String s;
	{
		Out out(s);
		write_real(out, p_value);
	}
	return s;
}

void VariantWriter::write(const Variant &p_variant, String &r_string, EncodeResourceFunc p_encode_resource, void *p_encode_userdata, int p_recursion_count) {
	Out out(r_string);
	write(p_variant, out, p_encode_resource, p_encode_userdata, p_recursion_count);
}

void VariantWriter::write(const Variant &p_variant, Out &r_out, EncodeResourceFunc p_encode_resource, void *p_encode_userdata, int p_recursion_count) {
	switch (p_variant.get_type()) {
		case Variant::NIL:
			r_out.literal("null");
			break;
		case Variant::BOOL:
			if (payload<bool>(p_variant)) {
				r_out.literal("true");
			} else {
				r_out.literal("false");
			}
			break;
		case Variant::INT:
			r_out.integer(payload<int64_t>(p_variant));
			break;
		case Variant::FLOAT:
			write_real(r_out, payload<double>(p_variant), true);
			break;
		case Variant::STRING:
			write_quoted(r_out, payload<String>(p_variant));
			break;
		case Variant::VECTOR2: {
			const Vector2 &v = payload<Vector2>(p_variant);
			const float f[] = { v.x, v.y };
			r_out.literal("Vector2(");
			write_reals(r_out, f, 2);
			r_out.literal(")");
		} break;
		case Variant::VECTOR2I: {
			const Vector2i &v = payload<Vector2i>(p_variant);
			const int32_t i[] = { v.x, v.y };
			r_out.literal("Vector2i(");
			write_ints(r_out, i, 2);
			r_out.literal(")");
		} break;
		case Variant::RECT2: {
			const Rect2 &r = payload<Rect2>(p_variant);
			const float f[] = { r.position.x, r.position.y, r.size.x, r.size.y };
			r_out.literal("Rect2(");
			write_reals(r_out, f, 4);
			r_out.literal(")");
		} break;
		case Variant::RECT2I: {
			const Rect2i &r = payload<Rect2i>(p_variant);
			const int32_t i[] = { r.position.x, r.position.y, r.size.x, r.size.y };
			r_out.literal("Rect2i(");
			write_ints(r_out, i, 4);
			r_out.literal(")");
		} break;
		case Variant::VECTOR3: {
			const Vector3 &v = payload<Vector3>(p_variant);
			const float f[] = { v.x, v.y, v.z };
			r_out.literal("Vector3(");
			write_reals(r_out, f, 3);
			r_out.literal(")");
		} break;
		case Variant::VECTOR3I: {
			const Vector3i &v = payload<Vector3i>(p_variant);
			const int32_t i[] = { v.x, v.y, v.z };
			r_out.literal("Vector3i(");
			write_ints(r_out, i, 3);
			r_out.literal(")");
		} break;
		case Variant::TRANSFORM2D: {
			const Transform2D &t = payload<Transform2D>(p_variant);
			const float f[] = { t.columns[0].x, t.columns[0].y, t.columns[1].x, t.columns[1].y, t.columns[2].x, t.columns[2].y };
			r_out.literal("Transform2D(");
			write_reals(r_out, f, 6);
			r_out.literal(")");
		} break;
		case Variant::PLANE: {
			const Plane &p = payload<Plane>(p_variant);
			const float f[] = { p.normal.x, p.normal.y, p.normal.z, p.d };
			r_out.literal("Plane(");
			write_reals(r_out, f, 4);
			r_out.literal(")");
		} break;
		case Variant::QUATERNION: {
			const Quaternion &q = payload<Quaternion>(p_variant);
			const float f[] = { q.x, q.y, q.z, q.w };
			r_out.literal("Quaternion(");
			write_reals(r_out, f, 4);
			r_out.literal(")");
		} break;
		case Variant::AABB: {
			const AABB &b = payload<AABB>(p_variant);
			const float f[] = { b.position.x, b.position.y, b.position.z, b.size.x, b.size.y, b.size.z };
			r_out.literal("AABB(");
			write_reals(r_out, f, 6);
			r_out.literal(")");
		} break;
		case Variant::BASIS: {
			const Basis &b = payload<Basis>(p_variant);
			const float f[] = { b.rows[0].x, b.rows[0].y, b.rows[0].z, b.rows[1].x, b.rows[1].y, b.rows[1].z, b.rows[2].x, b.rows[2].y, b.rows[2].z };
			r_out.literal("Basis(");
			write_reals(r_out, f, 9);
			r_out.literal(")");
		} break;
		case Variant::TRANSFORM3D: {
			const Transform3D &t = payload<Transform3D>(p_variant);
			const Basis &b = t.basis;
			const float f[] = { b.rows[0].x, b.rows[0].y, b.rows[0].z, b.rows[1].x, b.rows[1].y, b.rows[1].z, b.rows[2].x, b.rows[2].y, b.rows[2].z, t.origin.x, t.origin.y, t.origin.z };
			r_out.literal("Transform3D(");
			write_reals(r_out, f, 12);
			r_out.literal(")");
		} break;
		case Variant::COLOR: {
			const Color &c = payload<Color>(p_variant);
			const float f[] = { c.r, c.g, c.b, c.a };
			r_out.literal("Color(");
			write_reals(r_out, f, 4);
			r_out.literal(")");
		} break;
		case Variant::STRING_NAME:
			r_out.literal("&");
			write_quoted_full(r_out, String(payload<StringName>(p_variant)));
			break;
		case Variant::NODE_PATH:
			r_out.literal("NodePath(");
			write_quoted_full(r_out, String(payload<NodePath>(p_variant)));
			r_out.literal(")");
			break;
		case Variant::RID:
		case Variant::CALLABLE:
		case Variant::SIGNAL:
			// Writing nothing would leave "[1, , 2]" behind, which no reader takes back.
			ERR_PRINT("Cannot write a value of type " + Variant::get_type_name(p_variant.get_type()) + " as text; writing null instead.");
			r_out.literal("null");
			break;
		case Variant::VARIANT_MAX:
			break;
		case Variant::OBJECT:
			_write_object(p_variant, r_out, p_encode_resource, p_encode_userdata, p_recursion_count);
			break;
		case Variant::DICTIONARY: {
			if (p_recursion_count > MAX_WRITE_RECURSION) {
				ERR_PRINT("Max recursion reached");
				r_out.literal("{}");
				break;
			}
			// The handle and the copied keys stay valid whatever writing a value does to the map; the
			// values are read in place until an object is met, looked up again after.
			const Dictionary dict = payload<Dictionary>(p_variant);
			const int count = dict.size();
			if (count == 0) {
				r_out.literal("{}");
				break;
			}
			LocalVector<Variant> keys;
			LocalVector<EntryRef> entries;
			keys.reserve(count);
			entries.reserve(count);
			const Variant *key = nullptr;
			const Variant *value = nullptr;
			for (const void *entry = dict.next_entry(nullptr, key, value); entry; entry = dict.next_entry(entry, key, value)) {
				keys.push_back(*key);
				entries.push_back({ nullptr, value });
			}
			for (uint32_t i = 0; i < entries.size(); i++) {
				entries[i].key = &keys[i];
			}
			SortArray<EntryRef, EntryKeyLess> sorter;
			sorter.sort(entries.ptr(), entries.size());
			const uint64_t objects_before = r_out.objects_met;
			r_out.literal("{\n");
			for (uint32_t i = 0; i < entries.size(); i++) {
				const Variant &k = *entries[i].key;
				write(k, r_out, p_encode_resource, p_encode_userdata, p_recursion_count + 1);
				r_out.literal(": ");
				const Variant *v = r_out.objects_met == objects_before ? entries[i].value : dict.lookup_value(k);
				write(v ? *v : dict[k], r_out, p_encode_resource, p_encode_userdata, p_recursion_count + 1);
				if (i + 1 < entries.size()) {
					r_out.literal(",\n");
				} else {
					r_out.literal("\n");
				}
			}
			r_out.literal("}");
		} break;
		case Variant::ARRAY: {
			if (p_recursion_count > MAX_WRITE_RECURSION) {
				ERR_PRINT("Max recursion reached");
				r_out.literal("[]");
				break;
			}
			const Array array = payload<Array>(p_variant);
			r_out.literal("[");
			for (int i = 0; i < array.size(); i++) {
				if (i > 0) {
					r_out.literal(", ");
				}
				write(array[i], r_out, p_encode_resource, p_encode_userdata, p_recursion_count + 1);
			}
			r_out.literal("]");
		} break;
		case Variant::PACKED_BYTE_ARRAY: {
			const PackedByteArray &data = payload<PackedByteArray>(p_variant);
			const uint8_t *p = data.ptr();
			r_out.literal("PackedByteArray(");
			for (int i = 0; i < data.size(); i++) {
				if (i > 0) {
					r_out.literal(", ");
				}
				r_out.integer(p[i]);
			}
			r_out.literal(")");
		} break;
		case Variant::PACKED_INT32_ARRAY: {
			const PackedInt32Array &data = payload<PackedInt32Array>(p_variant);
			r_out.literal("PackedInt32Array(");
			write_ints(r_out, data.ptr(), data.size());
			r_out.literal(")");
		} break;
		case Variant::PACKED_INT64_ARRAY: {
			const PackedInt64Array &data = payload<PackedInt64Array>(p_variant);
			const int64_t *p = data.ptr();
			r_out.literal("PackedInt64Array(");
			for (int i = 0; i < data.size(); i++) {
				if (i > 0) {
					r_out.literal(", ");
				}
				r_out.integer(p[i]);
			}
			r_out.literal(")");
		} break;
		case Variant::PACKED_FLOAT32_ARRAY: {
			const PackedFloat32Array &data = payload<PackedFloat32Array>(p_variant);
			r_out.literal("PackedFloat32Array(");
			write_reals(r_out, data.ptr(), data.size());
			r_out.literal(")");
		} break;
		case Variant::PACKED_FLOAT64_ARRAY: {
			const PackedFloat64Array &data = payload<PackedFloat64Array>(p_variant);
			const double *p = data.ptr();
			r_out.literal("PackedFloat64Array(");
			for (int i = 0; i < data.size(); i++) {
				if (i > 0) {
					r_out.literal(", ");
				}
				write_real(r_out, p[i]);
			}
			r_out.literal(")");
		} break;
		case Variant::PACKED_STRING_ARRAY: {
			const PackedStringArray &data = payload<PackedStringArray>(p_variant);
			const String *p = data.ptr();
			r_out.literal("PackedStringArray(");
			for (int i = 0; i < data.size(); i++) {
				if (i > 0) {
					r_out.literal(", ");
				}
				write_quoted_full(r_out, p[i]);
			}
			r_out.literal(")");
		} break;
		case Variant::PACKED_VECTOR2_ARRAY: {
			const PackedVector2Array &data = payload<PackedVector2Array>(p_variant);
			const Vector2 *p = data.ptr();
			r_out.literal("PackedVector2Array(");
			for (int i = 0; i < data.size(); i++) {
				if (i > 0) {
					r_out.literal(", ");
				}
				const float f[] = { p[i].x, p[i].y };
				write_reals(r_out, f, 2);
			}
			r_out.literal(")");
		} break;
		case Variant::PACKED_VECTOR3_ARRAY: {
			const PackedVector3Array &data = payload<PackedVector3Array>(p_variant);
			const Vector3 *p = data.ptr();
			r_out.literal("PackedVector3Array(");
			for (int i = 0; i < data.size(); i++) {
				if (i > 0) {
					r_out.literal(", ");
				}
				const float f[] = { p[i].x, p[i].y, p[i].z };
				write_reals(r_out, f, 3);
			}
			r_out.literal(")");
		} break;
		case Variant::PACKED_COLOR_ARRAY: {
			const PackedColorArray &data = payload<PackedColorArray>(p_variant);
			const Color *p = data.ptr();
			r_out.literal("PackedColorArray(");
			for (int i = 0; i < data.size(); i++) {
				if (i > 0) {
					r_out.literal(", ");
				}
				const float f[] = { p[i].r, p[i].g, p[i].b, p[i].a };
				write_reals(r_out, f, 4);
			}
			r_out.literal(")");
		} break;
	}
}

void VariantWriter::_write_object(const Variant &p_variant, Out &r_out, EncodeResourceFunc p_encode_resource, void *p_encode_userdata, int p_recursion_count) {
	r_out.objects_met++;
	// A freed object is never touched: it is written as no object.
	Object *obj = p_variant.get_validated_object();
	if (!obj) {
		r_out.literal("null");
		return;
	}
	// Stored properties can lead back to the object itself.
	if (p_recursion_count > MAX_WRITE_RECURSION) {
		ERR_PRINT("Max recursion reached");
		r_out.literal("null");
		return;
	}
	Resource *res = Object::cast_to<Resource>(obj);
	if (res) {
		if (p_encode_resource) {
			const String text = p_encode_resource(p_encode_userdata, Ref<Resource>(res));
			if (!text.is_empty()) {
				r_out.text(text);
				return;
			}
		}
		const String path = res->get_path();
		if (path.begins_with("res://") && path.find("::") < 0) {
			r_out.literal("Resource(");
			write_quoted(r_out, path);
			r_out.literal(")");
			return;
		}
	}
	r_out.literal("Object(");
	r_out.text(obj->get_class());
	r_out.literal(",");
	List<PropertyInfo> props;
	obj->get_property_list(&props);
	bool first = true;
	for (const PropertyInfo &pi : props) {
		if (!(pi.usage & PROPERTY_USAGE_STORAGE) && !(pi.usage & PROPERTY_USAGE_SCRIPT_VARIABLE)) {
			continue;
		}
		if (!first) {
			r_out.literal(",");
		}
		first = false;
		write_quoted(r_out, pi.name);
		r_out.literal(":");
		write(obj->get(pi.name), r_out, p_encode_resource, p_encode_userdata, p_recursion_count + 1);
	}
	r_out.literal(")\n");
}

void VariantWriter::write_variant_to_string(const Variant &p_variant, String &r_string, EncodeResourceFunc p_encode_resource, void *p_encode_userdata) {
	r_string = "";
	write(p_variant, r_string, p_encode_resource, p_encode_userdata, 0);
}
