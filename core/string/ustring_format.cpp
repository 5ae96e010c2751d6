// Escaping for other notations and back, printf-like formatting of value lists, and digests.

#include "core/string/ustring.h"

#include "core/string/char_utils.h"
#include "core/string/ustring_fill.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant.h"

#include <mbedtls/md5.h>
#include <mbedtls/sha1.h>
#include <mbedtls/sha256.h>

#include <cmath>

namespace {

const char hex_lower[] = "0123456789abcdef";
const char hex_upper[] = "0123456789ABCDEF";
static_assert(sizeof(hex_lower) == 17 && sizeof(hex_upper) == 17, "sixteen digits and the terminator");

} // namespace

// ---------------------------------------------------------------------------------------------
// Backslash escapes, JSON, XML and the quoting of keys.

String String::c_escape() const {
	String escaped = *this;
	escaped = escaped.replace("\\", "\\\\");
	escaped = escaped.replace("\a", "\\a");
	escaped = escaped.replace("\b", "\\b");
	escaped = escaped.replace("\f", "\\f");
	escaped = escaped.replace("\n", "\\n");
	escaped = escaped.replace("\r", "\\r");
	escaped = escaped.replace("\t", "\\t");
	escaped = escaped.replace("\v", "\\v");
	escaped = escaped.replace("'", "\\'");
	escaped = escaped.replace("?", "\\?");
	escaped = escaped.replace("\"", "\\\"");
	return escaped;
}

String String::c_unescape() const {
	// One left-to-right scan, so each escape is read once and a doubled backslash before an "n"
	// gives a backslash and an "n": the inverse of c_escape. An unknown escape stays as written.
	const char32_t *src = get_data();
	const int len = length();
	char32_t *dst;
	String unescaped = make_sized_string(len, &dst);
	if (!dst) {
		return String();
	}
	int out = 0;
	for (int i = 0; i < len; i++) {
		char32_t c = src[i];
		if (c == '\\' && i + 1 < len) {
			char32_t replaced = 0;
			switch (src[i + 1]) {
				case 'a':
					replaced = '\a';
					break;
				case 'b':
					replaced = '\b';
					break;
				case 'f':
					replaced = '\f';
					break;
				case 'n':
					replaced = '\n';
					break;
				case 'r':
					replaced = '\r';
					break;
				case 't':
					replaced = '\t';
					break;
				case 'v':
					replaced = '\v';
					break;
				case '\'':
					replaced = '\'';
					break;
				case '"':
					replaced = '"';
					break;
				case '?':
					replaced = '?';
					break;
				case '\\':
					replaced = '\\';
					break;
				default:
					break;
			}
			if (replaced) {
				c = replaced;
				i++;
			}
		}
		dst[out++] = c;
	}
	return out == len ? unescaped : unescaped.substr(0, out);
}

namespace {

// The JSON form of one unit, or null when it stays as it is. JSON knows no "\v" and forbids raw
// control characters, so every unit below 0x20 without a short form becomes "\u00xx".
const char *json_short_escape(char32_t p_char) {
	switch (p_char) {
		case '\\':
			return "\\\\";
		case '"':
			return "\\\"";
		case '\b':
			return "\\b";
		case '\f':
			return "\\f";
		case '\n':
			return "\\n";
		case '\r':
			return "\\r";
		case '\t':
			return "\\t";
		default:
			return nullptr;
	}
}

int json_escaped_length(char32_t p_char) {
	if (const char *short_form = json_short_escape(p_char)) {
		return int(strlen(short_form));
	}
	return p_char < 0x20 ? 6 : 1;
}

} // namespace

String String::json_escape() const {
	const char32_t *src = get_data();
	const int len = length();
	int64_t out_len = 0;
	for (int i = 0; i < len; i++) {
		out_len += json_escaped_length(src[i]);
	}
	if (out_len == len) {
		return *this;
	}
	char32_t *dst;
	String escaped = make_sized_string(out_len, &dst);
	if (!dst) {
		return String();
	}
	for (int i = 0; i < len; i++) {
		const char32_t c = src[i];
		if (const char *short_form = json_short_escape(c)) {
			while (*short_form) {
				*dst++ = char32_t(*short_form++);
			}
		} else if (c < 0x20) {
			*dst++ = '\\';
			*dst++ = 'u';
			*dst++ = '0';
			*dst++ = '0';
			*dst++ = char32_t(hex_lower[c >> 4]);
			*dst++ = char32_t(hex_lower[c & 0xF]);
		} else {
			*dst++ = c;
		}
	}
	return escaped;
}

String String::xml_escape(bool p_escape_quotes) const {
	String escaped = *this;
	escaped = escaped.replace("&", "&amp;");
	escaped = escaped.replace("<", "&lt;");
	escaped = escaped.replace(">", "&gt;");
	if (p_escape_quotes) {
		escaped = escaped.replace("'", "&apos;");
		escaped = escaped.replace("\"", "&quot;");
	}
	return escaped;
}

namespace {

// Length in units of the entity at p_src ("&" first, p_left units readable, "&" included), and its
// value in r_char; 0 when the "&" is literal.
int xml_entity(const char32_t *p_src, int p_left, char32_t *r_char) {
	if (p_left < 4) {
		return 0;
	}
	if (p_src[1] == '#' && p_src[2] == 'x') {
		uint32_t value = 0;
		int i = 3;
		for (; i < p_left && is_hex_digit(p_src[i]); i++) {
			if (value > 0x0FFFFFFF) {
				return 0; // One more digit would carry past 32 bits.
			}
			const char32_t c = p_src[i];
			const uint32_t digit = is_digit(c) ? c - '0' : (c | 0x20) - 'a' + 10;
			value = value * 16 + digit;
		}
		if (value == 0 || i >= p_left || p_src[i] != ';') {
			return 0;
		}
		*r_char = value;
		return i + 1;
	}
	if (p_src[1] == '#') {
		// Saturates instead of going through the integer parser, which would report an overflow
		// for input that is only a malformed entity.
		uint64_t value = 0;
		int i = 2;
		for (; i < p_left && is_digit(p_src[i]); i++) {
			value = value * 10 + (p_src[i] - '0');
			if (value > 0xFFFFFFFF) {
				value = 0x100000000;
			}
		}
		if (value == 0 || value > 0xFFFFFFFF || i >= p_left || p_src[i] != ';') {
			return 0;
		}
		*r_char = char32_t(value);
		return i + 1;
	}
	struct Named {
		const char *name;
		char32_t value;
	};
	static const Named named[] = {
		{ "&gt;", '>' },
		{ "&lt;", '<' },
		{ "&amp;", '&' },
		{ "&apos;", '\'' },
		{ "&quot;", '"' },
	};
	for (const Named &entity : named) {
		const int n = int(strlen(entity.name));
		if (p_left < n) {
			continue;
		}
		int i = 1;
		while (i < n && p_src[i] == char32_t(entity.name[i])) {
			i++;
		}
		if (i == n) {
			*r_char = entity.value;
			return n;
		}
	}
	return 0;
}

// One scan shared by the counting and the writing pass, so their lengths always agree.
int xml_unescape_units(const char32_t *p_src, int p_len, char32_t *p_dst) {
	int out = 0;
	for (int i = 0; i < p_len;) {
		char32_t c = p_src[i];
		int consumed = 1;
		if (c == '&') {
			char32_t entity_char;
			const int entity_len = xml_entity(p_src + i, p_len - i, &entity_char);
			if (entity_len > 0) {
				c = entity_char;
				consumed = entity_len;
			}
		}
		if (p_dst) {
			p_dst[out] = c;
		}
		out++;
		i += consumed;
	}
	return out;
}

} // namespace

String String::xml_unescape() const {
	const int len = length();
	if (len == 0) {
		return String();
	}
	const int out_len = xml_unescape_units(get_data(), len, nullptr);
	char32_t *dst;
	String unescaped = make_sized_string(out_len, &dst);
	if (!dst) {
		return String();
	}
	xml_unescape_units(get_data(), len, dst);
	return unescaped;
}

String String::escape_backslashes_and_quotes() const {
	return replace("\\", "\\\\").replace("\"", "\\\"");
}

String String::quote_if_needed() const {
	const char32_t *src = get_data();
	bool needs_quotes = false;
	for (int i = 0; i < length() && !needs_quotes; i++) {
		const char32_t c = src[i];
		needs_quotes = c < 33 || c > 126 || c == '"' || c == ';' || c == '=' || c == '[' || c == ']';
	}
	if (!needs_quotes) {
		return *this;
	}
	return "\"" + escape_backslashes_and_quotes() + "\"";
}

// ---------------------------------------------------------------------------------------------
// URI percent-encoding.

namespace {

bool is_uri_unreserved(uint8_t p_byte) {
	return is_ascii_alphabet_char(p_byte) || is_digit(p_byte) || p_byte == '-' || p_byte == '.' || p_byte == '_' || p_byte == '~';
}

bool is_uri_hex_digit(uint8_t p_byte) {
	return is_digit(p_byte) || (p_byte >= 'A' && p_byte <= 'F');
}

} // namespace

String String::uri_encode() const {
	const CharString bytes = utf8();
	const uint8_t *src = reinterpret_cast<const uint8_t *>(bytes.get_data());
	const int len = bytes.length();
	int64_t out_len = 0;
	for (int i = 0; i < len; i++) {
		out_len += is_uri_unreserved(src[i]) ? 1 : 3;
	}
	if (out_len == 0) {
		return String();
	}
	char32_t *dst;
	String encoded = make_sized_string(out_len, &dst);
	if (!dst) {
		return String();
	}
	for (int i = 0; i < len; i++) {
		const uint8_t b = src[i];
		if (is_uri_unreserved(b)) {
			*dst++ = b;
		} else {
			*dst++ = '%';
			*dst++ = char32_t(hex_upper[b >> 4]);
			*dst++ = char32_t(hex_upper[b & 0xF]);
		}
	}
	return encoded;
}

String String::uri_decode() const {
	const CharString src = utf8();
	const int len = src.length();
	if (len == 0) {
		return String();
	}
	// Decoding never lengthens the text, so the source size bounds the bytes.
	CharString decoded;
	ERR_FAIL_COND_V(decoded.resize(len + 1) != OK, String());
	const uint8_t *in = reinterpret_cast<const uint8_t *>(src.get_data());
	char *out = decoded.ptrw();
	int out_len = 0;
	for (int i = 0; i < len; i++) {
		const uint8_t b = in[i];
		if (b == '%' && i + 2 < len && is_uri_hex_digit(in[i + 1]) && is_uri_hex_digit(in[i + 2])) {
			const uint8_t hi = in[i + 1], lo = in[i + 2];
			const int value = ((is_digit(hi) ? hi - '0' : hi - 'A' + 10) << 4) | (is_digit(lo) ? lo - '0' : lo - 'A' + 10);
			out[out_len++] = char(value);
			i += 2;
		} else if (b == '+') {
			out[out_len++] = ' ';
		} else {
			out[out_len++] = char(b);
		}
	}
	out[out_len] = 0;
	String result;
	result.parse_utf8(out, out_len);
	return result;
}

// ---------------------------------------------------------------------------------------------
// sprintf.

namespace {

// Widths and precisions beyond this fail the format: a field of 65536 units (256 KiB) is more
// than any line of text needs, and a width taken from a script value could otherwise ask for
// gigabytes or overflow the digit accumulation.
constexpr int SPRINTF_MAX_FIELD = 65536;

const char *const SPRINTF_FIELD_TOO_LARGE = "width or precision out of range in format";

struct FormatDirective {
	bool show_sign = false;
	bool left_justified = false;
	bool pad_with_zeros = false;
	bool in_decimals = false;
	int min_chars = 0;
	int min_decimals = 6;
};

// Pads to p_width with p_pad on the side the directive asks for; left-justified text is always
// padded with spaces, as zeros after a number would change its value.
String pad_field(const String &p_text, int p_width, const FormatDirective &p_dir, const char *p_pad) {
	if (p_dir.left_justified) {
		return p_text.rpad(p_width, " ");
	}
	return p_text.lpad(p_width, p_pad);
}

String format_number(const String &p_digits, bool p_negative, const FormatDirective &p_dir) {
	const bool has_sign = p_dir.show_sign || p_negative;
	const int width = has_sign ? p_dir.min_chars - 1 : p_dir.min_chars;
	String text = pad_field(p_digits, width, p_dir, p_dir.pad_with_zeros ? "0" : " ");
	if (!has_sign) {
		return text;
	}
	const String sign = p_negative ? "-" : "+";
	if (p_dir.left_justified || p_dir.pad_with_zeros) {
		return sign + text;
	}
	return text.insert(text.length() - p_digits.length(), sign);
}

bool is_number(const Variant &p_value) {
	return p_value.get_type() == Variant::INT || p_value.get_type() == Variant::FLOAT;
}

// The text of "%c", or a failure message in r_error.
String format_char(const Variant &p_value, const char **r_error) {
	if (is_number(p_value)) {
		const int64_t code = p_value;
		if (code < 0) {
			*r_error = "unsigned integer is lower than minimum";
		} else if (code >= 0xD800 && code <= 0xDFFF) {
			*r_error = "unsigned integer is invalid Unicode character";
		} else if (code > 0x10FFFF) {
			*r_error = "unsigned integer is greater than maximum";
		} else {
			return String::chr(char32_t(code));
		}
		return String();
	}
	if (p_value.get_type() == Variant::STRING) {
		const String text = p_value;
		if (text.length() == 1) {
			return text;
		}
	}
	*r_error = "%c requires number or single-character string";
	return String();
}

} // namespace

String String::sprintf(const Array &p_values, bool *r_error) const {
	ERR_FAIL_NULL_V(r_error, String());
	String formatted;
	const char32_t *self = get_data();
	const int value_count = p_values.size();
	int value_index = 0;
	bool in_format = false;
	FormatDirective dir;

	*r_error = true;

	for (; *self; self++) {
		const char32_t c = *self;
		if (!in_format) {
			if (c == '%') {
				in_format = true;
				dir = FormatDirective();
			} else {
				formatted += c;
			}
			continue;
		}

		switch (c) {
			case '%': {
				formatted += c;
				in_format = false;
			} break;
			case 'd':
			case 'o':
			case 'x':
			case 'X': {
				if (value_index >= value_count) {
					return "not enough arguments for format string";
				}
				const Variant &value = p_values[value_index];
				if (!is_number(value)) {
					return "a number is required";
				}
				const int64_t number = value;
				const int base = c == 'd' ? 10 : (c == 'o' ? 8 : 16);
				// The magnitude in unsigned arithmetic: negating the most negative value would overflow.
				const uint64_t magnitude = number < 0 ? 0 - uint64_t(number) : uint64_t(number);
				formatted += format_number(String::num_uint64(magnitude, base, c == 'X'), number < 0, dir);
				value_index++;
				in_format = false;
			} break;
			case 'f': {
				if (value_index >= value_count) {
					return "not enough arguments for format string";
				}
				const Variant &value = p_values[value_index];
				if (!is_number(value)) {
					return "a number is required";
				}
				const double number = value;
				String digits = String::num(std::fabs(number), dir.min_decimals);
				// "inf" and "nan" take no decimals.
				if (std::isfinite(number)) {
					digits = digits.pad_decimals(dir.min_decimals);
				}
				formatted += format_number(digits, number < 0, dir);
				value_index++;
				in_format = false;
			} break;
			case 's': {
				if (value_index >= value_count) {
					return "not enough arguments for format string";
				}
				const String text = p_values[value_index];
				formatted += pad_field(text, dir.min_chars, dir, " ");
				value_index++;
				in_format = false;
			} break;
			case 'c': {
				if (value_index >= value_count) {
					return "not enough arguments for format string";
				}
				const char *error = nullptr;
				const String text = format_char(p_values[value_index], &error);
				if (error) {
					return error;
				}
				formatted += pad_field(text, dir.min_chars, dir, " ");
				value_index++;
				in_format = false;
			} break;
			case '0':
			case '1':
			case '2':
			case '3':
			case '4':
			case '5':
			case '6':
			case '7':
			case '8':
			case '9': {
				const int digit = int(c - '0');
				if (dir.in_decimals) {
					dir.min_decimals = dir.min_decimals * 10 + digit;
					if (dir.min_decimals > SPRINTF_MAX_FIELD) {
						return SPRINTF_FIELD_TOO_LARGE;
					}
				} else if (c == '0' && dir.min_chars == 0) {
					if (dir.left_justified) {
						WARN_PRINT("'0' flag ignored with '-' flag in string format");
					} else {
						dir.pad_with_zeros = true;
					}
				} else {
					dir.min_chars = dir.min_chars * 10 + digit;
					if (dir.min_chars > SPRINTF_MAX_FIELD) {
						return SPRINTF_FIELD_TOO_LARGE;
					}
				}
			} break;
			case '.': {
				if (dir.in_decimals) {
					return "too many decimal points in format";
				}
				dir.in_decimals = true;
				dir.min_decimals = 0;
			} break;
			case '-': {
				dir.left_justified = true;
			} break;
			case '+': {
				dir.show_sign = true;
			} break;
			case '*': {
				if (value_index >= value_count) {
					return "not enough arguments for format string";
				}
				const Variant &value = p_values[value_index];
				if (!is_number(value)) {
					return "* wants number";
				}
				const int64_t size = value;
				if (size < 0 || size > SPRINTF_MAX_FIELD) {
					return SPRINTF_FIELD_TOO_LARGE;
				}
				if (dir.in_decimals) {
					dir.min_decimals = int(size);
				} else {
					dir.min_chars = int(size);
				}
				value_index++;
			} break;
			default: {
				return "unsupported format character";
			}
		}
	}

	if (in_format) {
		return "incomplete format";
	}
	if (value_index != value_count) {
		return "not all arguments converted during string formatting";
	}
	*r_error = false;
	return formatted;
}

// ---------------------------------------------------------------------------------------------
// Digests of the UTF-8 bytes and hexadecimal text.

String String::bytes_to_hex(const uint8_t *p_bytes, int p_count) {
	if (p_count <= 0) {
		return String();
	}
	char32_t *dst;
	String hex = make_sized_string(int64_t(p_count) * 2, &dst);
	if (!dst) {
		return String();
	}
	for (int i = 0; i < p_count; i++) {
		*dst++ = char32_t(hex_lower[p_bytes[i] >> 4]);
		*dst++ = char32_t(hex_lower[p_bytes[i] & 0xF]);
	}
	return hex;
}

namespace {

enum class Digest {
	MD5,
	SHA1,
	SHA256,
};

constexpr int digest_size(Digest p_digest) {
	return p_digest == Digest::MD5 ? 16 : (p_digest == Digest::SHA1 ? 20 : 32);
}

// The one-shot calls of the library cannot fail for in-memory input; the result is still checked
// so a broken build of the library shows up as a report instead of a digest of zeros.
Vector<uint8_t> digest_of(const String &p_text, Digest p_digest) {
	const CharString bytes = p_text.utf8();
	const unsigned char *src = reinterpret_cast<const unsigned char *>(bytes.get_data());
	const size_t len = size_t(bytes.length());
	Vector<uint8_t> out;
	ERR_FAIL_COND_V(out.resize(digest_size(p_digest)) != OK, Vector<uint8_t>());
	unsigned char *dst = out.ptrw();
	int ret = 0;
	switch (p_digest) {
		case Digest::MD5:
			ret = mbedtls_md5_ret(src, len, dst);
			break;
		case Digest::SHA1:
			ret = mbedtls_sha1_ret(src, len, dst);
			break;
		case Digest::SHA256:
			ret = mbedtls_sha256_ret(src, len, dst, 0);
			break;
	}
	ERR_FAIL_COND_V(ret != 0, Vector<uint8_t>());
	return out;
}

String digest_text(const String &p_text, Digest p_digest) {
	const Vector<uint8_t> digest = digest_of(p_text, p_digest);
	return String::bytes_to_hex(digest.ptr(), digest.size());
}

} // namespace

String String::md5_text() const {
	return digest_text(*this, Digest::MD5);
}

String String::sha1_text() const {
	return digest_text(*this, Digest::SHA1);
}

String String::sha256_text() const {
	return digest_text(*this, Digest::SHA256);
}

Vector<uint8_t> String::md5_buffer() const {
	return digest_of(*this, Digest::MD5);
}

Vector<uint8_t> String::sha1_buffer() const {
	return digest_of(*this, Digest::SHA1);
}

Vector<uint8_t> String::sha256_buffer() const {
	return digest_of(*this, Digest::SHA256);
}

// ---------------------------------------------------------------------------------------------
// Named and numbered placeholders.

String String::format(const Variant &p_values, const String &p_placeholder) const {
	String filled = *this;
	const bool keyed = p_placeholder.contains("_");

	if (p_values.get_type() == Variant::ARRAY) {
		const Array values = p_values;
		for (int i = 0; i < values.size(); i++) {
			const Variant &element = values[i];
			if (element.get_type() == Variant::ARRAY) {
				const Array pair = element;
				if (pair.size() != 2) {
					ERR_PRINT("STRING.format Inner Array size != 2 ");
					continue;
				}
				const String pattern = p_placeholder.replace("_", String(pair[0]));
				filled = filled.replace(pattern, String(pair[1]));
			} else if (keyed) {
				filled = filled.replace(p_placeholder.replace("_", num_int64(i)), String(element));
			} else {
				// Without a key, successive values fill successive occurrences.
				filled = filled.replace_first(p_placeholder, String(element));
			}
		}
	} else if (p_values.get_type() == Variant::DICTIONARY) {
		const Dictionary values = p_values;
		const Array keys = values.keys();
		for (int i = 0; i < keys.size(); i++) {
			const Variant &key = keys[i];
			filled = filled.replace(p_placeholder.replace("_", String(key)), String(values[key]));
		}
	} else {
		ERR_PRINT("Invalid type: use Array or Dictionary.");
	}
	return filled;
}
