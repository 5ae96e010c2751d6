#pragma once

// The engine's abstract file. Every loader, saver and log writer talks to files through this
// interface, whatever holds the bytes (the operating system, a pack, memory, a container file).
// A file class supplies the byte primitives (get_8, store_8, eof_reached and the positioning);
// the typed, text and CSV helpers here are built on them alone, so every class inherits them.
// Multi-byte values are little-endian unless `big_endian` is set: the order belongs to the data,
// not to the processor. A file closes when its last reference goes.

#include "core/math/math_defs.h"
#include "core/object/ref_counted.h"
#include "core/string/ustring.h"
#include "core/templates/vector.h"

class FileAccess : public RefCounted {
	QZCLASS(FileAccess, RefCounted);

public:
	enum AccessType {
		ACCESS_RESOURCES,  // "res://" paths.
		ACCESS_USERDATA,   // "user://" paths.
		ACCESS_FILESYSTEM, // Every other path, an operating-system path.
		ACCESS_MAX,
	};

	// A mode writes when bit 2 is set; READ is the only mode that does not.
	enum ModeFlags {
		READ = 1,
		WRITE = 2,
		READ_WRITE = 3,
		WRITE_READ = 7,
	};

	typedef Ref<FileAccess> (*CreateFunc)();
	// Where "res://" and "user://" lead; see set_path_root_funcs.
	typedef String (*PathRootFunc)();

private:
	static CreateFunc create_func[ACCESS_MAX];
	static PathRootFunc resource_root_func;
	static PathRootFunc user_root_func;
	static bool save_and_swap;

	bool save_through_temp = false;

	static String _digest(const String &p_path, bool p_sha256);

protected:
	bool big_endian = false;
	int32_t access_kind = ACCESS_FILESYSTEM;

	// The operating-system path of p_path for this object's access kind.
	String resolve_path(const String &p_path) const;
	// True for open_for_save, and for every WRITE open while save-and-swap is on: the class
	// writes a temporary file beside the target and renames it over the target when closed,
	// only when every write and the close succeeded.
	bool is_save_through_temp() const { return save_through_temp || save_and_swap; }

	virtual uint32_t _get_unix_permissions(const String &p_file) = 0;
	virtual Error _set_unix_permissions(const String &p_file, uint32_t p_permissions) = 0;
	virtual Error _open(const String &p_path, int p_mode_flags) = 0;
	virtual uint64_t _get_modified_time(const String &p_file) = 0;

public:
	// Set by readers of formats that record it (binary resources); only get_real looks at it.
	bool reals_are_double = false;

	virtual void set_access_kind(int32_t p_kind) { access_kind = p_kind; }
	int32_t get_access_kind() const { return access_kind; }

	// State and positioning.
	virtual bool is_open() const = 0;
	virtual String get_path() const { return String(); }
	virtual String get_path_absolute() const { return String(); }
	virtual void seek(uint64_t p_position) = 0;
	virtual void seek_end(int64_t p_position = 0) = 0;
	virtual uint64_t get_position() const = 0;
	virtual uint64_t get_length() const = 0;
	// True only after a read past the end.
	virtual bool eof_reached() const = 0;

	// Reads. Past the end they return zeros.
	virtual uint8_t get_8() const = 0;
	virtual uint16_t get_16() const;
	virtual uint32_t get_32() const;
	virtual uint64_t get_64() const;
	virtual float get_float() const;
	virtual double get_double() const;
	virtual real_t get_real() const;
	// Bytes read, or all bits set for a null destination with a length above 0.
	virtual uint64_t get_buffer(uint8_t *p_dst, uint64_t p_length) const;
	virtual String get_line() const;
	virtual String get_word() const;
	virtual Vector<String> get_csv_line(const String &p_delim = ",") const;
	// From the current position; callers seek to 0 first for the whole file.
	virtual String get_as_utf8_string() const;

	virtual void set_big_endian(bool p_big_endian) { big_endian = p_big_endian; }
	bool is_big_endian() const { return big_endian; }

	virtual Error get_error() const = 0;
	virtual void flush() = 0;

	// Writes.
	virtual void store_8(uint8_t p_dest) = 0;
	virtual void store_16(uint16_t p_dest);
	virtual void store_32(uint32_t p_dest);
	virtual void store_64(uint64_t p_dest);
	virtual void store_float(float p_dest);
	virtual void store_double(double p_dest);
	virtual void store_real(real_t p_real);
	virtual void store_string(const String &p_string);
	virtual void store_line(const String &p_line);
	virtual void store_csv_line(const Vector<String> &p_values, const String &p_delim = ",");
	// A 32-bit byte count, then the UTF-8 bytes.
	virtual void store_pascal_string(const String &p_string);
	virtual String get_pascal_string();
	virtual void store_buffer(const uint8_t *p_src, uint64_t p_length);

	virtual bool file_exists(const String &p_name) = 0;
	virtual Error reopen_path(const String &p_path, int p_mode_flags) { return _open(p_path, p_mode_flags); }

	// Closes now instead of with the last reference and tells whether everything written reached
	// the file: ERR_FILE_CANT_WRITE when a write, the flush, the close or the final rename of a
	// safe save failed. Classes that write nothing through a buffer answer OK.
	virtual Error close() { return OK; }

	// Creation and opening.
	static Ref<FileAccess> create(AccessType p_access);
	static Ref<FileAccess> create_by_path(const String &p_path);
	// Null on failure, with the reason in *r_error.
	static Ref<FileAccess> open(const String &p_path, int p_mode_flags, Error *r_error = nullptr);
	// Opens p_path for writing through a temporary file beside it: the target keeps its old
	// content until close() (or the last reference) finds every write good and renames the
	// temporary over it. A failed write leaves the old file and no temporary behind; a failed
	// final rename leaves both, the temporary holding the new content.
	static Ref<FileAccess> open_for_save(const String &p_path, Error *r_error = nullptr);

	// Path questions.
	static bool exists(const String &p_path);
	static uint64_t get_modified_time(const String &p_file);
	static Error set_unix_permissions(const String &p_file, uint32_t p_permissions);
	// Lower-case hexadecimal digests of a file's content; empty when it cannot be opened.
	static String get_md5(const String &p_file);
	static String get_sha256(const String &p_file);

	// Start-up wiring. The platform fills the creation table before any file is opened.
	static void set_create_func(AccessType p_access, CreateFunc p_func);
	template <class T>
	static void make_default(AccessType p_access) {
		set_create_func(p_access, &_create_builtin<T>);
	}
	// The project settings and the OS install these. Until the resource hook exists there is no
	// project, and "res://" paths stay as they are; until the user hook exists the user data
	// directory is empty, so "user://" is simply dropped.
	static void set_path_root_funcs(PathRootFunc p_resource_root, PathRootFunc p_user_root);
	static bool has_resource_root() { return resource_root_func != nullptr; }
	static String get_resource_root() { return resource_root_func ? resource_root_func() : String(); }
	static String get_user_root() { return user_root_func ? user_root_func() : String(); }
	// Process-wide: while on, every WRITE open saves through a temporary file as open_for_save does.
	static void set_save_and_swap(bool p_enabled) { save_and_swap = p_enabled; }
	static bool is_save_and_swap() { return save_and_swap; }

	FileAccess() {}
	virtual ~FileAccess() {}

private:
	template <class T>
	static Ref<FileAccess> _create_builtin() {
		return memnew(T);
	}
};
