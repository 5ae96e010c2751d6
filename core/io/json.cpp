#include "core/io/json.h"

#include "core/string/char_utils.h"
#include "core/string/recent_strings.h"
#include "core/templates/local_vector.h"
#include "core/templates/sort_array.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant_internal.h"

#include <charconv>
#include <cmath>
#include <cstring>

const char *const JSON::tk_name[] = {
	"'{'",
	"'}'",
	"'['",
	"']'",
	"identifier",
	"string",
	"number",
	"':'",
	"','",
	"EOF",
};

void JSON::_bind_methods() {
	ClassDB::bind_method(D_METHOD("stringify", "data", "indent", "sort_keys", "full_precision"), &JSON::stringify, DEFVAL(""), DEFVAL(true), DEFVAL(false));
	ClassDB::bind_method(D_METHOD("parse", "json_string"), &JSON::parse);
	ClassDB::bind_method(D_METHOD("get_data"), &JSON::get_data);
	ClassDB::bind_method(D_METHOD("get_error_line"), &JSON::get_error_line);
	ClassDB::bind_method(D_METHOD("get_error_message"), &JSON::get_error_message);
}

// ---------------------------------------------------------------------------------------------
// Writing

// The text grows in one buffer, the payload of the String handed back: pieces are copied in
// place instead of being joined level by level. `text` is private to the writer while it works,
// so the buffer stays where ptrw() put it until the next growth.
struct JSON::Writer {
	String text;
	char32_t *buffer = nullptr;
	int64_t length = 0;	  // Units written.
	int64_t capacity = 0; // Units the buffer holds besides the terminator.
	bool failed = false;  // Growth failed: nothing more is written.

	const char32_t *indent;
	int indent_length;
	bool sort_keys;
	// Keys of the dictionaries being written, each level's above its parent's; the entries
	// point into the key arrays those levels hold.
	LocalVector<const Variant *> keys;

	Writer(const String &p_indent, bool p_sort_keys)
		: indent(p_indent.get_data()), indent_length(p_indent.length()), sort_keys(p_sort_keys) {}

	// Room for p_count more units; false when there is none to be had.
	_FORCE_INLINE_ bool reserve(int64_t p_count) {
		return length + p_count <= capacity || grow(length + p_count);
	}

	bool grow(int64_t p_needed) {
		if (failed) {
			return false;
		}
		int64_t units = capacity < 1024 ? 1024 : (capacity + 1) * 2;
		while (units < p_needed + 1) {
			units *= 2;
		}
		if (units > INT32_MAX || text.resize(int(units)) != OK) {
			failed = true;
			return false;
		}
		buffer = text.ptrw();
		capacity = units - 1;
		return true;
	}

	_FORCE_INLINE_ void put(char32_t p_unit) {
		if (reserve(1)) {
			buffer[length++] = p_unit;
		}
	}

	void put_ascii(const char *p_text, int p_count) {
		if (!reserve(p_count)) {
			return;
		}
		char32_t *dst = buffer + length;
		for (int i = 0; i < p_count; i++) {
			dst[i] = uint8_t(p_text[i]);
		}
		length += p_count;
	}

	void put_ascii(const char *p_text) { put_ascii(p_text, int(strlen(p_text))); }

	void put_units(const char32_t *p_units, int p_count) {
		if (p_count > 0 && reserve(p_count)) {
			memcpy(buffer + length, p_units, size_t(p_count) * sizeof(char32_t));
			length += p_count;
		}
	}

	// The line break and indentation before a member; nothing in compact text.
	_FORCE_INLINE_ void put_break() {
		if (indent_length) {
			put('\n');
		}
	}

	void put_indent(int p_levels) {
		for (int i = 0; indent_length && i < p_levels; i++) {
			put_units(indent, indent_length);
		}
	}

	// p_text in quotation marks, escaped as String::json_escape does.
	void put_quoted(const String &p_text) {
		static const char hex_digits[] = "0123456789abcdef";
		const char32_t *src = p_text.get_data();
		const int64_t count = p_text.length();
		if (!reserve(count + 2)) {
			return;
		}
		char32_t *dst = buffer + length;
		*dst++ = '"';
		for (int64_t i = 0; i < count; i++) {
			const char32_t c = src[i];
			if (likely(c >= 0x20 && c != '"' && c != '\\')) {
				*dst++ = c;
				continue;
			}
			// Up to six units for this one, one for each after it, and the closing mark.
			length = dst - buffer;
			if (!reserve(6 + (count - i - 1) + 1)) {
				return;
			}
			dst = buffer + length;
			*dst++ = '\\';
			switch (c) {
				case '"':
				case '\\':
					*dst++ = c;
					break;
				case '\b':
					*dst++ = 'b';
					break;
				case '\f':
					*dst++ = 'f';
					break;
				case '\n':
					*dst++ = 'n';
					break;
				case '\r':
					*dst++ = 'r';
					break;
				case '\t':
					*dst++ = 't';
					break;
				default:
					*dst++ = 'u';
					*dst++ = '0';
					*dst++ = '0';
					*dst++ = char32_t(hex_digits[c >> 4]);
					*dst++ = char32_t(hex_digits[c & 0xF]);
			}
		}
		*dst++ = '"';
		length = dst - buffer;
	}

	// The shortest text that reads back to the same double: plain digits from 1e-6 up to 1e21, the
	// exponent form outside that range (as JSON writers commonly do). NaN and the infinities keep
	// the engine's names.
	void put_float(double p_value) {
		if (!std::isfinite(p_value)) {
			const String text = String::num(p_value);
			put_units(text.get_data(), text.length());
			return;
		}
		const double magnitude = std::fabs(p_value);
		const bool plain = magnitude == 0 || (magnitude >= 1e-6 && magnitude < 1e21);
		// Plain digits below 1e21 need at most 22 integer digits, or "0." with 6 zeros and 17
		// significant digits; a sign comes on top.
		char buf[48];
		const std::to_chars_result result = std::to_chars(buf, buf + sizeof(buf), p_value, plain ? std::chars_format::fixed : std::chars_format::scientific);
		CRASH_COND(result.ec != std::errc());
		put_ascii(buf, int(result.ptr - buf));
	}

	void put_int(int64_t p_value) {
		char buf[24];
		const std::to_chars_result result = std::to_chars(buf, buf + sizeof(buf), p_value);
		put_ascii(buf, int(result.ptr - buf));
	}

	String finish() {
		if (length == 0) {
			return String();
		}
		text.resize(int(length) + 1);
		text.ptrw()[length] = 0;
		return text;
	}
};

namespace {

// The identity of a container while it is written: the address of its first element (or first
// key), which every handle on the same container shares and no other container has. Only a
// container with members can lead back to itself, so an empty one has none (null) and is
// never marked.
struct ContainerId {
	const void *address;
	const void *id() const { return address; }
};

ContainerId array_identity(const Array &p_array) {
	return { p_array.is_empty() ? nullptr : &p_array[0] };
}

ContainerId dictionary_identity(const Dictionary &p_dictionary) {
	return { p_dictionary.next() };
}

// The order of keys when sorted: the value order.
struct KeyLess {
	_FORCE_INLINE_ bool operator()(const Variant *p_a, const Variant *p_b) const { return *p_a < *p_b; }
};

template <typename T>
const T &payload(const Variant &p_var) {
	return *VariantAccess<T>::get(const_cast<Variant *>(&p_var));
}

} // namespace

const char *JSON::_stringify(Writer &r_out, const Variant &p_var, int p_cur_indent, Markers &p_markers) {
	ERR_FAIL_COND_V_MSG(p_cur_indent > MAX_NESTING, "null", "Nesting too deep to write as JSON.");

	switch (p_var.get_type()) {
		case Variant::NIL:
			r_out.put_ascii("null", 4);
			return nullptr;
		case Variant::BOOL:
			if (payload<bool>(p_var)) {
				r_out.put_ascii("true", 4);
			} else {
				r_out.put_ascii("false", 5);
			}
			return nullptr;
		case Variant::INT:
			r_out.put_int(payload<int64_t>(p_var));
			return nullptr;
		case Variant::FLOAT:
			r_out.put_float(payload<double>(p_var));
			return nullptr;
		case Variant::STRING:
			r_out.put_quoted(payload<String>(p_var));
			return nullptr;
		case Variant::PACKED_INT32_ARRAY:
		case Variant::PACKED_INT64_ARRAY:
		case Variant::PACKED_FLOAT32_ARRAY:
		case Variant::PACKED_FLOAT64_ARRAY:
		case Variant::PACKED_STRING_ARRAY:
		case Variant::ARRAY: {
			const Array array = p_var.get_type() == Variant::ARRAY ? payload<Array>(p_var) : p_var.convert_to_array();
			const ContainerId a = array_identity(array);
			ERR_FAIL_COND_V_MSG(p_markers.has(a.id()), "\"[...]\"", "Converting circular structure to JSON.");
			if (a.id()) {
				p_markers.insert(a.id());
			}
			r_out.put('[');
			r_out.put_break();
			// The size is read again each time: writing an element may run code that changes it.
			for (int i = 0; i < array.size(); i++) {
				if (i > 0) {
					r_out.put(',');
					r_out.put_break();
				}
				r_out.put_indent(p_cur_indent + 1);
				if (const char *instead = _stringify(r_out, array[i], p_cur_indent + 1, p_markers)) {
					r_out.put_ascii(instead);
				}
			}
			r_out.put_break();
			r_out.put_indent(p_cur_indent);
			r_out.put(']');
			if (a.id()) {
				p_markers.erase(a.id());
			}
			return nullptr;
		}
		case Variant::DICTIONARY: {
			const Dictionary dictionary = payload<Dictionary>(p_var);
			const ContainerId d = dictionary_identity(dictionary);
			ERR_FAIL_COND_V_MSG(p_markers.has(d.id()), "\"{...}\"", "Converting circular structure to JSON.");
			if (d.id()) {
				p_markers.insert(d.id());
			}
			// The keys are taken once, as they are at the start; each value is looked up when
			// its turn comes.
			const Array keys = dictionary.keys();
			const int count = keys.size();
			const uint32_t base = r_out.keys.size();
			for (int i = 0; i < count; i++) {
				r_out.keys.push_back(&keys[i]);
			}
			if (r_out.sort_keys && count > 1) {
				SortArray<const Variant *, KeyLess> sorter;
				sorter.sort(r_out.keys.ptr() + base, count);
			}
			r_out.put('{');
			r_out.put_break();
			const Variant nil;
			for (int i = 0; i < count; i++) {
				const Variant &key = *r_out.keys[base + i];
				if (i > 0) {
					r_out.put(',');
					r_out.put_break();
				}
				r_out.put_indent(p_cur_indent + 1);
				if (likely(p_cur_indent < MAX_NESTING)) {
					if (key.get_type() == Variant::STRING) {
						r_out.put_quoted(payload<String>(key));
					} else {
						r_out.put_quoted(String(key));
					}
				} else if (const char *instead = _stringify(r_out, String(key), p_cur_indent + 1, p_markers)) {
					r_out.put_ascii(instead);
				}
				r_out.put(':');
				if (r_out.indent_length) {
					r_out.put(' ');
				}
				const Variant *value = dictionary.lookup_value(key);
				if (const char *instead = _stringify(r_out, value ? *value : nil, p_cur_indent + 1, p_markers)) {
					r_out.put_ascii(instead);
				}
			}
			r_out.keys.resize(base);
			r_out.put_break();
			r_out.put_indent(p_cur_indent);
			r_out.put('}');
			if (d.id()) {
				p_markers.erase(d.id());
			}
			return nullptr;
		}
		default: {
			// Held here: the text of an object may come from code that drops p_var's container.
			const Variant held = p_var;
			r_out.put_quoted(String(held));
			return nullptr;
		}
	}
}

String JSON::stringify(const Variant &p_var, const String &p_indent, bool p_sort_keys, bool p_full_precision) {
	(void)p_full_precision;
	Markers markers;
	Writer out(p_indent, p_sort_keys);
	if (const char *instead = _stringify(out, p_var, 0, markers)) {
		out.put_ascii(instead);
	}
	return out.finish();
}

// ---------------------------------------------------------------------------------------------
// Reading

struct JSON::Reader {
	// Ends with a NUL unit, which the tokenizer stops at; len only guards the start.
	const char32_t *str;
	int len;
	int index = 0;
	int line = 0;
	// The units of a string with escapes, while it is read.
	LocalVector<char32_t> scratch;
	// Elements of the arrays being read, each level's above its parent's: an array is made
	// at its full size when it closes instead of growing one element at a time.
	LocalVector<Variant> elements;

	// Short strings already made in this parse.
	RecentStrings<256> recent;

	Reader(const char32_t *p_str, int p_len)
		: str(p_str), len(p_len) {}

	Error read_string(String &r_string, String &r_err_str);
	String make_string(const char32_t *p_units, int64_t p_count);
};

namespace {

// Units a string keeps as they are, with no report when stored: everything but the quotation
// mark, the backslash, control characters (NUL and line feed among them), surrogates and values
// beyond Unicode.
_FORCE_INLINE_ bool is_plain_unit(char32_t p_unit) {
	return (p_unit >= 0x20 && p_unit < 0xD800 && p_unit != '"' && p_unit != '\\') || (p_unit > 0xDFFF && p_unit <= 0x10FFFF);
}

void append_units(LocalVector<char32_t> &r_units, const char32_t *p_units, int p_count) {
	if (p_count == 0) {
		return;
	}
	const uint32_t at = r_units.size();
	r_units.resize(at + uint32_t(p_count));
	memcpy(r_units.ptr() + at, p_units, size_t(p_count) * sizeof(char32_t));
}

// Powers of ten that doubles hold exactly.
constexpr double EXACT_POWERS_OF_TEN[] = {
	1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11,
	1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22
};
constexpr int MAX_EXACT_POWER = 22;
static_assert(sizeof(EXACT_POWERS_OF_TEN) / sizeof(EXACT_POWERS_OF_TEN[0]) == MAX_EXACT_POWER + 1, "one power per exponent");

// A number as String::built_in_strtod reads it, ending at the same place. The common case (at
// most 2^53 for the digits, a power of ten a double holds exactly) is one correctly rounded
// multiplication or division, so it agrees with the correctly rounded general reading; anything
// else takes that reading.
double read_number(const char32_t *p_start, const char32_t **r_end) {
	const char32_t *p = p_start;
	const bool negative = *p == '-';
	if (negative) {
		p++;
	}
	if (!is_digit(*p)) {
		return String::built_in_strtod(p_start, r_end);
	}
	uint64_t mantissa = 0;
	int digits = 0;
	int fraction_digits = 0;
	for (; is_digit(*p); p++) {
		mantissa = mantissa * 10 + uint64_t(*p - '0');
		digits++;
	}
	if (*p == '.') {
		for (p++; is_digit(*p); p++) {
			mantissa = mantissa * 10 + uint64_t(*p - '0');
			digits++;
			fraction_digits++;
		}
	}
	int exponent = 0;
	if (*p == 'e' || *p == 'E') {
		const char32_t *q = p + 1;
		const bool exponent_negative = *q == '-';
		if (*q == '-' || *q == '+') {
			q++;
		}
		if (is_digit(*q)) {
			int exponent_digits = 0;
			for (; is_digit(*q) && exponent_digits < 3; q++) {
				exponent = exponent * 10 + int(*q - '0');
				exponent_digits++;
			}
			if (is_digit(*q)) {
				return String::built_in_strtod(p_start, r_end);
			}
			exponent = exponent_negative ? -exponent : exponent;
			p = q;
		}
	}
	// 19 digits cannot wrap the mantissa.
	const int scale = exponent - fraction_digits;
	if (digits > 19 || mantissa > (uint64_t(1) << 53) || scale < -MAX_EXACT_POWER || scale > MAX_EXACT_POWER || exponent < -MAX_EXACT_POWER || exponent > MAX_EXACT_POWER) {
		return String::built_in_strtod(p_start, r_end);
	}
	double value = double(mantissa);
	value = scale < 0 ? value / EXACT_POWERS_OF_TEN[-scale] : value * EXACT_POWERS_OF_TEN[scale];
	*r_end = p;
	return negative ? -value : value;
}

} // namespace

// Reads the four hex digits after the 'u' at p_str[index], leaving index on the last of them.
static Error _read_hex4(const char32_t *p_str, int &index, char32_t &r_value, String &r_err_str) {
	char32_t value = 0;
	for (int j = 0; j < 4; j++) {
		const char32_t c = p_str[index + 1];
		if (c == 0) {
			r_err_str = "Unterminated String";
			return ERR_PARSE_ERROR;
		}
		if (!is_hex_digit(c)) {
			r_err_str = "Malformed hex constant in string";
			return ERR_PARSE_ERROR;
		}
		value = (value << 4) | char32_t(is_digit(c) ? c - '0' : (c | 0x20) - 'a' + 10);
		index++;
	}
	r_value = value;
	return OK;
}

String JSON::Reader::make_string(const char32_t *p_units, int64_t p_count) {
	if (p_count > RecentStrings<256>::MAX_LENGTH || p_count == 0) {
		return String::from_plain_units(p_units, p_count);
	}
	return recent.get(p_units, int(p_count));
}

// Reads a string from the quotation mark at str[index] to its closing one. Runs of
// plain units are copied whole; a string that is one such run becomes its String at once.
Error JSON::Reader::read_string(String &r_string, String &r_err_str) {
	int pos = index + 1;
	const int start = pos;
	while (is_plain_unit(str[pos])) {
		pos++;
	}
	if (str[pos] == '"') {
		r_string = make_string(str + start, pos - start);
		index = pos + 1;
		return OK;
	}
	LocalVector<char32_t> &units = scratch;
	units.clear();
	append_units(units, str + start, pos - start);
	while (true) {
		char32_t c = str[pos];
		if (is_plain_unit(c)) {
			const int run = pos;
			while (is_plain_unit(str[pos])) {
				pos++;
			}
			append_units(units, str + run, pos - run);
			continue;
		}
		if (c == 0) {
			r_err_str = "Unterminated String";
			return ERR_PARSE_ERROR;
		}
		if (c == '"') {
			pos++;
			break;
		}
		if (c == '\\') {
			pos++;
			const char32_t next = str[pos];
			if (next == 0) {
				r_err_str = "Unterminated String";
				return ERR_PARSE_ERROR;
			}
			switch (next) {
				case 'b':
					c = 8;
					break;
				case 't':
					c = 9;
					break;
				case 'n':
					c = 10;
					break;
				case 'f':
					c = 12;
					break;
				case 'r':
					c = 13;
					break;
				case 'u': {
					Error err = _read_hex4(str, pos, c, r_err_str);
					if (err != OK) {
						return err;
					}
					if (c >= 0xDC00 && c <= 0xDFFF) {
						r_err_str = "Invalid UTF-16 sequence in string, unpaired trail surrogate";
						return ERR_PARSE_ERROR;
					}
					if (c >= 0xD800 && c <= 0xDBFF) {
						if (str[pos + 1] != '\\' || str[pos + 2] != 'u') {
							r_err_str = "Invalid UTF-16 sequence in string, unpaired lead surrogate";
							return ERR_PARSE_ERROR;
						}
						pos += 2;
						char32_t trail = 0;
						err = _read_hex4(str, pos, trail, r_err_str);
						if (err != OK) {
							return err;
						}
						if (trail < 0xDC00 || trail > 0xDFFF) {
							r_err_str = "Invalid UTF-16 sequence in string, unpaired lead surrogate";
							return ERR_PARSE_ERROR;
						}
						c = 0x10000 + ((c - 0xD800) << 10) + (trail - 0xDC00);
					}
				} break;
				default:
					c = next;
			}
		} else if (c == '\n') {
			line++;
		}
		// What storing the unit in a String reports: NUL is refused, a surrogate or a value
		// beyond Unicode is kept with a report.
		if (c == 0) {
			report_unicode_error("NUL character", true);
		} else {
			if (unlikely(c >= 0xD800 && (c <= 0xDFFF || c > 0x10FFFF))) {
				String unit;
				unit += c;
			}
			units.push_back(c);
		}
		pos++;
	}
	index = pos;
	r_string = make_string(units.ptr(), units.size());
	return OK;
}

Error JSON::_next_token(Reader &r_in, TokenRecord &r_token, String &r_err_str) {
	if (r_in.len <= 0) {
		return ERR_PARSE_ERROR;
	}
	const char32_t *p_str = r_in.str;
	int &index = r_in.index;
	while (true) {
		const char32_t c = p_str[index];
		switch (c) {
			case '\n':
				r_in.line++;
				index++;
				continue;
			case 0:
				r_token.kind = TOKEN_EOF;
				return OK;
			case '{':
				r_token.kind = TOKEN_OPEN_BRACE;
				index++;
				return OK;
			case '}':
				r_token.kind = TOKEN_CLOSE_BRACE;
				index++;
				return OK;
			case '[':
				r_token.kind = TOKEN_OPEN_BRACKET;
				index++;
				return OK;
			case ']':
				r_token.kind = TOKEN_CLOSE_BRACKET;
				index++;
				return OK;
			case ':':
				r_token.kind = TOKEN_COLON;
				index++;
				return OK;
			case ',':
				r_token.kind = TOKEN_COMMA;
				index++;
				return OK;
			case '"': {
				String str;
				Error err = r_in.read_string(str, r_err_str);
				if (err != OK) {
					return err;
				}
				r_token.kind = TOKEN_STRING;
				if (r_token.value.get_type() == Variant::STRING) {
					*VariantAccess<String>::get(&r_token.value) = str;
				} else {
					r_token.value = str;
				}
				return OK;
			}
			default:
				break;
		}
		if (c <= 32) {
			index++;
			continue;
		}
		if (c == '-' || is_digit(c)) {
			// A '-' without digits reads nothing; the parser then refuses what follows.
			const char32_t *start = p_str + index;
			const char32_t *end = start;
			const double value = read_number(start, &end);
			index += int(end - start);
			r_token.kind = TOKEN_NUMBER;
			r_token.value = value;
			return OK;
		}
		if (is_ascii_alphabet_char(c)) {
			const char32_t *word = p_str + index;
			int count = 0;
			while (is_ascii_alphabet_char(word[count])) {
				count++;
			}
			index += count;
			r_token.kind = TOKEN_IDENTIFIER;
			const auto is = [word, count](const char *p_literal, int p_count) {
				if (count != p_count) {
					return false;
				}
				for (int i = 0; i < p_count; i++) {
					if (word[i] != char32_t(p_literal[i])) {
						return false;
					}
				}
				return true;
			};
			if (is("true", 4)) {
				r_token.value = true;
			} else if (is("false", 5)) {
				r_token.value = false;
			} else if (is("null", 4)) {
				r_token.value = Variant();
			} else {
				r_token.value = String::from_plain_units(word, count);
			}
			return OK;
		}
		r_err_str = "Unexpected character.";
		return ERR_PARSE_ERROR;
	}
}

Error JSON::_read_value(Reader &r_in, Variant &value, TokenRecord &token, int p_depth, String &r_err_str) {
	static_assert(sizeof(tk_name) / sizeof(tk_name[0]) == TOKEN_MAX, "one display name per token kind");

	if ((token.kind == TOKEN_OPEN_BRACE || token.kind == TOKEN_OPEN_BRACKET) && p_depth > MAX_NESTING) {
		r_err_str = "Nesting deeper than " + String::num_int64(MAX_NESTING) + " levels";
		return ERR_PARSE_ERROR;
	}

	// Members are read straight into their place in the container: a container that fails is
	// dropped whole, so what it holds by then is never seen.
	switch (token.kind) {
		case TOKEN_OPEN_BRACE: {
			Dictionary d;
			bool need_comma = false;
			while (r_in.index < r_in.len) {
				Error err = _next_token(r_in, token, r_err_str);
				if (err != OK) {
					return err;
				}
				if (token.kind == TOKEN_CLOSE_BRACE) {
					value = d;
					return OK;
				}
				if (need_comma) {
					if (token.kind != TOKEN_COMMA) {
						r_err_str = "Expected '}' or ','";
						return ERR_PARSE_ERROR;
					}
					need_comma = false;
					continue;
				}
				if (token.kind != TOKEN_STRING) {
					r_err_str = "Expected key";
					return ERR_PARSE_ERROR;
				}
				Variant &member = d[token.value];
				err = _next_token(r_in, token, r_err_str);
				if (err != OK) {
					return err;
				}
				if (token.kind != TOKEN_COLON) {
					r_err_str = "Expected ':'";
					return ERR_PARSE_ERROR;
				}
				if (r_in.index >= r_in.len) {
					break;
				}
				err = _next_token(r_in, token, r_err_str);
				if (err != OK) {
					return err;
				}
				err = _read_value(r_in, member, token, p_depth + 1, r_err_str);
				if (err != OK) {
					return err;
				}
				need_comma = true;
			}
			r_err_str = "Expected '}'";
			return ERR_PARSE_ERROR;
		}
		case TOKEN_OPEN_BRACKET: {
			LocalVector<Variant> &elements = r_in.elements;
			const uint32_t base = elements.size();
			bool need_comma = false;
			while (r_in.index < r_in.len) {
				Error err = _next_token(r_in, token, r_err_str);
				if (err != OK) {
					return err;
				}
				if (token.kind == TOKEN_CLOSE_BRACKET) {
					Array a;
					const uint32_t count = elements.size() - base;
					if (count > 0 && a.resize(int(count)) == OK) {
						for (uint32_t i = 0; i < count; i++) {
							a[int(i)] = elements[base + i];
						}
					}
					elements.resize(base);
					value = a;
					return OK;
				}
				if (need_comma) {
					if (token.kind != TOKEN_COMMA) {
						r_err_str = "Expected ','";
						return ERR_PARSE_ERROR;
					}
					need_comma = false;
					continue;
				}
				if (token.kind == TOKEN_OPEN_BRACE || token.kind == TOKEN_OPEN_BRACKET) {
					// Reading it puts more elements on the stack, which may move: read aside.
					Variant element;
					err = _read_value(r_in, element, token, p_depth + 1, r_err_str);
					elements.push_back(element);
				} else {
					elements.push_back(Variant());
					err = _read_value(r_in, elements[elements.size() - 1], token, p_depth + 1, r_err_str);
				}
				if (err != OK) {
					return err;
				}
				need_comma = true;
			}
			r_err_str = "Expected ']'";
			return ERR_PARSE_ERROR;
		}
		case TOKEN_IDENTIFIER: {
			if (token.value.get_type() == Variant::STRING) {
				r_err_str = "Expected 'true','false' or 'null', got '" + String(token.value) + "'.";
				return ERR_PARSE_ERROR;
			}
			value = token.value;
			return OK;
		}
		case TOKEN_NUMBER:
		case TOKEN_STRING: {
			value = token.value;
			return OK;
		}
		default: {
			r_err_str = "Expected value, got " + String(tk_name[token.kind]) + ".";
			return ERR_PARSE_ERROR;
		}
	}
}

Error JSON::_read_document(const String &p_json, Variant &r_ret, String &r_err_str, int &r_err_line) {
	Reader in(p_json.get_data(), p_json.length());

	TokenRecord token;
	Error err = _next_token(in, token, r_err_str);
	if (err != OK) {
		r_err_line = in.line;
		return err;
	}

	err = _read_value(in, r_ret, token, 0, r_err_str);

	if (err == OK && in.index < in.len) {
		err = _next_token(in, token, r_err_str);
		if (err != OK || token.kind != TOKEN_EOF) {
			r_err_str = "Expected 'EOF'";
			r_ret = Variant();
			r_err_line = in.line;
			return ERR_PARSE_ERROR;
		}
	}

	r_err_line = in.line;
	return err;
}

Error JSON::parse(const String &p_json_string) {
	Error err = _read_document(p_json_string, data, err_str, err_line);
	if (err == OK) {
		err_line = 0;
	}
	return err;
}
