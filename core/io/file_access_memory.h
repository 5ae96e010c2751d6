#pragma once

// A file over a byte buffer the caller owns. It never grows, allocates or frees the buffer: the
// caller keeps it alive and unmoved while the file is used. The position may stand past the end;
// reads there give zeros and writes there are refused. It opens only through open_buffer.

#include "core/io/file_access.h"

class FileAccessMemory : public FileAccess {
	QZCLASS(FileAccessMemory, FileAccess);

	uint8_t *data = nullptr;
	uint64_t length = 0;
	mutable uint64_t pos = 0;

protected:
	virtual uint32_t _get_unix_permissions(const String &p_file) override { return 0; }
	virtual Error _set_unix_permissions(const String &p_file, uint32_t p_permissions) override { return FAILED; }
	// There is no table of named memory files: always ERR_FILE_NOT_FOUND.
	virtual Error _open(const String &p_path, int p_mode_flags) override;
	virtual uint64_t _get_modified_time(const String &p_file) override { return 0; }

public:
	// Nothing is copied. A null buffer with a length above 0 is refused.
	virtual Error open_buffer(uint8_t *p_data, uint64_t p_length);

	virtual bool is_open() const override { return data != nullptr; }

	virtual void seek(uint64_t p_position) override;
	virtual void seek_end(int64_t p_position) override;
	virtual uint64_t get_position() const override;
	virtual uint64_t get_length() const override;
	virtual bool eof_reached() const override { return pos > length; }

	virtual uint8_t get_8() const override;
	virtual uint64_t get_buffer(uint8_t *p_dst, uint64_t p_length) const override;

	// ERR_FILE_EOF from the end on, while eof_reached waits for a read past it.
	virtual Error get_error() const override { return pos >= length ? ERR_FILE_EOF : OK; }
	virtual void flush() override;

	virtual void store_8(uint8_t p_byte) override;
	virtual void store_buffer(const uint8_t *p_src, uint64_t p_length) override;

	virtual bool file_exists(const String &p_name) override;

	FileAccessMemory() {}
};
