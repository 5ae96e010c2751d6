#include "drivers/unix/file_access_unix.h"

#include "core/io/line_buffer.h"
#include "core/string/print_string.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <stdio_ext.h>
#include <sys/stat.h>
#include <unistd.h>

// The length checks below name the whence values by number, as the reports quote them.
static_assert(SEEK_SET == 0 && SEEK_END == 2, "whence values as reported by get_length");

FileAccessUnix::~FileAccessUnix() {
	_close();
}

void FileAccessUnix::check_errors() const {
	if (f && feof(f)) {
		last_error = ERR_FILE_EOF;
	}
}

Error FileAccessUnix::_open(const String &p_path, int p_mode_flags) {
	_close();

	given_path = p_path;
	system_path = resolve_path(p_path);

	const char *mode_string;
	switch (p_mode_flags) {
		case READ:
			mode_string = "rb";
			break;
		case WRITE:
			mode_string = "wb";
			break;
		case READ_WRITE:
			mode_string = "rb+";
			break;
		case WRITE_READ:
			mode_string = "wb+";
			break;
		default:
			return ERR_INVALID_PARAMETER;
	}

	// Directories, devices, pipes and sockets are never opened as files.
	struct stat st = {};
	const bool existed = stat(system_path.utf8().get_data(), &st) == 0;
	if (existed && !S_ISREG(st.st_mode)) {
		return ERR_FILE_CANT_OPEN;
	}

	if (p_mode_flags == WRITE && is_save_through_temp()) {
		// Saving over a link replaces the file it leads to, and the link stays a link.
		swap_target = system_path;
		struct stat link_st = {};
		if (existed && lstat(system_path.utf8().get_data(), &link_st) == 0 && S_ISLNK(link_st.st_mode)) {
			char *real = realpath(system_path.utf8().get_data(), nullptr);
			if (real) {
				swap_target = String::from_utf8(real);
				free(real);
			}
		}
		system_path = swap_target + ".tmp";
	}

	f = fopen(system_path.utf8().get_data(), mode_string);
	if (!f) {
		last_error = errno == ENOENT ? ERR_FILE_NOT_FOUND : ERR_FILE_CANT_OPEN;
		swap_target = String();
		return last_error;
	}

	const int fd = fileno(f);
	if (fd != -1) {
		const int flags = fcntl(fd, F_GETFD);
		if (flags != -1) {
			fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
		}
		// The new file replaces the old one whole, so it takes over the old one's permissions.
		if (!swap_target.is_empty() && existed) {
			fchmod(fd, st.st_mode & 07777);
		}
	}

	mode_flags = p_mode_flags;
	last_error = OK;
	write_failed = false;
	close_error = OK;
	return OK;
}

void FileAccessUnix::_close() {
	free(line_bytes);
	line_bytes = nullptr;
	line_capacity = 0;
	if (!f) {
		return;
	}

	close_error = write_failed ? ERR_FILE_CANT_WRITE : OK;
	if (swap_target.is_empty()) {
		if (fclose(f) != 0) {
			close_error = ERR_FILE_CANT_WRITE;
		}
		f = nullptr;
		return;
	}

	// A safe save: the new content must be on disk in full before it may replace the old file.
	if (fflush(f) != 0 || fsync(fileno(f)) != 0) {
		close_error = ERR_FILE_CANT_WRITE;
	}
	if (fclose(f) != 0) {
		close_error = ERR_FILE_CANT_WRITE;
	}
	f = nullptr;

	const String target = swap_target;
	swap_target = String();
	if (close_error != OK) {
		::unlink(system_path.utf8().get_data());
		ERR_FAIL_MSG("Could not save '" + given_path + "': the previous file is kept.");
	}

	const int rename_error = ::rename(system_path.utf8().get_data(), target.utf8().get_data());
	if (rename_error != 0) {
		close_error = ERR_FILE_CANT_WRITE;
	}
	ERR_FAIL_COND(rename_error != 0);
	system_path = target;
}

uint64_t FileAccessUnix::get_position() const {
	ERR_FAIL_COND_V_MSG(!f, 0, "File must be opened before use.");
	const off_t pos = ftello(f);
	if (pos < 0) {
		check_errors();
		ERR_FAIL_V(0);
	}
	return uint64_t(pos);
}

uint64_t FileAccessUnix::get_length() const {
	ERR_FAIL_COND_V_MSG(!f, 0, "File must be opened before use.");
	const off_t pos = ftello(f);
	ERR_FAIL_COND_V(pos < 0, 0);
	ERR_FAIL_COND_V(fseeko(f, 0, 2), 0);
	const off_t size = ftello(f);
	ERR_FAIL_COND_V(size < 0, 0);
	ERR_FAIL_COND_V(fseeko(f, pos, 0), 0);
	return uint64_t(size);
}

void FileAccessUnix::seek(uint64_t p_position) {
	ERR_FAIL_COND_MSG(!f, "File must be opened before use.");
	last_error = OK;
	if (p_position > uint64_t(INT64_MAX) || fseeko(f, off_t(p_position), SEEK_SET) != 0) {
		check_errors();
	}
}

void FileAccessUnix::seek_end(int64_t p_position) {
	ERR_FAIL_COND_MSG(!f, "File must be opened before use.");
	if (fseeko(f, off_t(p_position), SEEK_END) != 0) {
		check_errors();
	}
}

uint8_t FileAccessUnix::get_8() const {
	ERR_FAIL_COND_V_MSG(!f, 0, "File must be opened before use.");
	const int c = getc(f);
	if (c == EOF) {
		check_errors();
		return 0;
	}
	return uint8_t(c);
}

// The typed reads and writes below take their bytes straight from the stream's buffer instead of
// a virtual call and a locked stream call per byte. They skip the stream's lock: like every file
// object, this one belongs to one thread at a time. Without a stream they fall back to the
// shared versions, whose byte calls report the misuse.

inline uint64_t FileAccessUnix::_get_number(int p_width) const {
	uint64_t value = 0;
	for (int i = 0; i < p_width; i++) {
		const int c = getc_unlocked(f);
		if (unlikely(c == EOF)) {
			check_errors();
			continue;
		}
		value |= uint64_t(uint8_t(c)) << (8 * (big_endian ? p_width - 1 - i : i));
	}
	return value;
}

uint16_t FileAccessUnix::get_16() const {
	return f ? uint16_t(_get_number(2)) : FileAccess::get_16();
}

uint32_t FileAccessUnix::get_32() const {
	return f ? uint32_t(_get_number(4)) : FileAccess::get_32();
}

uint64_t FileAccessUnix::get_64() const {
	return f ? _get_number(8) : FileAccess::get_64();
}

// A line is taken whole from the stream up to its line feed, then trimmed to what the shared
// byte-by-byte version would have returned: it stops at a NUL (the bytes read past it go back
// to the stream), drops carriage returns, and sets the end flag only when the end was read.

String FileAccessUnix::get_line() const {
	if (!f || last_error == ERR_FILE_EOF) {
		// A stale end flag ends the line after its first byte: only the shared version does that.
		return FileAccess::get_line();
	}
	const ssize_t got = getdelim(&line_bytes, &line_capacity, '\n', f);
	if (got <= 0) {
		check_errors();
		return String();
	}
	const char *bytes = line_bytes;
	size_t length = size_t(got);
	const char *nul = static_cast<const char *>(memchr(bytes, '\0', length));
	if (nul) {
		const size_t unread = length - size_t(nul - bytes) - 1;
		length = size_t(nul - bytes);
		// Also clears the stream's end flag if the read ran into the end after the NUL.
		fseeko(f, -off_t(unread), SEEK_CUR);
	} else if (bytes[length - 1] == '\n') {
		length--;
	} else {
		check_errors();
	}
	// A line holding carriage returns, or too long for one buffer, goes through the line buffer,
	// which drops the former and reports the latter as the shared version does.
	if (memchr(bytes, '\r', length) || length > size_t(INT_MAX / 2)) {
		LineBuffer line;
		for (size_t i = 0; i < length; i++) {
			if (bytes[i] != '\r') {
				line.append(uint8_t(bytes[i]));
			}
		}
		return line.decode();
	}
	String text;
	if (length > 0) {
		text.parse_utf8(bytes, int(length));
	}
	return text;
}

// Each step of the word read is the shared version's step, without its lock: a failed read is
// a zero byte, and the end flag is looked at after it.
String FileAccessUnix::get_word() const {
	if (!f) {
		return FileAccess::get_word();
	}
	LineBuffer word;
	const auto next = [this]() -> uint8_t {
		const int c = getc_unlocked(f);
		if (c == EOF) {
			check_errors();
			return 0;
		}
		return uint8_t(c);
	};
	uint8_t c = next();
	while (last_error != ERR_FILE_EOF) {
		if (c <= 32) {
			if (word.size() > 0) {
				break;
			}
		} else {
			word.append(c);
		}
		c = next();
	}
	return word.decode();
}

uint64_t FileAccessUnix::get_buffer(uint8_t *p_dst, uint64_t p_length) const {
	ERR_FAIL_COND_V_MSG(!f, -1, "File must be opened before use.");
	ERR_FAIL_COND_V(!p_dst && p_length > 0, -1);
	const uint64_t read = fread(p_dst, 1, p_length, f);
	check_errors();
	return read;
}

void FileAccessUnix::flush() {
	ERR_FAIL_COND_MSG(!f, "File must be opened before use.");
	if (fflush(f) != 0) {
		write_failed = true;
	}
}

// Each write is marked failed until it is known good, so that the report keeps the call's own text.
void FileAccessUnix::store_8(uint8_t p_dest) {
	ERR_FAIL_COND_MSG(!f, "File must be opened before use.");
	const bool had_failed = write_failed;
	write_failed = true;
	ERR_FAIL_COND(fwrite(&p_dest, 1, 1, f) != 1);
	write_failed = had_failed;
}

// A number goes straight into the stream's buffer only when it fits there whole, so that the
// fast path never writes to the file itself; every write that reaches the file goes through
// store_8, whose failures are reported and remembered. Only write-only streams qualify: their
// buffer is filled from its start, which the room computed here assumes.
void FileAccessUnix::_store_number(uint64_t p_value, int p_width) {
	uint8_t bytes[8];
	for (int i = 0; i < p_width; i++) {
		bytes[i] = uint8_t(p_value >> (8 * (big_endian ? p_width - 1 - i : i)));
	}
	if (f && mode_flags == WRITE && __fwriting(f) && !__flbf(f) && __fbufsize(f) > __fpending(f) + size_t(p_width)) {
		for (int i = 0; i < p_width; i++) {
			putc_unlocked(bytes[i], f);
		}
		return;
	}
	for (int i = 0; i < p_width; i++) {
		store_8(bytes[i]);
	}
}

void FileAccessUnix::store_16(uint16_t p_dest) {
	_store_number(p_dest, 2);
}

void FileAccessUnix::store_32(uint32_t p_dest) {
	_store_number(p_dest, 4);
}

void FileAccessUnix::store_64(uint64_t p_dest) {
	_store_number(p_dest, 8);
}

void FileAccessUnix::store_buffer(const uint8_t *p_src, uint64_t p_length) {
	ERR_FAIL_COND_MSG(!f, "File must be opened before use.");
	ERR_FAIL_COND(!p_src && p_length > 0);
	if (p_length == 0) {
		return; // fwrite wants a valid pointer even for nothing.
	}
	const bool had_failed = write_failed;
	write_failed = true;
	ERR_FAIL_COND(fwrite(p_src, 1, p_length, f) != p_length);
	write_failed = had_failed;
}

bool FileAccessUnix::file_exists(const String &p_path) {
	const CharString filename = resolve_path(p_path).utf8();
	struct stat st = {};
	if (stat(filename.get_data(), &st) != 0) {
		return false;
	}
	if (access(filename.get_data(), F_OK) != 0) {
		return false;
	}
	return S_ISREG(st.st_mode);
}

uint64_t FileAccessUnix::_get_modified_time(const String &p_file) {
	const CharString filename = resolve_path(p_file).utf8();
	struct stat st = {};
	if (stat(filename.get_data(), &st) == 0) {
		return uint64_t(st.st_mtime);
	}
	print_verbose("Failed to get modified time for: " + p_file);
	return 0;
}

uint32_t FileAccessUnix::_get_unix_permissions(const String &p_file) {
	const CharString filename = resolve_path(p_file).utf8();
	struct stat st = {};
	if (stat(filename.get_data(), &st) != 0) {
		ERR_FAIL_V_MSG(0, "Failed to get unix permissions for: " + p_file + ".");
	}
	// Permission bits, sticky and set-group-ID; set-user-ID is not passed on.
	return st.st_mode & 0x7FF;
}

Error FileAccessUnix::_set_unix_permissions(const String &p_file, uint32_t p_permissions) {
	const CharString filename = resolve_path(p_file).utf8();
	return chmod(filename.get_data(), p_permissions) == 0 ? OK : FAILED;
}
