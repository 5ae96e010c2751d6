// String entries: making a String from text in one of five encodings, and copying one out into
// a library's buffer. Every maker constructs its destination; decoding problems are reported by
// the decoders and never stop the entry.

#include "core/extension/extension_interface_setup.h"

#include "core/string/ustring.h"

#include <new>

namespace {

_FORCE_INLINE_ String *new_string(QZNativeStringPtr r_dest) {
	return new (r_dest) String();
}

// Lengths cross the table as 64-bit numbers of which the low 32 bits count, signed.
_FORCE_INLINE_ int32_t low_count(QZNativeInt p_size) {
	return int32_t(uint32_t(uint64_t(p_size)));
}

void qznative_string_new_with_latin1_chars(QZNativeStringPtr r_dest, const char *p_contents) {
	new (r_dest) String(p_contents);
}

void qznative_string_new_with_utf8_chars(QZNativeStringPtr r_dest, const char *p_contents) {
	String *dest = new_string(r_dest);
	if (p_contents) {
		dest->parse_utf8(p_contents);
	}
}

void qznative_string_new_with_utf16_chars(QZNativeStringPtr r_dest, const char16_t *p_contents) {
	String *dest = new_string(r_dest);
	if (p_contents) {
		dest->parse_utf16(p_contents);
	}
}

void qznative_string_new_with_utf32_chars(QZNativeStringPtr r_dest, const char32_t *p_contents) {
	new (r_dest) String(p_contents);
}

// wchar_t is a 32-bit unit here (checked beside the table), so wide text is UTF-32; the units
// are copied one by one rather than read through a char32_t pointer.
void make_from_wide(String *r_dest, const wchar_t *p_contents, int32_t p_size) {
	if (!p_contents || p_size == 0) {
		return;
	}
	int32_t count = 0;
	while ((p_size < 0 || count < p_size) && p_contents[count]) {
		count++;
	}
	if (count == 0 || r_dest->resize(count + 1) != OK) {
		return;
	}
	char32_t *dst = r_dest->ptrw();
	for (int32_t i = 0; i < count; i++) {
		dst[i] = char32_t(p_contents[i]);
	}
	dst[count] = 0;
}

void qznative_string_new_with_wide_chars(QZNativeStringPtr r_dest, const wchar_t *p_contents) {
	make_from_wide(new_string(r_dest), p_contents, -1);
}

void qznative_string_new_with_latin1_chars_and_len(QZNativeStringPtr r_dest, const char *p_contents, QZNativeInt p_size) {
	String *dest = new_string(r_dest);
	const int32_t size = low_count(p_size);
	if (!p_contents || size == 0) {
		return;
	}
	int32_t count = 0;
	while ((size < 0 || count < size) && p_contents[count]) {
		count++;
	}
	if (count == 0 || dest->resize(count + 1) != OK) {
		return;
	}
	char32_t *dst = dest->ptrw();
	for (int32_t i = 0; i < count; i++) {
		dst[i] = char32_t(uint8_t(p_contents[i]));
	}
	dst[count] = 0;
}

void qznative_string_new_with_utf8_chars_and_len(QZNativeStringPtr r_dest, const char *p_contents, QZNativeInt p_size) {
	String *dest = new_string(r_dest);
	if (p_contents) {
		dest->parse_utf8(p_contents, low_count(p_size));
	}
}

void qznative_string_new_with_utf16_chars_and_len(QZNativeStringPtr r_dest, const char16_t *p_contents, QZNativeInt p_size) {
	String *dest = new_string(r_dest);
	const int32_t size = low_count(p_size);
	if (p_contents && size != 0) {
		dest->parse_utf16(p_contents, size);
	}
}

void qznative_string_new_with_utf32_chars_and_len(QZNativeStringPtr r_dest, const char32_t *p_contents, QZNativeInt p_size) {
	new (r_dest) String(p_contents, low_count(p_size));
}

void qznative_string_new_with_wide_chars_and_len(QZNativeStringPtr r_dest, const wchar_t *p_contents, QZNativeInt p_size) {
	make_from_wide(new_string(r_dest), p_contents, low_count(p_size));
}

// Copies the first min(p_length, p_max) units, writes no terminator, and answers the full
// length so that a caller can ask with a null buffer first.
template <typename C, typename D>
QZNativeInt copy_out(const C *p_units, int p_length, D *r_text, QZNativeInt p_max) {
	if (r_text && p_max > 0) {
		const int64_t count = p_max < p_length ? p_max : p_length;
		for (int64_t i = 0; i < count; i++) {
			r_text[i] = D(p_units[i]);
		}
	}
	return p_length;
}

_FORCE_INLINE_ const String &as_string(const void *p_ptr) {
	return *static_cast<const String *>(p_ptr);
}

QZNativeInt qznative_string_to_latin1_chars(const QZNativeStringPtr p_self, char *r_text, QZNativeInt p_max_write_length) {
	const CharString text = as_string(p_self).ascii(true);
	return copy_out(text.get_data(), text.length(), r_text, p_max_write_length);
}

QZNativeInt qznative_string_to_utf8_chars(const QZNativeStringPtr p_self, char *r_text, QZNativeInt p_max_write_length) {
	const CharString text = as_string(p_self).utf8();
	return copy_out(text.get_data(), text.length(), r_text, p_max_write_length);
}

QZNativeInt qznative_string_to_utf16_chars(const QZNativeStringPtr p_self, char16_t *r_text, QZNativeInt p_max_write_length) {
	const Char16String text = as_string(p_self).utf16();
	return copy_out(text.get_data(), text.length(), r_text, p_max_write_length);
}

QZNativeInt qznative_string_to_utf32_chars(const QZNativeStringPtr p_self, char32_t *r_text, QZNativeInt p_max_write_length) {
	const String &self = as_string(p_self);
	return copy_out(self.get_data(), self.length(), r_text, p_max_write_length);
}

QZNativeInt qznative_string_to_wide_chars(const QZNativeStringPtr p_self, wchar_t *r_text, QZNativeInt p_max_write_length) {
	const String &self = as_string(p_self);
	return copy_out(self.get_data(), self.length(), r_text, p_max_write_length);
}

} // namespace

void qznative_fill_string_entries(QZNativeInterface &r_interface) {
	r_interface.string_new_with_latin1_chars = qznative_string_new_with_latin1_chars;
	r_interface.string_new_with_utf8_chars = qznative_string_new_with_utf8_chars;
	r_interface.string_new_with_utf16_chars = qznative_string_new_with_utf16_chars;
	r_interface.string_new_with_utf32_chars = qznative_string_new_with_utf32_chars;
	r_interface.string_new_with_wide_chars = qznative_string_new_with_wide_chars;
	r_interface.string_new_with_latin1_chars_and_len = qznative_string_new_with_latin1_chars_and_len;
	r_interface.string_new_with_utf8_chars_and_len = qznative_string_new_with_utf8_chars_and_len;
	r_interface.string_new_with_utf16_chars_and_len = qznative_string_new_with_utf16_chars_and_len;
	r_interface.string_new_with_utf32_chars_and_len = qznative_string_new_with_utf32_chars_and_len;
	r_interface.string_new_with_wide_chars_and_len = qznative_string_new_with_wide_chars_and_len;
	r_interface.string_to_latin1_chars = qznative_string_to_latin1_chars;
	r_interface.string_to_utf8_chars = qznative_string_to_utf8_chars;
	r_interface.string_to_utf16_chars = qznative_string_to_utf16_chars;
	r_interface.string_to_utf32_chars = qznative_string_to_utf32_chars;
	r_interface.string_to_wide_chars = qznative_string_to_wide_chars;
}
