#include "core/io/json.h"

#include "core/string/char_utils.h"
#include "core/templates/list.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"

#include <charconv>
#include <cmath>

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

// The shortest text that reads back to the same double: plain digits from 1e-6 up to 1e21, the
// exponent form outside that range (as JSON writers commonly do). NaN and the infinities keep
// the engine's names.
String float_text(double p_value) {
	if (!std::isfinite(p_value)) {
		return String::num(p_value);
	}
	const double magnitude = std::fabs(p_value);
	const bool plain = magnitude == 0 || (magnitude >= 1e-6 && magnitude < 1e21);
	// Plain digits below 1e21 need at most 22 integer digits, or "0." with 6 zeros and 17
	// significant digits; a sign and the terminator come on top.
	char buf[48];
	const std::to_chars_result result = std::to_chars(buf, buf + sizeof(buf) - 1, p_value, plain ? std::chars_format::fixed : std::chars_format::scientific);
	CRASH_COND(result.ec != std::errc());
	*result.ptr = 0;
	return String(buf);
}

} // namespace

String JSON::_stringify(const Variant &p_var, const String &p_indent, int p_cur_indent, bool p_sort_keys, Markers &p_markers, bool p_full_precision) {
	ERR_FAIL_COND_V_MSG(p_cur_indent > MAX_NESTING, "null", "Nesting too deep to write as JSON.");

	String colon = ":";
	String end_statement = "";
	if (!p_indent.is_empty()) {
		colon += " ";
		end_statement += "\n";
	}
	const auto pad = [&p_indent](int p_count) {
		String s;
		for (int i = 0; i < p_count; i++) {
			s += p_indent;
		}
		return s;
	};

	switch (p_var.get_type()) {
		case Variant::NIL:
			return "null";
		case Variant::BOOL:
			return bool(p_var) ? "true" : "false";
		case Variant::INT:
			return String::num_int64(int64_t(p_var));
		case Variant::FLOAT:
			return float_text(double(p_var));
		case Variant::PACKED_INT32_ARRAY:
		case Variant::PACKED_INT64_ARRAY:
		case Variant::PACKED_FLOAT32_ARRAY:
		case Variant::PACKED_FLOAT64_ARRAY:
		case Variant::PACKED_STRING_ARRAY:
		case Variant::ARRAY: {
			const Array array = p_var.get_type() == Variant::ARRAY ? Array(p_var) : p_var.convert_to_array();
			String s = "[";
			s += end_statement;
			const ContainerId a = array_identity(array);
			ERR_FAIL_COND_V_MSG(p_markers.has(a.id()), "\"[...]\"", "Converting circular structure to JSON.");
			if (a.id()) {
				p_markers.insert(a.id());
			}
			for (int i = 0; i < array.size(); i++) {
				if (i > 0) {
					s += ",";
					s += end_statement;
				}
				const Variant element = array[i];
				s += pad(p_cur_indent + 1) + _stringify(element, p_indent, p_cur_indent + 1, p_sort_keys, p_markers, p_full_precision);
			}
			s += end_statement + pad(p_cur_indent) + "]";
			p_markers.erase(a.id());
			return s;
		}
		case Variant::DICTIONARY: {
			const Dictionary dictionary = p_var;
			String s = "{";
			s += end_statement;
			const ContainerId d = dictionary_identity(dictionary);
			ERR_FAIL_COND_V_MSG(p_markers.has(d.id()), "\"{...}\"", "Converting circular structure to JSON.");
			if (d.id()) {
				p_markers.insert(d.id());
			}
			List<Variant> keys;
			dictionary.get_key_list(&keys);
			if (p_sort_keys) {
				keys.sort();
			}
			bool first = true;
			for (const Variant &key : keys) {
				if (!first) {
					s += ",";
					s += end_statement;
				}
				first = false;
				const Variant value = dictionary.get(key, Variant());
				s += pad(p_cur_indent + 1) + _stringify(String(key), p_indent, p_cur_indent + 1, p_sort_keys, p_markers, p_full_precision);
				s += colon + _stringify(value, p_indent, p_cur_indent + 1, p_sort_keys, p_markers, p_full_precision);
			}
			s += end_statement + pad(p_cur_indent) + "}";
			p_markers.erase(d.id());
			return s;
		}
		default:
			return "\"" + String(p_var).json_escape() + "\"";
	}
}

String JSON::stringify(const Variant &p_var, const String &p_indent, bool p_sort_keys, bool p_full_precision) {
	Markers markers;
	return _stringify(p_var, p_indent, 0, p_sort_keys, markers, p_full_precision);
}

// ---------------------------------------------------------------------------------------------
// Reading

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

// Reads a string from the quotation mark at p_str[index] to its closing one.
static Error _read_string(const char32_t *p_str, int &index, String &r_string, int &line, String &r_err_str) {
	index++;
	String str;
	while (true) {
		char32_t c = p_str[index];
		if (c == 0) {
			r_err_str = "Unterminated String";
			return ERR_PARSE_ERROR;
		}
		if (c == '"') {
			index++;
			break;
		}
		if (c == '\\') {
			index++;
			const char32_t next = p_str[index];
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
					Error err = _read_hex4(p_str, index, c, r_err_str);
					if (err != OK) {
						return err;
					}
					if (c >= 0xDC00 && c <= 0xDFFF) {
						r_err_str = "Invalid UTF-16 sequence in string, unpaired trail surrogate";
						return ERR_PARSE_ERROR;
					}
					if (c >= 0xD800 && c <= 0xDBFF) {
						if (p_str[index + 1] != '\\' || p_str[index + 2] != 'u') {
							r_err_str = "Invalid UTF-16 sequence in string, unpaired lead surrogate";
							return ERR_PARSE_ERROR;
						}
						index += 2;
						char32_t trail = 0;
						err = _read_hex4(p_str, index, trail, r_err_str);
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
		str += c;
		index++;
	}
	r_string = str;
	return OK;
}

Error JSON::_next_token(const char32_t *p_str, int &index, int p_len, TokenRecord &r_token, int &line, String &r_err_str) {
	if (p_len <= 0) {
		return ERR_PARSE_ERROR;
	}
	while (true) {
		const char32_t c = p_str[index];
		switch (c) {
			case '\n':
				line++;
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
				Error err = _read_string(p_str, index, str, line, r_err_str);
				if (err != OK) {
					return err;
				}
				r_token.kind = TOKEN_STRING;
				r_token.value = str;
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
			const double value = String::built_in_strtod(start, &end);
			index += int(end - start);
			r_token.kind = TOKEN_NUMBER;
			r_token.value = value;
			return OK;
		}
		if (is_ascii_alphabet_char(c)) {
			String word;
			while (is_ascii_alphabet_char(p_str[index])) {
				word += p_str[index];
				index++;
			}
			r_token.kind = TOKEN_IDENTIFIER;
			r_token.value = word;
			return OK;
		}
		r_err_str = "Unexpected character.";
		return ERR_PARSE_ERROR;
	}
}

Error JSON::_read_value(Variant &value, TokenRecord &token, const char32_t *p_str, int &index, int p_len, int &line, int p_depth, String &r_err_str) {
	static_assert(sizeof(tk_name) / sizeof(tk_name[0]) == TOKEN_MAX, "one display name per token kind");

	if ((token.kind == TOKEN_OPEN_BRACE || token.kind == TOKEN_OPEN_BRACKET) && p_depth > MAX_NESTING) {
		r_err_str = "Nesting deeper than " + String::num_int64(MAX_NESTING) + " levels";
		return ERR_PARSE_ERROR;
	}

	switch (token.kind) {
		case TOKEN_OPEN_BRACE: {
			Dictionary d;
			bool need_comma = false;
			while (index < p_len) {
				Error err = _next_token(p_str, index, p_len, token, line, r_err_str);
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
				const String key = token.value;
				err = _next_token(p_str, index, p_len, token, line, r_err_str);
				if (err != OK) {
					return err;
				}
				if (token.kind != TOKEN_COLON) {
					r_err_str = "Expected ':'";
					return ERR_PARSE_ERROR;
				}
				if (index >= p_len) {
					break;
				}
				err = _next_token(p_str, index, p_len, token, line, r_err_str);
				if (err != OK) {
					return err;
				}
				Variant member;
				err = _read_value(member, token, p_str, index, p_len, line, p_depth + 1, r_err_str);
				if (err != OK) {
					return err;
				}
				d[key] = member;
				need_comma = true;
			}
			r_err_str = "Expected '}'";
			return ERR_PARSE_ERROR;
		}
		case TOKEN_OPEN_BRACKET: {
			Array a;
			bool need_comma = false;
			while (index < p_len) {
				Error err = _next_token(p_str, index, p_len, token, line, r_err_str);
				if (err != OK) {
					return err;
				}
				if (token.kind == TOKEN_CLOSE_BRACKET) {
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
				Variant element;
				err = _read_value(element, token, p_str, index, p_len, line, p_depth + 1, r_err_str);
				if (err != OK) {
					return err;
				}
				a.push_back(element);
				need_comma = true;
			}
			r_err_str = "Expected ']'";
			return ERR_PARSE_ERROR;
		}
		case TOKEN_IDENTIFIER: {
			const String word = token.value;
			if (word == "true") {
				value = true;
			} else if (word == "false") {
				value = false;
			} else if (word == "null") {
				value = Variant();
			} else {
				r_err_str = "Expected 'true','false' or 'null', got '" + word + "'.";
				return ERR_PARSE_ERROR;
			}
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
	const char32_t *str = p_json.get_data();
	const int len = p_json.length();
	int index = 0;
	int line = 0;

	TokenRecord token;
	Error err = _next_token(str, index, len, token, line, r_err_str);
	if (err != OK) {
		r_err_line = line;
		return err;
	}

	err = _read_value(r_ret, token, str, index, len, line, 0, r_err_str);

	if (err == OK && index < len) {
		err = _next_token(str, index, len, token, line, r_err_str);
		if (err != OK || token.kind != TOKEN_EOF) {
			r_err_str = "Expected 'EOF'";
			r_ret = Variant();
			r_err_line = line;
			return ERR_PARSE_ERROR;
		}
	}

	r_err_line = line;
	return err;
}

Error JSON::parse(const String &p_json_string) {
	Error err = _read_document(p_json_string, data, err_str, err_line);
	if (err == OK) {
		err_line = 0;
	}
	return err;
}
