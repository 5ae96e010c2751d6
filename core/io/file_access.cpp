#include "core/io/file_access.h"

#include "core/io/file_access_pack.h"
#include "core/io/line_buffer.h"

#include <mbedtls/md5.h>
#include <mbedtls/sha256.h>

#include <climits>
#include <cstring>

FileAccess::CreateFunc FileAccess::create_func[ACCESS_MAX] = {};
FileAccess::PathRootFunc FileAccess::resource_root_func = nullptr;
FileAccess::PathRootFunc FileAccess::user_root_func = nullptr;
bool FileAccess::save_and_swap = false;

bool LineBuffer::grow() {
	uint64_t target = 1;
	while (target < uint64_t(written) + 1) {
		target <<= 1;
	}
	// A Vector counts in int: a line that would pass that keeps its capacity and fails below.
	if (target <= uint64_t(INT_MAX) && heap.resize(int(target)) == OK) {
		if (data == inline_bytes) {
			memcpy(heap.ptrw(), inline_bytes, size_t(written));
		}
		data = heap.ptrw();
		capacity = heap.size();
	}
	ERR_FAIL_COND_V(written >= capacity, false);
	return true;
}

void LineBuffer::push_back(uint8_t p_byte) {
	if (written >= capacity) {
		ERR_FAIL_COND(!grow());
	}
	data[written++] = p_byte;
}

String LineBuffer::decode() const {
	String text;
	if (written > 0) {
		text.parse_utf8(reinterpret_cast<const char *>(data), int(written));
	}
	return text;
}

// ---------------------------------------------------------------------------------------------
// Creation, paths and the static questions.

void FileAccess::set_create_func(AccessType p_access, CreateFunc p_func) {
	ERR_FAIL_INDEX(p_access, ACCESS_MAX);
	create_func[p_access] = p_func;
}

void FileAccess::set_path_root_funcs(PathRootFunc p_resource_root, PathRootFunc p_user_root) {
	resource_root_func = p_resource_root;
	user_root_func = p_user_root;
}

Ref<FileAccess> FileAccess::create(AccessType p_access) {
	ERR_FAIL_INDEX_V(p_access, ACCESS_MAX, Ref<FileAccess>());
	if (!create_func[p_access]) {
		return Ref<FileAccess>();
	}
	Ref<FileAccess> fa = create_func[p_access]();
	if (fa.is_valid()) {
		fa->set_access_kind(p_access);
	}
	return fa;
}

Ref<FileAccess> FileAccess::create_by_path(const String &p_path) {
	if (p_path.begins_with("res://")) {
		return create(ACCESS_RESOURCES);
	}
	if (p_path.begins_with("user://")) {
		return create(ACCESS_USERDATA);
	}
	return create(ACCESS_FILESYSTEM);
}

String FileAccess::resolve_path(const String &p_path) const {
	String r_path = p_path.replace("\\", "/");
	if (access_kind == ACCESS_RESOURCES) {
		if (resource_root_func && r_path.begins_with("res://")) {
			const String resource_path = resource_root_func();
			if (!resource_path.is_empty()) {
				// Only the leading prefix: "res://" inside a file name is part of the name.
				return resource_path + r_path.substr(5);
			}
			return r_path.substr(6);
		}
	} else if (access_kind == ACCESS_USERDATA) {
		if (r_path.begins_with("user://")) {
			const String data_dir = get_user_root();
			if (!data_dir.is_empty()) {
				return data_dir + r_path.substr(6);
			}
			return r_path.substr(7);
		}
	}
	return r_path;
}

Ref<FileAccess> FileAccess::open(const String &p_path, int p_mode_flags, Error *r_error) {
	// Writing never goes to a pack.
	if (!(p_mode_flags & WRITE) && PackedData::get_singleton() && !PackedData::get_singleton()->is_disabled()) {
		Ref<FileAccess> packed = PackedData::get_singleton()->try_open_path(p_path);
		if (packed.is_valid()) {
			if (r_error) {
				*r_error = OK;
			}
			return packed;
		}
	}

	Ref<FileAccess> fa = create_by_path(p_path);
	if (fa.is_null() && r_error) {
		*r_error = ERR_CANT_CREATE;
	}
	ERR_FAIL_COND_V_MSG(fa.is_null(), Ref<FileAccess>(), "Cannot create FileAccess for path '" + p_path + "'.");

	const Error err = fa->_open(p_path, p_mode_flags);
	if (r_error) {
		*r_error = err;
	}
	if (err != OK) {
		return Ref<FileAccess>();
	}
	return fa;
}

Ref<FileAccess> FileAccess::open_for_save(const String &p_path, Error *r_error) {
	Ref<FileAccess> fa = create_by_path(p_path);
	if (fa.is_null() && r_error) {
		*r_error = ERR_CANT_CREATE;
	}
	ERR_FAIL_COND_V_MSG(fa.is_null(), Ref<FileAccess>(), "Cannot create FileAccess for path '" + p_path + "'.");

	fa->save_through_temp = true;
	const Error err = fa->_open(p_path, WRITE);
	if (r_error) {
		*r_error = err;
	}
	if (err != OK) {
		return Ref<FileAccess>();
	}
	return fa;
}

bool FileAccess::exists(const String &p_path) {
	if (PackedData::get_singleton() && !PackedData::get_singleton()->is_disabled() && PackedData::get_singleton()->has_path(p_path)) {
		return true;
	}
	return open(p_path, READ).is_valid();
}

uint64_t FileAccess::get_modified_time(const String &p_file) {
	if (PackedData::get_singleton() && !PackedData::get_singleton()->is_disabled() && (PackedData::get_singleton()->has_path(p_file) || (p_file.begins_with("res://") && PackedData::get_singleton()->has_directory(p_file)))) {
		return 0;
	}
	Ref<FileAccess> fa = create_by_path(p_file);
	ERR_FAIL_COND_V_MSG(fa.is_null(), 0, "Cannot create FileAccess for path '" + p_file + "'.");
	return fa->_get_modified_time(p_file);
}

Error FileAccess::set_unix_permissions(const String &p_file, uint32_t p_permissions) {
	if (PackedData::get_singleton() && !PackedData::get_singleton()->is_disabled() && (PackedData::get_singleton()->has_path(p_file) || (p_file.begins_with("res://") && PackedData::get_singleton()->has_directory(p_file)))) {
		return ERR_UNAVAILABLE;
	}
	Ref<FileAccess> fa = create_by_path(p_file);
	ERR_FAIL_COND_V_MSG(fa.is_null(), ERR_CANT_CREATE, "Cannot create FileAccess for path '" + p_file + "'.");
	return fa->_set_unix_permissions(p_file, p_permissions);
}

String FileAccess::_digest(const String &p_path, bool p_sha256) {
	Ref<FileAccess> f = open(p_path, READ);
	if (f.is_null()) {
		return String();
	}

	// Chunks of 32 KiB; a read short of one page means the end is near enough to stop after it.
	constexpr uint64_t CHUNK = 32768;
	constexpr uint64_t PAGE = 4096;
	Vector<uint8_t> buffer;
	ERR_FAIL_COND_V(buffer.resize(int(CHUNK)) != OK, String());
	uint8_t *bytes = buffer.ptrw();

	mbedtls_md5_context md5;
	mbedtls_sha256_context sha256;
	mbedtls_md5_init(&md5);
	mbedtls_sha256_init(&sha256);
	int ret = p_sha256 ? mbedtls_sha256_starts_ret(&sha256, 0) : mbedtls_md5_starts_ret(&md5);
	while (ret == 0) {
		const uint64_t n = f->get_buffer(bytes, CHUNK);
		if (n > CHUNK) {
			break;
		}
		if (n > 0) {
			ret = p_sha256 ? mbedtls_sha256_update_ret(&sha256, bytes, n) : mbedtls_md5_update_ret(&md5, bytes, n);
		}
		if (n < PAGE) {
			break;
		}
	}
	uint8_t digest[32];
	const int digest_size = p_sha256 ? 32 : 16;
	if (ret == 0) {
		ret = p_sha256 ? mbedtls_sha256_finish_ret(&sha256, digest) : mbedtls_md5_finish_ret(&md5, digest);
	}
	mbedtls_md5_free(&md5);
	mbedtls_sha256_free(&sha256);
	ERR_FAIL_COND_V(ret != 0, String());
	return String::bytes_to_hex(digest, digest_size);
}

String FileAccess::get_md5(const String &p_file) {
	return _digest(p_file, false);
}

String FileAccess::get_sha256(const String &p_file) {
	return _digest(p_file, true);
}

// ---------------------------------------------------------------------------------------------
// Typed reads, each from two reads of half the width.

uint16_t FileAccess::get_16() const {
	uint16_t a = get_8();
	uint16_t b = get_8();
	if (big_endian) {
		SWAP(a, b);
	}
	return uint16_t(a | (b << 8));
}

uint32_t FileAccess::get_32() const {
	uint32_t a = get_16();
	uint32_t b = get_16();
	if (big_endian) {
		SWAP(a, b);
	}
	return a | (b << 16);
}

uint64_t FileAccess::get_64() const {
	uint64_t a = get_32();
	uint64_t b = get_32();
	if (big_endian) {
		SWAP(a, b);
	}
	return a | (b << 32);
}

float FileAccess::get_float() const {
	const uint32_t bits = get_32();
	float value;
	memcpy(&value, &bits, sizeof(value));
	return value;
}

double FileAccess::get_double() const {
	const uint64_t bits = get_64();
	double value;
	memcpy(&value, &bits, sizeof(value));
	return value;
}

real_t FileAccess::get_real() const {
	if (reals_are_double) {
		return real_t(get_double());
	}
	return get_float();
}

uint64_t FileAccess::get_buffer(uint8_t *p_dst, uint64_t p_length) const {
	ERR_FAIL_COND_V(!p_dst && p_length > 0, -1);
	// The zero from the read that ran past the end is not a byte of the file.
	uint64_t i = 0;
	for (; i < p_length && !eof_reached(); i++) {
		const uint8_t b = get_8();
		if (eof_reached()) {
			break;
		}
		p_dst[i] = b;
	}
	return i;
}

// ---------------------------------------------------------------------------------------------
// Text reads.

String FileAccess::get_line() const {
	LineBuffer line;
	uint8_t c = get_8();
	while (!eof_reached()) {
		if (c == '\n' || c == '\0') {
			return line.decode();
		}
		if (c != '\r') {
			line.append(c);
		}
		c = get_8();
	}
	return line.decode();
}

String FileAccess::get_word() const {
	LineBuffer word;
	uint8_t c = get_8();
	while (!eof_reached()) {
		if (c <= 32) {
			if (word.size() > 0) {
				break;
			}
		} else {
			word.append(c);
		}
		c = get_8();
	}
	return word.decode();
}

Vector<String> FileAccess::get_csv_line(const String &p_delim) const {
	ERR_FAIL_COND_V_MSG(p_delim.length() != 1, Vector<String>(), "Only single character delimiters are supported to parse CSV lines.");
	ERR_FAIL_COND_V_MSG(p_delim[0] == '"', Vector<String>(), "The double quotation mark character (\") is not supported as a delimiter for CSV lines.");

	// A record goes on over line feeds while a quoted field is open, that is while the quotes
	// seen so far are odd in number.
	String line;
	int quotes = 0;
	while (!eof_reached()) {
		const String part = get_line() + "\n";
		quotes += part.count("\"");
		line += part;
		if (quotes % 2 == 0) {
			break;
		}
	}
	if (!line.is_empty()) {
		line = line.substr(0, line.length() - 1);
	}

	const char32_t delim = p_delim[0];
	Vector<String> fields;
	String current;
	bool in_quote = false;
	for (int i = 0; i < line.length(); i++) {
		const char32_t c = line[i];
		if (c == delim && !in_quote) {
			fields.push_back(current);
			current = String();
		} else if (c == '"') {
			if (in_quote && line[i + 1] == '"') {
				current += '"';
				i++;
			} else {
				in_quote = !in_quote;
			}
		} else {
			current += c;
		}
	}
	fields.push_back(current);
	return fields;
}

String FileAccess::get_as_utf8_string() const {
	const uint64_t len = get_length();
	// The text is held in one Vector, whose size is an int.
	ERR_FAIL_COND_V(len >= uint64_t(INT_MAX), String());
	Vector<uint8_t> source;
	ERR_FAIL_COND_V(source.resize(int(len) + 1) != OK, String());
	uint8_t *w = source.ptrw();
	const uint64_t r = get_buffer(w, len);
	ERR_FAIL_COND_V(r != len, String());
	w[len] = 0;

	String s;
	s.parse_utf8(reinterpret_cast<const char *>(w));
	return s;
}

String FileAccess::get_pascal_string() {
	const uint32_t sl = get_32();
	// The count comes from the file: it must fit in what is left of it before anything is
	// allocated for it.
	const uint64_t position = get_position();
	const uint64_t length = get_length();
	const uint64_t remaining = position < length ? length - position : 0;
	ERR_FAIL_COND_V_MSG(sl > remaining || sl >= uint32_t(INT_MAX), String(), "The string length read from the file runs past its end.");

	Vector<uint8_t> bytes;
	ERR_FAIL_COND_V(bytes.resize(int(sl) + 1) != OK, String());
	uint8_t *w = bytes.ptrw();
	memset(w, 0, sl + 1);
	get_buffer(w, sl);

	String s;
	s.parse_utf8(reinterpret_cast<const char *>(w));
	return s;
}

// ---------------------------------------------------------------------------------------------
// Writes, the mirror of the reads.

void FileAccess::store_16(uint16_t p_dest) {
	uint8_t a = p_dest & 0xFF;
	uint8_t b = p_dest >> 8;
	if (big_endian) {
		SWAP(a, b);
	}
	store_8(a);
	store_8(b);
}

void FileAccess::store_32(uint32_t p_dest) {
	uint16_t a = p_dest & 0xFFFF;
	uint16_t b = p_dest >> 16;
	if (big_endian) {
		SWAP(a, b);
	}
	store_16(a);
	store_16(b);
}

void FileAccess::store_64(uint64_t p_dest) {
	uint32_t a = p_dest & 0xFFFFFFFF;
	uint32_t b = p_dest >> 32;
	if (big_endian) {
		SWAP(a, b);
	}
	store_32(a);
	store_32(b);
}

void FileAccess::store_float(float p_dest) {
	uint32_t bits;
	memcpy(&bits, &p_dest, sizeof(bits));
	store_32(bits);
}

void FileAccess::store_double(double p_dest) {
	uint64_t bits;
	memcpy(&bits, &p_dest, sizeof(bits));
	store_64(bits);
}

void FileAccess::store_real(real_t p_real) {
	store_float(p_real);
}

void FileAccess::store_buffer(const uint8_t *p_src, uint64_t p_length) {
	ERR_FAIL_COND(!p_src && p_length > 0);
	for (uint64_t i = 0; i < p_length; i++) {
		store_8(p_src[i]);
	}
}

void FileAccess::store_string(const String &p_string) {
	if (p_string.is_empty()) {
		return;
	}
	const CharString cs = p_string.utf8();
	store_buffer(reinterpret_cast<const uint8_t *>(cs.ptr()), cs.length());
}

void FileAccess::store_line(const String &p_line) {
	store_string(p_line);
	store_8('\n');
}

void FileAccess::store_csv_line(const Vector<String> &p_values, const String &p_delim) {
	ERR_FAIL_COND(p_delim.length() != 1);

	String line;
	const int size = p_values.size();
	for (int i = 0; i < size; i++) {
		String value = p_values[i];
		if (value.contains("\"") || value.contains(p_delim) || value.contains("\n")) {
			value = "\"" + value.replace("\"", "\"\"") + "\"";
		}
		if (i < size - 1) {
			value += p_delim;
		}
		line += value;
	}
	store_line(line);
}

void FileAccess::store_pascal_string(const String &p_string) {
	const CharString cs = p_string.utf8();
	store_32(uint32_t(cs.length()));
	store_buffer(reinterpret_cast<const uint8_t *>(cs.ptr()), cs.length());
}
