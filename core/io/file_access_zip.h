#pragma once

// Zip archives ("zip" and "pcz") mounted as packs. `ZipArchive` is a pack source: it indexes an
// archive's entries under "res://" paths in the packs' registry and in its own table, and opens
// each entry as a `FileAccessZip`, which delivers the entry's uncompressed bytes. The unzip
// library reads every archive through the engine's own files, so an archive may itself lie
// inside another mounted pack.
//
// Invariants: `files` maps each entry path to the package that PackedData serves it from (the
// first archive unless a later one was mounted with replace_files); a package's indexing handle
// stays open until the ZipArchive goes, and is never read from: every open entry re-opens its
// archive and owns that handle alone, so entries can be read on different threads.

#include "core/io/file_access.h"
#include "core/io/file_access_pack.h"
#include "core/templates/hash_map.h"

// The unzip library's handle; its header stays inside the zip source.
typedef void *ZipHandle;

class ZipArchive : public PackSource {
	friend class FileAccessZip;

public:
	struct File {
		int32_t package = -1;
		// The entry's place in the central directory: its record's offset and its number.
		uint64_t dir_offset = 0;
		uint64_t dir_index = 0;
	};

private:
	struct Package {
		String filename;
		ZipHandle zfile = nullptr;
	};

	Vector<Package> packages;
	HashMap<String, File> files;

	static ZipArchive *instance;

public:
	// The handle of one entry, opened for reading; null with a report when it cannot be opened.
	ZipHandle get_file_handle(const String &p_file) const;
	void close_handle(ZipHandle p_file) const;
	bool file_exists(const String &p_name) const { return files.has(p_name); }

	virtual bool try_open_pack(const String &p_path, bool p_replace_files, uint64_t p_offset) override;
	// The returned file is open unless the entry could not be opened.
	virtual Ref<FileAccess> get_file(const String &p_path, PackedData::PackedFile *p_file) override;

	// Created on first use; the PackedData it is added to destroys it.
	static ZipArchive *get_singleton();

	ZipArchive();
	~ZipArchive();
};

class FileAccessZip : public FileAccess {
	QZCLASS(FileAccessZip, FileAccess);

	ZipHandle zfile = nullptr;
	uint64_t uncompressed_size = 0;

	mutable bool at_eof = false;
	// Set when the entry's data turned out corrupt; reads deliver nothing more.
	mutable bool corrupt = false;

	void _close();

protected:
	virtual uint32_t _get_unix_permissions(const String &p_file) override { return 0; }
	virtual Error _set_unix_permissions(const String &p_file, uint32_t p_permissions) override { return FAILED; }
	virtual Error _open(const String &p_path, int p_mode_flags) override;
	virtual uint64_t _get_modified_time(const String &p_file) override { return 0; }

public:
	virtual bool is_open() const override { return zfile != nullptr; }

	// Positions beyond the entry's end land at the end.
	virtual void seek(uint64_t p_position) override;
	virtual void seek_end(int64_t p_position = 0) override;
	virtual uint64_t get_position() const override;
	virtual uint64_t get_length() const override;
	virtual bool eof_reached() const override;

	virtual uint8_t get_8() const override;
	virtual uint64_t get_buffer(uint8_t *p_dst, uint64_t p_length) const override;

	virtual Error get_error() const override;
	virtual void flush() override;
	virtual void store_8(uint8_t p_dest) override;

	virtual bool file_exists(const String &p_name) override { return false; }

	FileAccessZip(const String &p_path, const PackedData::PackedFile &p_file);
	~FileAccessZip();
};
