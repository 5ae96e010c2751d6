#pragma once

// Real files through one buffered standard-I/O stream opened in binary mode. Paths are resolved
// for the object's access kind and handed to the system as UTF-8. Numbers, lines and words are
// read and written straight from the stream's buffer rather than a virtual call per byte, with
// the same results, end flag and position as the shared byte-by-byte versions.
//
// A safe save (open_for_save, or any WRITE open while save-and-swap is on) writes to the target's
// name plus ".tmp"; the close flushes it to disk and renames it over the target only when every
// write, the flush and the close succeeded. Otherwise the temporary is removed and the target
// keeps its old content.

#include "core/io/file_access.h"

#include <cstdio>

class FileAccessUnix : public FileAccess {
	QZCLASS(FileAccessUnix, FileAccess);

	FILE *f = nullptr;
	int mode_flags = 0;
	mutable Error last_error = OK;
	// Set by the first failed write; a safe save then keeps the old file.
	bool write_failed = false;
	// What the last close found: ERR_FILE_CANT_WRITE when written bytes may not have arrived.
	Error close_error = OK;
	String swap_target;
	String system_path;
	String given_path;
	// The last line read, kept by the stream's line reader (malloc'd, grown by it).
	mutable char *line_bytes = nullptr;
	mutable size_t line_capacity = 0;

	void check_errors() const;
	void _close();
	// One read of p_width bytes (2, 4 or 8) as a number in the file's byte order; the bytes past
	// the end read as zeros, as from get_8.
	uint64_t _get_number(int p_width) const;
	// Writes the low p_width bytes of p_value in the file's byte order.
	void _store_number(uint64_t p_value, int p_width);

protected:
	virtual uint32_t _get_unix_permissions(const String &p_file) override;
	virtual Error _set_unix_permissions(const String &p_file, uint32_t p_permissions) override;
	virtual Error _open(const String &p_path, int p_mode_flags) override;
	virtual uint64_t _get_modified_time(const String &p_file) override;

public:
	virtual bool is_open() const override { return f != nullptr; }
	virtual String get_path() const override { return given_path; }
	// The path handed to the system; the ".tmp" sibling while a safe save is open.
	virtual String get_path_absolute() const override { return system_path; }

	virtual void seek(uint64_t p_position) override;
	virtual void seek_end(int64_t p_position = 0) override;
	virtual uint64_t get_position() const override;
	virtual uint64_t get_length() const override;
	// True once a read ran past the end; a successful seek clears it.
	virtual bool eof_reached() const override { return last_error == ERR_FILE_EOF; }

	virtual uint8_t get_8() const override;
	virtual uint16_t get_16() const override;
	virtual uint32_t get_32() const override;
	virtual uint64_t get_64() const override;
	virtual uint64_t get_buffer(uint8_t *p_dst, uint64_t p_length) const override;
	virtual String get_line() const override;
	virtual String get_word() const override;

	// A failed write shows as ERR_FILE_CANT_WRITE while no read or seek error is pending.
	virtual Error get_error() const override { return last_error == OK && write_failed ? ERR_FILE_CANT_WRITE : last_error; }
	virtual void flush() override;

	virtual void store_8(uint8_t p_dest) override;
	virtual void store_16(uint16_t p_dest) override;
	virtual void store_32(uint32_t p_dest) override;
	virtual void store_64(uint64_t p_dest) override;
	virtual void store_buffer(const uint8_t *p_src, uint64_t p_length) override;

	virtual bool file_exists(const String &p_path) override;

	virtual Error close() override {
		_close();
		return close_error;
	}

	FileAccessUnix() {}
	virtual ~FileAccessUnix();
};
