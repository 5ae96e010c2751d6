#pragma once

// A file whose content lives encrypted inside another file: AES-256 in CFB-128 mode, with the
// MD5 digest of the plain content checked on reading. The whole plain content is held in
// memory: opening for reading decrypts and verifies it at once; writing collects it and
// encrypts and writes it when the file closes (with its last reference).
//
// Layout (little-endian): ["QZEC" as the 32-bit word 0x43455A51, when with magic], MD5 of the
// plain content (16), plain length L (64 bits), initialisation vector (16), then L bytes padded
// with zeros to a multiple of 16, encrypted.

#include "core/io/file_access.h"

class FileAccessEncrypted : public FileAccess {
	QZCLASS(FileAccessEncrypted, FileAccess);

public:
	enum Mode {
		MODE_DECRYPT,
		MODE_ENCRYPT_AES256,
		MODE_MAX
	};

	static constexpr uint32_t MAGIC = 0x43455A51; // "QZEC" read as a little-endian word.

private:
	Vector<uint8_t> key;
	bool writing = false;
	Ref<FileAccess> file;
	uint64_t base = 0;
	uint64_t length = 0;
	Vector<uint8_t> data;
	mutable uint64_t pos = 0;
	mutable bool at_eof = false;
	bool with_magic = true;

	Error _close();

protected:
	virtual uint32_t _get_unix_permissions(const String &p_file) override { return 0; }
	virtual Error _set_unix_permissions(const String &p_file, uint32_t p_permissions) override;
	// Encrypted files open only through open_and_parse or open_and_parse_password.
	virtual Error _open(const String &p_path, int p_mode_flags) override { return OK; }
	virtual uint64_t _get_modified_time(const String &p_file) override { return 0; }

public:
	// p_base: for MODE_DECRYPT it stands at the start of the format; for MODE_ENCRYPT_AES256 it is
	// open for writing. p_key: 32 bytes.
	Error open_and_parse(Ref<FileAccess> p_base, const Vector<uint8_t> &p_key, Mode p_mode, bool p_with_magic = true);
	// The key is the 32 lower-case hexadecimal digits of the password's MD5, taken as bytes.
	Error open_and_parse_password(Ref<FileAccess> p_base, const String &p_key, Mode p_mode);

	virtual bool is_open() const override { return file.is_valid(); }
	virtual String get_path() const override;
	virtual String get_path_absolute() const override;

	virtual void seek(uint64_t p_position) override;
	virtual void seek_end(int64_t p_position = 0) override;
	virtual uint64_t get_position() const override { return pos; }
	virtual uint64_t get_length() const override { return data.size(); }
	virtual bool eof_reached() const override { return at_eof; }

	virtual uint8_t get_8() const override;
	virtual uint64_t get_buffer(uint8_t *p_dst, uint64_t p_length) const override;

	virtual Error get_error() const override { return at_eof ? ERR_FILE_EOF : OK; }
	virtual void flush() override;

	virtual void store_8(uint8_t p_dest) override;
	virtual void store_buffer(const uint8_t *p_src, uint64_t p_length) override;

	virtual bool file_exists(const String &p_name) override;

	// Writes the container when open for writing and lets the underlying file go; the caller
	// that opened the underlying file closes it (a pack writer keeps writing after the block).
	virtual Error close() override;

	FileAccessEncrypted() {}
	virtual ~FileAccessEncrypted();
};
