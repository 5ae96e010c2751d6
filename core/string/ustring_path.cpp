// Cutting a String into pieces and rebuilding it: slices, replacement, trimming, padding,
// indentation, quoting and file paths. A result equal to the whole input shares its buffer.

#include "core/string/ustring.h"

#include "core/string/ustring_fill.h"

String make_sized_string(int64_t p_length, char32_t **r_units) {
	String result;
	*r_units = nullptr;
	if (p_length <= 0) {
		return result;
	}
	ERR_FAIL_COND_V_MSG(p_length > INT32_MAX - 1, result, "Resulting string is too long.");
	if (result.resize(int(p_length) + 1) != OK) {
		return result;
	}
	*r_units = result.ptrw();
	(*r_units)[p_length] = 0;
	return result;
}

namespace {

bool is_path_separator(char32_t p_char) {
	return p_char == '/' || p_char == '\\';
}

// Position of the last "/" or "\\", or -1.
int find_last_separator(const String &p_path) {
	const char32_t *units = p_path.get_data();
	for (int i = p_path.length() - 1; i >= 0; i--) {
		if (is_path_separator(units[i])) {
			return i;
		}
	}
	return -1;
}

// Position of the last "." that comes after every separator, or -1.
int find_extension_dot(const String &p_path) {
	const char32_t *units = p_path.get_data();
	for (int i = p_path.length() - 1; i >= 0; i--) {
		if (units[i] == '.') {
			return i;
		}
		if (is_path_separator(units[i])) {
			return -1;
		}
	}
	return -1;
}

// Every non-overlapping occurrence (or only the first) found by p_find(from) → position or -1,
// replaced by p_with. Positions are found first so the result is allocated once.
template <typename Finder>
String replace_found(const String &p_source, int p_what_len, const String &p_with, bool p_first_only, Finder p_find) {
	if (p_what_len <= 0) {
		return p_source;
	}
	Vector<int> found;
	for (int pos = p_find(0); pos != -1; pos = p_find(pos + p_what_len)) {
		found.push_back(pos);
		if (p_first_only) {
			break;
		}
	}
	if (found.is_empty()) {
		return p_source;
	}
	const int with_len = p_with.length();
	char32_t *dst;
	String result = make_sized_string(p_source.length() + int64_t(found.size()) * (with_len - p_what_len), &dst);
	if (!dst) {
		return result;
	}
	const char32_t *src = p_source.get_data();
	int from = 0;
	for (int pos : found) {
		dst = copy_units(dst, src + from, pos - from);
		dst = copy_units(dst, p_with.get_data(), with_len);
		from = pos + p_what_len;
	}
	copy_units(dst, src + from, p_source.length() - from);
	return result;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Substrings.

String String::left(int p_len) const {
	if (p_len < 0) {
		p_len = length() + p_len;
	}
	if (p_len < 1) {
		return String();
	}
	if (p_len >= length()) {
		return *this;
	}
	return substr(0, p_len);
}

String String::right(int p_len) const {
	if (p_len < 0) {
		p_len = length() + p_len;
	}
	if (p_len < 1) {
		return String();
	}
	if (p_len >= length()) {
		return *this;
	}
	return substr(length() - p_len, p_len);
}

String String::insert(int p_at, const String &p_text) const {
	if (p_at < 0) {
		return *this;
	}
	if (p_at > length()) {
		p_at = length();
	}
	return substr(0, p_at) + p_text + substr(p_at, length() - p_at);
}

String String::repeat(int p_count) const {
	ERR_FAIL_COND_V_MSG(p_count < 0, "", "Parameter count should be a positive number.");
	const int len = length();
	if (p_count == 0 || len == 0) {
		return String();
	}
	// The product is taken in 64 bits: count × length can pass the 32-bit range.
	char32_t *dst;
	String result = make_sized_string(int64_t(p_count) * len, &dst);
	if (!dst) {
		return result;
	}
	for (int i = 0; i < p_count; i++) {
		dst = copy_units(dst, get_data(), len);
	}
	return result;
}

// ---------------------------------------------------------------------------------------------
// Slices, splitting and joining.

String String::get_slice(const String &p_splitter, int p_slice) const {
	if (is_empty() || p_splitter.is_empty() || p_slice < 0) {
		return String();
	}
	int pos = 0;
	int prev_pos = 0;
	if (find(p_splitter) == -1) {
		return *this;
	}
	for (int i = 0;; i++) {
		pos = find(p_splitter, pos);
		if (pos == -1) {
			pos = length();
		}
		if (i == p_slice) {
			return substr(prev_pos, pos - prev_pos);
		}
		if (pos == length()) {
			return String();
		}
		pos += p_splitter.length();
		prev_pos = pos;
	}
}

Vector<String> String::rsplit(const String &p_splitter, bool p_allow_empty, int p_maxsplit) const {
	Vector<String> parts;
	const int splitter_len = p_splitter.length();
	int end = length();
	while (p_splitter.is_empty() || end >= splitter_len) {
		if (p_maxsplit > 0 && parts.size() >= p_maxsplit) {
			break;
		}
		const int occurrence = rfind(p_splitter, end - splitter_len);
		if (occurrence == -1) {
			parts.push_back(substr(0, end));
			end = -1;
			break;
		}
		const int start = occurrence + splitter_len;
		if (start < end || p_allow_empty) {
			parts.push_back(substr(start, end - start));
		}
		end = occurrence;
	}
	if (end > 0 || (end == 0 && p_allow_empty)) {
		parts.push_back(substr(0, end));
	}
	// Built from the end: reverse into text order.
	const int count = parts.size();
	String *ptr = parts.ptrw();
	for (int i = 0; i < count / 2; i++) {
		SWAP(ptr[i], ptr[count - 1 - i]);
	}
	return parts;
}

String String::join(const Vector<String> &p_parts) const {
	if (p_parts.is_empty()) {
		return String();
	}
	if (p_parts.size() == 1) {
		return p_parts[0];
	}
	int64_t total = int64_t(length()) * (p_parts.size() - 1);
	for (const String &part : p_parts) {
		total += part.length();
	}
	char32_t *dst;
	String result = make_sized_string(total, &dst);
	if (!dst) {
		return result;
	}
	for (int i = 0; i < p_parts.size(); i++) {
		if (i > 0) {
			dst = copy_units(dst, get_data(), length());
		}
		dst = copy_units(dst, p_parts[i].get_data(), p_parts[i].length());
	}
	return result;
}

// ---------------------------------------------------------------------------------------------
// Replacement.

String String::replace(const String &p_what, const String &p_forwhat) const {
	return replace_found(*this, p_what.length(), p_forwhat, false, [&](int p_from) { return find(p_what, p_from); });
}

String String::replace(const char *p_what, const char *p_forwhat) const {
	const int what_len = p_what ? int(strlen(p_what)) : 0;
	return replace_found(*this, what_len, String(p_forwhat), false, [&](int p_from) { return find(p_what, p_from); });
}

String String::replacen(const String &p_what, const String &p_forwhat) const {
	return replace_found(*this, p_what.length(), p_forwhat, false, [&](int p_from) { return findn(p_what, p_from); });
}

String String::replace_first(const String &p_what, const String &p_forwhat) const {
	return replace_found(*this, p_what.length(), p_forwhat, true, [&](int p_from) { return find(p_what, p_from); });
}

// ---------------------------------------------------------------------------------------------
// Trimming.

String String::lstrip(const String &p_chars) const {
	const int len = length();
	int begin = 0;
	while (begin < len && p_chars.find_char(get_data()[begin]) != -1) {
		begin++;
	}
	return begin == 0 ? *this : substr(begin, len - begin);
}

String String::rstrip(const String &p_chars) const {
	const int len = length();
	int end = len;
	while (end > 0 && p_chars.find_char(get_data()[end - 1]) != -1) {
		end--;
	}
	return end == len ? *this : substr(0, end);
}

String String::strip_escapes() const {
	const char32_t *src = get_data();
	const int len = length();
	int kept = 0;
	for (int i = 0; i < len; i++) {
		kept += src[i] >= 32 ? 1 : 0;
	}
	if (kept == len) {
		return *this;
	}
	char32_t *dst;
	String result = make_sized_string(kept, &dst);
	if (!dst) {
		return result;
	}
	for (int i = 0; i < len; i++) {
		if (src[i] >= 32) {
			*dst++ = src[i];
		}
	}
	return result;
}

String String::trim_prefix(const String &p_prefix) const {
	if (p_prefix.is_empty() || !begins_with(p_prefix)) {
		return *this;
	}
	return substr(p_prefix.length(), length() - p_prefix.length());
}

String String::trim_suffix(const String &p_suffix) const {
	if (p_suffix.is_empty() || !ends_with(p_suffix)) {
		return *this;
	}
	return substr(0, length() - p_suffix.length());
}

// ---------------------------------------------------------------------------------------------
// Padding and indentation.

namespace {

String pad(const String &p_text, int p_min_length, const String &p_character, bool p_left) {
	const int times = p_min_length - p_text.length();
	if (times <= 0 || p_character.is_empty()) {
		return p_text;
	}
	char32_t *dst;
	String result = make_sized_string(p_text.length() + int64_t(times) * p_character.length(), &dst);
	if (!dst) {
		return result;
	}
	if (!p_left) {
		dst = copy_units(dst, p_text.get_data(), p_text.length());
	}
	for (int i = 0; i < times; i++) {
		dst = copy_units(dst, p_character.get_data(), p_character.length());
	}
	if (p_left) {
		copy_units(dst, p_text.get_data(), p_text.length());
	}
	return result;
}

} // namespace

String String::lpad(int p_min_length, const String &p_character) const {
	return pad(*this, p_min_length, p_character, true);
}

String String::rpad(int p_min_length, const String &p_character) const {
	return pad(*this, p_min_length, p_character, false);
}

String String::indent(const String &p_prefix) const {
	const char32_t *src = get_data();
	const int len = length();
	String result;
	int line_start = 0;
	for (int i = 0; i < len; i++) {
		if (src[i] != '\n') {
			continue;
		}
		if (i > line_start) {
			result += p_prefix;
		}
		result += substr(line_start, i + 1 - line_start);
		line_start = i + 1;
	}
	if (line_start < len) {
		result += p_prefix + substr(line_start, len - line_start);
	}
	return result;
}

String String::dedent() const {
	const char32_t *src = get_data();
	const int len = length();
	String result;
	String reference;
	bool has_reference = false;
	int line_start = 0;
	bool has_text = false;
	int kept_from = -1;

	for (int i = 0; i < len; i++) {
		const char32_t c = src[i];
		if (c == '\n') {
			if (has_text) {
				result += substr(kept_from, i - kept_from);
			}
			result += '\n';
			has_text = false;
			line_start = i + 1;
			kept_from = -1;
		} else if (!has_text && c > 32 && !has_reference) {
			reference = substr(line_start, i - line_start);
			has_reference = true;
			has_text = true;
			kept_from = i;
		} else if (!has_text || has_reference) {
			if (kept_from == -1 && has_reference) {
				const int offset = i - line_start;
				if (offset >= reference.length() || reference[offset] != c) {
					kept_from = i;
				}
			}
			if (c > 32) {
				has_text = true;
			}
		}
	}
	if (has_text) {
		result += substr(kept_from, len - kept_from);
	}
	return result;
}

// ---------------------------------------------------------------------------------------------
// Names and quoting.

String String::validate_node_name() const {
	// Separated by single spaces: ". : @ / \" %".
	static const String invalid_node_name_characters = ". : @ / \" %";
	const Vector<String> chars = invalid_node_name_characters.split(" ");
	String name = *this;
	for (const String &c : chars) {
		name = name.replace(c, "");
	}
	return name;
}

bool String::has_quotes() const {
	const int len = length();
	if (len == 0) {
		return false;
	}
	const char32_t first = get_data()[0];
	const char32_t last = get_data()[len - 1];
	return (first == '"' && last == '"') || (first == '\'' && last == '\'');
}

String String::strip_quotes() const {
	if (!has_quotes()) {
		return *this;
	}
	return substr(1, length() - 2);
}

String String::wrap_in(const String &p_text) const {
	return p_text + *this + p_text;
}

// ---------------------------------------------------------------------------------------------
// Paths. Both "/" and "\\" separate elements.

String String::get_file() const {
	const int sep = find_last_separator(*this);
	if (sep == -1) {
		return *this;
	}
	return substr(sep + 1, length() - sep - 1);
}

String String::get_extension() const {
	const int dot = find_extension_dot(*this);
	if (dot == -1) {
		return String();
	}
	return substr(dot + 1, length() - dot - 1);
}

String String::get_basename() const {
	const int dot = find_extension_dot(*this);
	if (dot == -1) {
		return *this;
	}
	return substr(0, dot);
}

namespace {

// Length of the part get_base_dir never cuts: a scheme, a drive, a network share or a leading "/".
int path_root_length(const String &p_path) {
	const int scheme = p_path.find("://");
	if (scheme != -1) {
		return scheme + 3;
	}
	const int drive_slash = p_path.find(":/");
	const int drive_backslash = p_path.find(":\\");
	if (drive_slash != -1 || drive_backslash != -1) {
		const int drive = drive_slash == -1 ? drive_backslash : (drive_backslash == -1 ? drive_slash : MIN(drive_slash, drive_backslash));
		return drive + 2;
	}
	if (p_path.begins_with("//") || p_path.begins_with("\\\\")) {
		const char32_t *units = p_path.get_data();
		for (int i = 2; i < p_path.length(); i++) {
			if (is_path_separator(units[i])) {
				return i + 1;
			}
		}
		// A bare share name is a root of its own.
		return p_path.length();
	}
	if (p_path.begins_with("/")) {
		return 1;
	}
	return 0;
}

} // namespace

String String::get_base_dir() const {
	const int root_len = path_root_length(*this);
	const String root = substr(0, root_len);
	const String rest = substr(root_len, length() - root_len);
	const int sep = find_last_separator(rest);
	if (sep == -1) {
		return root;
	}
	return root + rest.substr(0, sep);
}

String String::plus_file(const String &p_file) const {
	if (is_empty()) {
		return p_file;
	}
	if (ends_with("/") || p_file.begins_with("/")) {
		return *this + p_file;
	}
	return *this + "/" + p_file;
}

bool String::is_absolute_path() const {
	const int len = length();
	if (len >= 2) {
		return is_path_separator(get_data()[0]) || find(":/") != -1 || find(":\\") != -1;
	}
	return len == 1 && is_path_separator(get_data()[0]);
}

bool String::is_relative_path() const {
	return !is_absolute_path();
}

String String::simplify_path() const {
	String path = *this;
	String drive;
	if (path.begins_with("local://")) {
		drive = "local://";
	} else if (path.begins_with("res://")) {
		drive = "res://";
	} else if (path.begins_with("user://")) {
		drive = "user://";
	} else if (path.begins_with("//") || path.begins_with("\\\\")) {
		drive = path.substr(0, 2);
	} else if (path.begins_with("/") || path.begins_with("\\")) {
		drive = path.substr(0, 1);
	} else {
		int p = path.find(":/");
		if (p == -1) {
			p = path.find(":\\");
		}
		const int first_slash = path.find("/");
		if (p != -1 && (first_slash == -1 || p < first_slash)) {
			drive = path.substr(0, p + 2);
		}
	}
	path = path.substr(drive.length(), path.length() - drive.length());

	path = path.replace("\\", "/");
	while (path.find("//") != -1) {
		path = path.replace("//", "/");
	}

	const Vector<String> pieces = path.split("/", false);
	Vector<String> kept;
	for (const String &piece : pieces) {
		if (piece == ".") {
			continue;
		}
		if (piece == "..") {
			// A ".." with nothing before it has nothing to climb out of and is dropped.
			if (!kept.is_empty()) {
				kept.resize(kept.size() - 1);
			}
			continue;
		}
		kept.push_back(piece);
	}
	return drive + String("/").join(kept);
}

String String::path_to_file(const String &p_path) const {
	String src = replace("\\", "/");
	String dst = p_path.replace("\\", "/").get_base_dir();
	if (!src.ends_with("/")) {
		src += "/";
	}
	if (!dst.ends_with("/")) {
		dst += "/";
	}

	if (src.begins_with("res://") && dst.begins_with("res://")) {
		src = "/" + src.substr(6);
		dst = "/" + dst.substr(6);
	} else if (src.begins_with("user://") && dst.begins_with("user://")) {
		src = "/" + src.substr(7);
		dst = "/" + dst.substr(7);
	} else if (!src.begins_with("/") || !dst.begins_with("/")) {
		const String src_first = src.get_slicec('/', 0);
		const String dst_first = dst.get_slicec('/', 0);
		if (src_first != dst_first) {
			return p_path;
		}
		src = src.substr(src_first.length());
		dst = dst.substr(dst_first.length());
	}

	// Empty pieces dropped: the root directory "/" has no directories, not one empty one.
	const Vector<String> src_dirs = src.substr(1, src.length() - 2).split("/", false);
	const Vector<String> dst_dirs = dst.substr(1, dst.length() - 2).split("/", false);
	int common = 0;
	while (common < src_dirs.size() && common < dst_dirs.size() && src_dirs[common] == dst_dirs[common]) {
		common++;
	}

	String dir;
	for (int i = common; i < src_dirs.size(); i++) {
		dir += "../";
	}
	for (int i = common; i < dst_dirs.size(); i++) {
		dir += dst_dirs[i] + "/";
	}
	if (dir.is_empty()) {
		dir = "./";
	}
	return dir == dst ? p_path : dir + p_path.get_file();
}
