#pragma once

// The engine's text value and its 8-bit and 16-bit companions.
//
// Invariant: a String is a copy-on-write array of char32_t code units whose element count
// includes one terminating 0; the empty String is either no buffer or a buffer holding only the
// terminator, and every operation treats both alike. A 0 never occurs inside the text: every
// path that would store one stores a space instead or refuses. Any other 32-bit value may be
// stored (surrogates and values above 0x10FFFF are reported, not rejected). CharString and
// Char16String keep the same terminator rule over char and char16_t. Text conversions never
// fail: problems go to report_unicode_error and the conversion carries on.

#include "core/error_reporting/error_list.h"
#include "core/templates/cowdata.h"
#include "core/templates/vector.h"

// Writable element access that copies on write only when assigned to.
template <typename T>
class CharProxy {
	friend class Char16String;
	friend class CharString;
	friend class String;

	const int _index;
	CowData<T> &_cowdata;
	static inline const T _null = 0;

	_FORCE_INLINE_ CharProxy(const int &p_index, CowData<T> &p_cowdata)
		: _index(p_index), _cowdata(p_cowdata) {}

public:
	_FORCE_INLINE_ CharProxy(const CharProxy<T> &p_other)
		: _index(p_other._index), _cowdata(p_other._cowdata) {}

	_FORCE_INLINE_ operator T() const {
		if (unlikely(_index == _cowdata.size())) {
			return _null;
		}
		return _cowdata.get(_index);
	}
	_FORCE_INLINE_ const T *operator&() const { return _cowdata.ptr() + _index; }
	_FORCE_INLINE_ void operator=(const T &p_other) const { _cowdata.set(_index, p_other); }
	_FORCE_INLINE_ void operator=(const CharProxy<T> &p_other) const { _cowdata.set(_index, p_other.operator T()); }
};

class CharString {
	CowData<char> _cowdata;
	static const char _null;

public:
	_FORCE_INLINE_ char *ptrw() { return _cowdata.ptrw(); }
	_FORCE_INLINE_ const char *ptr() const { return _cowdata.ptr(); }
	// Element count, terminator included; 0 when empty.
	_FORCE_INLINE_ int size() const { return _cowdata.size(); }
	_FORCE_INLINE_ int length() const { return size() ? size() - 1 : 0; }
	Error resize(int p_size) { return _cowdata.resize(p_size); }

	_FORCE_INLINE_ char get(int p_index) const { return _cowdata.get(p_index); }
	_FORCE_INLINE_ void set(int p_index, const char &p_elem) { _cowdata.set(p_index, p_elem); }
	_FORCE_INLINE_ const char &operator[](int p_index) const {
		if (unlikely(p_index == _cowdata.size())) {
			return _null;
		}
		return _cowdata.get(p_index);
	}
	_FORCE_INLINE_ CharProxy<char> operator[](int p_index) { return CharProxy<char>(p_index, _cowdata); }

	// Never null: an empty CharString gives a static empty text.
	const char *get_data() const;

	bool operator==(const CharString &p_right) const;
	CharString &operator+=(char p_char);

	_FORCE_INLINE_ CharString() {}
	_FORCE_INLINE_ CharString(const CharString &p_str) { _cowdata._ref(p_str._cowdata); }
	_FORCE_INLINE_ CharString &operator=(const CharString &p_str) {
		_cowdata._ref(p_str._cowdata);
		return *this;
	}
	_FORCE_INLINE_ CharString(const char *p_cstr) { copy_from(p_cstr); }

	// A null or empty source empties it; a failed resize keeps the old contents.
	void copy_from(const char *p_cstr);
};

class Char16String {
	CowData<char16_t> _cowdata;
	static const char16_t _null;

public:
	_FORCE_INLINE_ char16_t *ptrw() { return _cowdata.ptrw(); }
	_FORCE_INLINE_ const char16_t *ptr() const { return _cowdata.ptr(); }
	_FORCE_INLINE_ int size() const { return _cowdata.size(); }
	_FORCE_INLINE_ int length() const { return size() ? size() - 1 : 0; }
	Error resize(int p_size) { return _cowdata.resize(p_size); }

	_FORCE_INLINE_ char16_t get(int p_index) const { return _cowdata.get(p_index); }
	_FORCE_INLINE_ void set(int p_index, const char16_t &p_elem) { _cowdata.set(p_index, p_elem); }
	_FORCE_INLINE_ const char16_t &operator[](int p_index) const {
		if (unlikely(p_index == _cowdata.size())) {
			return _null;
		}
		return _cowdata.get(p_index);
	}
	_FORCE_INLINE_ CharProxy<char16_t> operator[](int p_index) { return CharProxy<char16_t>(p_index, _cowdata); }

	// Never null: an empty Char16String gives a static 16-bit 0.
	const char16_t *get_data() const;

	_FORCE_INLINE_ Char16String() {}
	_FORCE_INLINE_ Char16String(const Char16String &p_str) { _cowdata._ref(p_str._cowdata); }
	_FORCE_INLINE_ Char16String &operator=(const Char16String &p_str) {
		_cowdata._ref(p_str._cowdata);
		return *this;
	}
};

class String {
	CowData<char32_t> _cowdata;
	static const char32_t _null;

	void copy_from(const char *p_cstr);
	void copy_from(const char32_t *p_cstr, int p_clip_to);
	// The store rule for one externally supplied unit: 0 becomes a space, odd values are reported.
	static char32_t _checked_unit(char32_t p_char);

	bool _base_is_subsequence_of(const String &p_string, bool p_case_insensitive) const;
	int _count(const String &p_string, int p_from, int p_to, bool p_case_insensitive) const;

public:
	// Storage. size() counts the terminator; length() does not.
	_FORCE_INLINE_ char32_t *ptrw() { return _cowdata.ptrw(); }
	_FORCE_INLINE_ const char32_t *ptr() const { return _cowdata.ptr(); }
	_FORCE_INLINE_ int size() const { return _cowdata.size(); }
	Error resize(int p_size) { return _cowdata.resize(p_size); }
	_FORCE_INLINE_ char32_t get(int p_index) const { return _cowdata.get(p_index); }
	_FORCE_INLINE_ void set(int p_index, const char32_t &p_elem) { _cowdata.set(p_index, p_elem); }

	_FORCE_INLINE_ int length() const {
		int s = size();
		return s ? s - 1 : 0;
	}
	_FORCE_INLINE_ bool is_empty() const { return length() == 0; }
	// Never null: an empty String gives a static array holding one 0.
	_FORCE_INLINE_ const char32_t *get_data() const { return size() ? _cowdata.ptr() : &_null; }

	// Index length() reads the terminator 0, also on an empty String; other reads out of range
	// stop the program.
	_FORCE_INLINE_ const char32_t &operator[](int p_index) const {
		if (unlikely(p_index == _cowdata.size())) {
			return _null;
		}
		return _cowdata.get(p_index);
	}
	_FORCE_INLINE_ CharProxy<char32_t> operator[](int p_index) { return CharProxy<char32_t>(p_index, _cowdata); }
	// Out of range reports and returns 0.
	char32_t unicode_at(int p_idx) const;

	// Comparison and hashing.
	bool operator==(const String &p_str) const;
	bool operator!=(const String &p_str) const { return !(*this == p_str); }
	bool operator==(const char *p_str) const; // Latin-1.
	bool operator!=(const char *p_str) const { return !(*this == p_str); }
	bool operator<(const String &p_str) const;
	bool operator<=(const String &p_str) const { return !(p_str < *this); }
	bool operator>(const String &p_str) const { return p_str < *this; }
	bool operator>=(const String &p_str) const { return !(*this < p_str); }
	// djb2 over the code units.
	uint32_t hash() const;

	// Appending; each keeps the terminator.
	String operator+(const String &p_str) const;
	String operator+(char32_t p_char) const;
	String &operator+=(const String &p_str);
	String &operator+=(char32_t p_char);   // 0 is refused with a report.
	String &operator+=(const char *p_str); // Latin-1.

	// Conversions. Decoders replace the contents; encoders return a new buffer.
	Error parse_utf8(const char *p_utf8, int p_len = -1);
	static String from_utf8(const char *p_utf8, int p_len = -1);
	CharString utf8() const;
	// utf8() in two steps, for callers that place the bytes in their own buffer: the byte count
	// without a terminator (reported on as utf8() does), then exactly that many bytes.
	int64_t utf8_byte_count() const;
	void utf8_write(uint8_t *r_bytes) const;
	Error parse_utf16(const char16_t *p_utf16, int p_len = -1);
	Char16String utf16() const;
	CharString ascii(bool p_allow_extended = false) const;
	static String chr(char32_t p_char);
	// Units already known to be storable (no NUL, surrogates or values beyond Unicode), copied
	// as they are with no checks and no reports. Empty for 0 or a count past the length limit.
	static String from_plain_units(const char32_t *p_units, int64_t p_count);

	// Byte buffers in native (little-endian) order, without terminators.
	Vector<uint8_t> to_ascii_buffer() const;
	Vector<uint8_t> to_utf8_buffer() const;
	Vector<uint8_t> to_utf16_buffer() const;
	Vector<uint8_t> to_utf32_buffer() const;

	// Search. Positions are code-unit indexes; -1 is "not found".
	int find(const String &p_str, int p_from = 0) const;
	int find(const char *p_str, int p_from = 0) const; // Latin-1 pattern.
	int find_char(char32_t p_char, int p_from = 0) const;
	int findn(const String &p_str, int p_from = 0) const;
	int rfind(const String &p_str, int p_from = -1) const;
	int rfindn(const String &p_str, int p_from = -1) const;
	bool contains(const String &p_str) const { return find(p_str) != -1; }
	int count(const String &p_string, int p_from = 0, int p_to = 0) const;
	int countn(const String &p_string, int p_from = 0, int p_to = 0) const;
	bool begins_with(const String &p_string) const;
	bool begins_with(const char *p_string) const;
	bool ends_with(const String &p_string) const;
	bool is_subsequence_of(const String &p_string) const;
	bool is_subsequence_ofn(const String &p_string) const;

	// Comparison: -1, 0 or 1.
	int casecmp_to(const String &p_str) const;
	int nocasecmp_to(const String &p_str) const;
	int naturalnocasecmp_to(const String &p_str) const;

	// Patterns and similarity.
	bool match(const String &p_wildcard) const;
	bool matchn(const String &p_wildcard) const;
	Vector<String> bigrams() const;
	float similarity(const String &p_string) const;

	// Case.
	String to_upper() const;
	String to_lower() const;
	String capitalize() const;
	String camelcase_to_underscore() const;

	// Validation.
	bool is_valid_identifier() const;
	bool is_valid_int() const;
	bool is_valid_float() const;
	bool is_valid_hex_number(bool p_with_prefix) const;
	bool is_valid_filename() const;
	bool is_valid_ip_address() const;
	bool is_valid_html_color() const; // Forwards to Color's check of "#rgb", "rrggbbaa" and the like.

	// Pieces; the whole range shares the buffer.
	String substr(int p_from, int p_chars = -1) const;
	String strip_edges(bool p_left = true, bool p_right = true) const;
	int get_slice_count(const String &p_splitter) const;
	String get_slicec(char32_t p_splitter, int p_slice) const;
	Vector<String> split(const String &p_splitter = "", bool p_allow_empty = true, int p_maxsplit = 0) const;

	// Numbers: parsing. Integer overflow is reported and clamped; malformed text gives 0 or the
	// part that could be read.
	int64_t to_int() const;
	static int64_t to_int(const char32_t *p_str, int p_len = -1);
	int64_t hex_to_int() const;
	int64_t bin_to_int() const;
	double to_float() const;
	static double built_in_strtod(const char32_t *p_string, const char32_t **r_end = nullptr);
	Vector<double> split_floats(const String &p_splitter, bool p_allow_empty = true) const;

	// Numbers: formatting. A negative p_decimals picks the count automatically.
	static String num(double p_num, int p_decimals = -1);
	static String num_scientific(double p_num);
	static String num_int64(int64_t p_num, int p_base = 10, bool p_capitalize_hex = false);
	static String num_uint64(uint64_t p_num, int p_base = 10, bool p_capitalize_hex = false);
	String pad_decimals(int p_digits) const;
	String pad_zeros(int p_digits) const;
	static String humanize_size(uint64_t p_size);

	_FORCE_INLINE_ String() {}
	_FORCE_INLINE_ String(const String &p_str) { _cowdata._ref(p_str._cowdata); }
	_FORCE_INLINE_ String &operator=(const String &p_str) {
		_cowdata._ref(p_str._cowdata);
		return *this;
	}
	String(const char *p_str); // Latin-1; UTF-8 goes through parse_utf8.
	String(const char32_t *p_str);
	String(const char32_t *p_str, int p_clip_to_len);

	// Escaping, formatting, slicing, splitting and paths.

	// Escapes for other notations and back. Each pass that finds nothing shares the buffer.
	String c_escape() const;
	String c_unescape() const; // Whole passes in table order, not one scan.
	String json_escape() const; // Control characters without a short form become "\u00xx".
	String xml_escape(bool p_escape_quotes = false) const;
	String xml_unescape() const;
	String uri_encode() const; // Percent-encodes every UTF-8 byte but A-Z a-z 0-9 - . _ ~
	String uri_decode() const; // Only upper-case hex digits after "%" decode; "+" is a space.
	String escape_backslashes_and_quotes() const;
	String quote_if_needed() const;

	// printf-like formatting of p_values. On failure *r_error stays true and the result is the
	// failure message itself. (The elaborated "class Array" declares the value array's class at
	// namespace scope without a forward declaration.)
	String sprintf(const class Array &p_values, bool *r_error) const;
	// Fills placeholders from an Array (by position, or [key, value] pairs) or a Dictionary (by key);
	// "_" in p_placeholder stands for the key. Each step works on the previous step's result.
	String format(const class Variant &p_values, const String &p_placeholder = "{_}") const;

	// Digests of the UTF-8 bytes: lower-case hex text or raw bytes.
	String md5_text() const;
	String sha1_text() const;
	String sha256_text() const;
	Vector<uint8_t> md5_buffer() const;
	Vector<uint8_t> sha1_buffer() const;
	Vector<uint8_t> sha256_buffer() const;
	static String bytes_to_hex(const uint8_t *p_bytes, int p_count);
	// The 32 hexadecimal digits of a 16-byte MD5 digest.
	static String md5(const uint8_t *p_md5) { return bytes_to_hex(p_md5, 16); }

	// Substrings; n < 0 counts from the other end.
	String left(int p_len) const;
	String right(int p_len) const;
	String insert(int p_at, const String &p_text) const;
	String repeat(int p_count) const; // A negative count reports and gives "".

	// Slices, splitting and joining.
	String get_slice(const String &p_splitter, int p_slice) const;
	Vector<String> rsplit(const String &p_splitter = "", bool p_allow_empty = true, int p_maxsplit = 0) const;
	String join(const Vector<String> &p_parts) const;

	// Replacement of every non-overlapping occurrence, left to right.
	String replace(const String &p_what, const String &p_forwhat) const;
	String replace(const char *p_what, const char *p_forwhat) const; // Latin-1.
	String replacen(const String &p_what, const String &p_forwhat) const; // Ignoring case.
	String replace_first(const String &p_what, const String &p_forwhat) const;

	// Trimming.
	String lstrip(const String &p_chars) const;
	String rstrip(const String &p_chars) const;
	String strip_escapes() const; // Drops every unit below 32.
	String trim_prefix(const String &p_prefix) const;
	String trim_suffix(const String &p_suffix) const;

	// Padding and indentation; a p_character of several units is added whole each time.
	String lpad(int p_min_length, const String &p_character = " ") const;
	String rpad(int p_min_length, const String &p_character = " ") const;
	String indent(const String &p_prefix) const;
	String dedent() const;

	// Names and quoting.
	String validate_node_name() const;
	bool has_quotes() const;
	String strip_quotes() const;
	String wrap_in(const String &p_text) const;

	// Paths; "/" and "\\" both separate elements.
	String get_file() const;
	String get_extension() const;
	String get_basename() const;
	String get_base_dir() const;
	String plus_file(const String &p_file) const;
	bool is_absolute_path() const; // Begins with a separator, or holds ":/" or ":\\".
	bool is_relative_path() const;
	String simplify_path() const;
	String path_to_file(const String &p_path) const; // From this directory to p_path.

	// Splits "scheme://user@host:port/path?query": the scheme keeps its "://" and, like the host,
	// is lower-cased; the port is 0 when absent; the path runs from the first "/" on.
	// ERR_INVALID_PARAMETER for an empty host, a bad port or an unclosed "[" address.
	Error parse_url(String &r_scheme, String &r_host, int &r_port, String &r_path) const;
};

String operator+(const char *p_chr, const String &p_str);
String operator+(char32_t p_chr, const String &p_str);

String itos(int64_t p_val);

// Tells the user that a text conversion met malformed or unrepresentable input. Critical
// problems are those where a space replaced the input or the input was refused.
void report_unicode_error(const String &p_message, bool p_critical);
