#pragma once

// The engine's abstract directory. One object holds a current directory and answers listing,
// navigation, creation, removal, renaming, copying and existence questions for paths relative to
// it. Like files, directories come in three access kinds: "res://" paths reach the project,
// "user://" paths the user data directory and every other path the operating system. The
// current directory and the listing state belong to the directory class.

#include "core/io/file_access.h"

class DirAccess : public RefCounted {
	QZCLASS(DirAccess, RefCounted);

public:
	enum AccessType {
		ACCESS_RESOURCES,
		ACCESS_USERDATA,
		ACCESS_FILESYSTEM,
		ACCESS_MAX,
	};

	typedef Ref<DirAccess> (*CreateFunc)();

private:
	static CreateFunc create_func[ACCESS_MAX];

	static Error _copy_contents(FileAccess *from, FileAccess *to);

protected:
	int32_t access_kind = ACCESS_FILESYSTEM;

	// The operating-system path of p_path for this object's access kind (first prefix only).
	String resolve_path(const String &p_path) const;
	// The directory behind this object's kind: the project, the user data directory or "".
	String get_root_path() const;

public:
	int32_t get_access_kind() const { return access_kind; }

	// Listing: list_dir_begin, then get_next until it answers "", then list_dir_end. The two
	// questions describe the entry get_next returned last.
	virtual Error list_dir_begin() = 0;
	virtual String get_next() = 0;
	virtual bool current_is_dir() const = 0;
	virtual bool current_is_hidden() const = 0;
	virtual void list_dir_end() = 0;

	// Drives: mount points and bookmarks for file dialogs.
	virtual int get_drive_count() = 0;
	virtual String get_drive(int p_drive) = 0;
	virtual int get_current_drive();
	virtual bool drives_are_links() { return false; }

	// Navigation and creation.
	virtual Error change_dir(String p_dir) = 0;
	virtual String get_current_dir(bool p_include_drive = true) const = 0;
	virtual Error make_dir(String p_dir) = 0;
	virtual Error make_dir_recursive(String p_dir);
	// Empties the current directory depth first; the first failure stops it.
	virtual Error remove_contents_recursive();

	// Questions.
	virtual bool file_exists(String p_file) = 0;
	virtual bool dir_exists(String p_dir) = 0;
	virtual bool can_read(String p_path) { return true; }
	virtual bool can_write(String p_path) { return true; }
	virtual uint64_t get_space_left() = 0;

	// Changing the tree. p_chmod_flags -1 leaves the copy's permissions to the platform.
	virtual Error copy(String p_from, String p_to, int p_chmod_flags = -1);
	virtual Error rename(String p_from, String p_to) = 0;
	// A file or an empty directory.
	virtual Error remove(String p_name) = 0;

	// Symbolic links.
	virtual bool is_symlink(String p_file) = 0;
	virtual String read_symlink(String p_file) = 0;
	virtual Error make_symlink(String p_source, String p_target) = 0;

	// "" for the platform's directories.
	virtual String get_storage_type() = 0;

	// Creation and opening.
	static Ref<DirAccess> create(AccessType p_access);
	static Ref<DirAccess> create_by_path(const String &p_path);
	// Positioned in p_path, or null with the change_dir error in *r_error.
	static Ref<DirAccess> open(const String &p_path, Error *r_error = nullptr);
	static bool exists(const String &p_dir);

	// Start-up wiring: the platform fills the table before any directory is opened.
	static void set_create_func(AccessType p_access, CreateFunc p_func);
	template <class T>
	static void make_default(AccessType p_access) {
		set_create_func(p_access, &_create_builtin<T>);
	}

	DirAccess() {}
	virtual ~DirAccess() {}

private:
	template <class T>
	static Ref<DirAccess> _create_builtin() {
		return memnew(T);
	}
};
