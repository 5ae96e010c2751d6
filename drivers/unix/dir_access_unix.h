#pragma once

// Real directories. Each object keeps its own current directory as an absolute system path; the
// process working directory is only borrowed, under the global lock, to test a change. Objects of
// the resources and user-data kinds keep their current directory inside the project or the user
// data directory: an attempt to leave it is ignored.

#include "core/io/dir_access.h"

#include <dirent.h>

class DirAccessUnix : public DirAccess {
	QZCLASS(DirAccessUnix, DirAccess);

	DIR *dir_stream = nullptr;
	bool entry_is_dir = false;
	bool entry_is_hidden = false;

	// Relative paths joined to the current directory, then resolved for the access kind.
	String _full_path(const String &p_path) const;
	Vector<String> _build_drive_list() const;

protected:
	String current_dir;

	virtual String decode_entry_name(const char *p_name) const;
	virtual bool is_hidden(const String &p_name);

public:
	virtual Error list_dir_begin() override;
	virtual String get_next() override;
	virtual bool current_is_dir() const override { return entry_is_dir; }
	virtual bool current_is_hidden() const override { return entry_is_hidden; }
	virtual void list_dir_end() override;

	virtual int get_drive_count() override;
	virtual String get_drive(int p_drive) override;
	virtual int get_current_drive() override;
	virtual bool drives_are_links() override { return true; }

	virtual Error change_dir(String p_dir) override;
	virtual String get_current_dir(bool p_include_drive = true) const override;
	virtual Error make_dir(String p_dir) override;

	virtual bool file_exists(String p_file) override;
	virtual bool dir_exists(String p_dir) override;
	virtual bool can_read(String p_path) override;
	virtual bool can_write(String p_path) override;
	virtual uint64_t get_space_left() override;

	virtual Error rename(String p_from, String p_to) override;
	virtual Error remove(String p_name) override;

	virtual bool is_symlink(String p_file) override;
	virtual String read_symlink(String p_file) override;
	virtual Error make_symlink(String p_source, String p_target) override;

	virtual String get_storage_type() override { return String(); }

	virtual uint64_t get_modified_time(String p_file);

	DirAccessUnix();
	virtual ~DirAccessUnix();
};
