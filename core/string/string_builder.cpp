#include "core/string/string_builder.h"

#include "core/string/ustring_fill.h"

namespace {

// The longest text a String holds: its element count, terminator included, is a signed int.
constexpr uint32_t MAX_LENGTH = INT32_MAX - 1;

} // namespace

void StringBuilder::append(const String &p_string) {
	const int len = p_string.length();
	if (len == 0) {
		return;
	}
	ERR_FAIL_COND_MSG(uint32_t(len) > MAX_LENGTH - string_length, "The joined text would be too long.");
	strings.push_back(p_string);
	appended.push_back(-1);
	string_length += uint32_t(len);
}

void StringBuilder::append(const char *p_cstring) {
	const size_t len = p_cstring ? strlen(p_cstring) : 0;
	if (len == 0) {
		return;
	}
	ERR_FAIL_COND_MSG(len > MAX_LENGTH - string_length, "The joined text would be too long.");
	c_strings.push_back(p_cstring);
	appended.push_back(int32_t(len));
	string_length += uint32_t(len);
}

String StringBuilder::as_string() const {
	char32_t *dst;
	// Filled in place rather than through a copy: the pieces were already checked when they
	// became Strings, and Latin-1 bytes are valid units as they are.
	String result = make_sized_string(string_length, &dst);
	if (!dst) {
		return result;
	}
	int string_index = 0;
	int c_string_index = 0;
	for (int32_t piece : appended) {
		if (piece == -1) {
			const String &s = strings[string_index++];
			dst = copy_units(dst, s.get_data(), s.length());
		} else {
			const uint8_t *bytes = reinterpret_cast<const uint8_t *>(c_strings[c_string_index++]);
			for (int32_t i = 0; i < piece; i++) {
				*dst++ = bytes[i];
			}
		}
	}
	return result;
}
