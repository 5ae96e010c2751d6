#include "core/string/ustring.h"

#include "core/math/color.h"
#include "core/string/char_utils.h"
#include "core/string/print_string.h"
#include "core/string/translation_server.h"
#include "core/string/ucaps.h"
#include "core/string/ustring_fill.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>

const char CharString::_null = 0;
const char16_t Char16String::_null = 0;
const char32_t String::_null = 0;

/* Encoding reports */

void report_unicode_error(const String &p_message, bool p_critical) {
	if (p_critical) {
		print_error("Unicode parsing error, some characters were replaced with spaces: " + p_message);
	} else {
		print_error("Unicode parsing error: " + p_message);
	}
}

// The conversions' messages only carry code-unit values and counts, so a small buffer holds them.
static void _report_unicode(bool p_critical, const char *p_format, ...) __attribute__((format(printf, 2, 3)));
static void _report_unicode(bool p_critical, const char *p_format, ...) {
	char text[128];
	va_list args;
	va_start(args, p_format);
	vsnprintf(text, sizeof(text), p_format, args);
	va_end(args);
	report_unicode_error(String(text), p_critical);
}

static _FORCE_INLINE_ bool _is_surrogate(char32_t c) {
	return c >= 0xD800 && c <= 0xDFFF;
}

/* String overloads of the error reporter */

void print_error_report_string(const char *p_function, const char *p_file, int p_line, const String &p_error, ErrorReportType p_type) {
	print_error_report_string(p_function, p_file, p_line, p_error.utf8().get_data(), p_type);
}

void print_error_report_message(const char *p_function, const char *p_file, int p_line, const char *p_error, const String &p_message, ErrorReportType p_type) {
	print_error_report_message(p_function, p_file, p_line, p_error, p_message.utf8().get_data(), p_type);
}

void print_index_error_report_string(const char *p_function, const char *p_file, int p_line, int64_t p_index, int64_t p_size, const char *p_index_str, const char *p_size_str, const String &p_message) {
	print_index_error_report(p_function, p_file, p_line, p_index, p_size, p_index_str, p_size_str, p_message.utf8().get_data());
}

/* CharString and Char16String */

const char *CharString::get_data() const {
	return size() ? _cowdata.ptr() : &_null;
}

bool CharString::operator==(const CharString &p_right) const {
	const int len = length();
	return len == p_right.length() && memcmp(get_data(), p_right.get_data(), len) == 0;
}

CharString &CharString::operator+=(char p_char) {
	const int len = length();
	if (resize(len + 2) != OK) {
		return *this;
	}
	char *dst = ptrw();
	dst[len] = p_char;
	dst[len + 1] = 0;
	return *this;
}

void CharString::copy_from(const char *p_cstr) {
	if (!p_cstr || !p_cstr[0]) {
		resize(0);
		return;
	}
	const size_t len = strlen(p_cstr);
	Error err = len < size_t(INT32_MAX) ? resize(int(len) + 1) : ERR_OUT_OF_MEMORY;
	ERR_FAIL_COND_MSG(err != OK, "Failed to copy C-string.");
	memcpy(ptrw(), p_cstr, len + 1);
}

const char16_t *Char16String::get_data() const {
	return size() ? _cowdata.ptr() : &_null;
}

/* Construction and storage */

char32_t String::_checked_unit(char32_t p_char) {
	if (likely(p_char != 0 && p_char < 0xD800)) {
		return p_char;
	}
	if (p_char == 0) {
		report_unicode_error("NUL character", true);
		return ' ';
	}
	if (_is_surrogate(p_char)) {
		_report_unicode(false, "Unpaired surrogate (%x)", uint32_t(p_char));
	} else if (p_char > 0x10FFFF) {
		_report_unicode(false, "Invalid unicode codepoint (%x)", uint32_t(p_char));
	}
	return p_char;
}

void String::copy_from(const char *p_cstr) {
	if (!p_cstr || !p_cstr[0]) {
		resize(0);
		return;
	}
	const size_t len = strlen(p_cstr);
	ERR_FAIL_COND(len >= size_t(INT32_MAX));
	if (resize(int(len) + 1) != OK) {
		return;
	}
	char32_t *dst = ptrw();
	for (size_t i = 0; i <= len; i++) {
		dst[i] = uint8_t(p_cstr[i]);
	}
}

void String::copy_from(const char32_t *p_cstr, int p_clip_to) {
	if (!p_cstr || p_clip_to <= 0) {
		resize(0);
		return;
	}
	if (resize(p_clip_to + 1) != OK) {
		return;
	}
	char32_t *dst = ptrw();
	for (int i = 0; i < p_clip_to; i++) {
		dst[i] = _checked_unit(p_cstr[i]);
	}
	dst[p_clip_to] = 0;
}

String::String(const char *p_str) {
	copy_from(p_str);
}

String::String(const char32_t *p_str) {
	if (!p_str || !p_str[0]) {
		return;
	}
	int len = 0;
	while (p_str[len]) {
		len++;
	}
	copy_from(p_str, len);
}

String::String(const char32_t *p_str, int p_clip_to_len) {
	if (!p_str || p_clip_to_len == 0) {
		return;
	}
	int len = 0;
	while ((p_clip_to_len < 0 || len < p_clip_to_len) && p_str[len]) {
		len++;
	}
	copy_from(p_str, len);
}

String String::from_plain_units(const char32_t *p_units, int64_t p_count) {
	String s;
	if (p_count <= 0 || p_count >= INT32_MAX || s.resize(int(p_count) + 1) != OK) {
		return s;
	}
	char32_t *dst = s.ptrw();
	memcpy(dst, p_units, size_t(p_count) * sizeof(char32_t));
	dst[p_count] = 0;
	return s;
}

String String::chr(char32_t p_char) {
	String s;
	if (p_char == 0 || s.resize(2) != OK) {
		return s;
	}
	char32_t *dst = s.ptrw();
	dst[0] = _checked_unit(p_char);
	dst[1] = 0;
	return s;
}

char32_t String::unicode_at(int p_idx) const {
	ERR_FAIL_INDEX_V(p_idx, length(), 0);
	return _cowdata.get(p_idx);
}

/* Comparison and hashing */

bool String::operator==(const String &p_str) const {
	const int len = length();
	return len == p_str.length() && memcmp(get_data(), p_str.get_data(), len * sizeof(char32_t)) == 0;
}

bool String::operator==(const char *p_str) const {
	const char32_t *s = get_data();
	const int len = length();
	int i = 0;
	if (p_str) {
		for (; p_str[i]; i++) {
			if (i >= len || s[i] != uint8_t(p_str[i])) {
				return false;
			}
		}
	}
	return i == len;
}

bool String::operator<(const String &p_str) const {
	const char32_t *a = get_data();
	const char32_t *b = p_str.get_data();
	// The terminator is below every other unit, so a proper prefix sorts first.
	while (*a && *a == *b) {
		a++;
		b++;
	}
	return *a < *b;
}

uint32_t String::hash() const {
	const char32_t *s = get_data();
	uint32_t hashv = 5381;
	for (; *s; s++) {
		hashv = ((hashv << 5) + hashv) + uint32_t(*s);
	}
	return hashv;
}

/* Appending */

String &String::operator+=(const String &p_str) {
	if (is_empty()) {
		*this = p_str;
		return *this;
	}
	const int rhs_len = p_str.length();
	if (rhs_len == 0) {
		return *this;
	}
	// Holding a share keeps the source alive and unchanged when it is this string.
	const String rhs = p_str;
	const int lhs_len = length();
	if (resize(lhs_len + rhs_len + 1) != OK) {
		return *this;
	}
	char32_t *dst = ptrw();
	memcpy(dst + lhs_len, rhs.ptr(), rhs_len * sizeof(char32_t));
	dst[lhs_len + rhs_len] = 0;
	return *this;
}

String &String::operator+=(char32_t p_char) {
	if (p_char == 0) {
		report_unicode_error("NUL character", true);
		return *this;
	}
	const char32_t c = _checked_unit(p_char);
	const int lhs_len = length();
	if (resize(lhs_len + 2) != OK) {
		return *this;
	}
	char32_t *dst = ptrw();
	dst[lhs_len] = c;
	dst[lhs_len + 1] = 0;
	return *this;
}

String &String::operator+=(const char *p_str) {
	if (!p_str || !p_str[0]) {
		return *this;
	}
	const size_t rhs_len = strlen(p_str);
	const int lhs_len = length();
	ERR_FAIL_COND_V(rhs_len >= size_t(INT32_MAX - lhs_len), *this);
	if (resize(lhs_len + int(rhs_len) + 1) != OK) {
		return *this;
	}
	char32_t *dst = ptrw() + lhs_len;
	for (size_t i = 0; i <= rhs_len; i++) {
		dst[i] = uint8_t(p_str[i]);
	}
	return *this;
}

String String::operator+(const String &p_str) const {
	String res = *this;
	res += p_str;
	return res;
}

String String::operator+(char32_t p_char) const {
	String res = *this;
	res += p_char;
	return res;
}

String operator+(const char *p_chr, const String &p_str) {
	String res(p_chr);
	res += p_str;
	return res;
}

String operator+(char32_t p_chr, const String &p_str) {
	String res;
	res += p_chr;
	res += p_str;
	return res;
}

/* UTF-8 */

// Continuation bytes that follow a leading byte, or -1 for a byte that cannot lead.
static _FORCE_INLINE_ int _utf8_trail_count(uint8_t c) {
	if (c < 0x80) {
		return 0;
	}
	if ((c & 0xE0) == 0xC0) {
		return 1;
	}
	if ((c & 0xF0) == 0xE0) {
		return 2;
	}
	if ((c & 0xF8) == 0xF0) {
		return 3;
	}
	if ((c & 0xFC) == 0xF8) {
		return 4;
	}
	if ((c & 0xFE) == 0xFC) {
		return 5;
	}
	return -1;
}

static _FORCE_INLINE_ bool _is_utf8_continuation(uint8_t c) {
	return (c & 0xC0) == 0x80;
}

// Whether the leading byte at p_at is followed by all of its continuation bytes.
static _FORCE_INLINE_ bool _utf8_sequence_complete(const uint8_t *p_src, int p_at, int p_len, int p_trail) {
	if (p_at + p_trail >= p_len) {
		return false;
	}
	for (int k = 1; k <= p_trail; k++) {
		if (!_is_utf8_continuation(p_src[p_at + k])) {
			return false;
		}
	}
	return true;
}

// A three- to six-byte leading byte whose first following byte leaves the value in the range of
// a shorter form.
static _FORCE_INLINE_ bool _utf8_overlong_pair(uint8_t p_lead, uint8_t p_next) {
	return (p_lead == 0xE0 && p_next <= 0x9F) || (p_lead == 0xF0 && p_next <= 0x8F) || (p_lead == 0xF8 && p_next <= 0x87) || (p_lead == 0xFC && p_next <= 0x83);
}

static constexpr uint64_t HIGH_BITS = 0x8080808080808080ull;

// With at least eight readable bytes at p_src: the length of a sequence starting there that
// decodes without any report (ASCII, or a complete, not overlong form of two to four bytes,
// except C0 and C1), else 0; r_value receives its value. Branches, not arithmetic, pick the
// length: text runs in one script make them predictable, and prediction lets the loop run ahead.
static _FORCE_INLINE_ int _utf8_plain_sequence(const uint8_t *p_src, uint32_t *r_value) {
	const uint32_t c = p_src[0];
	if (c < 0x80) {
		*r_value = c;
		return 1;
	}
	const uint32_t c1 = p_src[1];
	if (!_is_utf8_continuation(uint8_t(c1))) {
		return 0;
	}
	if (c >= 0xC2 && c <= 0xDF) {
		*r_value = ((c & 0x1F) << 6) | (c1 & 0x3F);
		return 2;
	}
	const uint32_t c2 = p_src[2];
	if (!_is_utf8_continuation(uint8_t(c2))) {
		return 0;
	}
	if (c >= 0xE0 && c <= 0xEF) {
		if (c == 0xE0 && c1 <= 0x9F) {
			return 0;
		}
		*r_value = ((c & 0x0F) << 12) | ((c1 & 0x3F) << 6) | (c2 & 0x3F);
		return 3;
	}
	const uint32_t c3 = p_src[3];
	if (c >= 0xF0 && c <= 0xF7 && _is_utf8_continuation(uint8_t(c3)) && !(c == 0xF0 && c1 <= 0x8F)) {
		*r_value = ((c & 0x07) << 18) | ((c1 & 0x3F) << 12) | ((c2 & 0x3F) << 6) | (c3 & 0x3F);
		return 4;
	}
	return 0;
}

// With eight readable bytes at p_src: whether they are all ASCII.
static _FORCE_INLINE_ bool _ascii_word(const uint8_t *p_src) {
	uint64_t word;
	memcpy(&word, p_src, sizeof(word));
	return (word & HIGH_BITS) == 0;
}

Error String::parse_utf8(const char *p_utf8, int p_len) {
	if (!p_utf8) {
		return ERR_INVALID_DATA;
	}
	const uint8_t *src = reinterpret_cast<const uint8_t *>(p_utf8);
	if ((p_len < 0 || p_len >= 3) && src[0] == 0xEF && src[1] == 0xBB && src[2] == 0xBF) {
		src += 3;
		if (p_len > 0) {
			p_len -= 3;
		}
	}
	// A 0 byte ends the input early, so both passes can run on a plain length.
	const size_t len_bytes = p_len < 0 ? strlen(reinterpret_cast<const char *>(src)) : strnlen(reinterpret_cast<const char *>(src), size_t(p_len));
	ERR_FAIL_COND_V(len_bytes >= size_t(INT32_MAX), ERR_OUT_OF_MEMORY);
	const int len = int(len_bytes);
	if (len == 0) {
		resize(0);
		return OK;
	}

	bool failed = false; // Something was replaced with a space.
	bool warned = false; // Something odd was kept.

	// Both passes take a complete sequence in one step and fall back to byte-by-byte states
	// only where a sequence is broken; the two ways classify every byte alike.

	// First pass: validate and count the result's units.
	int units = 0;
	int skip = 0;
	uint8_t lead = 0;
	bool first_continuation = false;
	for (int i = 0; i < len; i++) {
		if (skip == 0) {
			while (i + 8 <= len) {
				if (src[i] < 0x80 && _ascii_word(src + i)) {
					units += 8;
					i += 8;
					continue;
				}
				uint32_t value;
				const int n = _utf8_plain_sequence(src + i, &value);
				if (n == 0) {
					break;
				}
				units++;
				i += n;
			}
			if (i >= len) {
				break;
			}
		}
		const uint8_t c = src[i];
		if (skip) {
			if (first_continuation) {
				first_continuation = false;
				if (_utf8_overlong_pair(lead, c)) {
					_report_unicode(false, "Overlong encoding (%x %x ...)", lead, c);
					warned = true;
				}
			}
			if (_is_utf8_continuation(c)) {
				skip--;
			} else {
				_report_unicode(true, "Invalid UTF-8 continuation byte (%x ... %x ...)", lead, c);
				failed = true;
				skip = 0;
			}
			continue;
		}
		units++;
		if (c < 0x80) {
			continue;
		}
		const int trail = _utf8_trail_count(c);
		if (trail < 0) {
			_report_unicode(true, "Invalid UTF-8 leading byte (%x)", c);
			failed = true;
			continue;
		}
		if (c == 0xC0 || c == 0xC1) {
			_report_unicode(false, "Overlong encoding (%x ...)", c);
			warned = true;
		}
		if (_utf8_sequence_complete(src, i, len, trail)) {
			if (_utf8_overlong_pair(c, src[i + 1])) {
				_report_unicode(false, "Overlong encoding (%x %x ...)", c, src[i + 1]);
				warned = true;
			}
			i += trail;
			continue;
		}
		skip = trail;
		lead = c;
		first_continuation = true;
	}
	if (skip) {
		_report_unicode(true, "Missing %d UTF-8 continuation byte(s)", skip);
		failed = true;
	}

	if (resize(units + 1) != OK) {
		return ERR_OUT_OF_MEMORY;
	}
	char32_t *dst = ptrw();
	dst[units] = 0;

	// A decoded value as stored: 0 becomes a space, odd values are kept and reported.
	auto finish = [&failed, &warned](uint32_t p_value) -> char32_t {
		if (likely(p_value != 0 && (p_value < 0xD800 || (p_value > 0xDFFF && p_value <= 0x10FFFF)))) {
			return p_value;
		}
		if (p_value == 0) {
			report_unicode_error("NUL character", true);
			failed = true;
			return ' ';
		}
		if (_is_surrogate(p_value)) {
			_report_unicode(false, "Unpaired surrogate (%x)", p_value);
		} else {
			_report_unicode(false, "Invalid unicode codepoint (%x)", p_value);
		}
		warned = true;
		return p_value;
	};

	// Second pass: the same classification, now storing.
	int w = 0;
	uint32_t acc = 0;
	skip = 0;
	for (int i = 0; i < len; i++) {
		if (skip == 0) {
			while (i + 8 <= len) {
				if (src[i] < 0x80 && _ascii_word(src + i)) {
					for (int k = 0; k < 8; k++) {
						dst[w + k] = src[i + k];
					}
					w += 8;
					i += 8;
					continue;
				}
				uint32_t value;
				const int n = _utf8_plain_sequence(src + i, &value);
				if (n == 0) {
					break;
				}
				dst[w++] = finish(value);
				i += n;
			}
			if (i >= len) {
				break;
			}
		}
		const uint8_t c = src[i];
		if (skip) {
			if (!_is_utf8_continuation(c)) {
				dst[w++] = ' ';
				skip = 0;
				continue;
			}
			acc = (acc << 6) | (c & 0x3F);
			if (--skip == 0) {
				dst[w++] = finish(acc);
			}
			continue;
		}
		if (c < 0x80) {
			dst[w++] = c;
			continue;
		}
		const int trail = _utf8_trail_count(c);
		if (trail < 0) {
			dst[w++] = ' ';
			continue;
		}
		// The payload bits of a leading byte: those below its highest 0 bit.
		acc = c & (0x3Fu >> trail);
		if (_utf8_sequence_complete(src, i, len, trail)) {
			for (int k = 1; k <= trail; k++) {
				acc = (acc << 6) | (src[i + k] & 0x3F);
			}
			i += trail;
			dst[w++] = finish(acc);
			continue;
		}
		skip = trail;
	}
	if (skip) {
		dst[w++] = ' ';
	}
	CRASH_COND(w != units);

	return failed ? ERR_INVALID_DATA : (warned ? ERR_PARSE_ERROR : OK);
}

String String::from_utf8(const char *p_utf8, int p_len) {
	String ret;
	ret.parse_utf8(p_utf8, p_len);
	return ret;
}

int64_t String::utf8_byte_count() const {
	const int l = length();
	const char32_t *d = get_data();
	int64_t fl = 0;
	for (int i = 0; i < l; i++) {
		const uint32_t c = d[i];
		if (c <= 0x7F) {
			fl += 1;
		} else if (c <= 0x7FF) {
			fl += 2;
		} else if (c <= 0xFFFF) {
			fl += 3;
		} else if (c <= 0x1FFFFF) {
			fl += 4;
		} else if (c <= 0x3FFFFFF) {
			_report_unicode(false, "Invalid unicode codepoint (%x)", c);
			fl += 5;
		} else if (c <= 0x7FFFFFFF) {
			_report_unicode(false, "Invalid unicode codepoint (%x)", c);
			fl += 6;
		} else {
			_report_unicode(true, "Invalid unicode codepoint (%x), cannot represent as UTF-8", c);
			fl += 1;
		}
	}
	return fl;
}

void String::utf8_write(uint8_t *r_bytes) const {
	const int l = length();
	const char32_t *d = get_data();
	uint8_t *cdst = r_bytes;

	// A leading byte: the length marker bits, then the top payload bits.
	auto put = [&cdst](uint32_t p_c, int p_trail) {
		static const uint8_t markers[6] = { 0x00, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC };
		*cdst++ = uint8_t(markers[p_trail] | (p_c >> (6 * p_trail)));
		for (int k = p_trail - 1; k >= 0; k--) {
			*cdst++ = uint8_t(0x80 | ((p_c >> (6 * k)) & 0x3F));
		}
	};
	for (int i = 0; i < l; i++) {
		const uint32_t c = d[i];
		if (c <= 0x7F) {
			*cdst++ = uint8_t(c);
		} else if (c <= 0x7FF) {
			put(c, 1);
		} else if (c <= 0xFFFF) {
			put(c, 2);
		} else if (c <= 0x1FFFFF) {
			put(c, 3);
		} else if (c <= 0x3FFFFFF) {
			put(c, 4);
		} else if (c <= 0x7FFFFFFF) {
			put(c, 5);
		} else {
			*cdst++ = ' ';
		}
	}
}

CharString String::utf8() const {
	const int l = length();
	if (!l) {
		return CharString();
	}
	const int64_t fl = utf8_byte_count();

	CharString utf8s;
	ERR_FAIL_COND_V(fl >= INT32_MAX, utf8s);
	if (utf8s.resize(int(fl) + 1) != OK) {
		return utf8s;
	}
	uint8_t *cdst = reinterpret_cast<uint8_t *>(utf8s.ptrw());
	utf8_write(cdst);
	cdst[fl] = 0;
	return utf8s;
}

/* UTF-16 */

static _FORCE_INLINE_ bool _is_lead_surrogate(char32_t c) {
	return (c & 0xFFFFFC00) == 0xD800;
}

static _FORCE_INLINE_ bool _is_trail_surrogate(char32_t c) {
	return (c & 0xFFFFFC00) == 0xDC00;
}

Error String::parse_utf16(const char16_t *p_utf16, int p_len) {
	if (!p_utf16) {
		return ERR_INVALID_DATA;
	}
	int len = 0;
	while ((p_len < 0 || len < p_len) && p_utf16[len]) {
		len++;
	}
	bool byteswap = false;
	if (len > 0 && p_utf16[0] == 0xFEFF) {
		p_utf16++;
		len--;
	} else if (len > 0 && p_utf16[0] == 0xFFFE) {
		byteswap = true;
		p_utf16++;
		len--;
	}
	const char16_t *src = p_utf16;
	auto unit = [src, byteswap](int p_i) -> char32_t {
		const char16_t u = src[p_i];
		return byteswap ? char16_t((u >> 8) | (u << 8)) : u;
	};

	// First pass: count, and report unpaired surrogates (kept as they are).
	bool warned = false;
	int units = 0;
	for (int i = 0; i < len; i++) {
		const char32_t c = unit(i);
		units++;
		if (_is_lead_surrogate(c)) {
			if (i + 1 >= len) {
				_report_unicode(false, "Unpaired lead surrogate (%x [eol])", uint32_t(c));
				warned = true;
			} else if (_is_trail_surrogate(unit(i + 1))) {
				i++;
			} else {
				_report_unicode(false, "Unpaired lead surrogate (%x [trail?] %x)", uint32_t(c), uint32_t(unit(i + 1)));
				warned = true;
			}
		} else if (_is_trail_surrogate(c)) {
			_report_unicode(false, "Unpaired trail surrogate (%x [lead?] %x)", uint32_t(i > 0 ? unit(i - 1) : 0), uint32_t(c));
			warned = true;
		}
	}

	if (units == 0) {
		resize(0);
		return OK;
	}
	if (resize(units + 1) != OK) {
		return ERR_OUT_OF_MEMORY;
	}
	char32_t *dst = ptrw();
	int w = 0;
	for (int i = 0; i < len; i++) {
		const char32_t c = unit(i);
		if (_is_lead_surrogate(c) && i + 1 < len && _is_trail_surrogate(unit(i + 1))) {
			dst[w++] = ((c - 0xD800) << 10) + (unit(i + 1) - 0xDC00) + 0x10000;
			i++;
		} else {
			dst[w++] = c;
		}
	}
	dst[w] = 0;
	return warned ? ERR_PARSE_ERROR : OK;
}

Char16String String::utf16() const {
	const int l = length();
	if (!l) {
		return Char16String();
	}
	const char32_t *d = get_data();

	int64_t fl = 0;
	for (int i = 0; i < l; i++) {
		const uint32_t c = d[i];
		if (c <= 0xFFFF) {
			if (_is_surrogate(c)) {
				_report_unicode(false, "Unpaired surrogate (%x)", c);
			}
			fl += 1;
		} else if (c <= 0x10FFFF) {
			fl += 2;
		} else {
			_report_unicode(true, "Invalid unicode codepoint (%x), cannot represent as UTF-16", c);
			fl += 1;
		}
	}

	Char16String utf16s;
	ERR_FAIL_COND_V(fl >= INT32_MAX, utf16s);
	if (utf16s.resize(int(fl) + 1) != OK) {
		return utf16s;
	}
	char16_t *cdst = utf16s.ptrw();
	for (int i = 0; i < l; i++) {
		const uint32_t c = d[i];
		if (c <= 0xFFFF) {
			*cdst++ = char16_t(c);
		} else if (c <= 0x10FFFF) {
			*cdst++ = char16_t(0xD800 + ((c - 0x10000) >> 10));
			*cdst++ = char16_t(0xDC00 + (c & 0x3FF));
		} else {
			*cdst++ = ' ';
		}
	}
	*cdst = 0;
	return utf16s;
}

/* ASCII / Latin-1 */

CharString String::ascii(bool p_allow_extended) const {
	if (!length()) {
		return CharString();
	}
	CharString cs;
	if (cs.resize(size()) != OK) {
		return cs;
	}
	char *dst = cs.ptrw();
	const char32_t *src = get_data();
	const uint32_t limit = p_allow_extended ? 256 : 128;
	for (int i = 0; i < size(); i++) {
		const uint32_t c = src[i];
		if (c < limit) {
			dst[i] = char(uint8_t(c));
		} else {
			_report_unicode(false, "Invalid unicode codepoint (%x), cannot represent as ASCII/Latin-1", c);
			dst[i] = ' ';
		}
	}
	return cs;
}

/* Byte buffers */

static Vector<uint8_t> _bytes_of(const void *p_data, size_t p_count) {
	Vector<uint8_t> ret;
	if (p_count == 0 || ret.resize(int(p_count)) != OK) {
		return ret;
	}
	memcpy(ret.ptrw(), p_data, p_count);
	return ret;
}

Vector<uint8_t> String::to_ascii_buffer() const {
	const CharString charstr = ascii();
	return _bytes_of(charstr.get_data(), size_t(charstr.length()));
}

Vector<uint8_t> String::to_utf8_buffer() const {
	const CharString charstr = utf8();
	return _bytes_of(charstr.get_data(), size_t(charstr.length()));
}

Vector<uint8_t> String::to_utf16_buffer() const {
	const Char16String charstr = utf16();
	return _bytes_of(charstr.get_data(), size_t(charstr.length()) * sizeof(char16_t));
}

Vector<uint8_t> String::to_utf32_buffer() const {
	return _bytes_of(get_data(), size_t(length()) * sizeof(char32_t));
}

/* Search */

// Whether p_what occurs at p_at; the caller keeps p_at + length of p_what within the text.
template <bool LOWER>
static _FORCE_INLINE_ bool _matches_at(const char32_t *p_src, int p_at, const char32_t *p_what, int p_what_len) {
	for (int j = 0; j < p_what_len; j++) {
		const char32_t a = p_src[p_at + j];
		const char32_t b = p_what[j];
		if (LOWER ? (_find_lower(a) != _find_lower(b)) : (a != b)) {
			return false;
		}
	}
	return true;
}

template <bool LOWER>
static int _find(const String &p_in, const String &p_what, int p_from) {
	const int len = p_in.length();
	const int what_len = p_what.length();
	if (p_from < 0 || what_len == 0 || len == 0) {
		return -1;
	}
	const char32_t *src = p_in.get_data();
	const char32_t *what = p_what.get_data();
	for (int i = p_from; i <= len - what_len; i++) {
		if (_matches_at<LOWER>(src, i, what, what_len)) {
			return i;
		}
	}
	return -1;
}

template <bool LOWER>
static int _rfind(const String &p_in, const String &p_what, int p_from) {
	const int len = p_in.length();
	const int what_len = p_what.length();
	const int limit = len - what_len;
	if (limit < 0 || what_len == 0 || len == 0) {
		return -1;
	}
	const char32_t *src = p_in.get_data();
	const char32_t *what = p_what.get_data();
	for (int i = (p_from >= 0 && p_from < limit) ? p_from : limit; i >= 0; i--) {
		if (_matches_at<LOWER>(src, i, what, what_len)) {
			return i;
		}
	}
	return -1;
}

int String::find(const String &p_str, int p_from) const {
	return _find<false>(*this, p_str, p_from);
}

int String::findn(const String &p_str, int p_from) const {
	return _find<true>(*this, p_str, p_from);
}

int String::rfind(const String &p_str, int p_from) const {
	return _rfind<false>(*this, p_str, p_from);
}

int String::rfindn(const String &p_str, int p_from) const {
	return _rfind<true>(*this, p_str, p_from);
}

int String::find(const char *p_str, int p_from) const {
	const int len = length();
	if (p_from < 0 || len == 0 || !p_str) {
		return -1;
	}
	const int what_len = int(strlen(p_str));
	if (what_len == 0) {
		return p_from <= len ? p_from : -1;
	}
	const char32_t *src = get_data();
	if (what_len == 1) {
		const char32_t c = uint8_t(p_str[0]);
		for (int i = p_from; i < len; i++) {
			if (src[i] == c) {
				return i;
			}
		}
		return -1;
	}
	for (int i = p_from; i <= len - what_len; i++) {
		int j = 0;
		while (j < what_len && src[i + j] == uint8_t(p_str[j])) {
			j++;
		}
		if (j == what_len) {
			return i;
		}
	}
	return -1;
}

int String::find_char(char32_t p_char, int p_from) const {
	const int sz = size();
	if (p_from < 0 || p_from >= sz) {
		return -1;
	}
	const char32_t *src = get_data();
	for (int i = p_from; i < sz; i++) {
		if (src[i] == p_char) {
			return i;
		}
	}
	return -1;
}

int String::_count(const String &p_string, int p_from, int p_to, bool p_case_insensitive) const {
	const int len = length();
	if (p_string.is_empty() || len < p_string.length() || p_from < 0 || p_to < 0) {
		return 0;
	}
	if (p_to == 0) {
		p_to = len;
	} else if (p_from >= p_to) {
		return 0;
	}
	String str = (p_from == 0 && p_to == len) ? *this : substr(p_from, p_to - p_from);
	int c = 0;
	while (true) {
		const int idx = p_case_insensitive ? str.findn(p_string) : str.find(p_string);
		if (idx == -1) {
			return c;
		}
		c++;
		str = str.substr(idx + p_string.length());
	}
}

int String::count(const String &p_string, int p_from, int p_to) const {
	return _count(p_string, p_from, p_to, false);
}

int String::countn(const String &p_string, int p_from, int p_to) const {
	return _count(p_string, p_from, p_to, true);
}

bool String::begins_with(const String &p_string) const {
	const int l = p_string.length();
	if (l == 0) {
		return true;
	}
	if (l > length()) {
		return false;
	}
	return memcmp(get_data(), p_string.get_data(), l * sizeof(char32_t)) == 0;
}

bool String::begins_with(const char *p_string) const {
	const int len = length();
	if (len == 0) {
		return false;
	}
	if (!p_string) {
		return true;
	}
	const char32_t *src = get_data();
	for (int i = 0; p_string[i]; i++) {
		if (i >= len || src[i] != uint8_t(p_string[i])) {
			return false;
		}
	}
	return true;
}

bool String::ends_with(const String &p_string) const {
	const int l = p_string.length();
	if (l == 0) {
		return true;
	}
	const int len = length();
	if (l > len) {
		return false;
	}
	return memcmp(get_data() + len - l, p_string.get_data(), l * sizeof(char32_t)) == 0;
}

bool String::_base_is_subsequence_of(const String &p_string, bool p_case_insensitive) const {
	const int len = length();
	if (len == 0) {
		return true;
	}
	if (len > p_string.length()) {
		return false;
	}
	const char32_t *src = get_data();
	const char32_t *tgt = p_string.get_data();
	for (; *tgt; tgt++) {
		const bool same = p_case_insensitive ? _find_lower(*src) == _find_lower(*tgt) : *src == *tgt;
		if (same) {
			src++;
			if (!*src) {
				return true;
			}
		}
	}
	return false;
}

bool String::is_subsequence_of(const String &p_string) const {
	return _base_is_subsequence_of(p_string, false);
}

bool String::is_subsequence_ofn(const String &p_string) const {
	return _base_is_subsequence_of(p_string, true);
}

/* Comparison */

template <bool UPPER>
static int _cmp_to(const String &p_this, const String &p_str) {
	if (p_this.is_empty() && p_str.is_empty()) {
		return 0;
	}
	if (p_this.is_empty()) {
		return -1;
	}
	if (p_str.is_empty()) {
		return 1;
	}
	const char32_t *this_str = p_this.get_data();
	const char32_t *that_str = p_str.get_data();
	while (true) {
		if (*that_str == 0) {
			return *this_str == 0 ? 0 : 1;
		}
		if (*this_str == 0) {
			return -1;
		}
		const char32_t a = UPPER ? _find_upper(*this_str) : *this_str;
		const char32_t b = UPPER ? _find_upper(*that_str) : *that_str;
		if (a < b) {
			return -1;
		}
		if (a > b) {
			return 1;
		}
		this_str++;
		that_str++;
	}
}

int String::casecmp_to(const String &p_str) const {
	return _cmp_to<false>(*this, p_str);
}

int String::nocasecmp_to(const String &p_str) const {
	return _cmp_to<true>(*this, p_str);
}

int String::naturalnocasecmp_to(const String &p_str) const {
	const char32_t *this_str = get_data();
	const char32_t *that_str = p_str.get_data();

	// Names that start with dots sort before those that don't.
	while (*this_str == '.') {
		if (*that_str != '.') {
			return -1;
		}
		this_str++;
		that_str++;
		if (!*that_str) {
			return 1;
		}
		if (!*this_str) {
			return -1;
		}
	}
	if (*that_str == '.') {
		return 1;
	}

	while (true) {
		if (!*this_str) {
			return *that_str ? -1 : 0;
		}
		if (!*that_str) {
			return 1;
		}
		if (is_digit(*this_str) && is_digit(*that_str)) {
			while (*this_str == '0') {
				this_str++;
			}
			while (*that_str == '0') {
				that_str++;
			}
			const char32_t *this_end = this_str;
			while (is_digit(*this_end)) {
				this_end++;
			}
			const char32_t *that_end = that_str;
			while (is_digit(*that_end)) {
				that_end++;
			}
			if (this_end - this_str != that_end - that_str) {
				return (this_end - this_str < that_end - that_str) ? -1 : 1;
			}
			for (; this_str < this_end; this_str++, that_str++) {
				if (*this_str != *that_str) {
					return *this_str < *that_str ? -1 : 1;
				}
			}
			that_str = that_end;
			continue;
		}
		if (is_digit(*this_str)) {
			return -1;
		}
		if (is_digit(*that_str)) {
			return 1;
		}
		const char32_t a = _find_upper(*this_str);
		const char32_t b = _find_upper(*that_str);
		if (a != b) {
			return a < b ? -1 : 1;
		}
		this_str++;
		that_str++;
	}
}

/* Patterns and similarity */

// Backtracks to the last star only, so time stays within text × pattern and the stack flat.
template <bool UPPER>
static bool _wildcard_match(const char32_t *p_pattern, const char32_t *p_string) {
	const char32_t *star = nullptr;
	const char32_t *resume = nullptr;
	while (*p_string) {
		if (*p_pattern == '*') {
			star = p_pattern++;
			resume = p_string;
			continue;
		}
		const bool unit_ok = (*p_pattern == '?') ? (*p_string != '.') : (*p_pattern && (UPPER ? _find_upper(*p_pattern) == _find_upper(*p_string) : *p_pattern == *p_string));
		if (unit_ok) {
			p_pattern++;
			p_string++;
			continue;
		}
		if (!star) {
			return false;
		}
		p_pattern = star + 1;
		p_string = ++resume;
	}
	while (*p_pattern == '*') {
		p_pattern++;
	}
	return *p_pattern == 0;
}

bool String::match(const String &p_wildcard) const {
	if (p_wildcard.is_empty() || is_empty()) {
		return false;
	}
	return _wildcard_match<false>(p_wildcard.get_data(), get_data());
}

bool String::matchn(const String &p_wildcard) const {
	if (p_wildcard.is_empty() || is_empty()) {
		return false;
	}
	return _wildcard_match<true>(p_wildcard.get_data(), get_data());
}

Vector<String> String::bigrams() const {
	const int n_pairs = length() - 1;
	Vector<String> b;
	if (n_pairs <= 0 || b.resize(n_pairs) != OK) {
		return b;
	}
	String *w = b.ptrw();
	for (int i = 0; i < n_pairs; i++) {
		w[i] = substr(i, 2);
	}
	return b;
}

float String::similarity(const String &p_string) const {
	if (operator==(p_string)) {
		return 1.0f;
	}
	if (length() < 2 || p_string.length() < 2) {
		return 0.0f;
	}
	const Vector<String> src = bigrams();
	const Vector<String> tgt = p_string.bigrams();
	int inter = 0;
	for (const String &s : src) {
		for (const String &t : tgt) {
			if (s == t) {
				inter++;
				break;
			}
		}
	}
	return (2.0f * float(inter)) / float(src.size() + tgt.size());
}

/* Case */

template <char32_t (*MAP)(char32_t)>
static String _map_case(const String &p_str) {
	String ret = p_str;
	const char32_t *src = p_str.get_data();
	char32_t *dst = nullptr;
	for (int i = 0; src[i]; i++) {
		const char32_t t = MAP(src[i]);
		if (t != src[i]) {
			if (!dst) {
				dst = ret.ptrw();
			}
			dst[i] = t;
		}
	}
	return ret;
}

static char32_t _raise(char32_t c) {
	return _find_upper(c);
}

static char32_t _lower(char32_t c) {
	return _find_lower(c);
}

String String::to_upper() const {
	return _map_case<_raise>(*this);
}

String String::to_lower() const {
	return _map_case<_lower>(*this);
}

static _FORCE_INLINE_ bool _is_cased_upper(char32_t c) {
	return _find_lower(c) != c;
}

static _FORCE_INLINE_ bool _is_cased_lower(char32_t c) {
	return _find_upper(c) != c;
}

String String::camelcase_to_underscore() const {
	const char32_t *cstr = get_data();
	const int len = length();
	String new_string;
	int start_index = 0;
	for (int i = 1; i < len; i++) {
		const char32_t prev = cstr[i - 1];
		const char32_t cur = cstr[i];
		const char32_t next = cstr[i + 1];
		const bool prev_letter = _is_cased_upper(prev) || _is_cased_lower(prev);
		const bool cur_letter = _is_cased_upper(cur) || _is_cased_lower(cur);
		const bool boundary = (_is_cased_upper(cur) && _is_cased_lower(prev)) ||
							  (_is_cased_upper(prev) && _is_cased_upper(cur) && _is_cased_lower(next)) ||
							  (is_digit(cur) && prev_letter) || (is_digit(prev) && cur_letter);
		if (boundary) {
			new_string += substr(start_index, i - start_index) + "_";
			start_index = i;
		}
	}
	new_string += substr(start_index);
	return new_string.to_lower();
}

String String::capitalize() const {
	String aux = camelcase_to_underscore();
	{
		const char32_t *src = aux.get_data();
		char32_t *dst = nullptr;
		for (int i = 0; src[i]; i++) {
			if (src[i] == '_') {
				if (!dst) {
					dst = aux.ptrw();
					src = aux.get_data();
				}
				dst[i] = ' ';
			}
		}
	}
	aux = aux.strip_edges();

	String cap;
	const int slices = aux.get_slice_count(" ");
	for (int i = 0; i < slices; i++) {
		String slice = aux.get_slicec(' ', i);
		if (slice.is_empty()) {
			continue;
		}
		slice[0] = _find_upper(slice[0]);
		if (i > 0) {
			cap += " ";
		}
		cap += slice;
	}
	return cap;
}

/* Validation */

bool String::is_valid_identifier() const {
	const int len = length();
	if (len == 0) {
		return false;
	}
	const char32_t *str = get_data();
	if (is_digit(str[0])) {
		return false;
	}
	for (int i = 0; i < len; i++) {
		if (!is_ascii_identifier_char(str[i])) {
			return false;
		}
	}
	return true;
}

bool String::is_valid_int() const {
	const int len = length();
	if (len == 0) {
		return false;
	}
	const char32_t *str = get_data();
	int from = 0;
	if (len != 1 && (str[0] == '+' || str[0] == '-')) {
		from++;
	}
	for (int i = from; i < len; i++) {
		if (!is_digit(str[i])) {
			return false;
		}
	}
	return true;
}

bool String::is_valid_hex_number(bool p_with_prefix) const {
	const int len = length();
	if (len == 0) {
		return false;
	}
	const char32_t *str = get_data();
	int from = 0;
	if (str[0] == '+' || str[0] == '-') {
		from++;
	}
	if (p_with_prefix) {
		if (len < 3 || str[from] != '0' || str[from + 1] != 'x') {
			return false;
		}
		from += 2;
	}
	if (from >= len) {
		return false;
	}
	for (int i = from; i < len; i++) {
		if (!is_hex_digit(str[i])) {
			return false;
		}
	}
	return true;
}

bool String::is_valid_float() const {
	const int len = length();
	if (len == 0) {
		return false;
	}
	const char32_t *str = get_data();
	int from = 0;
	if (str[0] == '+' || str[0] == '-') {
		from++;
	}
	if (from >= len) {
		return false;
	}
	bool exponent_found = false;
	bool period_found = false;
	bool sign_found = false;
	bool exponent_values_found = false;
	bool numbers_found = false;
	for (int i = from; i < len; i++) {
		const char32_t c = str[i];
		if (is_digit(c)) {
			if (exponent_found) {
				exponent_values_found = true;
			} else {
				numbers_found = true;
			}
		} else if (numbers_found && !exponent_found && c == 'e') {
			exponent_found = true;
		} else if (!period_found && !exponent_found && c == '.') {
			period_found = true;
		} else if ((c == '-' || c == '+') && exponent_found && !exponent_values_found && !sign_found) {
			sign_found = true;
		} else {
			return false;
		}
	}
	return numbers_found;
}

bool String::is_valid_filename() const {
	const String stripped = strip_edges();
	if (*this != stripped || stripped.is_empty()) {
		return false;
	}
	static const char32_t forbidden[] = { ':', '/', '\\', '?', '*', '"', '|', '%', '<', '>' };
	for (const char32_t c : forbidden) {
		if (find_char(c) != -1) {
			return false;
		}
	}
	return true;
}

// Digits read up to a ceiling, so parts of any length never overflow or report.
static uint32_t _bounded_value(const String &p_digits, uint32_t p_base, uint32_t p_ceiling) {
	uint32_t value = 0;
	for (const char32_t *s = p_digits.get_data(); *s; s++) {
		const char32_t c = *s;
		uint32_t d = 0;
		if (is_digit(c)) {
			d = c - '0';
		} else if (c >= 'a' && c <= 'f') {
			d = c - 'a' + 10;
		} else if (c >= 'A' && c <= 'F') {
			d = c - 'A' + 10;
		} else {
			continue;
		}
		value = value * p_base + d;
		if (value > p_ceiling) {
			return p_ceiling + 1;
		}
	}
	return value;
}

bool String::is_valid_ip_address() const {
	if (find_char(':') >= 0) {
		const Vector<String> ip = split(":");
		for (const String &n : ip) {
			if (n.is_empty()) {
				continue;
			}
			if (n.is_valid_hex_number(false)) {
				if (n[0] != '-' && n[0] != '+' && _bounded_value(n, 16, 0xFFFF) <= 0xFFFF) {
					continue;
				}
			}
			if (!n.is_valid_ip_address()) {
				return false;
			}
		}
		return true;
	}
	const Vector<String> ip = split(".");
	if (ip.size() != 4) {
		return false;
	}
	for (const String &n : ip) {
		if (!n.is_valid_int() || n[0] == '-' || _bounded_value(n, 10, 255) > 255) {
			return false;
		}
	}
	return true;
}

bool String::is_valid_html_color() const {
	return Color::html_is_valid(*this);
}

/* Pieces */

String String::substr(int p_from, int p_chars) const {
	const int len = length();
	if (p_chars == -1) {
		p_chars = len - p_from;
	}
	if (len == 0 || p_from < 0 || p_from >= len || p_chars <= 0) {
		return String();
	}
	if (p_from == 0 && p_chars >= len) {
		return *this;
	}
	String s;
	s.copy_from(get_data() + p_from, MIN(p_chars, len - p_from));
	return s;
}

String String::strip_edges(bool p_left, bool p_right) const {
	const int len = length();
	const char32_t *src = get_data();
	int beg = 0;
	int end = len;
	if (p_left) {
		while (beg < len && src[beg] <= 32) {
			beg++;
		}
	}
	if (p_right) {
		while (end > beg && src[end - 1] <= 32) {
			end--;
		}
	}
	if (beg == 0 && end == len) {
		return *this;
	}
	return substr(beg, end - beg);
}

int String::get_slice_count(const String &p_splitter) const {
	if (is_empty() || p_splitter.is_empty()) {
		return 0;
	}
	int pos = 0;
	int slices = 1;
	while ((pos = find(p_splitter, pos)) >= 0) {
		slices++;
		pos += p_splitter.length();
	}
	return slices;
}

String String::get_slicec(char32_t p_splitter, int p_slice) const {
	if (is_empty() || p_slice < 0) {
		return String();
	}
	const char32_t *c = get_data();
	int i = 0;
	int prev = 0;
	int count = 0;
	while (true) {
		if (c[i] == 0 || c[i] == p_splitter) {
			if (p_slice == count) {
				return substr(prev, i - prev);
			}
			if (c[i] == 0) {
				return String();
			}
			count++;
			prev = i + 1;
		}
		i++;
	}
}

Vector<String> String::split(const String &p_splitter, bool p_allow_empty, int p_maxsplit) const {
	Vector<String> ret;
	const int len = length();
	int from = 0;
	while (true) {
		int end = find(p_splitter, from);
		if (end < 0) {
			if (from < len || p_allow_empty) {
				end = len;
			} else {
				break;
			}
		}
		if (end != from || p_allow_empty) {
			if (p_maxsplit > 0 && ret.size() == p_maxsplit) {
				ret.push_back(substr(from));
				break;
			}
			ret.push_back(substr(from, end - from));
		}
		if (end == len) {
			break;
		}
		from = end + p_splitter.length();
	}
	return ret;
}

/* Numbers: parsing */

static constexpr uint64_t INT64_MAX_DIV_10 = uint64_t(INT64_MAX) / 10;

// Whether one more decimal digit would leave the signed 64-bit range.
static _FORCE_INLINE_ bool _decimal_overflows(uint64_t p_value, char32_t p_digit, int64_t p_sign) {
	return p_value > INT64_MAX_DIV_10 || (p_value == INT64_MAX_DIV_10 && ((p_sign == 1 && p_digit > '7') || (p_sign == -1 && p_digit > '8')));
}

// Magnitudes are kept unsigned so that 2^63 itself, the most negative value's, is representable.
static _FORCE_INLINE_ int64_t _apply_sign(uint64_t p_value, int64_t p_sign) {
	if (p_sign == 1) {
		return int64_t(p_value);
	}
	return p_value == uint64_t(INT64_MAX) + 1 ? INT64_MIN : -int64_t(p_value);
}

// The overflow checks below spell their clamped result exactly as the report shows it, so the
// formatter is kept off those lines.
static String _overflow_message(const String &p_text, int64_t p_sign) {
	return "Cannot represent " + p_text + " as a 64-bit signed integer, since the value is " + (p_sign == 1 ? "too large." : "too small.");
}

int64_t String::to_int() const {
	const int len = length();
	if (len == 0) {
		return 0;
	}
	const int dot = find_char('.');
	const int to = (dot >= 0 && dot < len) ? dot : len;
	const char32_t *str = get_data();
	uint64_t integer = 0;
	int64_t sign = 1;
	for (int i = 0; i < to; i++) {
		const char32_t c = str[i];
		if (is_digit(c)) {
			bool overflow = _decimal_overflows(integer, c, sign);
			// clang-format off
			ERR_FAIL_COND_V_MSG(overflow, sign == 1 ? (9223372036854775807L) : (-9223372036854775807L-1), _overflow_message(*this, sign));
			// clang-format on
			integer = integer * 10 + (c - '0');
		} else if (c == '-' && integer == 0) {
			sign = -sign;
		}
	}
	return _apply_sign(integer, sign);
}

int64_t String::to_int(const char32_t *p_str, int p_len) {
	if (p_len == 0 || !p_str || !p_str[0]) {
		return 0;
	}
	const char32_t *str = p_str;
	const char32_t *limit = p_len < 0 ? nullptr : p_str + p_len;
	auto at_end = [&limit](const char32_t *p) { return (limit && p >= limit) || *p == 0; };

	int64_t sign = 1;
	while (!at_end(str) && !is_digit(*str)) {
		if (*str == '-' || *str == '+') {
			sign = *str == '-' ? -1 : 1;
			str++;
			if (at_end(str) || !is_digit(*str)) {
				return 0;
			}
			break;
		}
		str++;
	}
	uint64_t integer = 0;
	for (; !at_end(str) && is_digit(*str); str++) {
		if (_decimal_overflows(integer, *str, sign)) {
			// clang-format off
			ERR_FAIL_V_MSG(sign == 1 ? (9223372036854775807L) : (-9223372036854775807L-1), _overflow_message(String(p_str, p_len), sign));
			// clang-format on
		}
		integer = integer * 10 + (*str - '0');
	}
	return _apply_sign(integer, sign);
}

int64_t String::hex_to_int() const {
	const int len = length();
	if (len == 0) {
		return 0;
	}
	const char32_t *s = get_data();
	int64_t sign = s[0] == '-' ? -1 : 1;
	if (sign < 0) {
		s++;
	}
	if (len > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
		s += 2;
	}
	uint64_t hex = 0;
	for (; *s; s++) {
		const char32_t c = *s;
		uint64_t n;
		if (is_digit(c)) {
			n = c - '0';
		} else if (c >= 'a' && c <= 'f') {
			n = c - 'a' + 10;
		} else if (c >= 'A' && c <= 'F') {
			n = c - 'A' + 10;
		} else {
			ERR_FAIL_COND_V_MSG(true, 0, "Invalid hexadecimal notation character \"" + chr(c) + "\" in string \"" + *this + "\".");
		}
		bool overflow = hex > uint64_t(INT64_MAX) / 16 && (sign == 1 || hex != (uint64_t(INT64_MAX) >> 4) + 1 || c != '0');
		// clang-format off
		ERR_FAIL_COND_V_MSG(overflow, sign == 1 ? (9223372036854775807L) : (-9223372036854775807L-1), _overflow_message(*this, sign));
		// clang-format on
		hex = hex * 16 + n;
	}
	return _apply_sign(hex, sign);
}

int64_t String::bin_to_int() const {
	const int len = length();
	if (len == 0) {
		return 0;
	}
	const char32_t *s = get_data();
	int64_t sign = s[0] == '-' ? -1 : 1;
	if (sign < 0) {
		s++;
	}
	if (len > 2 && s[0] == '0' && (s[1] == 'b' || s[1] == 'B')) {
		s += 2;
	}
	uint64_t binary = 0;
	for (; *s; s++) {
		const char32_t c = *s;
		if (!is_binary_digit(c)) {
			return 0;
		}
		bool overflow = binary > uint64_t(INT64_MAX) / 2 && (sign == 1 || binary != (uint64_t(INT64_MAX) >> 1) + 1 || c != '0');
		// clang-format off
		ERR_FAIL_COND_V_MSG(overflow, sign == 1 ? (9223372036854775807L) : (-9223372036854775807L-1), _overflow_message(*this, sign));
		// clang-format on
		binary = binary * 2 + (c - '0');
	}
	return _apply_sign(binary, sign);
}

double String::to_float() const {
	if (is_empty()) {
		return 0.0;
	}
	return built_in_strtod(get_data());
}

// Decimal exponents are limited to 511: nine doubling powers of ten (10^1 .. 10^256) cover it.
static constexpr int MAX_DECIMAL_EXPONENT = 511;
// At most this many significant digits are read: more than a double holds (17 always suffice).
static constexpr int MAX_MANTISSA_DIGITS = 18;

double String::built_in_strtod(const char32_t *p_string, const char32_t **r_end) {
	const char32_t *p = p_string;
	while (*p == ' ' || *p == '\t' || *p == '\n') {
		p++;
	}
	bool negative = false;
	if (*p == '-') {
		negative = true;
		p++;
	} else if (*p == '+') {
		p++;
	}

	const char32_t *mantissa = p;
	int mant_size = 0;
	int dec_pt = -1;
	for (;; p++) {
		if (is_digit(*p)) {
			mant_size++;
		} else if (*p == '.' && dec_pt < 0) {
			dec_pt = mant_size;
		} else {
			break;
		}
	}
	if (dec_pt < 0) {
		dec_pt = mant_size;
	}
	if (mant_size == 0) {
		if (r_end) {
			*r_end = p_string;
		}
		return 0.0;
	}
	// The significant digits used, without the point, then the decimal exponent, handed to a
	// correctly rounded conversion so that a number written in its shortest form reads back
	// exactly. Leading zeros are not significant: counting them among the digits used would cut
	// the precision of every value below 1. 18 digits + "e" + sign + 3 digits + NUL fit in 32.
	char text[32];
	int n = 0;
	int digit_index = 0;
	int used_end = 0; // Digit index after the last digit used.
	for (const char32_t *q = mantissa; q < p && n < MAX_MANTISSA_DIGITS; q++) {
		if (*q == '.') {
			continue;
		}
		digit_index++;
		if (n == 0 && *q == '0') {
			continue;
		}
		text[n++] = char(*q);
		used_end = digit_index;
	}
	if (n == 0) {
		text[n++] = '0';
		used_end = dec_pt;
	}
	int64_t exp = int64_t(dec_pt) - used_end;

	const char32_t *pexp = p;
	if (*p == 'e' || *p == 'E') {
		const char32_t *q = p + 1;
		bool exp_negative = false;
		if (*q == '-') {
			exp_negative = true;
			q++;
		} else if (*q == '+') {
			q++;
		}
		if (is_digit(*q)) {
			int64_t written = 0;
			for (; is_digit(*q); q++) {
				// Saturate: anything this large is capped to the limit below anyway.
				if (written < 100000000) {
					written = written * 10 + (*q - '0');
				}
			}
			exp += exp_negative ? -written : written;
			pexp = q;
		}
	}
	if (exp > MAX_DECIMAL_EXPONENT || exp < -MAX_DECIMAL_EXPONENT) {
		WARN_PRINT("Exponent too high");
		exp = exp < 0 ? -MAX_DECIMAL_EXPONENT : MAX_DECIMAL_EXPONENT;
	}
	const bool shrinks = exp < 0;
	text[n++] = 'e';
	if (shrinks) {
		text[n++] = '-';
		exp = -exp;
	}
	char digits[4];
	int d = 0;
	do {
		digits[d++] = char('0' + exp % 10);
		exp /= 10;
	} while (exp);
	while (d) {
		text[n++] = digits[--d];
	}

	double fraction = 0.0;
	const std::from_chars_result res = std::from_chars(text, text + n, fraction);
	if (res.ec == std::errc::result_out_of_range) {
		// Beyond the double range: the product of the powers overflows to infinity, the
		// quotient underflows to zero.
		fraction = shrinks ? 0.0 : INFINITY;
	}
	if (r_end) {
		*r_end = pexp;
	}
	return negative ? -fraction : fraction;
}

Vector<double> String::split_floats(const String &p_splitter, bool p_allow_empty) const {
	Vector<double> ret;
	const int len = length();
	const char32_t *src = get_data();
	int from = 0;
	while (true) {
		const int end = find(p_splitter, from);
		if (end < 0) {
			if (from < len || p_allow_empty) {
				ret.push_back(built_in_strtod(src + from));
			}
			break;
		}
		if (end > from || p_allow_empty) {
			ret.push_back(built_in_strtod(src + from));
		}
		from = end + p_splitter.length();
	}
	return ret;
}

/* Numbers: formatting */

String String::num(double p_num, int p_decimals) {
	if (std::isnan(p_num)) {
		return "nan";
	}
	if (std::isinf(p_num)) {
		return std::signbit(p_num) ? "-inf" : "inf";
	}

	if (p_decimals < 0) {
		p_decimals = 14;
		const double abs_num = std::fabs(p_num);
		if (abs_num > 10) {
			p_decimals -= int(std::floor(std::log10(abs_num)));
		}
	}
	char fmt[8] = "%lf";
	if (p_decimals >= 0) {
		snprintf(fmt, sizeof(fmt), "%%.%dlf", MIN(p_decimals, 32));
	}

	// Every finite double fits whole: a sign, the integer digits of DBL_MAX, the point, at most
	// 32 decimals and the terminator. A fixed 256-byte buffer would cut values from 1e255 up.
	char buf[1 + (DBL_MAX_10_EXP + 1) + 1 + 32 + 1];
	const int written = snprintf(buf, sizeof(buf), fmt, p_num);
	CRASH_COND(written < 0 || written >= int(sizeof(buf)));

	int end = written;
	if (memchr(buf, '.', size_t(written))) {
		while (end > 0 && buf[end - 1] == '0') {
			end--;
		}
		if (end > 0 && buf[end - 1] == '.') {
			end--;
		}
	}
	buf[end] = 0;
	return buf;
}

String String::num_scientific(double p_num) {
	if (std::isnan(p_num)) {
		return "nan";
	}
	if (std::isinf(p_num)) {
		return std::signbit(p_num) ? "-inf" : "inf";
	}
	char buf[256];
	snprintf(buf, sizeof(buf), "%lg", p_num);
	buf[255] = 0;
	return buf;
}

static _FORCE_INLINE_ char32_t _digit_char(uint32_t p_digit, bool p_capitalize_hex) {
	return p_digit < 10 ? char32_t('0' + p_digit) : char32_t((p_capitalize_hex ? 'A' : 'a') + p_digit - 10);
}

String String::num_int64(int64_t p_num, int p_base, bool p_capitalize_hex) {
	ERR_FAIL_COND_V(p_base < 2, String());
	ERR_FAIL_COND_V(p_base > 36, String());
	const bool sign = p_num < 0;
	int64_t n = p_num;
	int chars = 0;
	do {
		n /= p_base;
		chars++;
	} while (n);
	if (sign) {
		chars++;
	}
	String s;
	if (s.resize(chars + 1) != OK) {
		return s;
	}
	char32_t *c = s.ptrw();
	c[chars] = 0;
	n = p_num;
	do {
		// The remainder keeps the dividend's sign; its magnitude is the digit, even for INT64_MIN.
		const int64_t mod = n % p_base;
		c[--chars] = _digit_char(uint32_t(mod < 0 ? -mod : mod), p_capitalize_hex);
		n /= p_base;
	} while (n);
	if (sign) {
		c[0] = '-';
	}
	return s;
}

String String::num_uint64(uint64_t p_num, int p_base, bool p_capitalize_hex) {
	ERR_FAIL_COND_V(p_base < 2, String());
	ERR_FAIL_COND_V(p_base > 36, String());
	const uint64_t base = uint64_t(p_base);
	uint64_t n = p_num;
	int chars = 0;
	do {
		n /= base;
		chars++;
	} while (n);
	String s;
	if (s.resize(chars + 1) != OK) {
		return s;
	}
	char32_t *c = s.ptrw();
	c[chars] = 0;
	n = p_num;
	do {
		c[--chars] = _digit_char(uint32_t(n % base), p_capitalize_hex);
		n /= base;
	} while (n);
	return s;
}

String itos(int64_t p_val) {
	return String::num_int64(p_val);
}

// p_text with p_count "0"s inserted at p_at, after a "." when p_point, built in one block. The
// length is summed in 64 bits and bounded as `repeat` bounds its result; a result that can't be
// had leaves the text unpadded.
static String _insert_zeros(const String &p_text, int p_at, int64_t p_count, bool p_point) {
	const int len = p_text.length();
	char32_t *dst;
	String result = make_sized_string(int64_t(len) + (p_point ? 1 : 0) + p_count, &dst);
	if (!dst) {
		return p_text;
	}
	const char32_t *src = p_text.get_data();
	dst = copy_units(dst, src, p_at);
	if (p_point) {
		*dst++ = '.';
	}
	for (int64_t i = 0; i < p_count; i++) {
		*dst++ = '0';
	}
	copy_units(dst, src + p_at, len - p_at);
	return result;
}

String String::pad_decimals(int p_digits) const {
	const int c = find_char('.');
	if (c < 0 || c >= length()) {
		if (p_digits <= 0) {
			return *this;
		}
		return _insert_zeros(*this, length(), p_digits, true);
	}
	if (p_digits <= 0) {
		return substr(0, c);
	}
	const int decimals = length() - (c + 1);
	if (decimals >= p_digits) {
		return substr(0, c + p_digits + 1);
	}
	return _insert_zeros(*this, length(), int64_t(p_digits) - decimals, false);
}

String String::pad_zeros(int p_digits) const {
	int end = find_char('.');
	if (end < 0 || end >= length()) {
		end = length();
	}
	if (end <= 0) {
		return *this;
	}
	const char32_t *src = get_data();
	int begin = 0;
	while (begin < end && !is_digit(src[begin])) {
		begin++;
	}
	if (begin >= end) {
		return *this;
	}
	const int64_t missing = int64_t(p_digits) - (end - begin);
	if (missing <= 0) {
		return *this;
	}
	return _insert_zeros(*this, begin, missing, false);
}

String String::humanize_size(uint64_t p_size) {
	static const char *const units[] = { "B", "KiB", "MiB", "GiB", "TiB", "PiB", "EiB" };
	static_assert(sizeof(units) / sizeof(units[0]) == 7, "one unit per power of 1024 up to 2^60");
	uint64_t div = 1;
	int unit = 0;
	while (unit < 6 && div * 1024 < p_size) {
		div *= 1024;
		unit++;
	}
	int digits = 0;
	if (unit > 0) {
		const uint64_t q = p_size / div;
		digits = q < 100 ? 2 : (q < 1024 ? 1 : 0);
	}
	return num(double(p_size) / double(div)).pad_decimals(digits) + " " + TranslationServer::translate_interface_text(units[unit]);
}
