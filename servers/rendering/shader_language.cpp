#include "servers/rendering/shader_language.h"

// Index of the first character after the leading white space and comments. A comment that runs
// to the end (or to a NUL) gives 0: the scan then sees "/*" or "//" as its first word and the
// text has no declaration.
static int skip_leading_comments(const String &p_code) {
	const int len = p_code.length();
	int i = 0;
	while (i < len) {
		const char32_t c = p_code[i];
		if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
			i++;
		} else if (c == '/' && i + 1 < len && p_code[i + 1] == '/') {
			i += 2;
			while (i < len && p_code[i] != '\n' && p_code[i] != 0) {
				i++;
			}
			if (i >= len || p_code[i] == 0) {
				return 0;
			}
			i++;
		} else if (c == '/' && i + 1 < len && p_code[i + 1] == '*') {
			i += 2;
			while (i < len && p_code[i] != 0 && !(p_code[i] == '*' && i + 1 < len && p_code[i + 1] == '/')) {
				i++;
			}
			if (i >= len || p_code[i] == 0) {
				return 0;
			}
			i += 2;
		} else {
			break;
		}
	}
	return i;
}

String ShaderLanguage::get_shader_type(const String &p_code) {
	const int len = p_code.length();
	bool declared = false;
	String word;
	for (int i = skip_leading_comments(p_code); i < len && p_code[i] != ';'; i++) {
		const char32_t c = p_code[i];
		if (c > 32) {
			word += c;
			continue;
		}
		if (word.is_empty()) {
			continue;
		}
		if (declared) {
			return word;
		}
		if (word != "shader_type") {
			return String();
		}
		declared = true;
		word = String();
	}
	return declared ? word : String();
}
