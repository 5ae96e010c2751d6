#include "core/io/file_access_memory.h"

#include <cstring>

namespace {

// Memory files have no names: there is no table of named buffers to open by path.
const void *const files = nullptr;

// How many of p_count bytes fit between p_pos and p_length.
uint64_t available_at(uint64_t p_pos, uint64_t p_length, uint64_t p_count) {
	const uint64_t available = p_pos < p_length ? p_length - p_pos : 0;
	return p_count < available ? p_count : available;
}

// Short transfers still move the position by the whole request; it saturates instead of
// wrapping round to the start.
uint64_t advanced(uint64_t p_pos, uint64_t p_count) {
	return p_count > UINT64_MAX - p_pos ? UINT64_MAX : p_pos + p_count;
}

} // namespace

Error FileAccessMemory::open_buffer(uint8_t *p_data, uint64_t p_length) {
	ERR_FAIL_COND_V(!p_data && p_length > 0, ERR_INVALID_PARAMETER);
	data = p_data;
	length = p_length;
	pos = 0;
	return OK;
}

Error FileAccessMemory::_open(const String &p_path, int p_mode_flags) {
	ERR_FAIL_COND_V(!files, ERR_FILE_NOT_FOUND);
	return ERR_FILE_NOT_FOUND;
}

bool FileAccessMemory::file_exists(const String &p_name) {
	resolve_path(p_name);
	return false;
}

void FileAccessMemory::seek(uint64_t p_position) {
	ERR_FAIL_COND(!data);
	pos = p_position;
}

void FileAccessMemory::seek_end(int64_t p_position) {
	ERR_FAIL_COND(!data);
	pos = length + uint64_t(p_position);
}

uint64_t FileAccessMemory::get_position() const {
	ERR_FAIL_COND_V(!data, 0);
	return pos;
}

uint64_t FileAccessMemory::get_length() const {
	ERR_FAIL_COND_V(!data, 0);
	return length;
}

uint8_t FileAccessMemory::get_8() const {
	uint8_t ret = 0;
	if (pos < length) {
		ret = data[pos];
	}
	pos = advanced(pos, 1);
	return ret;
}

uint64_t FileAccessMemory::get_buffer(uint8_t *p_dst, uint64_t p_length) const {
	ERR_FAIL_COND_V(!p_dst && p_length > 0, -1);
	ERR_FAIL_COND_V(!data, -1);

	const uint64_t n = available_at(pos, length, p_length);
	if (n < p_length) {
		WARN_PRINT("Reading less data than requested");
	}
	if (n > 0) {
		memcpy(p_dst, data + pos, n);
	}
	pos = advanced(pos, p_length);
	return n;
}

void FileAccessMemory::flush() {
	ERR_FAIL_COND(!data);
}

void FileAccessMemory::store_8(uint8_t p_byte) {
	ERR_FAIL_COND(!data);
	ERR_FAIL_COND(pos >= length);
	data[pos++] = p_byte;
}

void FileAccessMemory::store_buffer(const uint8_t *p_src, uint64_t p_length) {
	ERR_FAIL_COND(!p_src && p_length > 0);

	const uint64_t n = available_at(pos, length, p_length);
	if (n < p_length) {
		WARN_PRINT("Writing less data than requested");
	}
	if (n > 0) {
		memcpy(data + pos, p_src, n);
	}
	pos = advanced(pos, p_length);
}
