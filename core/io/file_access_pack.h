#pragma once

// Resource packs: one file holding a project's "res://" tree. `PackedData` is the process-wide
// registry the file layer asks before the file system; `PackSource`s recognise and mount
// containers; `FileAccessPack` reads one packed file straight out of its pack, decrypting it when
// the entry is encrypted; `DirAccessPack` lists and walks the registry's directory tree.
//
// Invariants: mounting only adds. Every key of `files` entered the tree exactly once (when it was
// first added), so the tree holds each path once whatever packs replaced its entry later; nodes
// are never freed before the registry, so a DirAccessPack may keep pointers to them.
//
// Pack layout (little-endian): "QZPC", format version 2, engine major, minor, patch, pack flags
// (bit 0: encrypted directory), 64-bit file base, sixteen reserved words, signed 32-bit file
// count; then per entry: path field length L, L bytes of zero-padded UTF-8 path, 64-bit offset
// (from the file base), 64-bit plain size, 16-byte MD5, file flags (bit 0: encrypted data). With
// bit 0 of the pack flags, the entries are one encrypted block without the magic.

#include "core/io/dir_access.h"
#include "core/io/file_access.h"
#include "core/string/ustring.h"
#include "core/templates/hash_map.h"
#include "core/templates/hash_set.h"
#include "core/templates/list.h"

class PackSource;

class PackedData {
	friend class FileAccessPack;
	friend class DirAccessPack;
	friend class PackSource;

public:
	static constexpr uint32_t PACK_HEADER_MAGIC = 0x43505A51; // "QZPC" read as a little-endian word.
	static constexpr uint32_t PACK_FORMAT_VERSION = 2;
	static constexpr uint32_t VERSION_MAJOR = 4;
	static constexpr uint32_t VERSION_MINOR = 0;
	static constexpr uint32_t VERSION_PATCH = 0;

	enum PackFlags {
		PACK_DIR_ENCRYPTED = 1 << 0,
	};
	enum PackFileFlags {
		PACK_FILE_ENCRYPTED = 1 << 0,
	};

	struct PackedFile {
		String pack;
		uint64_t offset = 0; // Absolute; 0 marks an entry opened as absent.
		uint64_t size = 0;
		uint8_t md5[16] = {};
		PackSource *src = nullptr;
		bool encrypted = false;
	};

private:
	struct PackedDir {
		PackedDir *parent = nullptr;
		String name;
		HashMap<String, PackedDir *> subdirs;
		HashSet<String> files;
	};

	// The MD5 of a path, as two little-endian halves.
	struct PathMD5 {
		uint64_t a = 0;
		uint64_t b = 0;

		bool operator==(const PathMD5 &p_other) const { return a == p_other.a && b == p_other.b; }

		static uint32_t hash(const PathMD5 &p_key);

		PathMD5() {}
		explicit PathMD5(const Vector<uint8_t> &p_buf);
	};

	HashMap<PathMD5, PackedFile, PathMD5> files;
	Vector<PackSource *> sources;
	PackedDir *root = nullptr;
	bool disabled = false;

	static PackedData *singleton;

	void _free_packed_dirs(PackedDir *p_dir);

public:
	void add_pack_source(PackSource *p_source);
	// The first source that accepts the container mounts it.
	bool add_pack(const String &p_path, bool p_replace_files, uint64_t p_offset);
	void add_path(const String &p_pkg_path, const String &p_path, uint64_t p_ofs, uint64_t p_size, const uint8_t *p_md5, PackSource *p_src, bool p_replace_files, bool p_encrypted = false);

	// The packed file at p_path (looked up exactly as written), or null.
	Ref<FileAccess> try_open_path(const String &p_path);
	bool has_path(const String &p_path);
	bool has_directory(const String &p_path);

	// The project settings' pack loader (ProjectSettings::set_pack_loader): refused while the packs
	// are disabled; once a pack mounts, "res://" directories are served from the packs.
	static bool mount_project_pack(const String &p_path, bool p_replace_files, uint64_t p_offset);

	void set_disabled(bool p_disabled) { disabled = p_disabled; }
	bool is_disabled() const { return disabled; }

	// The key of encrypted directories and files: a build setting (OZMAR_PACK_ENCRYPTION_KEY, 64
	// hexadecimal digits), all zeros unless the build sets it.
	static const Vector<uint8_t> &get_pack_key();

	static PackedData *get_singleton() { return singleton; }

	PackedData();
	~PackedData();
};

class PackSource {
public:
	virtual bool try_open_pack(const String &p_path, bool p_replace_files, uint64_t p_offset) = 0;
	virtual Ref<FileAccess> get_file(const String &p_path, PackedData::PackedFile *p_file) = 0;
	virtual ~PackSource() {}
};

class PackedSourcePCK : public PackSource {
public:
	virtual bool try_open_pack(const String &p_path, bool p_replace_files, uint64_t p_offset) override;
	virtual Ref<FileAccess> get_file(const String &p_path, PackedData::PackedFile *p_file) override;
};

class FileAccessPack : public FileAccess {
	QZCLASS(FileAccessPack, FileAccess);

	PackedData::PackedFile pf;

	mutable uint64_t pos = 0;
	mutable bool eof = false;
	uint64_t off = 0;

	// Reading moves its position, which is this object's state.
	mutable Ref<FileAccess> f;

protected:
	virtual uint32_t _get_unix_permissions(const String &p_file) override { return 0; }
	virtual Error _set_unix_permissions(const String &p_file, uint32_t p_permissions) override { return FAILED; }
	virtual Error _open(const String &p_path, int p_mode_flags) override;
	virtual uint64_t _get_modified_time(const String &p_file) override { return 0; }

public:
	virtual bool is_open() const override;

	virtual void seek(uint64_t p_position) override;
	virtual void seek_end(int64_t p_position = 0) override;
	virtual uint64_t get_position() const override { return pos; }
	virtual uint64_t get_length() const override { return pf.size; }
	virtual bool eof_reached() const override { return eof; }

	virtual uint8_t get_8() const override;
	virtual uint64_t get_buffer(uint8_t *p_dst, uint64_t p_length) const override;

	virtual void set_big_endian(bool p_big_endian) override;

	virtual Error get_error() const override { return eof ? ERR_FILE_EOF : OK; }
	virtual void flush() override;
	virtual void store_8(uint8_t p_dest) override;
	virtual void store_buffer(const uint8_t *p_src, uint64_t p_length) override;

	virtual bool file_exists(const String &p_name) override { return false; }

	FileAccessPack(const String &p_path, const PackedData::PackedFile &p_file);
};

class DirAccessPack : public DirAccess {
	QZCLASS(DirAccessPack, DirAccess);

	PackedData::PackedDir *current = nullptr;

	List<String> list_dirs;
	List<String> list_files;
	bool cdir = false;

	PackedData::PackedDir *_find_dir(String p_dir);

public:
	virtual Error list_dir_begin() override;
	virtual String get_next() override;
	virtual bool current_is_dir() const override { return cdir; }
	virtual bool current_is_hidden() const override { return false; }
	virtual void list_dir_end() override;

	virtual int get_drive_count() override { return 0; }
	virtual String get_drive(int p_drive) override { return String(); }

	virtual Error change_dir(String p_dir) override;
	virtual String get_current_dir(bool p_include_drive = true) const override;

	virtual bool file_exists(String p_file) override;
	virtual bool dir_exists(String p_dir) override;

	virtual Error make_dir(String p_dir) override { return ERR_UNAVAILABLE; }
	virtual Error rename(String p_from, String p_to) override { return ERR_UNAVAILABLE; }
	virtual Error remove(String p_name) override { return ERR_UNAVAILABLE; }

	virtual bool is_symlink(String p_file) override { return false; }
	virtual String read_symlink(String p_file) override { return p_file; }
	virtual Error make_symlink(String p_source, String p_target) override { return FAILED; }

	virtual uint64_t get_space_left() override { return 0; }
	virtual String get_storage_type() override { return "PCK"; }

	DirAccessPack();
};
