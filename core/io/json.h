#pragma once

// JSON text to values and back. Reading gives dictionaries for objects, arrays for arrays and
// floats for every number; a failed read keeps its message and line for the caller. Writing
// accepts any value: types JSON lacks are written as their text form in a string.

#include "core/object/ref_counted.h"
#include "core/templates/hash_set.h"
#include "core/variant/variant.h"

class JSON : public RefCounted {
	QZCLASS(JSON, RefCounted);

public:
	enum TokenKind {
		TOKEN_OPEN_BRACE,
		TOKEN_CLOSE_BRACE,
		TOKEN_OPEN_BRACKET,
		TOKEN_CLOSE_BRACKET,
		TOKEN_IDENTIFIER,
		TOKEN_STRING,
		TOKEN_NUMBER,
		TOKEN_COLON,
		TOKEN_COMMA,
		TOKEN_EOF,
		TOKEN_MAX
	};

	// value: the text of a string, the float of a number; for an identifier its value when it
	// is true, false or null, its letters otherwise.
	struct TokenRecord {
		TokenKind kind = TOKEN_EOF;
		Variant value;
	};

	// Arrays and objects nested deeper than this are refused when read and cut short when
	// written, so that no input can exhaust the stack.
	static constexpr int MAX_NESTING = 1024;

private:
	Variant data;
	String err_str;
	int err_line = 0;

	// Display names of the token kinds in error messages.
	static const char *const tk_name[];

	// Identities of the containers on the path from the top value to the one being written,
	// added and removed last in, first out. The first levels sit in a small array that a scan
	// searches faster than a hash; deeper ones go to the set.
	class Markers {
		static constexpr int NEAR = 16;
		const void *near[NEAR];
		int near_count = 0;
		HashSet<const void *> deeper;

	public:
		bool has(const void *p_id) const {
			for (int i = 0; i < near_count; i++) {
				if (near[i] == p_id) {
					return true;
				}
			}
			return !deeper.is_empty() && deeper.has(p_id);
		}
		void insert(const void *p_id) {
			if (near_count < NEAR) {
				near[near_count++] = p_id;
			} else {
				deeper.insert(p_id);
			}
		}
		// p_id is the one inserted last.
		void erase(const void *p_id) {
			if (deeper.is_empty()) {
				near_count--;
			} else {
				deeper.erase(p_id);
			}
		}
	};
	// The text being written, with the settings of one stringify call (json.cpp).
	struct Writer;
	// What one parse reads from, and its scratch space (json.cpp).
	struct Reader;

	// Appends p_var's text to r_out. Null when written; otherwise the text to write in its place
	// (nothing of it was written).
	static const char *_stringify(Writer &r_out, const Variant &p_var, int p_cur_indent, Markers &p_markers);
	static Error _next_token(Reader &r_in, TokenRecord &r_token, String &r_err_str);
	static Error _read_value(Reader &r_in, Variant &value, TokenRecord &token, int p_depth, String &r_err_str);
	static Error _read_document(const String &p_json, Variant &r_ret, String &r_err_str, int &r_err_line);

protected:
	static void _bind_methods();

public:
	// Every float is written in the shortest text that reads back to the same value, so
	// p_full_precision changes nothing; it stays for callers that ask for it.
	String stringify(const Variant &p_var, const String &p_indent = "", bool p_sort_keys = true, bool p_full_precision = false);
	// OK or ERR_PARSE_ERROR; on failure the message and line (counted from 0) are kept and the
	// data of the previous parse stays, except after trailing text, which clears it.
	Error parse(const String &p_json_string);

	Variant get_data() const { return data; }
	int get_error_line() const { return err_line; }
	String get_error_message() const { return err_str; }
};
